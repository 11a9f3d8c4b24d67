/*
 * Runs the contact list, its details panel and the surrounding module against a test database,
 * with the windows a user would answer replaced by lambdas and recorders. SetUp fixes the clock
 * and fills dialogs with functions that log into calls and answer from connectAnswer, nextDate and
 * pickedTypes. Most tests add rows, build the view with open(), select contacts by name and run a
 * command. The outcome is then read from the grid model, from the row fetched anew from the
 * database, and from the recorded message boxes. TearDown destroys the view and then clears the
 * hooks that live outside the test object.
 */
#include "Clock.h"
#include "ContactsFixture.h"
#include "DataGrid.h"
#include "DocxDump.h"
#include "ExportTarget.h"
#include "ItemEditors.h"
#include "LinkmanEditHook.h"
#include "LinkmanModule.h"
#include "RecordingViewHost.h"
#include "ScriptedExportPrompts.h"
#include "TFmLinkman.h"
#include "TLinkmanShow.h"
#include "TLinkmanTypeEditor.h"
#include "items/LineList.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Links in the order they were opened, which the mail test compares as a list.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, given as "open", so it has to be a slot of a class
    // with Q_OBJECT. Because the class is declared in a .cpp, the generated .moc file is included
    // after the namespace.
    void open(const QUrl &url) { opened << url; }
};

// Tests change the answer members between commands, so one opened view can go through a cancelled
// and a confirmed run. The select() here hides the tree helper of the same name in the base class,
// which must then be called with its class name.
class LinkmanViewTest : public ContactsFixture
{
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // The filters by last contact count from the current day, so the day is fixed at 31 May
        // 2024 and the dates in the tests are set around it.
        Clock::setNow(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
        // Returning false plays a cancelled dialog and leaves entry and next as they came. On
        // true, next carries the date chosen for the next contact, where 0 means none.
        dialogs.connectList = [this](TConnectList &entry, TDateTime &next, QWidget *) {
            calls << QStringLiteral("connect list");
            if (!connectAnswer)
                return false;
            entry.ConnectType = QStringLiteral("回访");
            next = nextDate;
            return true;
        };
        dialogs.selectTypes = [this](QString &ids, QString &names, QWidget *) {
            // Logs the ids the view offered as the starting choice, before any answer is given, so
            // a test can check what the dialog would have shown.
            calls << QStringLiteral("types ") + LineList::split(ids).join(QLatin1Char(','));
            // A default QString is null and means cancelled here. An empty but non-null text would
            // count as a confirmed choice of no category.
            if (pickedTypes.isNull())
                return false;
            ids = pickedTypes;
            // The ids are handed back as names too, so tests using this dialog compare the stored
            // TypeID and not the names.
            names = pickedTypes;
            return true;
        };
        dialogs.remindForItems = [this](quint8 kind, quint8 jovType, const QStringList &ids, const QString &remindId,
                                        const QString &title, const QString &content, QWidget *) {
            // The whole request becomes one line of text. Ids, title and content go into a single
            // arg() call, which fills its places in one pass, so a percent sign in one of them is
            // not replaced by the next.
            calls << QStringLiteral("remind %1 %2 %3 [%4] [%5] [%6]")
                         .arg(kind)
                         .arg(jovType)
                         .arg(ids.join(QLatin1Char(',')), remindId, title, content);
            return true;
        };
        // An empty path stands for a cancelled file dialog, so an export writes nothing unless a
        // test puts its own function here.
        dialogs.saveFile = [](QWidget *, const QString &, const QString &) { return QString(); };
    }

    void TearDown() override
    {
        // The view goes first, while the database and the dialogs it works with still exist.
        view.reset();
        // The edit hooks and the clock are shared by the whole process. The lambdas set by the
        // tests capture local variables by reference, so leaving them installed would let a later
        // test call into variables that are gone.
        SetLinkmanEditFunction({});
        SetItemEditors({});
        Clock::reset();
        ContactsFixture::TearDown();
    }

    TFmLinkman &open(TLinkmanTypeEditor *tree = nullptr)
    {
        // The new view is built before the old one is destroyed. A test that needs the old view to
        // have finished first, such as one about the stored column layout, must call view.reset()
        // before this.
        view = std::make_unique<TFmLinkman>(dm, tree, dialogs);
        // With the panel closed ShowLinkmanDetails would load nothing, so it is opened for every
        // test that uses this helper.
        view->setDetailsOpen(true);
        view->ReloadView();
        return *view;
    }

    // Belongs to the current view: valid after open(), and a different object once another view
    // has been opened.
    GridModel *model() const { return view->cgrdLinkman()->model(); }

    // The five tool bars of the contacts module, on area.
    static QList<QToolBar *> moduleBars(QWidget &area)
    {
        QList<QToolBar *> bars;
        for (int i = 0; i < 5; ++i)
            bars << new QToolBar(&area);
        // area is the parent of the bars and deletes them, so the caller keeps the list for use
        // and not for ownership.
        return bars;
    }

    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < model()->recordCount(); ++row)
            list << model()->value(row, QStringLiteral("ColName")).toString();
        // Sorted by character code and not by pinyin, so expected lists are written in that order:
        // 张三, 李四, 王五, with Latin names first and capitals before small letters.
        list.sort();
        return list;
    }

    // Gives the first match, or -1 if the name is not listed, which some tests use to ask whether
    // a contact has left the list. select() does not check for it, so names passed there must be
    // in the grid.
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < model()->recordCount(); ++row) {
            if (model()->value(row, QStringLiteral("ColName")).toString() == name)
                return row;
        }
        return -1;
    }

    void select(const QStringList &rows)
    {
        QList<GridRowRef> refs;
        for (const QString &name : rows)
            refs << GridRowRef::ofRecord(rowOf(name));
        // The first name gets the focus, which decides where commands for several contacts take
        // their starting values from. The list must not be empty, since constFirst() needs an
        // element.
        view->cgrdLinkman()->setFocusedRow(refs.constFirst());
        view->cgrdLinkman()->selectRows(refs);
    }

    // Reads the row from the database on each call, so it shows what was saved and not what the
    // grid holds.
    TLinkman stored(const QString &id)
    {
        TLinkman linkman;
        dm.GetLinkman(linkman, id);
        return linkman;
    }

    void addConnect(const QString &linkmanId, TDateTime when)
    {
        TConnectList entry;
        dm.InitConnectList(linkmanId, entry);
        entry.ConnectDT = when;
        QString error;
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // without the entry. The same holds for the other helpers that use ASSERT.
        ASSERT_TRUE(dm.SaveConnectList(entry, error)) << error.toStdString();
    }

    void failWritesTo(const QString &table, const char *when = "INSERT")
    {
        // A temporary trigger aborts the chosen kind of write on one table, while reads and other
        // writes still work. Its name holds the table alone, so with IF NOT EXISTS a repeated call
        // changes nothing, and asking for a second kind of write on the same table would leave the
        // first trigger in place.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS fail_%1 BEFORE %2 ON main.%1 "
                                                       "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
                                            .arg(table, QLatin1String(when))));
    }

    // One item of each kind naming the contact, with these titles: to-do
    // item, work task, delegated task, calendar item.
    void addItemsOf(const QString &linkmanId, const QString &linkmanName, const QStringList &titles)
    {
        QString error;
        // One id but two names: 李四 appears in the item by name without being linked to a stored
        // contact. Reports must still print both.
        const QString ids = LineList::join({linkmanId});
        const QString names = LineList::join({linkmanName, QStringLiteral("李四")});
        // One generic lambda serves the three record types. The index picks the title and also the
        // priority, 0 to 3, so a test can work out an item's priority from the place of its title.
        auto link = [&](auto &item, int index) {
            item.Title = titles.value(index);
            item.DegreeLevel = index % 4;
            item.LinkmanID = ids;
            item.LinkmanName = names;
        };
        TAwait await;
        dm.InitAwait(await);
        link(await, 0);
        ASSERT_TRUE(dm.SaveAwait(await, error)) << error.toStdString();
        // The false pass makes the work task with index 1 and the true pass the delegated task
        // with index 2. Both go through the same type and the same save.
        for (const bool delegated : {false, true}) {
            TTask task;
            dm.InitTask(delegated, task);
            link(task, delegated ? 2 : 1);
            ASSERT_TRUE(dm.SaveTask(task, error)) << error.toStdString();
        }
        TCalendar calendar;
        dm.InitCalendar(calendar);
        link(calendar, 3);
        // Dates are counted in days, so the fraction is the time: 0.375 is 9:00, and the 0.0625
        // added for the end is an hour and a half, giving 10:30.
        calendar.BeginDT = DateTimeUtils::encodeDate(2024, 6, 3) + 0.375;
        calendar.EndDT = calendar.BeginDT + 0.0625;
        ASSERT_TRUE(dm.SaveCalendar(calendar, error)) << error.toStdString();
    }

    // The details of the contact on their item page.
    TLinkmanShow *itemPageOf(const QString &name)
    {
        select({name});
        view->ShowLinkmanDetails(rowOf(name));
        // Showing the details alone does not read the items. They come when their page, number 1,
        // is opened, so this step must follow ShowLinkmanDetails.
        view->LinkmanShow()->pgcBar()->setCurrentIndex(1);
        return view->LinkmanShow();
    }

    // Returns -1 if no item has the title. Titles are looked up as they are now, so after an edit
    // the changed title has to be passed.
    static int rowOfTitle(GridModel *items, const QString &title)
    {
        for (int row = 0; row < items->recordCount(); ++row) {
            if (items->value(row, QStringLiteral("ColTitle")).toString() == title)
                return row;
        }
        return -1;
    }

    LinkmanViewDialogs dialogs;
    std::unique_ptr<TFmLinkman> view;
    // One entry per dialog opened, in order. Tests clear it before a command when they compare the
    // whole list.
    QStringList calls;
    bool connectAnswer = true;
    TDateTime nextDate = 0;
    QString pickedTypes;
};

