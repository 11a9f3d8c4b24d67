/*
 * Translates between the device's record texts and the account's contacts, tasks and calendar
 * items. Reading goes through recordsOf(), which turns a bad reply down as a whole, and
 * readDate(), into a local list that replaces the caller's once the entire reply has parsed.
 * Writing starts a record with the device id if there is one, adds the fields and ends with the
 * recreate flag. Contact fields are matched to keys by position, so each field list here and its
 * key list in DeviceRecordKeys must change together. Dates are rounded to whole seconds on the way
 * in, and unset ones go out as the device's "no date".
 */
#include "WMRecordCodec.h"

#include "DeviceRecordKeys.h"
#include "DeviceRecordText.h"

#include <cmath>
#include <optional>

namespace {

// The contact's text fields in the order of the device's 48 text keys.
QList<QString TWMContact::*> contactTexts()
{
    // Member pointers let one loop fill the fields by index. Entry i belongs to key i of
    // DeviceRecordKeys::contactTexts(); two swapped entries would still compile and would quietly
    // put one field's text into the other.
    return {&TWMContact::BusinessFaxNumber,      &TWMContact::CompanyName,
            &TWMContact::Department,             &TWMContact::Email1address,
            &TWMContact::MobileTelephonenumber,  &TWMContact::Officelocation,
            &TWMContact::PagerNumber,            &TWMContact::BusinessTelephoneNumber,
            &TWMContact::JobTitle,               &TWMContact::HomeTelephoneNumber,
            &TWMContact::Email2Address,          &TWMContact::Spouse,
            &TWMContact::Email3Address,          &TWMContact::Home2TelephoneNumber,
            &TWMContact::HomeFaxNumber,          &TWMContact::CarTelephoneNumber,
            &TWMContact::AssistantName,          &TWMContact::AssistantTelephoneNumber,
            &TWMContact::Children,               &TWMContact::Categories,
            &TWMContact::WebPage,                &TWMContact::Business2TelephoneNumber,
            &TWMContact::Title,                  &TWMContact::FirstName,
            &TWMContact::MiddleName,             &TWMContact::LastName,
            &TWMContact::Suffix,                 &TWMContact::HomeAddressStreet,
            &TWMContact::HomeAddressCity,        &TWMContact::HomeAddressState,
            &TWMContact::HomeAddressPostalCode,  &TWMContact::HomeAddressCountry,
            &TWMContact::OtherAddressStreet,     &TWMContact::OtherAddressCity,
            &TWMContact::OtherAddressState,      &TWMContact::OtherAddressPostalCode,
            &TWMContact::OtherAddressCountry,    &TWMContact::BusinessAddressStreet,
            &TWMContact::BusinessAddressCity,    &TWMContact::BusinessAddressState,
            &TWMContact::BusinessAddressPostalCode, &TWMContact::BusinessAddressCountry,
            &TWMContact::RadioTelephoneNumber,   &TWMContact::FileAs,
            &TWMContact::Body,                   &TWMContact::YomiCompanyName,
            &TWMContact::YomiFirstName,          &TWMContact::YomiLastName};
}

// The desktop's contact fields in the order the device reads its keys
// (DeviceRecordKeys::contactTextsIn); the categories and the name parts are
// filled apart.
QList<QString TLinkman::*> linkmanTextsIn()
{
    // A null entry keeps the place of a key that has no field of its own: ApplyWMContact() skips
    // it and BuildWMContactText() asks contactTextApart() for the text. Leaving one out would
    // shift the fields after it to the wrong keys.
    return {&TLinkman::CompanyFax,     &TLinkman::CompanyName,    &TLinkman::DepartName,
            &TLinkman::PersonEmail,    &TLinkman::MobilePhone,    &TLinkman::PagerNumber,
            &TLinkman::BusinessPhone,  &TLinkman::HeadShip,       &TLinkman::HomePhone,
            &TLinkman::CompanyEmail,   &TLinkman::OtherEmail,     &TLinkman::HomePhone2,
            &TLinkman::HomeFax,        &TLinkman::CarPhone,       &TLinkman::AssistantName,
            &TLinkman::AssistantPhone, nullptr,                   &TLinkman::PersonWeb,
            &TLinkman::BusinessPhone2, &TLinkman::HomeAddress,    &TLinkman::HomeCounty,
            &TLinkman::HomeCity,       &TLinkman::HomeProvince,   &TLinkman::HomePostCode,
            &TLinkman::CompanyAddress, &TLinkman::CompanyCounty,  &TLinkman::CompanyCity,
            &TLinkman::CompanyProvince, &TLinkman::CompanyPostCode, &TLinkman::RadioPhone,
            nullptr,                   nullptr,                   nullptr,
            &TLinkman::DisplayName,    &TLinkman::Content};
}

// Reads a reply's records; each must begin with a numeric Oid.
std::optional<QList<DeviceRecord>> recordsOf(const QString &text)
{
    std::optional<QList<DeviceRecord>> records = DeviceRecordText::readReply(text, DeviceRecordKeys::kOid);
    if (!records)
        return std::nullopt;
    for (const DeviceRecord &record : *records) {
        // Checked for the whole reply up front, so the parsers can read the Oid with integer() and
        // need no failure path for it. One bad Oid refuses the complete reply.
        if (!DeviceRecordText::parseInteger(record.text(DeviceRecordKeys::kOid)))
            return std::nullopt;
    }
    return records;
}

// The device writes dates to six decimals of a day, a little under a tenth
// of a second: 14:00 comes back as 13:59:59.97. Times are kept to the second,
// so a date read is the nearest whole second.
TDateTime toWholeSecond(TDateTime value)
{
    // The "no date" value has to pass unchanged, because isDeviceDate() recognises it by exact
    // equality; rounding could turn it into a date.
    if (!WMRecordCodec::isDeviceDate(value))
        return value;
    const double days = std::trunc(value);
    // 14:00 arrives as a day fraction of 0.583333, which is 50,399,971 ms. Adding 500 and dividing
    // by 1000 gives 50,400 seconds, exactly 14:00:00 again.
    const qint64 msecs = std::llround((value - days) * DateTimeUtils::kMSecsPerDay);
    const qint64 seconds = (msecs + 500) / 1000;
    // The seconds may reach a full day: 23:59:59.97 rounds to 86,400 seconds, which adds 1 to days
    // and gives the next midnight.
    return days + double(seconds * 1000) / DateTimeUtils::kMSecsPerDay;
}

// A date value: empty gives emptyValue, anything else must be a number.
bool readDate(const DeviceRecord &record, const QString &key, TDateTime emptyValue, TDateTime &value)
{
    const QString text = record.text(key);
    // An empty text is a valid "not set", and the caller chooses the value that stands for it.
    // Only text that is present and not a number makes the reply fail.
    if (text.isEmpty()) {
        value = emptyValue;
        return true;
    }
    const std::optional<double> number = DeviceRecordText::parseDate(text);
    if (!number)
        return false;
    value = toWholeSecond(*number);
    return true;
}

// What goes up for the key of a contact field that has no field of its own.
QString contactTextApart(const TLinkman &contact, const QString &key, const TWMContact *onDevice)
{
    // TypeName holds one group per line and just the first goes up: "A\r\nB\r\n" sends "A".
    if (key == QLatin1String("Categories"))
        return contact.TypeName.section(QStringLiteral("\r\n"), 0, 0).trimmed();
    // The device's first, middle and last names run together are the name
    // when it comes back. A name that is still what the device's parts make
    // goes back in those parts; any other goes up whole as the given name.
    const bool sameName = onDevice
        && onDevice->FirstName + onDevice->MiddleName + onDevice->LastName == contact.Name;
    // With device parts "Li", "" and "Ming", a contact still named "LiMing" goes back as those
    // three parts. Renamed to "LiMin", it goes up with "LiMin" as first name and the other two
    // empty. Without a device record the name goes up whole too.
    if (key == QLatin1String("FirstName"))
        return sameName ? onDevice->FirstName : contact.Name;
    // Middle and last name are sent empty beside a whole name, because ApplyWMContact() joins all
    // three parts: an old last name left on the device would be added to the name at the next
    // download.
    if (key == QLatin1String("MiddleName"))
        return sameName ? onDevice->MiddleName : QString();
    if (key == QLatin1String("LastName"))
        return sameName ? onDevice->LastName : QString();
    return QString();
}

TDateTime dateOrNone(TDateTime value)
{
    // The counterpart of takeDeviceDate(): a local date of 0 goes up as "no date", and that value
    // is ignored on the way back, so an unset date stays unset over a round trip.
    return value > 0 ? value : DeviceRecordText::kNoDate;
}

DeviceRecord startRecord(const QString &oidText)
{
    DeviceRecord record;
    // For a new item the key is left out altogether rather than sent with an empty value.
    if (!oidText.isEmpty())
        record.append(DeviceRecordKeys::kOid, oidText);
    return record;
}

QString finish(DeviceRecord &record, bool recreate)
{
    record.append(DeviceRecordText::kRecreateKey, recreate ? QStringLiteral("1") : QStringLiteral("0"));
    return DeviceRecordText::writeRecord(record);
}

} // namespace

