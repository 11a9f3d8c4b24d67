#include "ICalendarItemCodec.h"

#include <libical/ical.h>

#include <QRegularExpression>

#include <cstdlib>

namespace {

using P = OutLookProp;

const char kLinkName[] = "X-LUMARO-LINK";
const char kStatusName[] = "X-LUMARO-STATUS";
const char kCreatedName[] = "X-LUMARO-CREATED";

icaltimetype toIcal(const QDateTime &when, bool dateOnly)
{
    const QByteArray text = dateOnly ? when.date().toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                     : when.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    return icaltime_from_string(text.constData());
}

QDateTime fromIcal(const icaltimetype &t)
{
    if (icaltime_is_null_time(t))
        return QDateTime();
    const QDate date(t.year, t.month, t.day);
    if (t.is_date)
        return QDateTime(date, QTime(0, 0));
    // A time in UTC or another zone is read as this machine's local time.
    if (icaltime_is_utc(t) || t.zone) {
        const icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC)
            .toLocalTime();
    }
    return QDateTime(date, QTime(t.hour, t.minute, t.second));
}

void addText(icalcomponent *c, icalproperty *(*make)(const char *), const OutLookItem &item, P prop)
{
    if (item.has(prop) && !item.text(prop).isEmpty())
        icalcomponent_add_property(c, make(item.text(prop).toUtf8().constData()));
}

void addX(icalcomponent *c, const char *name, const QString &value)
{
    icalproperty *p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

void addTime(icalcomponent *c, icalproperty *(*make)(icaltimetype), const OutLookItem &item, P prop,
             bool dateOnly = false)
{
    if (!item.has(prop) || OutLookItem::isNoDate(item.dateTime(prop)))
        return;
    icalcomponent_add_property(c, make(toIcal(item.dateTime(prop), dateOnly)));
}

void addCategories(icalcomponent *c, const OutLookItem &item)
{
    if (!item.has(P::Categories) || item.text(P::Categories).isEmpty())
        return;
    for (const QString &part : item.text(P::Categories).split(QLatin1Char(',')))
        icalcomponent_add_property(c, icalproperty_new_categories(part.toUtf8().constData()));
}

void addLinks(icalcomponent *c, const OutLookItem &item)
{
    for (const OutLookLink &link : item.Links()) {
        icalproperty *p = icalproperty_new_x(link.EntryID.toUtf8().constData());
        icalproperty_set_x_name(p, kLinkName);
        icalproperty_add_parameter(p, icalparameter_new_cn(link.Name.toUtf8().constData()));
        icalcomponent_add_property(c, p);
    }
}

QString utf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// libical keeps the text of a property it knows as its value; an x-property's
// value is its string.
QString valueText(icalproperty *p)
{
    return utf8(icalproperty_get_value_as_string(p));
}

int statusOfIcal(icalproperty_status status)
{
    switch (status) {
    case ICAL_STATUS_INPROCESS:
        return OutLookTaskStatus::kInProgress;
    case ICAL_STATUS_COMPLETED:
        return OutLookTaskStatus::kComplete;
    default:
        return OutLookTaskStatus::kNotStarted;
    }
}

icalproperty_status icalOfStatus(int status)
{
    switch (status) {
    case OutLookTaskStatus::kInProgress:
        return ICAL_STATUS_INPROCESS;
    case OutLookTaskStatus::kComplete:
        return ICAL_STATUS_COMPLETED;
    default:
        return ICAL_STATUS_NEEDSACTION;
    }
}

} // namespace

