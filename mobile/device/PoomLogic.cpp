/*
 * Carries out the desktop's calls on contacts, tasks, calendar items and the SIM book. The item
 * exports hand their kind to getItems, addItem or editItem, while the SIM book has its own loop.
 * On the way in, bytes become a record, propertiesOf picks what the kind accepts, and the store
 * keeps it; on the way out, stored properties are written in the order of the kind's keys. Input
 * is parsed before the store is opened, so an unreadable record gets NoReply and changes nothing.
 */
#include "PoomLogic.h"

#include "DeviceRecordKeys.h"
#include "DeviceRecordText.h"
#include "DeviceStore.h"

namespace {

using Kind = DeviceStore::Kind;
using Properties = DeviceStore::Properties;

DeviceReply replied(const QByteArray &output)
{
    return {DeviceCallStatus::Replied, output};
}

DeviceReply noReply()
{
    return {DeviceCallStatus::NoReply, {}};
}

DeviceReply failed()
{
    return {DeviceCallStatus::Failed, {}};
}

const QStringList &keysOf(Kind kind)
{
    switch (kind) {
    case Kind::Contact:
        return DeviceRecordKeys::contact();
    case Kind::Task:
        return DeviceRecordKeys::task();
    case Kind::Calendar:
        break;
    }
    return DeviceRecordKeys::calendar();
}

// Holds the date keys of the three kinds together. The comparison is case-sensitive, so the
// spelling must be that of the record keys.
bool isDateKey(const QString &key)
{
    static const QStringList dates = {QStringLiteral("Birthday"), QStringLiteral("Anniversary"),
                                      QStringLiteral("startdate"), QStringLiteral("duedate"),
                                      QStringLiteral("datecompleted"), QStringLiteral("start"), QStringLiteral("end")};
    return dates.contains(key);
}

bool isFlagKey(const QString &key)
{
    return key == QLatin1String("complete") || key == QLatin1String("alldayevent");
}

// What the store reports for a property it has no value of.
QString unsetValue(const QString &key)
{
    if (isDateKey(key))
        return DeviceRecordText::formatDate(DeviceRecordText::kNoDate);
    if (isFlagKey(key))
        return DeviceRecordText::formatFlag(false);
    return QString();
}

// The store keeps no value for a date it has none of; it reports its own
// "no date" for it, as for any property it never had.
QString storedValue(const Properties &properties, const QString &key)
{
    // A missing key and one stored empty look the same here, which is how a date cleared by
    // putDate comes to be reported as "no date".
    const QString value = properties.value(key);
    return value.isEmpty() ? unsetValue(key) : value;
}

DeviceReply getItems(const QString &deviceFolder, Kind kind)
{
    DeviceStore store;
    QList<DeviceStore::Item> items;
    if (!store.open(deviceFolder) || !store.items(kind, items))
        return failed();
    QList<DeviceRecord> records;
    for (const DeviceStore::Item &item : items) {
        DeviceRecord record;
        record.appendInteger(DeviceRecordKeys::kOid, item.oid);
        const QStringList &keys = keysOf(kind);
        // Starts at 1 because the id, which is not among the stored properties, has already been
        // put at the head of the record.
        for (qsizetype i = 1; i < keys.size(); ++i) {
            const QString &key = keys.at(i);
            // The duration is never read from the store.
            if (key == QLatin1String("duration"))
                record.append(key, QString());
            else
                record.append(key, storedValue(item.properties, key));
        }
        records.append(record);
    }
    return replied(DeviceRecordText::toBytes(DeviceRecordText::writeReply(records)));
}

// A date is stored only when the record's value is not 0: 949998 clears the
// stored date (the store's own "no date") and 0 leaves it alone.
void putDate(Properties &properties, const DeviceRecord &record, const QString &key)
{
    // The fallback 0 makes a date missing from the record act like a 0: no key is inserted, and
    // update keeps the stored date. Clearing has to insert an empty string instead, since update
    // can overwrite a value but not take a key away.
    const double value = record.date(key, 0);
    if (value == DeviceRecordText::kNoDate)
        properties.insert(key, QString());
    else if (value != 0)
        properties.insert(key, DeviceRecordText::formatDate(value));
}

// Inserts the key whatever the text is, so on an edit an empty text replaces the stored one,
// unlike a date of 0.
void putText(Properties &properties, const DeviceRecord &record, const QString &key)
{
    properties.insert(key, record.text(key));
}

// A flag absent from the record falls back to false, so an edit that leaves out "complete" marks
// the task as not complete.
void putFlag(Properties &properties, const DeviceRecord &record, const QString &key)
{
    properties.insert(key, DeviceRecordText::formatFlag(record.flag(key, false)));
}

// Builds just the properties that the record is allowed to set; other keys in it are passed over,
// such as the "duration" of a calendar item. For an edit the result is merged into the stored
// item, so a key left out here keeps its old value.
Properties propertiesOf(Kind kind, const DeviceRecord &record, bool isNew)
{
    Properties properties;
    switch (kind) {
    case Kind::Contact:
        // Anniversary 0 keeps the stored one, as Birthday 0 does.
        putDate(properties, record, QStringLiteral("Birthday"));
        putDate(properties, record, QStringLiteral("Anniversary"));
        for (const QString &key : DeviceRecordKeys::contactTextsIn())
            putText(properties, record, key);
        break;
    case Kind::Task:
        putText(properties, record, QStringLiteral("subject"));
        putText(properties, record, QStringLiteral("category"));
        putDate(properties, record, QStringLiteral("startdate"));
        putDate(properties, record, QStringLiteral("duedate"));
        putText(properties, record, QStringLiteral("body"));
        // A task from the desktop never carries a reminder.
        if (isNew)
            properties.insert(QStringLiteral("reminderset"), DeviceRecordText::formatFlag(false));
        putFlag(properties, record, QStringLiteral("complete"));
        break;
    case Kind::Calendar:
        putText(properties, record, QStringLiteral("subject"));
        putText(properties, record, QStringLiteral("location"));
        putText(properties, record, QStringLiteral("category"));
        putDate(properties, record, QStringLiteral("start"));
        putDate(properties, record, QStringLiteral("end"));
        putFlag(properties, record, QStringLiteral("alldayevent"));
        putText(properties, record, QStringLiteral("body"));
        break;
    }
    return properties;
}

// Gives nothing when the bytes are not readable as text or the text is not a record; callers turn
// both into NoReply.
std::optional<DeviceRecord> recordOf(const QByteArray &input)
{
    const std::optional<QString> text = DeviceRecordText::fromBytes(input);
    if (!text)
        return std::nullopt;
    return DeviceRecordText::tryReadRecord(*text);
}

DeviceReply addItem(const QString &deviceFolder, const QByteArray &input, Kind kind)
{
    const std::optional<DeviceRecord> record = recordOf(input);
    if (!record)
        return noReply();
    DeviceStore store;
    if (!store.open(deviceFolder))
        return failed();
    const std::optional<qint32> oid = store.add(kind, propertiesOf(kind, *record, true));
    if (!oid)
        return failed();
    // The reply carries the id the store chose, which the desktop needs to name this item in a
    // later edit.
    return replied(DeviceRecordText::encodeId(*oid));
}

// Updates the item when its id is found under this kind, and otherwise adds a new one if the
// record asks for that. A missing item without that request is NoReply, while a store that refuses
// the work is Failed.
DeviceReply editItem(const QString &deviceFolder, const QByteArray &input, Kind kind)
{
    const std::optional<DeviceRecord> record = recordOf(input);
    if (!record)
        return noReply();
    DeviceStore store;
    if (!store.open(deviceFolder))
        return failed();
    const qint64 oid = record->integer(DeviceRecordKeys::kOid, 0);
    const bool recreate = record->integer(DeviceRecordText::kRecreateKey, 0) == 1;
    // The range is tested before the id is narrowed to 32 bits: 4294967297 would become 1 and hit
    // another item. find comes before update because update gives false for a missing item as
    // well, which would then be reported as Failed.
    if (oid > 0 && oid <= std::numeric_limits<qint32>::max() && store.find(kind, qint32(oid))) {
        if (!store.update(kind, qint32(oid), propertiesOf(kind, *record, false)))
            return failed();
        return replied(DeviceRecordText::encodeId(qint32(oid)));
    }
    if (!recreate)
        return noReply();
    // Treated as new, so a task gets its reminder flag set to off. The item does not get its old
    // id back: if 7 was deleted and 12 is the highest id ever given, the reply carries 13.
    const std::optional<qint32> newOid = store.add(kind, propertiesOf(kind, *record, true));
    if (!newOid)
        return failed();
    return replied(DeviceRecordText::encodeId(*newOid));
}

} // namespace

