#pragma once

#include "DataInterface.h"
#include "DeviceStore.h"
#include "InProcessDeviceLink.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failures show the texts, not their code units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// An empty account opened on the process's data interface and a device with
// its library in place, reached in the test's own process.
class MobileSyncFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a new empty account, or makes the test's device a new empty one.
    void openFreshAccount(const QString &name);
    void freshDevice(const QString &name);
    qint32 addDeviceItem(DeviceStore::Kind kind, const DeviceStore::Properties &properties);
    QList<DeviceStore::Item> deviceItems(DeviceStore::Kind kind);
    int mapRows();
    QString saveContact(const QString &name, const QString &typeName = QString());
    QString saveTask(const QString &title, TDateTime begin, TDateTime end, qint8 status = 1, bool consign = false);
    QString saveCalendar(const QString &title, TDateTime begin, TDateTime end);
    static QString day(int year, int month, int dayOfMonth, double time = 0);

    IDataInterface *dm = nullptr;
    QString deviceFolder;
    std::unique_ptr<InProcessDeviceLink> link;
    DeviceStore store;
    QStringList errors;
};
