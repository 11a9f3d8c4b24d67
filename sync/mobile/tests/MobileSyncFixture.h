#pragma once

#include "DataInterface.h"
#include "DeviceStore.h"
#include "InProcessDeviceLink.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

// Failures show the texts, not their code units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Holds every call until the thread that made it has run its event loop once
// (a caller that waits as it should runs it at once), and notes what it saw
// there.
class LoopWatchingLink : public DeviceLink
{
public:
    LoopWatchingLink(DeviceLink &inner, std::function<void()> onLoop);
    DeviceReply call(const DeviceCall &call) override;

    int calls = 0;
    int callsOnTheGuiThread = 0;
    int stalledCalls = 0;

private:
    DeviceLink &m_inner;
    std::function<void()> m_onLoop;
};

// A device that takes the library's calls and never answers them until the
// link is aborted.
class SilentLink : public DeviceLink
{
public:
    explicit SilentLink(DeviceLink &inner);
    DeviceReply call(const DeviceCall &call) override;
    void abort() override;

    // Run on the caller's thread once a call waits.
    std::function<void()> onWaiting;

private:
    DeviceLink &m_inner;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_aborted = false;
};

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