const QStringList &PoomLogic::exportNames()
{
    // The position of a name is its index into the table in find, so both lists must keep the same
    // order and length. "PcSuiteGetSimContact", for example, is at index 3 in both.
    static const QStringList names = {
        QStringLiteral("PcSuiteGetContact"),     QStringLiteral("PcSuiteAddContact"),
        QStringLiteral("PcSuiteEditContact"),    QStringLiteral("PcSuiteGetSimContact"),
        QStringLiteral("PcSuiteGetTask"),        QStringLiteral("PcSuiteAddTask"),
        QStringLiteral("PcSuiteEditTask"),       QStringLiteral("PcSuiteGetAppointment"),
        QStringLiteral("PcSuiteAddAppointment"), QStringLiteral("PcSuiteEditAppointment"),
    };
    return names;
}

PoomLogic::Export PoomLogic::find(const QString &name)
{
    static const Export exports[] = {
        &PcSuiteGetContact,     &PcSuiteAddContact, &PcSuiteEditContact, &PcSuiteGetSimContact,
        &PcSuiteGetTask,        &PcSuiteAddTask,    &PcSuiteEditTask,    &PcSuiteGetAppointment,
        &PcSuiteAddAppointment, &PcSuiteEditAppointment,
    };
    // The name has to match exactly, case included; no match gives -1, which must not reach the
    // table.
    const qsizetype index = exportNames().indexOf(name);
    return index < 0 ? nullptr : exports[index];
}

