#pragma once

#include "DeviceCallFrame.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The device library: its exports read and write the store of a device folder
// and answer in the device record text. Each opens the store, does its work
// and closes it again; nothing is kept between calls.
//
// Get*: the reply text of every item of the kind; Add*: the 4-byte id of the
// new item; Edit*: the 4-byte id of the item written (the found one, or with
// "ReCreate=1" a new one in place of one that is gone); NoReply when nothing
// was written. A store that cannot be opened fails the call.
class PoomLogic
{
public:
    using Export = DeviceReply (*)(const QString &deviceFolder, const QByteArray &input);

    static const QStringList &exportNames();
    // The export of that name; nullptr for any other name.
    static Export find(const QString &name);

    static DeviceReply PcSuiteGetContact(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteAddContact(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteEditContact(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteGetSimContact(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteGetTask(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteAddTask(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteEditTask(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteGetAppointment(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteAddAppointment(const QString &deviceFolder, const QByteArray &input);
    static DeviceReply PcSuiteEditAppointment(const QString &deviceFolder, const QByteArray &input);
};