TEST_F(LinkmanViewTest, ListsTheSelectedCategoryWithItsSubcategoriesAndNothingRecycled)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    // The code starts with that of 朋友, which alone makes 同学 its subcategory; no parent id is
    // stored here.
    const QString school = addType(QStringLiteral("同学"), QStringLiteral("0000000100000001"), 1);
    const QString work = addType(QStringLiteral("同事"), QStringLiteral("00000002"), 2);
    addLinkman(QStringLiteral("张三"), {friends});
    addLinkman(QStringLiteral("李四"), {school});
    addLinkman(QStringLiteral("王五"), {work});
    QString error;
    // 赵六 is filed under 朋友 before being recycled, so a list that forgot to leave recycled contacts
    // out would show him in both checks below.
    ASSERT_TRUE(dm.RecycleLinkman(addLinkman(QStringLiteral("赵六"), {friends}), error));

    TLinkmanTypeEditor tree(&dm, nullptr);
    tree.LoadTypeTree(QString());
    open(&tree);
    // With the root selected the list covers every category.
    EXPECT_EQ(names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));

    // This moves the selection in the tree; the list follows with the ReloadView after it, which
    // reads the selected category again.
    tree.LoadTypeTree(friends);
    view->ReloadView();
    EXPECT_EQ(names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
}

// A sync or an import adds groups and contacts behind the view's back: a
// refresh shows them, on the group shown before.
TEST_F(LinkmanViewTest, RefreshReadsNewGroupsAndKeepsTheGroupShown)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    addLinkman(QStringLiteral("张三"), {friends});
    TLinkmanTypeEditor tree(&dm, nullptr);
    tree.LoadTypeTree(friends);
    open(&tree);
    const int groupsBefore = tree.tvLinkmanType()->topLevelItem(0)->childCount();
    // Choosing a group reads the list only; the tree stays as the user left it.
    QTreeWidgetItem *root = tree.tvLinkmanType()->topLevelItem(0);
    view->ReloadView();
    // The root is still the same item object, which shows that the tree was not built anew. A
    // rebuilt tree could look the same and yet have lost what the user had expanded.
    EXPECT_EQ(tree.tvLinkmanType()->topLevelItem(0), root);

    const QString synced = addType(QStringLiteral("手机同步人脉"), QStringLiteral("00000002"), 2);
    addLinkman(QStringLiteral("李四"), {friends});
    addLinkman(QStringLiteral("王五"), {synced});
    // Unlike ReloadView this reads the categories again as well. 王五 stays out of the list because
    // the selection is still 朋友 and he belongs to the new group.
    view->RefreshData();
    EXPECT_EQ(tree.tvLinkmanType()->topLevelItem(0)->childCount(), groupsBefore + 1);
    EXPECT_EQ(tree.selectedTypeId(), friends);
    EXPECT_EQ(names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
}

TEST_F(LinkmanViewTest, LetterButtonsFilterByFirstLetterOrPinyinInitial)
{
    addLinkman(QStringLiteral("张三"));
    addLinkman(QStringLiteral("zoe"));
    addLinkman(QStringLiteral("Zack"));
    // Bob gets a second text starting with 赵, pinyin zhao, and is therefore found under both B and
    // Z.
    addLinkman(QStringLiteral("Bob"), {}, 0, QStringLiteral("赵先生"));
    // 䶮 is listed under none of the letters tried, not even Y, so it can be reached only through
    // the button for all.
    addLinkman(QStringLiteral("䶮"), {}, 0, QString(""));
    addLinkman(QStringLiteral("李四"));
    open();
    struct Case
    {
        const char *button;
        QStringList listed;
    };
    // zoe and Zack both answer to Z, so case does not matter. Each click replaces the letter
    // before it: after Z, the L button lists 李四, which no combined filter would give.
    const Case cases[] = {
        {"btnZ", {QStringLiteral("Bob"), QStringLiteral("Zack"), QStringLiteral("zoe"), QStringLiteral("张三")}},
        {"btnL", {QStringLiteral("李四")}},
        {"btnB", {QStringLiteral("Bob")}},
        {"btnY", {}},
        {"btnAll", {QStringLiteral("Bob"), QStringLiteral("Zack"), QStringLiteral("zoe"), QStringLiteral("䶮"),
                    QStringLiteral("张三"), QStringLiteral("李四")}},
    };
    for (const Case &c : cases) {
        // The buttons have no accessor and are found by object name, so renaming one in the view
        // breaks this lookup.
        auto *button = view->findChild<QToolButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        QStringList expected = c.listed;
        expected.sort();
        EXPECT_EQ(names(), expected) << c.button;
    }
}

TEST_F(LinkmanViewTest, FiltersByLastContactAndByOpenItems)
{
    using D = DateTimeUtils;
    const TDateTime today = D::encodeDate(2024, 5, 31);
    const QString tomorrow = addLinkman(QStringLiteral("明天"));
    // An entry dated after today still counts as recent: 明天 is listed for kinds 0 and 1 below.
    addConnect(tomorrow, D::addDays(today, 1));
    const QString weekAgo = addLinkman(QStringLiteral("七天前"));
    // Falls on 24 May at midnight, exactly seven days before the fixed day. None of the kinds
    // tried below lists this contact, which pins the edge of the ranges.
    addConnect(weekAgo, D::addDays(today, -7));
    const QString longAgo = addLinkman(QStringLiteral("去年"));
    addConnect(longAgo, D::encodeDate(2023, 1, 1));
    // A second old entry for the same contact checks that it is listed once and not once per
    // entry.
    addConnect(longAgo, D::encodeDate(2023, 2, 1));
    // 从未 has no log entry at all. 待办, added next, has none either, so both are expected for kind
    // 8.
    addLinkman(QStringLiteral("从未"));

    const QString withAwait = addLinkman(QStringLiteral("待办"));
    TAwait await;
    dm.InitAwait(await);
    await.Title = QStringLiteral("回电话");
    await.LinkmanID = LineList::join({withAwait});
    await.LinkmanName = LineList::join({QStringLiteral("待办")});
    // The open item ends three days ahead. Kind 0 of the item filter finds it, while kinds 4 and 5
    // list nobody.
    await.EndDT = D::addDays(today, 3);
    QString error;
    ASSERT_TRUE(dm.SaveAwait(await, error)) << error.toStdString();

    open();
    struct Case
    {
        bool byConnect;
        int kind;
        QStringList listed;
    };
    const Case cases[] = {
        {true, 0, {QStringLiteral("明天")}},
        {true, 1, {QStringLiteral("明天")}},
        {true, 3, {QStringLiteral("去年")}},
        {true, 2, {QStringLiteral("去年")}},
        {true, 8, {QStringLiteral("从未"), QStringLiteral("待办")}},
        {false, 0, {QStringLiteral("待办")}},
        {false, 4, {}},
        {false, 5, {}},
    };
    for (const Case &c : cases) {
        // A filter replaces the one before it, also when the case switches from the last contact
        // to the open items. Otherwise 待办 could not be listed after a filter that leaves that
        // contact out.
        if (c.byConnect)
            view->FilterByLastConnect(c.kind);
        else
            view->FilterByOpenItems(c.kind);
        QStringList expected = c.listed;
        expected.sort();
        EXPECT_EQ(names(), expected) << (c.byConnect ? "last contact " : "open items ") << c.kind;
    }
}