QByteArray ICalendarItemCodec::write(const OutLookItem &item)
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Lumaro//Lumaro时间管理//ZH"));
    icalcomponent_kind kind = ICAL_VJOURNAL_COMPONENT;
    if (item.kind() == OutLookItemKind::Appointment)
        kind = ICAL_VEVENT_COMPONENT;
    else if (item.kind() == OutLookItemKind::Task)
        kind = ICAL_VTODO_COMPONENT;
    icalcomponent *c = icalcomponent_new(kind);
    icalcomponent_add_property(c, icalproperty_new_uid(item.EntryID().toUtf8().constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    addText(c, icalproperty_new_summary, item, P::Subject);
    addText(c, icalproperty_new_description, item, P::Body);
    addCategories(c, item);
    if (item.has(P::CreationTime) && !OutLookItem::isNoDate(item.dateTime(P::CreationTime))) {
        // CREATED must be UTC; the local time is kept beside it as written.
        const QDateTime created = item.dateTime(P::CreationTime);
        icalcomponent_add_property(c, icalproperty_new_created(icaltime_from_timet_with_zone(
                                          created.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
        addX(c, kCreatedName, created.toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
        if (kind == ICAL_VJOURNAL_COMPONENT)
            icalcomponent_add_property(c, icalproperty_new_dtstart(toIcal(created, false)));
    }
    if (kind == ICAL_VEVENT_COMPONENT) {
        const bool allDay = item.flag(P::AllDayEvent);
        addText(c, icalproperty_new_location, item, P::Location);
        addTime(c, icalproperty_new_dtstart, item, P::Start, allDay);
        addTime(c, icalproperty_new_dtend, item, P::End, allDay);
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        for (const QString &line : item.text(P::Recurrence).split(lineBreak, Qt::SkipEmptyParts))
            if (icalproperty *p = icalproperty_new_from_string(line.toUtf8().constData()))
                icalcomponent_add_property(c, p);
        addLinks(c, item);
    } else if (kind == ICAL_VTODO_COMPONENT) {
        addTime(c, icalproperty_new_dtstart, item, P::StartDate);
        addTime(c, icalproperty_new_due, item, P::DueDate);
        if (item.has(P::Status)) {
            icalcomponent_add_property(c, icalproperty_new_status(icalOfStatus(item.number(P::Status))));
            addX(c, kStatusName, QString::number(item.number(P::Status)));
        }
        if (item.has(P::PercentComplete))
            icalcomponent_add_property(c, icalproperty_new_percentcomplete(item.number(P::PercentComplete)));
        if (item.has(P::Importance)) {
            // 1 high, 5 normal, 9 low.
            const int importance = item.number(P::Importance);
            const int priority = importance == OutLookImportance::kHigh  ? 1
                                 : importance == OutLookImportance::kLow ? 9
                                                                          : 5;
            icalcomponent_add_property(c, icalproperty_new_priority(priority));
        }
        addLinks(c, item);
    }
    icalcomponent_add_component(calendar, c);
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray result(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    return result;
}

bool ICalendarItemCodec::read(const QByteArray &text, const QString &entryId, OutLookItem &item, QString &error)
{
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root) {
        error = QStringLiteral("不是日历文件");
        return false;
    }
    icalcomponent *c = icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT
                           ? icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT)
                           : root;
    while (c && icalcomponent_isa(c) != ICAL_VJOURNAL_COMPONENT && icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT
           && icalcomponent_isa(c) != ICAL_VTODO_COMPONENT)
        c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT);
    if (!c) {
        icalcomponent_free(root);
        error = QStringLiteral("日历文件里没有便笺、约会或任务");
        return false;
    }
    const icalcomponent_kind kind = icalcomponent_isa(c);
    item = OutLookItem(kind == ICAL_VEVENT_COMPONENT  ? OutLookItemKind::Appointment
                       : kind == ICAL_VTODO_COMPONENT ? OutLookItemKind::Task
                                                      : OutLookItemKind::Note,
                       nullptr);
    item.assignEntryID(entryId);
    QStringList categories;
    QStringList recurrence;
    OutLookLinks links;
    bool allDay = false;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_SUMMARY_PROPERTY:
            item.setStored(P::Subject, utf8(icalproperty_get_summary(p)));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            item.setStored(P::Body, utf8(icalproperty_get_description(p)));
            break;
        case ICAL_LOCATION_PROPERTY:
            item.setStored(P::Location, utf8(icalproperty_get_location(p)));
            break;
        case ICAL_CATEGORIES_PROPERTY:
            categories << utf8(icalproperty_get_categories(p));
            break;
        case ICAL_CREATED_PROPERTY:
            if (!item.has(P::CreationTime))
                item.setStored(P::CreationTime, fromIcal(icalproperty_get_created(p)));
            break;
        case ICAL_DTSTART_PROPERTY: {
            const icaltimetype t = icalproperty_get_dtstart(p);
            if (kind == ICAL_VEVENT_COMPONENT) {
                item.setStored(P::Start, fromIcal(t));
                allDay = t.is_date;
            } else if (kind == ICAL_VTODO_COMPONENT) {
                item.setStored(P::StartDate, fromIcal(t));
            }
            break;
        }
        case ICAL_DTEND_PROPERTY:
            item.setStored(P::End, fromIcal(icalproperty_get_dtend(p)));
            break;
        case ICAL_DUE_PROPERTY:
            item.setStored(P::DueDate, fromIcal(icalproperty_get_due(p)));
            break;
        case ICAL_STATUS_PROPERTY:
            if (!item.has(P::Status))
                item.setStored(P::Status, statusOfIcal(icalproperty_get_status(p)));
            break;
        case ICAL_PERCENTCOMPLETE_PROPERTY:
            item.setStored(P::PercentComplete, icalproperty_get_percentcomplete(p));
            break;
        case ICAL_PRIORITY_PROPERTY: {
            const int priority = icalproperty_get_priority(p);
            item.setStored(P::Importance, priority == 0 || priority == 5 ? OutLookImportance::kNormal
                                          : priority < 5                 ? OutLookImportance::kHigh
                                                                         : OutLookImportance::kLow);
            break;
        }
        case ICAL_RRULE_PROPERTY:
        case ICAL_EXDATE_PROPERTY:
        case ICAL_RDATE_PROPERTY: {
            char *line = icalproperty_as_ical_string_r(p);
            recurrence << QString::fromUtf8(line).trimmed();
            icalmemory_free_buffer(line);
            break;
        }
        case ICAL_X_PROPERTY: {
            const QByteArray name(icalproperty_get_x_name(p));
            if (name == kLinkName) {
                icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
                links.append({cn ? utf8(icalparameter_get_cn(cn)) : QString(), valueText(p)});
            } else if (name == kStatusName) {
                item.setStored(P::Status, valueText(p).toInt());
            } else if (name == kCreatedName) {
                item.setStored(P::CreationTime,
                               QDateTime::fromString(valueText(p), QStringLiteral("yyyyMMdd'T'HHmmss")));
            }
            break;
        }
        default:
            break;
        }
    }
    if (kind == ICAL_VJOURNAL_COMPONENT && !item.has(P::CreationTime))
        item.setStored(P::CreationTime, fromIcal(icalcomponent_get_dtstart(c)));
    if (!categories.isEmpty())
        item.setStored(P::Categories, categories.join(QLatin1Char(',')));
    if (kind == ICAL_VEVENT_COMPONENT) {
        item.setStored(P::AllDayEvent, allDay);
        if (!recurrence.isEmpty())
            item.setStored(P::Recurrence, recurrence.join(QLatin1Char('\n')));
    }
    item.setStoredLinks(links);
    icalcomponent_free(root);
    return true;
}