bool WMRecordCodec::isDeviceDate(TDateTime value)
{
    return value > 0 && value != DeviceRecordText::kNoDate;
}

void WMRecordCodec::takeDeviceDate(TDateTime device, TDateTime &local)
{
    if (!isDeviceDate(device))
        return;
    // The difference is in days and is turned into milliseconds first. A local 14:00:00.300
    // against a device time of 14:00:00 differs by 300 ms and keeps its fraction; a difference of
    // 500 ms or more takes the device's time. A local date that is not set skips this test and is
    // filled.
    if (local > 0 && std::fabs(local - device) * DateTimeUtils::kMSecsPerDay < 500)
        return;
    local = device;
}

// Content is among the fields overwritten here. A caller that must compare the old note with the
// device's has to keep the old text and put it back, as applyContacts() does.
void WMRecordCodec::ApplyWMContact(const TWMContact &device, TLinkman &contact, bool isNew)
{
    const QList<QString TWMContact::*> deviceFields = contactTexts();
    const QList<QString TLinkman::*> fields = linkmanTextsIn();
    const QStringList &keysIn = DeviceRecordKeys::contactTextsIn();
    const QStringList &keys = DeviceRecordKeys::contactTexts();
    // Two orders meet here: keysIn goes with the desktop fields, keys with the device fields, and
    // indexOf() leads from one to the other. Each key of keysIn must therefore be in keys as well,
    // since a missing one gives -1, which at() does not accept.
    for (qsizetype i = 0; i < keysIn.size(); ++i) {
        if (fields.at(i))
            contact.*fields.at(i) = device.*deviceFields.at(keys.indexOf(keysIn.at(i)));
    }
    // A device contact without name parts (one made there with only its
    // "file as", or one that never had a name) leaves the name as it is here;
    // a new one takes the name it is filed as.
    const QString name = device.FirstName + device.MiddleName + device.LastName;
    if (!name.isEmpty())
        contact.Name = name;
    else if (isNew)
        contact.Name = device.FileAs;
    takeDeviceDate(device.Birthday, contact.Birthday);
    // The device's anniversary is kept in ImportDay, the field BuildWMContactText() sends it from.
    takeDeviceDate(device.Anniversary, contact.ImportDay);
}