TEST_F(LinkmanViewTest, GroupingsHideTheirColumnsAndShowThemAgain)
{
    addLinkman(QStringLiteral("张三"));
    open();
    auto shown = [this](const char *column) { return model()->isColumnShown(model()->columnIndex(QString::fromLatin1(column))); };
    // Names of the grouped columns from the outermost level inwards, so the comparison checks
    // their order as well.
    auto grouped = [this] {
        QStringList names;
        for (const int column : model()->groupedColumns())
            names << model()->column(column).name;
        return names;
    };
    view->SetGroupView(3);
    EXPECT_EQ(grouped(), QStringList({QStringLiteral("ColCompanyName"), QStringLiteral("ColDepartName")}));
    EXPECT_FALSE(shown("ColCompanyName"));
    // Asking for the grouping already in use must not switch it off or group the same columns
    // twice.
    view->SetGroupView(3);
    EXPECT_EQ(view->groupKind(), 3);
    EXPECT_EQ(grouped().size(), 2);
    // Changing directly from one grouping to another has to show the two columns hidden by the
    // first before it hides its own.
    view->SetGroupView(11);
    EXPECT_EQ(grouped(), QStringList({QStringLiteral("ColStar")}));
    EXPECT_TRUE(shown("ColCompanyName"));
    EXPECT_TRUE(shown("ColDepartName"));
    EXPECT_FALSE(shown("ColStar"));
    // Kind 0 means no grouping, and the last hidden column comes back with it.
    view->SetGroupView(0);
    EXPECT_TRUE(grouped().isEmpty());
    EXPECT_TRUE(shown("ColStar"));
}

// The list reads the fields of the columns the grid needs; a column shown,
// grouped or sorted later gets its cells then, in the rows listed, and the
// grid then holds what a full read gives.
TEST_F(LinkmanViewTest, HiddenColumnsGetTheirCellsWhenShownGroupedOrSorted)
{
    // The columns that are not plain text are filled through the record. The text columns are
    // written straight into the table further down, so that no cell of this contact is empty.
    TLinkman full;
    dm.InitLinkman(full);
    full.Name = full.DisplayName = QStringLiteral("张三");
    full.Sex = LinkmanSex::kFemale;
    full.Star = 4;
    full.Birthday = DateTimeUtils::encodeDate(1990, 2, 3);
    full.ImportDay = DateTimeUtils::encodeDate(2015, 6, 7);
    full.UpdateDT = DateTimeUtils::encodeDate(2024, 5, 1) + 0.25;
    full.NextConnectDT = DateTimeUtils::encodeDate(2024, 6, 1) + 0.5;
    QString error;
    ASSERT_TRUE(dm.SaveLinkman(full, error)) << error.toStdString();
    addLinkman(QStringLiteral("李四"));
    open();
    // Every text column of the grid gets a value of its own in the stored row.
    for (int column = 0; column < model()->levelColumnCount(); ++column) {
        const GridColumn &c = model()->column(column);
        // The id is the key the updates below rely on, the two names are needed to find the row
        // again, and the sex was set through the record.
        if (c.kind != GridColumnKind::Text || c.name == QLatin1String("ColLinkmanID") || c.name == QLatin1String("ColSex")
            || c.name == QLatin1String("ColName") || c.name == QLatin1String("ColDisplayName"))
            continue;
        // The field name is the column name without its "Col" prefix, with one exception, where
        // the column InternalName belongs to the field InternetName. The value is the column's
        // caption plus 甲, so 昵称 becomes 昵称甲 and a cell filled from the wrong field is noticed.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE Linkman SET %1 = ? WHERE LinkmanID = ?")
                                            .arg(c.name.mid(3) == QLatin1String("InternalName") ? QStringLiteral("InternetName")
                                                                                                : c.name.mid(3)),
                                        QVariantList{QString(c.caption + QStringLiteral("甲")), full.LinkmanID}))
            << c.name.toStdString();
    }
    // The updates went past the view, so the list has to be read again before the cells can be
    // compared.
    view->ReloadView();
    const int zhang = rowOf(QStringLiteral("张三"));
    const QString hiddenNick = model()->value(zhang, QStringLiteral("ColNickName")).toString();
    EXPECT_TRUE(hiddenNick.isEmpty()) << "a hidden column is not read with the list";

    // Showing the column fills its cells in the rows already listed; no reload follows here.
    model()->setColumnVisible(model()->columnIndex(QStringLiteral("ColNickName")), true);
    EXPECT_EQ(model()->value(zhang, QStringLiteral("ColNickName")).toString(), QStringLiteral("昵称甲"));
    // A contact without a nickname stays empty, so the values are matched to their rows and not
    // just copied down.
    EXPECT_TRUE(model()->value(rowOf(QStringLiteral("李四")), QStringLiteral("ColNickName")).toString().isEmpty());

    // Grouped by home province and city, both hidden: the groups show the stored values.
    view->SetGroupView(9);
    // The top groups are those of the province. 李四 has none stored and forms the group with
    // nothing after the colon; the city is a level below and not collected here.
    QStringList groups;
    for (const int group : model()->grouping().topGroups())
        groups << model()->groupText(group);
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("家庭地址-省 : "), QStringLiteral("家庭地址-省 : 家庭地址-省甲")}));
    view->SetGroupView(0);

    // A sort on a hidden column, as a stored layout may bring.
    model()->setSortOrder(model()->columnIndex(QStringLiteral("ColQQ")), GridSortOrder::Descending);
    EXPECT_EQ(model()->value(zhang, QStringLiteral("ColQQ")).toString(), QStringLiteral("QQ甲"));
    // The sort is taken off again so that it does not move the row whose number was kept in zhang.
    model()->setSortOrder(model()->columnIndex(QStringLiteral("ColQQ")), GridSortOrder::None);

    // With every column shown, each cell holds what the contact read whole gives.
    for (int column = 0; column < model()->levelColumnCount(); ++column)
        model()->setColumnVisible(column, true);
    TLinkman stored;
    dm.GetLinkman(stored, full.LinkmanID);
    for (int column = 0; column < model()->levelColumnCount(); ++column) {
        const GridRowRef row = GridRowRef::ofRecord(zhang);
        // Every column was given a value above, so an empty cell means that its field was not read
        // when the column was shown.
        EXPECT_FALSE(model()->displayText(row, column).isEmpty()) << model()->column(column).name.toStdString();
    }
    // Without a row number SetLinkmanRow appends a row, which is then the last one. It is built
    // from the complete record and so serves as the standard for the row whose cells were filled
    // in one by one.
    view->SetLinkmanRow(stored);
    const int again = model()->recordCount() - 1;
    for (int column = 0; column < model()->levelColumnCount(); ++column) {
        EXPECT_EQ(model()->displayText(GridRowRef::ofRecord(zhang), column),
                  model()->displayText(GridRowRef::ofRecord(again), column))
            << model()->column(column).name.toStdString();
    }

    // The next view, with the columns the layout now shows, reads them at once.
    view.reset();
    // The old view was destroyed first, so the columns it showed are known when this one reads its
    // list. The nickname is then there without showing the column again.
    open();
    EXPECT_EQ(model()->value(rowOf(QStringLiteral("张三")), QStringLiteral("ColNickName")).toString(),
              QStringLiteral("昵称甲"));
}

// An edit that empties a text empties its cell; a date not set leaves its cell.
TEST_F(LinkmanViewTest, RowUpdatesEmptyTextsAndKeepUnsetDates)
{
    const QString id = addLinkman(QStringLiteral("张三"));
    open();
    TLinkman linkman = stored(id);
    linkman.CompanyName = QStringLiteral("甲公司");
    linkman.NextConnectDT = DateTimeUtils::encodeDate(2024, 6, 1);
    // With a row number the record overwrites that row instead of being appended.
    view->SetLinkmanRow(linkman, 0);
    EXPECT_EQ(model()->value(0, QStringLiteral("ColCompanyName")).toString(), QStringLiteral("甲公司"));
    linkman.CompanyName.clear();
    // 0 stands for no date. It does not clear the cell, unlike the empty text above, so the date
    // from the first update is still displayed below.
    linkman.NextConnectDT = 0;
    view->SetLinkmanRow(linkman, 0);
    EXPECT_TRUE(model()->value(0, QStringLiteral("ColCompanyName")).toString().isEmpty());
    EXPECT_EQ(model()->displayText(GridRowRef::ofRecord(0), model()->columnIndex(QStringLiteral("ColNextConnectDT"))),
              QStringLiteral("2024-06-01 00:00"));
}

