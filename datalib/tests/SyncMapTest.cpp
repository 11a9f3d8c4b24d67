// The synchronisation id maps: find-or-create of local items for outside ids,
// the lookups from the local side, and the categories below the fixed sync
// categories.
#include "LinkmanFixture.h"

namespace {

const QString kOutLookProjectID = QStringLiteral("{0547C6F9-7142-436E-BA79-46B89B4B77C1}");
const QString kOutLookTypeID = QStringLiteral("{24D20877-CCF9-4AAD-807E-C741BB028E82}");
const QString kWMTypeID = QStringLiteral("{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}");

// One find-or-create operation, driven alike for every kind: it finds or makes
// the local item, saves it and gives its id and project.
struct Lookup
{
    const char *name;
    const char *table;
    std::function<bool(TDM &, bool recreate, bool &isNew, QString &id, QString &projectId)> get;
    std::function<void(TDM &, const QString &id)> save;
    std::function<void(TDM &, const QString &id)> remove;
};

template <typename R>
Lookup makeLookup(const char *name, const char *table, std::function<bool(TDM &, R &, bool, bool &)> get,
                  QString R::*id, std::function<bool(TDM &, const R &, QString &)> save,
                  std::function<bool(TDM &, const QString &, QString &)> remove, QString R::*projectId = nullptr)
{
    auto saved = std::make_shared<R>();
    return {name, table,
            [=](TDM &dm, bool recreate, bool &isNew, QString &outId, QString &outProject) {
                R record;
                const bool ok = get(dm, record, recreate, isNew);
                outId = record.*id;
                outProject = projectId ? record.*projectId : QString();
                // What a later save stores: the item last handed out.
                if (ok)
                    *saved = record;
                return ok;
            },
            [=](TDM &dm, const QString &) {
                QString errMsg;
                EXPECT_TRUE(save(dm, *saved, errMsg)) << qPrintable(errMsg);
            },
            [=](TDM &dm, const QString &itemId) {
                QString errMsg;
                EXPECT_TRUE(remove(dm, itemId, errMsg)) << qPrintable(errMsg);
            }};
}

std::vector<Lookup> lookups()
{
    const QString entry = QStringLiteral("00000000AB12;'--");
    return {
        makeLookup<TLinkman>(
            "OutLookLinkman", "OutLookSync",
            [=](TDM &dm, TLinkman &r, bool recreate, bool &isNew) { return dm.GetOutLookLinkman(r, entry, recreate, isNew); },
            &TLinkman::LinkmanID, [](TDM &dm, const TLinkman &r, QString &e) { return dm.SaveLinkman(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteLinkman(id, e); }),
        makeLookup<TNotePaper>(
            "OutLookNotePaper", "OutLookSync",
            [=](TDM &dm, TNotePaper &r, bool recreate, bool &isNew) {
                return dm.GetOutLookNotePaper(r, entry, recreate, isNew);
            },
            &TNotePaper::NotePaperID, [](TDM &dm, const TNotePaper &r, QString &e) { return dm.SaveNotePaper(r, e); },
            [](TDM &dm, const QString &id, QString &) { return dm.DeleteNotePaper(id); }, &TNotePaper::ProjectID),
        makeLookup<TTask>(
            "OutLookTask", "OutLookSync",
            [=](TDM &dm, TTask &r, bool recreate, bool &isNew) { return dm.GetOutLookTask(r, entry, recreate, isNew); },
            &TTask::TaskID, [](TDM &dm, const TTask &r, QString &e) { return dm.SaveTask(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteTask(id, e); }, &TTask::ProjectID),
        makeLookup<TCalendar>(
            "OutLookCalendar", "OutLookSync",
            [=](TDM &dm, TCalendar &r, bool recreate, bool &isNew) {
                return dm.GetOutLookCalendar(r, entry, recreate, isNew);
            },
            &TCalendar::CalendarID, [](TDM &dm, const TCalendar &r, QString &e) { return dm.SaveCalendar(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteCalendar(id, e); }, &TCalendar::ProjectID),
        makeLookup<TLinkman>(
            "WMLinkman", "WMSync",
            [](TDM &dm, TLinkman &r, bool recreate, bool &isNew) { return dm.GetWMLinkman(r, -5, recreate, isNew); },
            &TLinkman::LinkmanID, [](TDM &dm, const TLinkman &r, QString &e) { return dm.SaveLinkman(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteLinkman(id, e); }),
        makeLookup<TTask>(
            "WMTask", "WMSync",
            [](TDM &dm, TTask &r, bool recreate, bool &isNew) { return dm.GetWMTask(r, 7, recreate, isNew); },
            &TTask::TaskID, [](TDM &dm, const TTask &r, QString &e) { return dm.SaveTask(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteTask(id, e); }, &TTask::ProjectID),
        makeLookup<TCalendar>(
            "WMCalendar", "WMSync",
            [](TDM &dm, TCalendar &r, bool recreate, bool &isNew) { return dm.GetWMCalendar(r, 2147483647, recreate, isNew); },
            &TCalendar::CalendarID, [](TDM &dm, const TCalendar &r, QString &e) { return dm.SaveCalendar(r, e); },
            [](TDM &dm, const QString &id, QString &e) { return dm.DeleteCalendar(id, e); }, &TCalendar::ProjectID),
    };
}

} // namespace

class SyncMapTest : public LinkmanFixture, public ::testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, SyncMapTest, ::testing::Range(0, 7),
                         [](const auto &info) { return std::string(lookups().at(info.param).name); });

TEST_P(SyncMapTest, FindOrCreateKeepsOneLocalItemPerOutsideId)
{
    const Lookup lookup = lookups().at(GetParam());
    const bool outLook = QByteArray(lookup.name).startsWith("OutLook");
    const QString table = QLatin1String(lookup.table);
    bool isNew = false;
    QString first;
    QString project;
    ASSERT_TRUE(lookup.get(dm, false, isNew, first, project));
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(first.isEmpty());
    // A new item for a new Outlook entry goes in the Outlook project.
    const bool dated = QByteArray(lookup.name).endsWith("Task") || QByteArray(lookup.name).endsWith("Calendar");
    EXPECT_EQ(project, dated && outLook ? kOutLookProjectID : QString());
    EXPECT_EQ(rowCount(table, QStringLiteral("JovID = ?"), {first}), 1);
    const QString syncId = value(QStringLiteral("SELECT SyncID FROM %1").arg(table));

    // The row is there but the item was never saved.
    QString id;
    EXPECT_FALSE(lookup.get(dm, false, isNew, id, project));
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(id.isEmpty());

    lookup.save(dm, first);
    for (int call = 0; call < 2; ++call) {
        ASSERT_TRUE(lookup.get(dm, false, isNew, id, project));
        EXPECT_FALSE(isNew);
        EXPECT_EQ(id, first);
    }

    // Deleted locally: re-created under a new id, without a project, in the same row.
    lookup.remove(dm, first);
    ASSERT_TRUE(lookup.get(dm, true, isNew, id, project));
    EXPECT_TRUE(isNew);
    EXPECT_NE(id, first);
    EXPECT_TRUE(project.isEmpty());
    EXPECT_EQ(rowCount(table), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID FROM %1 WHERE SyncID = ?").arg(table), {syncId}), id);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

class SyncMapRowsTest : public LinkmanFixture
{
};

TEST_F(SyncMapRowsTest, OutsideIdsAsStored)
{
    bool isNew = false;
    TTask task;
    ASSERT_TRUE(dm.GetWMTask(task, -5, false, isNew));
    EXPECT_EQ(value(QStringLiteral("SELECT OidID || '/' || WMType || '/' || JovType FROM WMSync")), "-5/2/3");
    QString oid;
    quint8 wmType = 0;
    EXPECT_TRUE(dm.GetWMOidID(task.TaskID, JovType::kTask, oid, wmType));
    EXPECT_EQ(oid, "-5");
    EXPECT_EQ(wmType, WMType::kTask);
    // The same device id of another record kind is another row.
    TCalendar calendar;
    ASSERT_TRUE(dm.GetWMCalendar(calendar, -5, false, isNew));
    EXPECT_TRUE(isNew);

    // A delegated task uploaded to Outlook is found by the task lookup.
    TTask consign;
    dm.InitTask(true, consign);
    QString errMsg;
    ASSERT_TRUE(dm.SaveTask(consign, errMsg)) << qPrintable(errMsg);
    TSyncOutLook map;
    dm.InitSyncOutLook(map);
    EXPECT_EQ(map.JovType, JovType::kNone);
    map.JovID = consign.TaskID;
    map.JovType = JovType::kConsignTask;
    map.EntryID = QStringLiteral("E-4");
    ASSERT_TRUE(dm.SaveSyncOutLook(map, errMsg)) << qPrintable(errMsg);
    ASSERT_TRUE(dm.GetOutLookTask(task, QStringLiteral("E-4"), false, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(task.TaskID, consign.TaskID);
    EXPECT_TRUE(task.IsConsign);

    QString entry;
    EXPECT_TRUE(dm.GetOutLookEntryID(consign.TaskID, JovType::kConsignTask, entry));
    EXPECT_EQ(entry, "E-4");
    EXPECT_FALSE(dm.GetOutLookEntryID(consign.TaskID, JovType::kTask, entry));
    // Two rows of one item: no answer.
    dm.InitSyncOutLook(map);
    map.JovID = consign.TaskID;
    map.JovType = JovType::kConsignTask;
    map.EntryID = QStringLiteral("E-5");
    ASSERT_TRUE(dm.SaveSyncOutLook(map, errMsg));
    EXPECT_FALSE(dm.GetOutLookEntryID(consign.TaskID, JovType::kConsignTask, entry));
    EXPECT_TRUE(entry.isEmpty());
    ASSERT_TRUE(dm.SetOutLookEntryID(consign.TaskID, QStringLiteral("E-6"), errMsg));
    EXPECT_EQ(rowCount(QStringLiteral("OutLookSync"), QStringLiteral("EntryID = 'E-6'")), 2);
    ASSERT_TRUE(dm.DeleteSyncOutLook(QStringLiteral("E-6"), errMsg));
    EXPECT_EQ(rowCount(QStringLiteral("OutLookSync")), 0);
}

TEST_F(SyncMapRowsTest, CalendarServiceRows)
{
    TSyncGCalendar map;
    dm.InitSyncGCalendar(map);
    map.JovID = QStringLiteral("{ITEM}");
    map.JovType = JovType::kCalendar;
    map.EntryID = QStringLiteral("uid-1@日历");
    map.UserID = QStringLiteral("me@example.com");
    QString errMsg;
    ASSERT_TRUE(dm.SaveSyncGCalendar(map, errMsg)) << qPrintable(errMsg);
    map.UserID = QStringLiteral("other@example.com");
    ASSERT_TRUE(dm.SaveSyncGCalendar(map, errMsg)) << qPrintable(errMsg);

    QString itemId;
    qint8 itemType = 0;
    EXPECT_TRUE(dm.GetGCalendarItem(QStringLiteral("uid-1@日历"), itemId, itemType));
    EXPECT_EQ(itemId, "{ITEM}");
    EXPECT_EQ(itemType, JovType::kCalendar);
    EXPECT_FALSE(dm.GetGCalendarItem(QStringLiteral("uid-2"), itemId, itemType));
    QString entry;
    QString user;
    EXPECT_TRUE(dm.GetGCalendarEntryID(QStringLiteral("{item}"), JovType::kCalendar, entry, user));
    EXPECT_EQ(user, "other@example.com");
    TSyncGCalendar got;
    dm.GetSyncGCalendar(QStringLiteral("uid-1@日历"), got);
    EXPECT_EQ(got.SyncID, map.SyncID);
    dm.GetSyncGCalendar(QStringLiteral("uid-2"), got);
    EXPECT_TRUE(got.SyncID.isEmpty());
}

TEST_F(SyncMapRowsTest, DeviceIdByItem)
{
    TSyncWM map;
    dm.InitSyncWM(map);
    EXPECT_EQ(map.WMType, 0);
    map.JovID = QStringLiteral("{ITEM}");
    map.JovType = JovType::kLinkman;
    map.OidID = QStringLiteral("100");
    map.WMType = WMType::kLinkman;
    QString errMsg;
    ASSERT_TRUE(dm.SaveSyncWMByItem(map, errMsg)) << qPrintable(errMsg);
    const QString syncId = value(QStringLiteral("SELECT SyncID FROM WMSync"));
    EXPECT_NE(syncId, map.SyncID);
    map.OidID = QStringLiteral("200");
    ASSERT_TRUE(dm.SaveSyncWMByItem(map, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(value(QStringLiteral("SELECT SyncID || '/' || OidID FROM WMSync")), syncId + QStringLiteral("/200"));
}

TEST_F(SyncMapRowsTest, CategoriesBelowTheFixedOnes)
{
    // A same-named category elsewhere is never taken for a synchronised one,
    // even before the fixed category exists.
    const QString elsewhere = addType(QStringLiteral("客户"), QStringLiteral("00000001"));
    TLinkmanType type;
    ASSERT_TRUE(dm.GetOutLookLinkmanType(type, QStringLiteral("客户")));
    EXPECT_NE(type.TypeID, elsewhere);
    TLinkmanType fixed;
    dm.GetLinkmanType(fixed, kOutLookTypeID);
    EXPECT_EQ(fixed.LevelIndex, "00000002");
    EXPECT_EQ(type.LevelIndex, "0000000200000001");
    TLinkmanType again;
    ASSERT_TRUE(dm.GetOutLookLinkmanType(again, QStringLiteral("客户")));
    EXPECT_EQ(again.TypeID, type.TypeID);

    dm.EnsureWMLinkmanType();
    const QString deep = addType(QStringLiteral("Family"), QStringLiteral("000000030000000100000001"));
    addType(QStringLiteral("Phone"), QStringLiteral("0000000300000001"));
    ASSERT_TRUE(dm.GetWMLinkmanType(type, QStringLiteral("family")));
    EXPECT_EQ(type.TypeID, deep);
    ASSERT_TRUE(dm.GetWMLinkmanType(type, QStringLiteral("手机'分组")));
    EXPECT_EQ(type.LevelIndex, "0000000300000002");
    EXPECT_EQ(rowCount(QStringLiteral("LinkmanType")), 7);
    dm.GetLinkmanType(fixed, kWMTypeID);
    EXPECT_EQ(fixed.TypeName, QStringLiteral("手机同步人脉"));
}

// A sync run looks up one map row per item, by the local id or by the id
// outside; without indexes each look-up reads the whole map. Accounts made
// before the indexes get them when they are opened.
TEST_F(SyncMapRowsTest, MapLookupsUseIndexesAlsoInOlderAccounts)
{
    const struct
    {
        const char *index;
        const char *lookup;
    } rows[] = {
        {"OutLookSyncJovID", "SELECT EntryID FROM OutLookSync WHERE JovID = ?"},
        {"OutLookSyncEntryID", "SELECT JovID FROM OutLookSync WHERE EntryID = ?"},
        // The calendar map pairs one event with one item: its indexes are unique.
        {"GCalendarSyncOneItem", "SELECT EntryID FROM GCalendarSync WHERE JovID = ?"},
        {"GCalendarSyncOneEntry", "SELECT JovID, JovType FROM GCalendarSync WHERE EntryID = ?"},
        {"WMSyncJovID", "SELECT rowid FROM WMSync WHERE JovID = ? AND JovType = ?"},
        {"WMSyncOidID", "SELECT JovID FROM WMSync WHERE OidID = ?"},
    };
    for (const auto &row : rows)
        dm.connection().exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(row.index));
    reopen(folder);
    for (const auto &row : rows) {
        SqlQuery plan(dm.connection(), QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(row.lookup));
        QString detail;
        while (plan.next())
            detail += plan.text(3);
        EXPECT_TRUE(detail.contains(QLatin1String(row.index))) << row.lookup << ": " << qPrintable(detail);
    }
}