// The input is ignored, as in the other Get exports: the reply holds every stored item of the
// kind.
DeviceReply PoomLogic::PcSuiteGetContact(const QString &deviceFolder, const QByteArray &)
{
    return getItems(deviceFolder, Kind::Contact);
}

DeviceReply PoomLogic::PcSuiteAddContact(const QString &deviceFolder, const QByteArray &input)
{
    return addItem(deviceFolder, input, Kind::Contact);
}

DeviceReply PoomLogic::PcSuiteEditContact(const QString &deviceFolder, const QByteArray &input)
{
    return editItem(deviceFolder, input, Kind::Contact);
}

DeviceReply PoomLogic::PcSuiteGetTask(const QString &deviceFolder, const QByteArray &)
{
    return getItems(deviceFolder, Kind::Task);
}

DeviceReply PoomLogic::PcSuiteAddTask(const QString &deviceFolder, const QByteArray &input)
{
    return addItem(deviceFolder, input, Kind::Task);
}

// The id is looked up among tasks alone. A contact's id sent here counts as missing, so with
// "ReCreate=1" a task is added and the contact stays untouched.
DeviceReply PoomLogic::PcSuiteEditTask(const QString &deviceFolder, const QByteArray &input)
{
    return editItem(deviceFolder, input, Kind::Task);
}

DeviceReply PoomLogic::PcSuiteGetAppointment(const QString &deviceFolder, const QByteArray &)
{
    // Appointments are stored under the calendar kind, which the three appointment exports share.
    return getItems(deviceFolder, Kind::Calendar);
}

DeviceReply PoomLogic::PcSuiteAddAppointment(const QString &deviceFolder, const QByteArray &input)
{
    return addItem(deviceFolder, input, Kind::Calendar);
}

DeviceReply PoomLogic::PcSuiteEditAppointment(const QString &deviceFolder, const QByteArray &input)
{
    return editItem(deviceFolder, input, Kind::Calendar);
}

DeviceReply PoomLogic::PcSuiteGetSimContact(const QString &deviceFolder, const QByteArray &)
{
    DeviceStore store;
    int first = 0;
    int last = 0;
    if (!store.open(deviceFolder) || !store.simRange(first, last))
        return failed();
    // Empty slots are passed over; only the end of the range ends the book.
    QList<DeviceRecord> records;
    // Both ends belong to the range: with 1 to 3 and slot 3 empty, the reply has two records. A
    // store without a range gives 1 to 0, so no slot is read and the reply is written from an
    // empty list.
    for (int slot = first; slot <= last; ++slot) {
        const std::optional<DeviceStore::SimEntry> entry = store.simEntry(slot);
        if (!entry)
            continue;
        DeviceRecord record;
        // The slot number is not sent; the records follow slot order, but a skipped slot leaves no
        // gap to tell by.
        record.append(DeviceRecordKeys::kSimName, entry->name);
        record.append(DeviceRecordKeys::kSimNumber, entry->number);
        records.append(record);
    }
    return replied(DeviceRecordText::toBytes(DeviceRecordText::writeReply(records)));
}
