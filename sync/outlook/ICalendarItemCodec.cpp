/*
 * Turns notes, appointments and tasks into iCalendar text and back through libical. Writing builds
 * one calendar around a single VJOURNAL, VEVENT or VTODO; reading takes the first such component
 * of a file and collects its properties into a fresh item. Where a standard property would lose
 * detail, an X- property carries the exact value beside it and wins on reading. Recurrence lines
 * go around libical both ways: they are inserted into the finished text, and picked out of the raw
 * text again.
 */
#include "ICalendarItemCodec.h"

#include "VCardDocument.h"

#include <libical/ical.h>

#include <QRegularExpression>

#include <cstdlib>

namespace {

using P = OutLookProp;

// These names are part of the file format, and read() compares them exactly, case included.
// Renaming one makes the values in existing files go unread.
const char kLinkName[] = "X-LUMARO-LINK";
const char kStatusName[] = "X-LUMARO-STATUS";
const char kCreatedName[] = "X-LUMARO-CREATED";
const char kIntendedName[] = "X-LUMARO-INTENDED";
// Local clock time with no zone mark: 14:07 on 5 March 2024 is 20240305T140700.
const char kLocalTimeFormat[] = "yyyyMMdd'T'HHmmss";

// The recurrence properties, kept line for line as an item holds them.
bool isRecurrenceLine(const QByteArray &line)
{
    // The name ends at the first ';' or ':', so EXDATE;VALUE=DATE:20240305 yields EXDATE. A line
    // with neither sign is refused, even if it reads RRULE.
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != ';' && line.at(end) != ':')
        ++end;
    const QByteArray name = line.left(end).trimmed().toUpper();
    return end < line.size() && (name == "RRULE" || name == "EXRULE" || name == "EXDATE" || name == "RDATE");
}

// The recurrence lines of the first note, appointment or task of a text,
// unfolded, as the file holds them; the properties of components inside it
// (alarms) are not its own.
QStringList rawRecurrenceLines(const QByteArray &text)
{
    QStringList result;
    // Counts open components. In a calendar, VCALENDAR is depth 1, its VEVENT 2 and an alarm
    // inside that 3. With itemDepth at 2, an RRULE at depth 2 is taken and one at depth 3 is not.
    int depth = 0;
    int itemDepth = -1;
    for (const QByteArray &line : VCardDocument::unfoldLines(text)) {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper.startsWith("BEGIN:")) {
            ++depth;
            // The first match fixes itemDepth, which selects the same component that read() takes
            // from a calendar.
            const QByteArray what = upper.mid(6);
            if (itemDepth < 0 && (what == "VEVENT" || what == "VTODO" || what == "VJOURNAL"))
                itemDepth = depth;
        } else if (upper.startsWith("END:")) {
            // The item is complete here; recurrence lines of later components, such as a second
            // event, are left out.
            if (depth == itemDepth)
                return result;
            --depth;
        } else if (itemDepth > 0 && depth == itemDepth && isRecurrenceLine(line)) {
            result << QString::fromUtf8(line).trimmed();
        }
    }
    return result;
}

icaltimetype toIcal(const QDateTime &when, bool dateOnly)
{
    // The clock figures are taken as they stand, without conversion. Eight digits make libical
    // build a date, and the longer form without a final Z a time bound to no zone.
    const QByteArray text = dateOnly ? when.date().toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                     : when.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
    return icaltime_from_string(text.constData());
}

QDateTime fromIcal(const icaltimetype &t)
{
    // An unset libical time becomes an invalid QDateTime, not a date made of zeros.
    if (icaltime_is_null_time(t))
        return QDateTime();
    const QDate date(t.year, t.month, t.day);
    // A date alone becomes midnight local time; whether the event lasts all day is recorded
    // separately in read().
    if (t.is_date)
        return QDateTime(date, QTime(0, 0));
    // A time in UTC or another zone is read as this machine's local time.
    if (icaltime_is_utc(t) || t.zone) {
        // For example, 06:00 UTC becomes 14:00 on a machine eight hours ahead.
        const icaltimetype utc = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC)
            .toLocalTime();
    }
    // A time without a zone keeps its figures, the counterpart of what toIcal writes.
    return QDateTime(date, QTime(t.hour, t.minute, t.second));
}

void addText(icalcomponent *c, icalproperty *(*make)(const char *), const OutLookItem &item, P prop)
{
    // An absent or empty text gives no property at all. make is the libical constructor for the
    // property wanted, such as icalproperty_new_summary.
    if (item.has(prop) && !item.text(prop).isEmpty())
        icalcomponent_add_property(c, make(item.text(prop).toUtf8().constData()));
}

