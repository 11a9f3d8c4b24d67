#pragma once

#include <QStringList>

// The keys of each record kind, spelled and ordered as the device writes them.
class DeviceRecordKeys
{
public:
    static const QString kOid;
    // The 51 keys of a contact: Oid, Birthday, Anniversary and the 48 texts.
    static const QStringList &contact();
    // The 48 text keys of a contact (contact() from its fourth key on).
    static const QStringList &contactTexts();
    // The text keys the device stores from a record it is given, in the order
    // the desktop sends them. The name parts are among them: the desktop
    // builds a contact's name from them when it reads the contact back.
    static const QStringList &contactTextsIn();
    static const QStringList &task();
    static const QStringList &calendar();
    static const QString kSimName;
    static const QString kSimNumber;
};