TEST_F(LinkmanViewTest, SearchFollowsTheTypingAndEscapeOnlyResetsTheBox)
{
    addLinkman(QStringLiteral("张三"));
    addLinkman(QStringLiteral("张四"));
    addLinkman(QStringLiteral("李四"));
    open();
    QLineEdit *box = view->btnSearch();
    EXPECT_EQ(box->placeholderText(), QStringLiteral("搜索 人脉（Ctrl+F）"));
    box->setText(QStringLiteral("张"));
    EXPECT_EQ(names().size(), 3); // typing before a search runs nothing
    // Starts the search. From here on each change of the text filters at once, and the clear
    // button takes the place of the search button.
    view->searchButton()->trigger();
    EXPECT_EQ(names(), QStringList({QStringLiteral("张三"), QStringLiteral("张四")}));
    EXPECT_TRUE(view->clearButton()->isVisible());
    EXPECT_FALSE(view->searchButton()->isVisible());
    // 四 is the second character of both names found, so the text may match anywhere in a name and
    // not just at its start.
    box->setText(QStringLiteral("四"));
    EXPECT_EQ(names(), QStringList({QStringLiteral("张四"), QStringLiteral("李四")}));
    // Emptying the box lists everybody but does not end the search: the next text filters again
    // without the button.
    box->setText(QString());
    EXPECT_EQ(names().size(), 3);
    box->setText(QStringLiteral("李"));
    EXPECT_EQ(names(), QStringList({QStringLiteral("李四")}));
    // Escape does end it. The box is emptied and the search button returns, but the list keeps its
    // last result, in contrast to emptying the box by hand.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(names(), QStringList({QStringLiteral("李四")}));
    EXPECT_TRUE(view->searchButton()->isVisible());
}

TEST_F(LinkmanViewTest, DetailsLoadOncePerContactAndWaitForTheOpenPanel)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    addConnect(zhang, 45000);
    addLinkman(QStringLiteral("李四"));
    open();
    TLinkmanShow *show = view->LinkmanShow();
    // Until a contact has been shown there is nothing to page through, so the tabs are disabled.
    EXPECT_FALSE(show->pgcBar()->isEnabled());
    view->ShowLinkmanDetails(rowOf(QStringLiteral("张三")));
    EXPECT_EQ(show->linkman().LinkmanID, zhang);
    EXPECT_EQ(show->cgrdConnectList()->model()->recordCount(), 1);
    EXPECT_FALSE(show->itemsLoaded());
    // The log is emptied by hand to make a second load visible: if the details were read again for
    // the same contact, the entry would be back.
    show->cgrdConnectList()->model()->clear();
    view->ShowLinkmanDetails(rowOf(QStringLiteral("张三")));
    EXPECT_EQ(show->cgrdConnectList()->model()->recordCount(), 0); // not loaded again

    // While the panel is closed a request for another contact leaves the old one in place. Opening
    // it then loads the contact that was asked for meanwhile.
    view->setDetailsOpen(false);
    view->cgrdLinkman()->setFocusedRecord(rowOf(QStringLiteral("李四")));
    view->ShowLinkmanDetails(rowOf(QStringLiteral("李四")));
    EXPECT_EQ(show->linkman().LinkmanID, zhang);
    view->setDetailsOpen(true);
    EXPECT_EQ(show->linkman().Name, QStringLiteral("李四"));
}

TEST_F(LinkmanViewTest, NewAndEditRunInATransactionAndCancelChangesNothing)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    TLinkmanTypeEditor tree(&dm, nullptr);
    tree.LoadTypeTree(QString());
    open(&tree);
    bool answer = false;
    // Stands in for the editor window and fills in the record before it answers. answer is
    // captured by reference, so the test can turn the same function from cancelled to confirmed.
    SetLinkmanEditFunction([&](TLinkman &linkman, QWidget *) {
        linkman.Name = linkman.DisplayName = QStringLiteral("新人");
        linkman.CompanyName = QStringLiteral("新单位");
        return answer;
    });
    view->NewLinkman();
    EXPECT_EQ(model()->recordCount(), 0);
    answer = true;
    view->NewLinkman(); // under the root: no category
    ASSERT_EQ(model()->recordCount(), 1);
    // Column 0 of the grid holds the contact's id, which is how the stored row is found.
    EXPECT_TRUE(stored(model()->value(0, 0).toString()).TypeID.isEmpty());

    tree.LoadTypeTree(friends);
    // With a category selected in the tree a new contact is filed there, although the edit
    // function sets no category itself.
    view->NewLinkman();
    TDynLinkman filed;
    dm.GetLinkmans(filed, friends, 1, true);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(LineList::split(stored(filed[0].LinkmanID).TypeName), QStringList(QStringLiteral("朋友")));

    const int row = view->cgrdLinkman()->focusedRecord();
    // Changes the record and then cancels. The row and the grid must keep 新单位, so a changed record
    // may reach them only after the answer is yes.
    SetLinkmanEditFunction([](TLinkman &linkman, QWidget *) {
        linkman.CompanyName = QStringLiteral("改过");
        return false;
    });
    view->EditSelected();
    EXPECT_EQ(model()->value(row, QStringLiteral("ColCompanyName")).toString(), QStringLiteral("新单位"));
    EXPECT_EQ(stored(filed[0].LinkmanID).CompanyName, QStringLiteral("新单位"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(LinkmanViewTest, DeleteAsksOnceAndAFailedRecycleKeepsTheRow)
{
    addLinkman(QStringLiteral("张三"));
    addLinkman(QStringLiteral("李四"));
    addLinkman(QStringLiteral("王五"));
    open();
    select({QStringLiteral("张三"), QStringLiteral("李四")});
    boxes.answer(QMessageBox::Cancel);
    // One question covers both selected contacts, and Cancel keeps them both.
    view->DeleteSelected();
    EXPECT_EQ(model()->recordCount(), 3);
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("是否删除选中的信息?")));

    boxes.clear();
    boxes.answer(QMessageBox::Ok);
    view->DeleteSelected();
    EXPECT_EQ(names(), QStringList(QStringLiteral("王五")));
    EXPECT_EQ(boxes.texts().size(), 1);
    TDynLinkman recycled;
    dm.GetRecycledLinkmans(recycled);
    // Deleted contacts go to the recycled ones and can still be read there.
    EXPECT_EQ(recycled.size(), 2);

    // Recycling changes the contact's row instead of removing it, so the trigger has to refuse
    // updates and not deletes.
    failWritesTo(QStringLiteral("Linkman"), "UPDATE");
    boxes.clear();
    select({QStringLiteral("王五")});
    view->DeleteSelected();
    EXPECT_EQ(names(), QStringList(QStringLiteral("王五")));
    // The question comes first and the error second. The row stays because it could not be
    // recycled.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith(QStringLiteral("删除失败，下列信息供参考:"))) << boxes.texts()[1].toStdString();
}

TEST_F(LinkmanViewTest, StarsChangeEverySelectedRowAndAFailureSaysSo)
{
    QStringList all;
    for (const char *name : {"甲", "乙", "丙", "丁", "戊"}) {
        addLinkman(QString::fromUtf8(name));
        all << QString::fromUtf8(name);
    }
    open();
    select(all);
    // Five rows are changed with one call. Grid and database are both checked, since a row could
    // be repainted without being saved or the other way round.
    view->SetStar(4);
    for (int row = 0; row < model()->recordCount(); ++row) {
        EXPECT_EQ(model()->value(row, QStringLiteral("ColStar")).toInt(), 4);
        EXPECT_EQ(stored(model()->value(row, 0).toString()).Star, 4);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());

    failWritesTo(QStringLiteral("Linkman"), "UPDATE");
    select({QStringLiteral("甲")});
    view->SetStar(2);
    // After the refused update the cell still shows the 4 that is stored, so the grid may change
    // only after the save has worked.
    EXPECT_EQ(model()->value(rowOf(QStringLiteral("甲")), QStringLiteral("ColStar")).toInt(), 4);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("修改失败，下列信息供参考:")));
}