void addX(icalcomponent *c, const char *name, const QString &value)
{
    // An X property is made from its value alone; the name has to be set separately before read()
    // can recognise it.
    icalproperty *p = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

void addTime(icalcomponent *c, icalproperty *(*make)(icaltimetype), const OutLookItem &item, P prop,
             bool dateOnly = false)
{
    // A date that is missing or stands for "no date" is left out, so the placeholder does not
    // reach the file as a real day.
    if (!item.has(prop) || OutLookItem::isNoDate(item.dateTime(prop)))
        return;
    icalcomponent_add_property(c, make(toIcal(item.dateTime(prop), dateOnly)));
}

void addCategories(icalcomponent *c, const OutLookItem &item)
{
    if (!item.has(P::Categories) || item.text(P::Categories).isEmpty())
        return;
    // "a,b" becomes two properties, which read() joins with a comma again. The parts are not
    // trimmed, so a space after a comma survives.
    for (const QString &part : item.text(P::Categories).split(QLatin1Char(',')))
        icalcomponent_add_property(c, icalproperty_new_categories(part.toUtf8().constData()));
}

void addLinks(icalcomponent *c, const OutLookItem &item)
{
    for (const OutLookLink &link : item.Links()) {
        icalproperty *p = icalproperty_new_x(link.EntryID.toUtf8().constData());
        icalproperty_set_x_name(p, kLinkName);
        // The entry id is the property's value and the display name travels in its CN parameter;
        // read() takes them apart the same way.
        icalproperty_add_parameter(p, icalparameter_new_cn(link.Name.toUtf8().constData()));
        icalcomponent_add_property(c, p);
    }
}

QString utf8(const char *text)
{
    // libical returns null for a value that is not there, for instance the UID of a component
    // without one.
    return text ? QString::fromUtf8(text) : QString();
}

// libical keeps the text of a property it knows as its value; an x-property's
// value is its string.
QString valueText(icalproperty *p)
{
    // The string sits in a buffer that libical manages and reuses, so it is copied into a QString
    // at once.
    return utf8(icalproperty_get_value_as_string(p));
}

int statusOfIcal(icalproperty_status status)
{
    switch (status) {
    case ICAL_STATUS_INPROCESS:
        return OutLookTaskStatus::kInProgress;
    case ICAL_STATUS_COMPLETED:
        return OutLookTaskStatus::kComplete;
    // Every other status, NEEDS-ACTION and CANCELLED included, counts as not started.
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
    // Other status numbers all fold into NEEDS-ACTION. That loses the number, which is why write()
    // adds it in X-LUMARO-STATUS.
    default:
        return ICAL_STATUS_NEEDSACTION;
    }
}

} // namespace

