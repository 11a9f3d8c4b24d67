/*
 * Gives a test an empty account and an empty device in folders under its home, with helpers that
 * fill and read both sides. SetUp opens the account before the device, and a test may call the
 * same two helpers again for a fresh pair. Errors reported by the data interface are gathered
 * while the test runs and fail it in TearDown. The two links wrap another link: one lets the
 * application's event loop turn during a call, the other blocks library calls until abort().
 */
#include "MobileSyncFixture.h"

#include "DeviceRecordText.h"
#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QThread>

void MobileSyncFixture::SetUp()
{
    CreateDM(dm);
    dm->CloseDatabase();
    dm->SetExceptionHandler(
        [this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    openFreshAccount(QStringLiteral("main"));
    freshDevice(QStringLiteral("device"));
}

void MobileSyncFixture::TearDown()
{
    // Closing comes first, while the handler is still set, so errors raised by closing are
    // gathered too. The handler captures this fixture and must be cleared before the fixture goes
    // away.
    dm->CloseDatabase();
    dm->SetExceptionHandler({});
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

void MobileSyncFixture::openFreshAccount(const QString &name)
{
    dm->CloseDatabase();
    const QString account = QDir(currentTestHome()).filePath(name);
    // A failed ASSERT leaves only this helper; SetUp would still go on to make the device.
    ASSERT_TRUE(DataFolders::makeFolder(account));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(account, error)) << qPrintable(error);
    ASSERT_TRUE(dm->OpenDataFolder(account + QLatin1Char('/')));
}

void MobileSyncFixture::freshDevice(const QString &name)
{
    // The suffix keeps the device apart from an account of the same name: "case1" gives the
    // folders case1 and case1-device.
    deviceFolder = QDir(currentTestHome()).filePath(name + QStringLiteral("-device"));
    ASSERT_TRUE(store.open(deviceFolder, true)) << qPrintable(store.error());
    // This destroys the former link, so wrappers made around it must not be used afterwards.
    link = std::make_unique<InProcessDeviceLink>(deviceFolder);
    ASSERT_TRUE(link->service().files().makeFolder(QStringLiteral("\\windows\\")));
    ASSERT_TRUE(link->service().files().write(QStringLiteral("\\windows\\libQuorrin.so"), "library"));
}

qint32 MobileSyncFixture::addDeviceItem(DeviceStore::Kind kind, const DeviceStore::Properties &properties)
{
    const std::optional<qint32> oid = store.add(kind, properties);
    EXPECT_TRUE(oid);
    return oid.value_or(0);
}

QList<DeviceStore::Item> MobileSyncFixture::deviceItems(DeviceStore::Kind kind)
{
    QList<DeviceStore::Item> items;
    EXPECT_TRUE(store.items(kind, items));
    return items;
}

// Counts by looking up the listed items one by one under their kind, so a row whose item is no
// longer listed, or which is filed under another kind, does not count.
int MobileSyncFixture::mapRows()
{
    // Every kind's rows, through the one operation that lists them all.
    int rows = 0;
    TDynLinkman contacts;
    dm->GetLinkmans(contacts, QString(), 1, true);
    for (const TLinkman &contact : contacts) {
        QString oid;
        quint8 type = 0;
        rows += dm->GetWMOidID(contact.LinkmanID, JovType::kLinkman, oid, type) ? 1 : 0;
    }
    for (const bool consign : {false, true}) {
        TDynTask tasks;
        dm->GetTasks(tasks, QString(), consign, 0, 0, false, true);
        for (const TTask &task : tasks) {
            QString oid;
            quint8 type = 0;
            rows += dm->GetWMOidID(task.TaskID, consign ? JovType::kConsignTask : JovType::kTask, oid, type) ? 1 : 0;
        }
    }
    TDynCalendar items;
    dm->GetCalendars(items, QString(), 0, 0, false, true, true);
    for (const TCalendar &item : items) {
        QString oid;
        quint8 type = 0;
        rows += dm->GetWMOidID(item.CalendarID, JovType::kCalendar, oid, type) ? 1 : 0;
    }
    return rows;
}

QString MobileSyncFixture::saveContact(const QString &name, const QString &typeName)
{
    TLinkman contact;
    dm->InitLinkman(contact);
    contact.Name = name;
    contact.DisplayName = name;
    contact.TypeName = typeName;
    QString error;
    EXPECT_TRUE(dm->SaveLinkman(contact, error)) << qPrintable(error);
    return contact.LinkmanID;
}

QString MobileSyncFixture::saveTask(const QString &title, TDateTime begin, TDateTime end, qint8 status, bool consign)
{
    TTask task;
    dm->InitTask(consign, task);
    task.Title = title;
    task.BeginDT = begin;
    task.EndDT = end;
    task.Status = status;
    QString error;
    EXPECT_TRUE(dm->SaveTask(task, error)) << qPrintable(error);
    return task.TaskID;
}

QString MobileSyncFixture::saveCalendar(const QString &title, TDateTime begin, TDateTime end)
{
    TCalendar item;
    dm->InitCalendar(item);
    item.Title = title;
    item.BeginDT = begin;
    item.EndDT = end;
    QString error;
    EXPECT_TRUE(dm->SaveCalendar(item, error)) << qPrintable(error);
    return item.CalendarID;
}

QString MobileSyncFixture::day(int year, int month, int dayOfMonth, double time)
{
    // The time is a fraction of a day: 0.375 is 09:00 and 0.4375 is 10:30.
    return DeviceRecordText::formatDate(DateTimeUtils::encodeDate(year, month, dayOfMonth) + time);
}

LoopWatchingLink::LoopWatchingLink(DeviceLink &inner, std::function<void()> onLoop)
    : m_inner(inner)
    , m_onLoop(std::move(onLoop))
{
}

DeviceReply LoopWatchingLink::call(const DeviceCall &call)
{
    ++calls;
    if (QThread::currentThread() == qApp->thread())
        ++callsOnTheGuiThread;
    // Shared, because after a timeout this call moves on while the queued function may still hold
    // the semaphore.
    auto turned = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        qApp,
        [this, turned] {
            m_onLoop();
            turned->release();
        },
        Qt::QueuedConnection);
    // A caller that blocks the application's thread keeps the queued function from running. The
    // wait then ends after ten seconds and is counted, so the test fails instead of hanging.
    if (!turned->tryAcquire(1, 10000))
        ++stalledCalls;
    return m_inner.call(call);
}

SilentLink::SilentLink(DeviceLink &inner)
    : m_inner(inner)
{
}

DeviceReply SilentLink::call(const DeviceCall &call)
{
    if (!call.operation.startsWith(QLatin1String("PcSuite")))
        return m_inner.call(call);
    // Queued before the wait starts, so onWaiting may run first. An abort() from there is not
    // lost, since the wait checks m_aborted before it sleeps.
    if (onWaiting)
        QMetaObject::invokeMethod(qApp, onWaiting, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_woken.wait(lock, [this] { return m_aborted; });
    return {DeviceCallStatus::NoLink, {}};
}

void SilentLink::abort()
{
    {
        // The flag changes under the mutex so that a waiter cannot miss it between its check and
        // its sleep. It is not reset: later library calls return NoLink at once.
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    m_woken.notify_all();
}