TEST_F(LinkmanViewTest, CategoryChangeForOneOrSeveralContacts)
{
    const QString a = addType(QStringLiteral("甲类"), QStringLiteral("00000001"), 1);
    const QString b = addType(QStringLiteral("乙类"), QStringLiteral("00000002"), 2);
    const QString zhang = addLinkman(QStringLiteral("张三"), {a});
    const QString li = addLinkman(QStringLiteral("李四"));
    open();
    select({QStringLiteral("张三")});
    view->ChangeCategory(); // cancelled
    // For a single contact the dialog starts with that contact's own category. pickedTypes is
    // still null here, which makes the dialog answer cancel.
    EXPECT_EQ(calls, QStringList(QStringLiteral("types ") + a));
    EXPECT_EQ(LineList::split(stored(zhang).TypeID), QStringList(a));

    pickedTypes = LineList::join({b});
    calls.clear();
    select({QStringLiteral("张三"), QStringLiteral("李四")});
    view->ChangeCategory();
    // With several contacts the dialog starts with nothing chosen, even though one of them has a
    // category.
    EXPECT_EQ(calls, QStringList(QStringLiteral("types ")));
    // The choice replaces the old categories and is not added to them: 张三 was in a and is now in b
    // alone.
    EXPECT_EQ(LineList::split(stored(zhang).TypeID), QStringList(b));
    EXPECT_EQ(LineList::split(stored(li).TypeID), QStringList(b));
    EXPECT_EQ(model()->recordCount(), 2); // not reloaded
}