QByteArray ICalendarItemCodec::write(const OutLookItem &item, const QString &uid)
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Lumaro//Lumaro时间管理//ZH"));
    // Any kind that is neither appointment nor task is written as a journal entry, the form used
    // for notes.
    icalcomponent_kind kind = ICAL_VJOURNAL_COMPONENT;
    if (item.kind() == OutLookItemKind::Appointment)
        kind = ICAL_VEVENT_COMPONENT;
    else if (item.kind() == OutLookItemKind::Task)
        kind = ICAL_VTODO_COMPONENT;
    icalcomponent *c = icalcomponent_new(kind);
    // A UID found in a file is written back unchanged; without one the entry id takes its place.
    icalcomponent_add_property(
        c, icalproperty_new_uid((uid.isEmpty() ? item.EntryID() : uid).toUtf8().constData()));
    // The moment of writing, so the same item written twice gives different bytes.
    icalcomponent_add_property(c, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    if (kind == ICAL_VJOURNAL_COMPONENT) {
        // A note has no subject of its own: its title is kept in its categories.
        addText(c, icalproperty_new_summary, item, P::Categories);
    } else {
        addText(c, icalproperty_new_summary, item, P::Subject);
        addCategories(c, item);
    }
    addText(c, icalproperty_new_description, item, P::Body);
    if (item.has(P::CreationTime) && !OutLookItem::isNoDate(item.dateTime(P::CreationTime))) {
        // CREATED must be UTC; the local time is kept beside it as written.
        const QDateTime created = item.dateTime(P::CreationTime);
        // At 14:07 local time, eight hours ahead of UTC, CREATED holds 060700Z while the X
        // property holds 140700. On reading the second one wins, so a later change of the
        // machine's time zone does not shift the time shown.
        icalcomponent_add_property(c, icalproperty_new_created(icaltime_from_timet_with_zone(
                                          created.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
        addX(c, kCreatedName, created.toString(QLatin1String(kLocalTimeFormat)));
        if (kind == ICAL_VJOURNAL_COMPONENT)
            icalcomponent_add_property(c, icalproperty_new_dtstart(toIcal(created, false)));
    }
    // Filled for appointments alone, and kept apart from the component until the text is finished.
    QList<QByteArray> recurrence;
    if (kind == ICAL_VEVENT_COMPONENT) {
        // An all-day event gets DTSTART and DTEND as plain dates. There is no property for the
        // flag itself: read() recovers it from the form of DTSTART.
        const bool allDay = item.flag(P::AllDayEvent);
        addText(c, icalproperty_new_location, item, P::Location);
        addTime(c, icalproperty_new_dtstart, item, P::Start, allDay);
        addTime(c, icalproperty_new_dtend, item, P::End, allDay);
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        // The item holds its rules as one text with a property per line; lines that are not
        // recurrence properties are dropped.
        for (const QString &line : item.text(P::Recurrence).split(lineBreak, Qt::SkipEmptyParts)) {
            const QByteArray bytes = line.trimmed().toUtf8();
            if (isRecurrenceLine(bytes))
                recurrence << bytes;
        }
        addLinks(c, item);
    } else if (kind == ICAL_VTODO_COMPONENT) {
        addTime(c, icalproperty_new_dtstart, item, P::StartDate);
        addTime(c, icalproperty_new_due, item, P::DueDate);
        if (item.has(P::IntendDate) && !OutLookItem::isNoDate(item.dateTime(P::IntendDate)))
            addX(c, kIntendedName, item.dateTime(P::IntendDate).toString(QLatin1String(kLocalTimeFormat)));
        if (item.has(P::Status)) {
            icalcomponent_add_property(c, icalproperty_new_status(icalOfStatus(item.number(P::Status))));
            // STATUS is for other programs; this keeps the exact number for reading back.
            addX(c, kStatusName, QString::number(item.number(P::Status)));
        }
        if (item.has(P::PercentComplete))
            icalcomponent_add_property(c, icalproperty_new_percentcomplete(item.number(P::PercentComplete)));
        if (item.has(P::Importance)) {
            // 1 high, 5 normal, 9 low.
            const int importance = item.number(P::Importance);
            // read() accepts wider ranges, 1 to 4 as high and 6 to 9 as low, so the three values
            // written here come back as the same importance.
            const int priority = importance == OutLookImportance::kHigh  ? 1
                                 : importance == OutLookImportance::kLow ? 9
                                                                          : 5;
            icalcomponent_add_property(c, icalproperty_new_priority(priority));
        }
        addLinks(c, item);
    }
    // The calendar now owns the component, so freeing the calendar at the end frees both.
    icalcomponent_add_component(calendar, c);
    // The _r form returns a buffer that belongs to the caller, so it is copied into result and
    // then released.
    char *text = icalcomponent_as_ical_string_r(calendar);
    QByteArray result(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    if (!recurrence.isEmpty()) {
        // Written as they are: a rule rebuilt by the library would not read
        // back the same.
        QByteArray lines;
        for (const QByteArray &line : std::as_const(recurrence))
            VCardDocument::appendFolded(lines, line);
        // The last occurrence is the event's own closing line, even if the body text contains the
        // same words further up. Inserting before it puts the rules inside the event, after its
        // other properties.
        const qsizetype end = result.lastIndexOf("END:VEVENT");
        result.insert(end < 0 ? result.size() : end, lines);
    }
    return result;
}

bool ICalendarItemCodec::read(const QByteArray &text, const QString &fallbackEntryId, OutLookItem &item,
                              QString &error, QString *uid)
{
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root) {
        error = QStringLiteral("不是日历文件");
        return false;
    }
    // A file may also hold a bare VEVENT, VTODO or VJOURNAL without a calendar around it; then the
    // root itself is the item.
    icalcomponent *c = icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT
                           ? icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT)
                           : root;
    // Passes over components such as VTIMEZONE, which often stand before the item.
    while (c && icalcomponent_isa(c) != ICAL_VJOURNAL_COMPONENT && icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT
           && icalcomponent_isa(c) != ICAL_VTODO_COMPONENT)
        c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT);
    if (!c) {
        // Each return after a successful parse must free root, which owns the whole tree including
        // c.
        icalcomponent_free(root);
        error = QStringLiteral("日历文件里没有便笺、约会或任务");
        return false;
    }
    const icalcomponent_kind kind = icalcomponent_isa(c);
    // Starts from an empty item, so nothing the caller had in it remains. On the two failures
    // above the item is untouched.
    item = OutLookItem(kind == ICAL_VEVENT_COMPONENT  ? OutLookItemKind::Appointment
                       : kind == ICAL_VTODO_COMPONENT ? OutLookItemKind::Task
                                                      : OutLookItemKind::Note,
                       nullptr);
    const QString fileUid = utf8(icalcomponent_get_uid(c));
    if (uid)
        *uid = fileUid;
    // The caller's uid gets the file's value even when that is empty, and so can tell a real UID
    // from the fallback id.
    item.assignEntryID(fileUid.isEmpty() ? fallbackEntryId : fileUid);
    // Summary and categories are collected first and assigned after the loop, because their
    // meaning depends on the kind and, for a note, on each other, while properties may come in any
    // order.
    QStringList categories;
    QString summary;
    OutLookLinks links;
    bool allDay = false;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_SUMMARY_PROPERTY:
            summary = utf8(icalproperty_get_summary(p));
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
            // Fills the value only if it is still missing, whereas the X property below
            // overwrites. The local time therefore wins whichever of the two comes first in the
            // file.
            if (!item.has(P::CreationTime))
                item.setStored(P::CreationTime, fromIcal(icalproperty_get_created(p)));
            break;
        case ICAL_DTSTART_PROPERTY: {
            const icaltimetype t = icalproperty_get_dtstart(p);
            if (kind == ICAL_VEVENT_COMPONENT) {
                item.setStored(P::Start, fromIcal(t));
                // A DTSTART holding a date without a time is what makes an event all-day.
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
            // As with CREATED, the exact number from X-LUMARO-STATUS wins in either order.
            if (!item.has(P::Status))
                item.setStored(P::Status, statusOfIcal(icalproperty_get_status(p)));
            break;
        case ICAL_PERCENTCOMPLETE_PROPERTY:
            item.setStored(P::PercentComplete, icalproperty_get_percentcomplete(p));
            break;
        case ICAL_PRIORITY_PROPERTY: {
            const int priority = icalproperty_get_priority(p);
            // 0 means undefined in iCalendar and counts as normal, like 5.
            item.setStored(P::Importance, priority == 0 || priority == 5 ? OutLookImportance::kNormal
                                          : priority < 5                 ? OutLookImportance::kHigh
                                                                         : OutLookImportance::kLow);
            break;
        }
        case ICAL_X_PROPERTY: {
            const QByteArray name(icalproperty_get_x_name(p));
            if (name == kLinkName) {
                icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
                // A link without a CN parameter is kept, with an empty name.
                links.append({cn ? utf8(icalparameter_get_cn(cn)) : QString(), valueText(p)});
            } else if (name == kStatusName) {
                item.setStored(P::Status, valueText(p).toInt());
            } else if (name == kCreatedName) {
                item.setStored(P::CreationTime, QDateTime::fromString(valueText(p), QLatin1String(kLocalTimeFormat)));
            } else if (name == kIntendedName && kind == ICAL_VTODO_COMPONENT) {
                const QDateTime intended = QDateTime::fromString(valueText(p), QLatin1String(kLocalTimeFormat));
                // Text that does not parse as a time leaves the property unset.
                if (intended.isValid())
                    item.setStored(P::IntendDate, intended);
            }
            break;
        }
        // RRULE, EXDATE and RDATE end up here on purpose; their lines are taken from the raw text
        // after the loop.
        default:
            break;
        }
    }
    // The loop ignores DTSTART for notes, so it can serve here as the creation time when the file
    // has neither CREATED nor the X property.
    if (kind == ICAL_VJOURNAL_COMPONENT && !item.has(P::CreationTime))
        item.setStored(P::CreationTime, fromIcal(icalcomponent_get_dtstart(c)));
    if (kind == ICAL_VJOURNAL_COMPONENT) {
        // The title; files written before it went to SUMMARY had it in CATEGORIES.
        if (!summary.isEmpty() || categories.isEmpty())
            item.setStored(P::Categories, summary);
        else
            item.setStored(P::Categories, categories.join(QLatin1Char(',')));
    } else {
        // Unlike a note's title, which is set even when empty, a missing subject stays unset.
        if (!summary.isEmpty())
            item.setStored(P::Subject, summary);
        if (!categories.isEmpty())
            item.setStored(P::Categories, categories.join(QLatin1Char(',')));
    }
    if (kind == ICAL_VEVENT_COMPONENT) {
        // Set for every event, so a timed one holds an explicit false.
        item.setStored(P::AllDayEvent, allDay);
        const QStringList recurrence = rawRecurrenceLines(text);
        if (!recurrence.isEmpty())
            item.setStored(P::Recurrence, recurrence.join(QLatin1Char('\n')));
    }
    item.setStoredLinks(links);
    // Comes last because c and its properties live in this tree; the item holds its own copies by
    // now.
    icalcomponent_free(root);
    return true;
}
