// The synchronisation id maps: find-or-create of local items for outside ids,
// the lookups from the local side, and the categories below the fixed sync
// categories.
#include "LinkmanFixture.h"
#include "StatementWatch.h"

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

    // Deleted locally: re-created under a new id, without a project, in a
    // fresh row in place of the old one.
    const QString kind = value(QStringLiteral("SELECT JovType FROM %1").arg(table));
    lookup.remove(dm, first);
    ASSERT_TRUE(lookup.get(dm, true, isNew, id, project));
    EXPECT_TRUE(isNew);
    EXPECT_NE(id, first);
    EXPECT_TRUE(project.isEmpty());
    EXPECT_EQ(rowCount(table), 1);
    EXPECT_NE(value(QStringLiteral("SELECT SyncID FROM %1").arg(table)), syncId);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID || '/' || JovType FROM %1").arg(table)), id + QLatin1Char('/') + kind);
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

TEST_F(SyncMapRowsTest, ARowNeverPointsAtAnItemOfAnotherKind)
{
    QString errMsg;
    const auto addRow = [&](const QString &jovId, qint8 jovType, const QString &entry) {
        TSyncOutLook map;
        dm.InitSyncOutLook(map);
        map.JovID = jovId;
        map.JovType = jovType;
        map.EntryID = entry;
        ASSERT_TRUE(dm.SaveSyncOutLook(map, errMsg)) << qPrintable(errMsg);
    };
    // A delegated task's row whose task was deleted: the task made again is a
    // work task, and its row says so.
    addRow(QStringLiteral("{GONE}"), JovType::kConsignTask, QStringLiteral("E-1"));
    TTask task;
    bool isNew = false;
    ASSERT_TRUE(dm.GetOutLookTask(task, QStringLiteral("E-1"), true, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(task.IsConsign);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID || '/' || JovType FROM OutLookSync WHERE EntryID = 'E-1'")),
              task.TaskID + QStringLiteral("/3"));
    QString itemId;
    EXPECT_TRUE(dm.GetOutLookItem(QStringLiteral("E-1"), JovType::kTask, itemId));
    EXPECT_EQ(itemId, task.TaskID);
    EXPECT_FALSE(dm.GetOutLookItem(QStringLiteral("E-1"), JovType::kConsignTask, itemId));
    EXPECT_TRUE(itemId.isEmpty());

    // A note's row is no task's: the task lookup makes a row of its own.
    TNotePaper note;
    dm.InitNotePaper(false, note);
    ASSERT_TRUE(dm.SaveNotePaper(note, errMsg)) << qPrintable(errMsg);
    addRow(note.NotePaperID, JovType::kNotePaper, QStringLiteral("E-2"));
    ASSERT_TRUE(dm.GetOutLookTask(task, QStringLiteral("E-2"), true, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_EQ(rowCount(QStringLiteral("OutLookSync"), QStringLiteral("EntryID = 'E-2' AND JovType = 0 AND JovID = ?"),
                       {note.NotePaperID}),
              1);
    EXPECT_EQ(rowCount(QStringLiteral("OutLookSync"), QStringLiteral("EntryID = 'E-2' AND JovType = 3")), 1);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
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

// The row of a delegated task that was deleted stands for the work task made
// in its place, and says so; a task that changes kind takes its rows along.
TEST_F(SyncMapRowsTest, RowsSayTheKindOfTheItemTheyStandFor)
{
    TTask delegated;
    dm.InitTask(true, delegated);
    delegated.Title = QStringLiteral("委托");
    QString error;
    ASSERT_TRUE(dm.SaveTask(delegated, error)) << qPrintable(error);
    for (const char *table : {"WMSync", "OutLookSync"}) {
        TSyncWM wm;
        dm.InitSyncWM(wm);
        wm.JovID = delegated.TaskID;
        wm.JovType = JovType::kConsignTask;
        wm.OidID = QStringLiteral("7");
        wm.WMType = WMType::kTask;
        TSyncOutLook outLook;
        dm.InitSyncOutLook(outLook);
        outLook.JovID = delegated.TaskID;
        outLook.JovType = JovType::kConsignTask;
        outLook.EntryID = QStringLiteral("E-7");
        ASSERT_TRUE(QByteArray(table) == "WMSync" ? dm.SaveSyncWM(wm, error) : dm.SaveSyncOutLook(outLook, error))
            << qPrintable(error);
    }
    ASSERT_TRUE(dm.SetTaskConsign(delegated.TaskID, false, error)) << qPrintable(error);
    EXPECT_EQ(rowCount(QStringLiteral("WMSync"), QStringLiteral("JovType = 3")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("OutLookSync"), QStringLiteral("JovType = 3")), 1);
    ASSERT_TRUE(dm.SetTaskConsign(delegated.TaskID, true, error)) << qPrintable(error);
    ASSERT_TRUE(dm.DeleteTask(delegated.TaskID, error)) << qPrintable(error);

    bool isNew = false;
    TTask made;
    ASSERT_TRUE(dm.GetWMTask(made, 7, true, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(made.IsConsign);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID || '/' || JovType FROM WMSync")), made.TaskID + QStringLiteral("/3"));
    ASSERT_TRUE(dm.GetOutLookTask(made, QStringLiteral("E-7"), true, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_EQ(value(QStringLiteral("SELECT JovID || '/' || JovType FROM OutLookSync")),
              made.TaskID + QStringLiteral("/3"));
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

// An import or a sync run looks contacts up by name and shown name, and the
// categories and projects below the fixed sync ones by name, once per record;
// the lookups compare without letter case and read through indexes that
// compare alike. Accounts made before those indexes get them when opened.
TEST_F(SyncMapRowsTest, NameLookupsUseIndexesAlsoInOlderAccounts)
{
    addLinkman(QStringLiteral("张三"), [](TLinkman &l) { l.DisplayName = QStringLiteral("Zhang San"); });
    TLinkmanType type;
    ASSERT_TRUE(dm.GetOutLookLinkmanType(type, QStringLiteral("客户")));
    TProject project;
    ASSERT_TRUE(dm.GetWMProject(project, QStringLiteral("工作")));
    const char *const indexes[] = {"LinkmanByName", "LinkmanByDisplayName", "LinkmanTypeByName", "ProjectByName"};
    for (const char *index : indexes)
        dm.connection().exec(QStringLiteral("DROP INDEX ") + QLatin1String(index));
    reopen(folder);

    StatementWatch watch(dm.connection());
    TLinkman linkman;
    EXPECT_TRUE(dm.GetLinkmanByName(linkman, QStringLiteral("张三")));
    QString id;
    EXPECT_TRUE(dm.GetLinkmanIDByDisplayName(QStringLiteral("zhang SAN"), id));
    EXPECT_EQ(id, linkman.LinkmanID);
    TLinkmanType again;
    ASSERT_TRUE(dm.GetOutLookLinkmanType(again, QStringLiteral("客户")));
    EXPECT_EQ(again.TypeID, type.TypeID);
    ASSERT_TRUE(dm.GetWMLinkmanType(again, QStringLiteral("Family")));
    TProject same;
    ASSERT_TRUE(dm.GetWMProject(same, QStringLiteral("工作")));
    EXPECT_EQ(same.ProjectID, project.ProjectID);
    // What an import does with what it found: the contact updated, a new one added.
    QString error;
    EXPECT_TRUE(dm.SaveLinkman(linkman, error)) << qPrintable(error);
    TLinkman added;
    dm.InitLinkman(added);
    added.Name = QStringLiteral("李四");
    EXPECT_TRUE(dm.SaveLinkman(added, error)) << qPrintable(error);
    watch.stop();

    // Each index is the one its lookup's plan reads.
    const std::pair<const char *, const char *> lookups[] = {
        {"LinkmanByName", "FROM Linkman WHERE Name = ?"},
        {"LinkmanByDisplayName", "FROM Linkman WHERE DisplayName = ?"},
        {"LinkmanTypeByName", "FROM LinkmanType WHERE TypeName = ?"},
        {"ProjectByName", "FROM Project WHERE ProjectName = ?"},
    };
    for (const auto &[index, lookup] : lookups) {
        int found = 0;
        for (const QString &sql : watch.statements()) {
            if (!sql.contains(QLatin1String(lookup)))
                continue;
            ++found;
            const QString plan = StatementWatch::plan(dm.connection(), sql).join(u'|');
            EXPECT_TRUE(plan.contains(QLatin1String(index))) << qPrintable(sql) << ": " << qPrintable(plan);
        }
        EXPECT_GT(found, 0) << lookup;
    }
    const QStringList scanning = watch.statementsThatScan();
    EXPECT_TRUE(scanning.isEmpty()) << qPrintable(scanning.join(u'\n'));
}

// Every statement a sync run makes once per item reads through an index:
// the find-or-create of each kind, its save, its removal and its re-creation.
TEST_F(SyncMapRowsTest, PerItemStatementsOfSyncRunsScanNoTable)
{
    QStringList scanning;
    for (const Lookup &lookup : lookups()) {
        SCOPED_TRACE(lookup.name);
        {
            StatementWatch watch(dm.connection());
            bool isNew = false;
            QString id;
            QString projectId;
            ASSERT_TRUE(lookup.get(dm, false, isNew, id, projectId));
            lookup.save(dm, id);
            ASSERT_TRUE(lookup.get(dm, false, isNew, id, projectId));
            lookup.remove(dm, id);
            ASSERT_TRUE(lookup.get(dm, true, isNew, id, projectId));
            scanning << watch.statementsThatScan();
        }
        // The kinds share their outside ids.
        dm.connection().exec(QStringLiteral("DELETE FROM ") + QLatin1String(lookup.table));
    }
    scanning.removeDuplicates();
    EXPECT_TRUE(scanning.isEmpty()) << qPrintable(scanning.join(u'\n'));
}