bool WMRecordCodec::ParseWMContacts(const QString &text, TDynWMContact &contacts)
{
    const std::optional<QList<DeviceRecord>> records = recordsOf(text);
    if (!records)
        return false;
    // Filled apart and assigned after the loop, so a bad value in the last record does not leave
    // the caller with half a reply.
    TDynWMContact list;
    const QList<QString TWMContact::*> fields = contactTexts();
    const QStringList &keys = DeviceRecordKeys::contactTexts();
    for (const DeviceRecord &record : *records) {
        TWMContact contact;
        contact.Oid = qint32(record.integer(DeviceRecordKeys::kOid));
        // An empty birthday becomes 0 and an empty anniversary the "no date" value. isDeviceDate()
        // turns down both, so neither overwrites a local date.
        if (!readDate(record, QStringLiteral("Birthday"), 0, contact.Birthday)
            || !readDate(record, QStringLiteral("Anniversary"), DeviceRecordText::kNoDate, contact.Anniversary))
            return false;
        // The field list must be at least as long as the key list, as both are read with the same
        // index.
        for (qsizetype i = 0; i < keys.size(); ++i)
            contact.*fields.at(i) = record.text(keys.at(i));
        list.append(contact);
    }
    contacts = list;
    return true;
}

bool WMRecordCodec::ParseWMTasks(const QString &text, TDynWMTask &tasks)
{
    const std::optional<QList<DeviceRecord>> records = recordsOf(text);
    if (!records)
        return false;
    TDynWMTask list;
    for (const DeviceRecord &record : *records) {
        TWMTask task;
        task.Oid = qint32(record.integer(DeviceRecordKeys::kOid));
        task.subject = record.text(QStringLiteral("subject"));
        task.category = record.text(QStringLiteral("category"));
        const TDateTime none = DeviceRecordText::kNoDate;
        // An unreadable value in any of the three dates refuses the complete reply, not only this
        // task.
        if (!readDate(record, QStringLiteral("startdate"), none, task.startdate)
            || !readDate(record, QStringLiteral("duedate"), none, task.duedate)
            || !readDate(record, QStringLiteral("datecompleted"), none, task.datecompleted))
            return false;
        const QString importance = record.text(QStringLiteral("importance"));
        // An empty importance leaves the record's default of 0; a text that is not a number
        // refuses the reply.
        if (!importance.isEmpty()) {
            const std::optional<qint64> number = DeviceRecordText::parseInteger(importance);
            if (!number)
                return false;
            task.importance = int(*number);
        }
        // Unlike the numbers and dates, a flag has no failing case here: whatever the text is, it
        // comes out as true or false.
        task.complete = DeviceRecordText::parseFlag(record.text(QStringLiteral("complete")));
        task.body = record.text(QStringLiteral("body"));
        list.append(task);
    }
    tasks = list;
    return true;
}

