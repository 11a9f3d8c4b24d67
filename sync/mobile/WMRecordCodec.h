#pragma once

#include "DataInterface.h"
#include "WMRecords.h"

// Reads the device's replies into records and writes the account's contacts,
// tasks and calendar items as record texts for the device.
class WMRecordCodec
{
public:
    // False, with the list left as it was, when the reply is not a record
    // text of the kind: no count, fewer records than counted, a record
    // without its "Oid" or with a value that is not a number where one must be.
    static bool ParseWMContacts(const QString &text, TDynWMContact &contacts);
    static bool ParseWMTasks(const QString &text, TDynWMTask &tasks);
    static bool ParseWMAppointments(const QString &text, TDynWMAppointment &appointments);

    // An empty oidText makes a record for an Add call, a device id one for an Edit call.
    // onDevice: the device's own record of a mapped contact, when known; a
    // name that is its name parts run together goes back in those parts.
    static QString BuildWMContactText(const TLinkman &contact, const QString &oidText, bool recreate,
                                      const TWMContact *onDevice = nullptr);
    static QString BuildWMTaskText(const TTask &task, const QString &oidText, bool recreate);
    static QString BuildWMAppointmentText(const TCalendar &item, const QString &oidText, bool recreate);

    // Fills a contact from a device contact by the field map: the name from
    // the device's first, middle and last name (kept when the device has
    // none; a new contact then takes the "file as"), the dates only where the
    // device has them. Categories, note file and the rest stay as they are.
    static void ApplyWMContact(const TWMContact &device, TLinkman &contact, bool isNew);

    // A device date counts as a date when it is above 0 and not the device's "no date".
    static bool isDeviceDate(TDateTime value);
    // Sets local to a device date; a date the device does not have, or one
    // that is local as far as the record text can tell (under half a second
    // apart), leaves local as it is.
    static void takeDeviceDate(TDateTime device, TDateTime &local);
};