// The list follows a category change at once: a contact moved out of the
// category shown leaves it, one that stays in it stays.
TEST_F(LinkmanViewTest, ACategoryChangeTakesMovedContactsOutOfTheCategoryShown)
{
    const QString a = addType(QStringLiteral("甲类"), QStringLiteral("00000001"), 1);
    const QString b = addType(QStringLiteral("乙类"), QStringLiteral("00000002"), 2);
    const QString zhang = addLinkman(QStringLiteral("张三"), {a});
    const QString li = addLinkman(QStringLiteral("李四"), {a});
    addLinkman(QStringLiteral("王五"), {b});
    TLinkmanTypeEditor tree(&dm, nullptr);
    tree.LoadTypeTree(a);
    open(&tree);
    struct Case
    {
        const char *what;
        QStringList selected;
        QStringList picked;
        QStringList listed;
    };
    // Whether a contact leaves depends on the category shown, not on the fact of a change: with a
    // and b chosen the contact is still in a and stays.
    const Case cases[] = {
        {"one contact moved", {QStringLiteral("张三")}, {b}, {QStringLiteral("李四")}},
        {"two contacts moved", {QStringLiteral("张三"), QStringLiteral("李四")}, {b}, {}},
        {"one contact kept in both", {QStringLiteral("张三")}, {a, b}, {QStringLiteral("张三"), QStringLiteral("李四")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // Puts both contacts back into a, so each case starts from the same list whatever the one
        // before moved.
        for (const QString &id : {zhang, li})
            ASSERT_TRUE(dm.ChangeLinkmanType(id, a, QStringLiteral("甲类"), error)) << error.toStdString();
        view->ReloadView();
        // Checks the starting point. Without it a contact missing from the beginning could pass
        // for one that had been moved out.
        ASSERT_EQ(names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
        select(c.selected);
        pickedTypes = LineList::join(c.picked);
        view->ChangeCategory();
        EXPECT_EQ(names(), c.listed);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// Clicking categories in turn lists the contacts of the category clicked,
// and the record count follows, whatever was clicked before: a click makes
// the node current before it moves the selection there.
TEST_F(LinkmanViewTest, ClickingCategoriesInTurnListsTheCategoryClicked)
{
    const QString customers = addType(QStringLiteral("客户"), QStringLiteral("00000001"), 1);
    const QString colleagues = addType(QStringLiteral("同事"), QStringLiteral("00000002"), 2);
    addLinkman(QStringLiteral("王芳"), {customers});
    addLinkman(QStringLiteral("李明"), {colleagues});
    addLinkman(QStringLiteral("张伟"));
    // 张伟 has no category and is therefore listed under 全部 alone. The lists are written in the
    // order the sort below produces.
    const QHash<QString, QStringList> listedUnder{
        {QStringLiteral("客户"), {QStringLiteral("王芳")}},
        {QStringLiteral("同事"), {QStringLiteral("李明")}},
        {QStringLiteral("全部"), {QStringLiteral("张伟"), QStringLiteral("李明"), QStringLiteral("王芳")}},
    };
    // The sequences reach the same category from different neighbours and go to 全部 and back, so a
    // list that lags one click behind differs at some step.
    const QStringList sequences[] = {
        {QStringLiteral("客户"), QStringLiteral("同事"), QStringLiteral("全部"), QStringLiteral("客户"),
         QStringLiteral("全部")},
        {QStringLiteral("同事"), QStringLiteral("客户"), QStringLiteral("同事"), QStringLiteral("全部")},
    };
    QWidget area;
    const QList<QToolBar *> bars = moduleBars(area);
    // Declared before the module, so it is destroyed after it and can take notifications until
    // then.
    RecordingViewHost host;
    LinkmanModule module(dm, &area, bars, nullptr, dialogs);
    module.GroupActivated();
    // The clicks below need real positions, so the area gets a size and is shown. Without a
    // visible tree the item rectangles would be empty.
    area.resize(240, 400);
    area.show();
    module.OpenLinkmanView();
    ASSERT_NE(module.view(), nullptr);
    // Lets the work the view has put off to the event queue run before the first click.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(module.view()->isVisible());
    QTreeWidget *tree = module.frame()->tvLinkmanType();
    const GridModel *grid = module.view()->cgrdLinkman()->model();
    for (const QStringList &sequence : sequences) {
        SCOPED_TRACE(sequence.join(QLatin1Char(',')).toStdString());
        for (const QString &caption : sequence) {
            QTreeWidgetItem *node = find(tree, caption);
            ASSERT_NE(node, nullptr);
            // The click goes to the viewport, which receives the mouse in Qt's item views and
            // whose coordinates visualItemRect uses. Selecting the node by code would not go
            // through the same order of current node and selection as a mouse press.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            ASSERT_EQ(module.frame()->selectedNode(), node) << caption.toStdString();
            QStringList listed;
            for (int row = 0; row < grid->recordCount(); ++row)
                listed << grid->value(row, QStringLiteral("ColName")).toString();
            listed.sort();
            EXPECT_EQ(listed, listedUnder.value(caption)) << caption.toStdString();
            // More than one count may be sent during a click; the last one is what the user is
            // left with, so it must agree with the list.
            EXPECT_EQ(host.calls.filter(QStringLiteral("count ")).last(),
                      QStringLiteral("count %1").arg(listedUnder.value(caption).size()))
                << caption.toStdString();
        }
    }
    // The view is deleted while the module, the area and the host still exist; they leave scope
    // after it.
    delete module.view();
}

// A contact filed elsewhere in its editor leaves a list that shows only the
// old category, as after the category command; one still listed is rewritten.
TEST_F(LinkmanViewTest, AContactEditedIntoAnotherCategoryLeavesTheCategoryShown)
{
    const QString customers = addType(QStringLiteral("客户"), QStringLiteral("00000001"), 1);
    const QString colleagues = addType(QStringLiteral("同事"), QStringLiteral("00000002"), 2);
    const QString wang = addLinkman(QStringLiteral("王芳"), {customers});
    addLinkman(QStringLiteral("李明"), {customers});
    addLinkman(QStringLiteral("张伟"));
    RecordingViewHost host;
    TLinkmanTypeEditor tree(&dm, nullptr);
    open(&tree);
    struct Case
    {
        const char *what;
        QString shown; // the category listed; empty: 全部
        QStringList newTypes;
        QStringList listed;
    };
    const Case cases[] = {
        {"moved out of the category shown", customers, {colleagues}, {QStringLiteral("李明")}},
        {"kept in the category shown", customers, {customers, colleagues},
         {QStringLiteral("李明"), QStringLiteral("王芳")}},
        {"every contact shown", QString(), {colleagues},
         {QStringLiteral("张伟"), QStringLiteral("李明"), QStringLiteral("王芳")}},
    };
    // The lists above are sorted, as names() gives the rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // Takes the contact back to 客户 alone, since the case before has left it in other
        // categories.
        ASSERT_TRUE(dm.ChangeLinkmanType(wang, customers, QStringLiteral("客户"), error)) << error.toStdString();
        tree.LoadTypeTree(c.shown);
        view->ReloadView();
        select({QStringLiteral("王芳")});
        // Set anew in each pass because it captures the current case by reference. It changes the
        // category and the company together, so the checks can tell moving the row from rewriting
        // it.
        SetLinkmanEditFunction([&](TLinkman &linkman, QWidget *) {
            linkman.TypeID = LineList::join(c.newTypes);
            linkman.CompanyName = QStringLiteral("新单位");
            return true;
        });
        view->EditSelected();
        EXPECT_EQ(LineList::split(stored(wang).TypeID), c.newTypes);
        EXPECT_EQ(names(), c.listed);
        // The count must follow when the row leaves and must also be right when it stays.
        EXPECT_EQ(host.calls.filter(QStringLiteral("count ")).last(), QStringLiteral("count %1").arg(c.listed.size()));
        // The row is there in two of the three cases, and then its company must be the new one. In
        // the first case the contact has left and there is no cell to look at.
        if (const int row = rowOf(QStringLiteral("王芳")); row >= 0) {
            EXPECT_EQ(model()->value(row, QStringLiteral("ColCompanyName")).toString(), QStringLiteral("新单位"));
        }
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(LinkmanViewTest, MailGoesToTheCheckedAddressesOfTheSelectedContacts)
{
    auto withMail = [this](const char *name, const char *person, const char *company) {
        TLinkman linkman;
        dm.InitLinkman(linkman);
        linkman.Name = linkman.DisplayName = QString::fromUtf8(name);
        // Either address may be empty. 甲 has just a personal one and 乙 just a company one, and
        // both are expected to be reachable.
        linkman.PersonEmail = QString::fromUtf8(person);
        linkman.CompanyEmail = QString::fromUtf8(company);
        QString error;
        EXPECT_TRUE(dm.SaveLinkman(linkman, error));
    };
    withMail("甲", "a@example.com", "");
    withMail("乙", "", "b@example.com");
    withMail("丙", "", "");
    // The text after the question mark would become part of the mailto link and add a recipient.
    // It is not accepted as an address, so 丁 counts as having none.
    withMail("丁", "d@example.com?bcc=x@example.com", "");
    open();
    UrlRecorder recorder;
    // From here to unsetUrlHandler mailto links go to the recorder and no mail program is started.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    struct Case
    {
        QStringList rows;
        bool each;
        QStringList links;
        QStringList boxes;
    };
    // One mail to all joins the addresses with commas and leaves out contacts without one; the box
    // appears if none is left. One mail each gives a link per usable address in the order of the
    // selection, and skips 丙 and 丁 silently.
    const Case cases[] = {
        {{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, false,
         {QStringLiteral("mailto:a@example.com,b@example.com")}, {}},
        {{QStringLiteral("丙")}, false, {}, {QStringLiteral("没有设置邮件地址")}},
        {{QStringLiteral("丁")}, false, {}, {QStringLiteral("没有设置邮件地址")}},
        {{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("丁")}, true,
         {QStringLiteral("mailto:a@example.com"), QStringLiteral("mailto:b@example.com")}, {}},
    };
    for (const Case &c : cases) {
        recorder.opened.clear();
        boxes.clear();
        select(c.rows);
        if (c.each)
            view->SendMailEach();
        else
            view->SendMailToAll();
        QStringList links;
        // Read through a const reference, so that looping over the list does not make Qt detach a
        // copy of it.
        for (const QUrl &url : std::as_const(recorder.opened))
            links << QString::fromLatin1(url.toEncoded());
        EXPECT_EQ(links, c.links) << c.rows.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(boxes.texts(), c.boxes) << c.rows.join(QLatin1Char(',')).toStdString();
    }
    // The handler points to a local object, so it is removed before that object goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST_F(LinkmanViewTest, ContactLogEntriesFromTheListAndTheDetails)
{
    using D = DateTimeUtils;
    const QString zhang = addLinkman(QStringLiteral("张三"));
    open();
    select({QStringLiteral("张三")});
    // The details have to show the same contact, because entries made from the list must also
    // appear in this log.
    view->ShowLinkmanDetails(rowOf(QStringLiteral("张三")));
    GridModel *log = view->LinkmanShow()->cgrdConnectList()->model();
    const int row = rowOf(QStringLiteral("张三"));
    struct Case
    {
        const char *name;
        bool fromDetails;
        bool answer;
        TDateTime next;
        bool failSave;
        int logRows;
        TDateTime rowNext;
        TDateTime storedNext;
    };
    const TDateTime june = D::encodeDate(2024, 6, 10);
    const TDateTime july = D::encodeDate(2024, 7, 1);
    // The cases build on one another: the number of log rows runs 0, 1, 2, 3 and stays at 3 once
    // saving fails. The failing cases stand last because their trigger is not removed.
    const Case cases[] = {
        {"cancel", false, false, june, false, 0, 0, 0},
        {"new from the list", false, true, june, false, 1, june, june},
        {"cleared date leaves the cell", false, true, 0, false, 2, june, 0},
        {"new from the details", true, true, july, false, 3, july, july},
        {"failed save", true, true, june, true, 3, july, july},
        {"failed save from the list", false, true, june, true, 3, july, july},
    };
    for (const Case &c : cases) {
        connectAnswer = c.answer;
        nextDate = c.next;
        boxes.clear();
        if (c.failSave)
            failWritesTo(QStringLiteral("ConnectList"));
        if (c.fromDetails)
            view->LinkmanShow()->NewConnectList();
        else
            view->NewConnectListEntry();
        EXPECT_EQ(log->recordCount(), c.logRows) << c.name;
        // Grid and database may differ on purpose. In the third case no next date was chosen, so 0
        // is stored, while the cell keeps the June date of the case before.
        EXPECT_DOUBLE_EQ(model()->value(row, QStringLiteral("ColNextConnectDT")).toDouble(), c.rowNext) << c.name;
        EXPECT_DOUBLE_EQ(dm.GetNextConnectDT(zhang), c.storedNext) << c.name;
        EXPECT_EQ(boxes.texts().size(), c.failSave ? 1 : 0) << c.name;
    }
}

TEST_F(LinkmanViewTest, DeletingLogEntriesAsksAndKeepsWhatCouldNotBeDeleted)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    // The entries lie on days 45001 to 45004. The lambdas below subtract 45000, so the checks can
    // speak of days 1 to 4.
    for (int day = 1; day <= 4; ++day)
        addConnect(zhang, 45000 + day);
    open();
    view->ShowLinkmanDetails(rowOf(QStringLiteral("张三")));
    DataGrid *grid = view->LinkmanShow()->cgrdConnectList();
    auto dates = [grid] {
        QList<int> days;
        for (int row = 0; row < grid->model()->recordCount(); ++row)
            days << int(grid->model()->value(row, QStringLiteral("ColConnectListDate")).toDouble()) - 45000;
        // Sorted so that the result does not depend on how the grid orders the log.
        std::sort(days.begin(), days.end());
        return days;
    };
    auto selectDays = [grid](QList<int> days) {
        QList<GridRowRef> refs;
        for (int row = 0; row < grid->model()->recordCount(); ++row) {
            if (days.contains(int(grid->model()->value(row, QStringLiteral("ColConnectListDate")).toDouble()) - 45000))
                refs << GridRowRef::ofRecord(row);
        }
        // At least one day must match, since the focus goes to the first row found.
        grid->setFocusedRow(refs.constFirst());
        grid->selectRows(refs);
    };
    selectDays({1, 3});
    boxes.answer(QMessageBox::Cancel);
    view->LinkmanShow()->DeleteConnectLists();
    EXPECT_EQ(dates(), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("是否删除选中的信息?")));

    boxes.answer(QMessageBox::Ok);
    view->LinkmanShow()->DeleteConnectLists();
    EXPECT_EQ(dates(), QList<int>({2, 4}));
    TDynConnectList left;
    dm.GetConnectLists(left, zhang);
    // Two of the four entries are left in the database as well, so the rows were not just taken
    // out of the grid.
    EXPECT_EQ(left.size(), 2);

    // Log entries are removed for good, unlike contacts, so here the trigger refuses deletes.
    failWritesTo(QStringLiteral("ConnectList"), "DELETE");
    boxes.clear();
    selectDays({2});
    view->LinkmanShow()->DeleteConnectLists();
    EXPECT_EQ(dates(), QList<int>({2, 4}));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith(QStringLiteral("删除失败，下列信息供参考:")));
}

TEST_F(LinkmanViewTest, RemindersForSeveralContactsStartFromTheFirst)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    const QString li = addLinkman(QStringLiteral("李四"));
    TTimeRemind remind;
    dm.InitTimeRemind(remind);
    remind.Title = QStringLiteral("生日");
    remind.Content = QStringLiteral("买花");
    remind.JovType = JovType::kLinkman;
    remind.JovID = li;
    QString error;
    ASSERT_TRUE(dm.SaveTimeRemind(remind, error)) << error.toStdString();
    // The saved reminder is also noted on the contact itself. The 1 passed here is what the second
    // case expects as the first number of the request.
    dm.SetLinkmanRemind(li, remind.RemindID, 1);
    open();
    struct Case
    {
        QStringList rows;
        QString call;
    };
    // The order of selection decides. 张三 first has no reminder, so the dialog starts with 0 and
    // empty fields; 李四 first brings the id, title and content of the stored one. In both cases all
    // selected ids are passed, in the order chosen.
    const Case cases[] = {
        {{QStringLiteral("张三"), QStringLiteral("李四")}, QStringLiteral("remind 0 6 %1,%2 [] [] []").arg(zhang, li)},
        {{QStringLiteral("李四"), QStringLiteral("张三")},
         QStringLiteral("remind 1 6 %1,%2 [%3] [生日] [买花]").arg(li, zhang, remind.RemindID)},
    };
    for (const Case &c : cases) {
        calls.clear();
        select(c.rows);
        view->SetRemindForSelected();
        EXPECT_EQ(calls, QStringList(c.call));
    }
}

TEST_F(LinkmanViewTest, NewItemsForTheContactJoinItsDetails)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    open();
    select({QStringLiteral("张三")});
    bool answer = false;
    ItemEditors editors;
    // Fills in the title even when it then cancels, so a saved or listed item after the first call
    // would be noticed.
    editors.await = [&](TAwait &await, QWidget *) {
        await.Title = QStringLiteral("回电话");
        return answer;
    };
    editors.task = [&](TTask &task, QWidget *) {
        task.Title = QStringLiteral("送样品");
        return answer;
    };
    SetItemEditors(editors);
    view->NewItemForContact(TLinkmanShow::kAwait);
    GridModel *items = view->LinkmanShow()->cgrdTaskCalendar()->model();
    EXPECT_EQ(items->recordCount(), 0);
    answer = true;
    view->NewItemForContact(TLinkmanShow::kAwait);
    // The work task and the delegated task share one editor function; the kind asked for here
    // decides which of the two is made.
    view->NewItemForContact(TLinkmanShow::kDelegation);
    ASSERT_EQ(items->recordCount(), 2);
    EXPECT_EQ(items->value(1, QStringLiteral("ColJovTypeStr")).toString(), QStringLiteral("委托任务"));
    TDynAwait awaits;
    // Asking by contact shows that the item was linked to 张三, which the edit function did not do.
    // One item is expected, as the cancelled call must not have saved any.
    dm.GetAwaitsByLinkman(awaits, zhang);
    ASSERT_EQ(awaits.size(), 1);
    EXPECT_EQ(awaits[0].Title, QStringLiteral("回电话"));

    // Refuses new rows in the Await table. The failed item is reported once and not added to the
    // details.
    failWritesTo(QStringLiteral("Await"));
    view->NewItemForContact(TLinkmanShow::kAwait);
    EXPECT_EQ(items->recordCount(), 2);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("新增失败，下列信息供参考:")));
}

TEST_F(LinkmanViewTest, ItemsInTheDetailsOpenInTheEditorOfTheirKind)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    addItemsOf(zhang, QStringLiteral("张三"), {QStringLiteral("寄合同"), QStringLiteral("备样品"),
                                              QStringLiteral("催回款"), QStringLiteral("拜访")});
    open();
    TLinkmanShow *show = itemPageOf(QStringLiteral("张三"));
    GridModel *items = show->cgrdTaskCalendar()->model();
    ASSERT_EQ(items->recordCount(), 4);

    bool confirm = false;
    QStringList opened;
    // Notes which editor was used and changes the title before answering. A cancelled edit
    // therefore shows whether the view handed out a record of its own or the one behind the grid.
    auto edit = [&](auto &record, const char *editor) {
        opened << QString::fromLatin1(editor);
        record.Title += QStringLiteral("（改）");
        return confirm;
    };
    ItemEditors editors;
    editors.await = [&](TAwait &r, QWidget *) { return edit(r, "await"); };
    editors.task = [&](TTask &r, QWidget *) { return edit(r, "task"); };
    editors.calendar = [&](TCalendar &r, QWidget *) { return edit(r, "calendar"); };
    SetItemEditors(editors);

    // To-do items and calendar items have getters of their own; the remaining two kinds, work and
    // delegated tasks, are both read as tasks.
    auto storedTitle = [this](int kind, const QString &id) {
        if (kind == TLinkmanShow::kAwait) {
            TAwait r;
            dm.GetAwait(r, id);
            return r.Title;
        }
        if (kind == TLinkmanShow::kCalendar) {
            TCalendar r;
            dm.GetCalendar(r, id);
            return r.Title;
        }
        TTask r;
        dm.GetTask(r, id);
        return r.Title;
    };
    const struct
    {
        const char *title;
        const char *editor;
        const char *kindText;
    } cases[] = {
        {"寄合同", "await", "待办事项"},
        {"备样品", "task", "工作任务"},
        {"催回款", "task", "委托任务"},
        {"拜访", "calendar", "日程"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromUtf8(c.title);
        const int row = rowOfTitle(items, title);
        ASSERT_GE(row, 0);
        const int kind = items->value(row, QStringLiteral("ColJovType")).toInt();
        const QString id = items->value(row, QStringLiteral("ColJovID")).toString();
        // EditItem works on the focused row, so the focus is moved before each call.
        show->cgrdTaskCalendar()->setFocusedRecord(row);

        opened.clear();
        // Cancel comes first, while the title is still the original one. The second run then has
        // the same starting point and must change both grid and database.
        confirm = false;
        show->EditItem();
        EXPECT_EQ(opened, QStringList(QString::fromLatin1(c.editor)));
        EXPECT_EQ(items->value(row, QStringLiteral("ColTitle")).toString(), title);
        EXPECT_EQ(storedTitle(kind, id), title);

        confirm = true;
        show->EditItem();
        const QString changed = title + QStringLiteral("（改）");
        EXPECT_EQ(items->value(row, QStringLiteral("ColTitle")).toString(), changed);
        EXPECT_EQ(items->value(row, QStringLiteral("ColJovTypeStr")).toString(), QString::fromUtf8(c.kindText));
        EXPECT_EQ(storedTitle(kind, id), changed);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A save that fails says so and leaves the row as it was.
    failWritesTo(QStringLiteral("Task"), "UPDATE");
    // The title already carries the suffix from the loop above. confirm is still true, so the edit
    // is accepted and the save is what fails; a row that took it would show the suffix twice.
    const int row = rowOfTitle(items, QStringLiteral("备样品（改）"));
    show->cgrdTaskCalendar()->setFocusedRecord(row);
    show->EditItem();
    EXPECT_EQ(items->value(row, QStringLiteral("ColTitle")).toString(), QStringLiteral("备样品（改）"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("修改失败，下列信息供参考:")));
}

TEST_F(LinkmanViewTest, ItemPageReportsGoToWordAndExcel)
{
    QTemporaryDir dir;
    ScriptedExportPrompts prompts;
    // Set before open(), so the view is built with these prompts. They give the file names and
    // record what the user would be told.
    dialogs.exportPrompts = &prompts;
    const QString zhang = addLinkman(QStringLiteral("张三"));
    addItemsOf(zhang, QStringLiteral("张三"), {QStringLiteral("寄合同"), QStringLiteral("备样品"),
                                              QStringLiteral("催回款"), QStringLiteral("拜访")});
    open();
    TLinkmanShow *show = itemPageOf(QStringLiteral("张三"));

    // As shown: one group per kind, the priority as its text, the contacts under each row.
    const TExportJovVisual visual = show->BuildExportVisual();
    EXPECT_EQ(visual.Captions, (QStringList{QStringLiteral("轻重缓急"), QStringLiteral("标题"), QStringLiteral("项目"),
                                            QStringLiteral("状态"), QStringLiteral("开始时间"), QStringLiteral("完成时间")}));
    EXPECT_EQ(visual.WideColumn, 2);
    ASSERT_EQ(visual.Groups.size(), 4);
    QStringList kinds;
    for (const TExportJovGroup &group : visual.Groups) {
        ASSERT_EQ(group.Rows.size(), 1);
        kinds << group.Caption;
        const TExportJov &row = group.Rows[0];
        // The place of the title in this list is also the item's priority, because addItemsOf
        // derived both from the same index. 寄合同 has index 0 and so reads 重要且紧急.
        const int level = QStringList{QStringLiteral("寄合同"), QStringLiteral("备样品"), QStringLiteral("催回款"),
                                      QStringLiteral("拜访")}
                              .indexOf(row.Cells.value(1));
        ASSERT_GE(level, 0) << row.Cells.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(row.Cells[0], (QStringList{QStringLiteral("重要且紧急"), QStringLiteral("重要不紧急"),
                                            QStringLiteral("紧急不重要"), QStringLiteral("不紧急不重要")}[level]));
        // Each name is followed by two spaces, the last one too. 李四 is printed although the item
        // holds no id for that name.
        EXPECT_EQ(row.Detail, QStringLiteral("张三  李四  "));
    }
    // The caption of a group may contain more than the name of its kind, so each kind is searched
    // for within the captions and must occur in exactly one.
    for (const char *kind : {"待办事项", "工作任务", "委托任务", "日程"})
        EXPECT_EQ(kinds.filter(QString::fromUtf8(kind)).size(), 1) << kind;

    const struct
    {
        const char *name;
        void (TLinkmanShow::*run)();
        const char *written;
    } reports[] = {
        {"全部信息", &TLinkmanShow::ExportItemsToWord, "全部信息.docx"},
        {"所见即所得", &TLinkmanShow::ExportVisualToWord, "所见即所得.docx"},
        {"表格", &TLinkmanShow::ExportVisualToExcel, "表格.xlsx"},
    };
    for (const auto &r : reports) {
        SCOPED_TRACE(r.name);
        // The name is given without an extension. The file looked for below has one, so the export
        // must have added .docx or .xlsx itself.
        prompts.names = {QDir(dir.path()).filePath(QString::fromUtf8(r.name))};
        (show->*r.run)();
        const QFileInfo written(QDir(dir.path()).filePath(QString::fromUtf8(r.written)));
        EXPECT_TRUE(written.exists());
        EXPECT_GT(written.size(), 0);
        // The dialog proposed the view's name; the user is told where the file went.
        EXPECT_EQ(QFileInfo(prompts.proposed.last()).completeBaseName(), QStringLiteral("人脉"));
        EXPECT_EQ(prompts.told.last(), QStringLiteral("文件已导出到：\n") + written.filePath());
    }
    // The full report holds every item, read back as another program reads it.
    QString error;
    const QJsonObject dump = DocxDump::read(QDir(dir.path()).filePath(QStringLiteral("全部信息.docx")), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList texts;
    // The cells of all tables are put into one list, because the test asks whether a title occurs
    // in the report and not where.
    for (const QJsonValue &table : DocxDump::blocks(dump, QStringLiteral("table"))) {
        for (const QStringList &cells : DocxDump::cellTexts(table.toObject()))
            texts << cells;
    }
    for (const char *title : {"寄合同", "备样品", "催回款", "拜访"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LinkmanViewTest, RecordCountAndLayoutReachTheHostAndTheNextView)
{
    RecordingViewHost host;
    addLinkman(QStringLiteral("张三"));
    addLinkman(QStringLiteral("李四"));
    open();
    EXPECT_TRUE(host.calls.contains(QStringLiteral("count 2"))) << host.calls.join(QLatin1Char('|')).toStdString();
    const int column = model()->columnIndex(QStringLiteral("ColQQ"));
    // The column is shown and given an unusual width, so the values found in the next view cannot
    // be its defaults.
    model()->setColumnVisible(column, true);
    model()->setColumnWidth(column, 77);
    view.reset();
    // The first view was destroyed beforehand, so its layout has been kept by the time the second
    // one is built.
    open();
    EXPECT_TRUE(model()->column(column).visible);
    EXPECT_EQ(model()->column(column).width, 77);
}

TEST_F(LinkmanViewTest, ModuleDocksTheTreeAndReachesTheViewFromTheRibbon)
{
    addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    addLinkman(QStringLiteral("张三"));
    QWidget area;
    const QList<QToolBar *> bars = moduleBars(area);
    RecordingViewHost host;
    LinkmanModule module(dm, &area, bars, nullptr, dialogs);
    module.GroupActivated();
    EXPECT_EQ(module.frame()->parentWidget(), &area);
    // The tree has the root as its one top-level item; 朋友 hangs below it.
    EXPECT_EQ(module.frame()->tvLinkmanType()->topLevelItemCount(), 1);
    module.OpenLinkmanView();
    ASSERT_NE(module.view(), nullptr);
    // The view is checked after the queued events have run, as in the click test.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(module.view()->cgrdLinkman()->model()->recordCount(), 1);
    // The command is triggered as the ribbon would do it, and must reach the open view, where 11
    // is the grouping by star.
    module.command(QStringLiteral("actLinkmanViewStar"))->trigger();
    EXPECT_EQ(module.view()->groupKind(), 11);
    for (const char *name : {"actLinkmanNew", "actLinkmanDelete", "actLinkmanFind", "actLinkmanRefresh",
                             "actLinkmanExportExcel", "actLinkmanExportTxt", "actLinkmanPreview", "actLinkmanPrint",
                             "actLinkmanImport", "actLinkmanConnectListExport", "actLinkmanConnect7DayIn",
                             "actLinkmanTaskNoneCompleteDT"})
        EXPECT_NE(module.command(QString::fromLatin1(name)), nullptr) << name;
    delete module.view();
}

TEST_F(LinkmanViewTest, ImportReloadsOnlyWhenItCompletedAndTheReportOpensOverTheView)
{
    const QString friends = addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    addLinkman(QStringLiteral("张三"), {friends});
    bool imported = false;
    // The import is played by adding a contact directly to the database. The view hears about it
    // only through the return value.
    dialogs.importLinkman = [&](IDataInterface &, const LinkmanViewDialogs &, QWidget *owner) {
        calls << QStringLiteral("import");
        EXPECT_EQ(owner, view.get());
        if (imported)
            addLinkman(QStringLiteral("李四"), {friends});
        return imported;
    };
    dialogs.connectListReport = [&](IDataInterface &, const LinkmanViewDialogs &, QWidget *owner) {
        calls << QStringLiteral("report");
        EXPECT_EQ(owner, view.get());
    };
    QWidget area;
    const QList<QToolBar *> bars = moduleBars(area);
    LinkmanModule module(dm, &area, bars, nullptr, dialogs);
    module.GroupActivated();
    // The class name is needed because select() of this test class takes contact names and hides
    // the tree helper.
    ContactsFixture::select(module.frame()->tvLinkmanType(), find(module.frame()->tvLinkmanType(), QStringLiteral("朋友")));
    // Built by hand instead of with open(), so that the view uses the tree of the module. The
    // category selected there limits the list to 朋友.
    view.reset(new TFmLinkman(dm, module.frame(), dialogs));
    view->ReloadView();
    ASSERT_EQ(names(), QStringList(QStringLiteral("张三")));
    // Cancelled: no reload, so a contact added behind the view's back stays unseen.
    addLinkman(QStringLiteral("王五"), {friends});
    EXPECT_FALSE(view->ImportLinkman());
    EXPECT_EQ(names(), QStringList(QStringLiteral("张三")));
    imported = true;
    EXPECT_TRUE(view->ImportLinkman());
    // 王五 was stored before the import and appears now as well, because the completed import makes
    // the view read the whole list again.
    EXPECT_EQ(names(), (QStringList{"张三", "李四", "王五"}));
    view->ShowConnectListReport();
    EXPECT_EQ(calls, (QStringList{"import", "import", "report"}));
}

} // namespace

#include "LinkmanViewTest.moc"

// The list's own exports say where the file was written.
TEST_F(LinkmanViewTest, ListExportsSayWhereTheFileWasWritten)
{
    QTemporaryDir dir;
    addLinkman(QStringLiteral("张三"));
    const struct
    {
        const char *file;
        bool (TFmLinkman::*run)();
    } rows[] = {{"人脉.xlsx", &TFmLinkman::ExportToExcel}, {"人脉.txt", &TFmLinkman::ExportToText}};
    QString path;
    // Replaces the cancelled file dialog from SetUp before the view is opened. It captures path by
    // reference, so each pass of the loop can name another file.
    dialogs.saveFile = [&path](QWidget *, const QString &, const QString &) { return path; };
    open();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        path = QDir(dir.path()).filePath(QString::fromUtf8(row.file));
        boxes.clear();
        EXPECT_TRUE((view.get()->*row.run)());
        EXPECT_TRUE(QFileInfo::exists(path));
        // Exactly one box is expected per export, and it names the path the dialog returned.
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("文件已导出到：\n") + path});
    }
}