bool WMRecordCodec::ParseWMAppointments(const QString &text, TDynWMAppointment &appointments)
{
    const std::optional<QList<DeviceRecord>> records = recordsOf(text);
    if (!records)
        return false;
    TDynWMAppointment list;
    for (const DeviceRecord &record : *records) {
        TWMAppointment item;
        item.Oid = qint32(record.integer(DeviceRecordKeys::kOid));
        item.subject = record.text(QStringLiteral("subject"));
        item.location = record.text(QStringLiteral("location"));
        item.category = record.text(QStringLiteral("category"));
        const TDateTime none = DeviceRecordText::kNoDate;
        if (!readDate(record, QStringLiteral("start"), none, item.start)
            || !readDate(record, QStringLiteral("end"), none, item.end))
            return false;
        const QString duration = record.text(QStringLiteral("duration"));
        // An empty text leaves the default of -1, so a missing duration stays distinct from one of
        // 0.
        if (!duration.isEmpty()) {
            const std::optional<qint64> number = DeviceRecordText::parseInteger(duration);
            if (!number)
                return false;
            item.duration = int(*number);
        }
        item.alldayevent = DeviceRecordText::parseFlag(record.text(QStringLiteral("alldayevent")));
        item.body = record.text(QStringLiteral("body"));
        list.append(item);
    }
    appointments = list;
    return true;
}

QString WMRecordCodec::BuildWMContactText(const TLinkman &contact, const QString &oidText, bool recreate,
                                          const TWMContact *onDevice)
{
    DeviceRecord record = startRecord(oidText);
    record.appendDate(QStringLiteral("Birthday"), dateOrNone(contact.Birthday));
    record.appendDate(QStringLiteral("Anniversary"), dateOrNone(contact.ImportDay));
    const QList<QString TLinkman::*> fields = linkmanTextsIn();
    const QStringList &keys = DeviceRecordKeys::contactTextsIn();
    // One entry is written per incoming key, even when its text is empty, so a field cleared on
    // the desktop is sent as empty and not left out.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (fields.at(i))
            record.append(keys.at(i), contact.*fields.at(i));
        else
            record.append(keys.at(i), contactTextApart(contact, keys.at(i), onDevice));
    }
    return finish(record, recreate);
}

QString WMRecordCodec::BuildWMTaskText(const TTask &task, const QString &oidText, bool recreate)
{
    DeviceRecord record = startRecord(oidText);
    record.append(QStringLiteral("subject"), task.Title);
    record.append(QStringLiteral("category"), task.ProjectName);
    record.appendDate(QStringLiteral("startdate"), dateOrNone(task.BeginDT));
    // A task without an end sends its begin as the due date: begin 5 June and end 0 give 5 June
    // twice. applyTasks() knows this case and does not turn it into an end. With both unset, "no
    // date" goes up twice.
    record.appendDate(QStringLiteral("duedate"), dateOrNone(task.EndDT > 0 ? task.EndDT : task.BeginDT));
    record.appendDate(QStringLiteral("datecompleted"), dateOrNone(task.IntendDT));
    // The device knows only complete or not, so a suspended task goes up as complete.
    // goesUpComplete() in the sync must make the same choice, or a download would take the flag
    // sent here for a change made on the device.
    record.appendFlag(QStringLiteral("complete"),
                      task.Status == ItemStatus::kComplete || task.Status == ItemStatus::kSuspended);
    record.append(QStringLiteral("body"), task.Content);
    return finish(record, recreate);
}

QString WMRecordCodec::BuildWMAppointmentText(const TCalendar &item, const QString &oidText, bool recreate)
{
    DeviceRecord record = startRecord(oidText);
    record.append(QStringLiteral("subject"), item.Title);
    record.append(QStringLiteral("location"), item.Environment);
    record.append(QStringLiteral("category"), item.ProjectName);
    record.appendDate(QStringLiteral("start"), dateOrNone(item.BeginDT));
    // Unlike a task's due date, a missing end is not replaced by the begin; it goes up as "no
    // date".
    record.appendDate(QStringLiteral("end"), dateOrNone(item.EndDT));
    // A whole day: from a midnight to the next one.
    record.appendFlag(QStringLiteral("alldayevent"), item.BeginDT > 0 && item.EndDT == item.BeginDT + 1);
    record.append(QStringLiteral("body"), item.Content);
    return finish(record, recreate);
}
