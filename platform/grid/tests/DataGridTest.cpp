#include "DataGrid.h"
#include "GridColumnChooser.h"
#include "GridTestSupport.h"
#include "GridTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(800, 600);
        setUpTodoModel(*grid.model());
        // The projects split the rows into two groups, a1, a3, a5 and a2, a4; the grouping tests
        // count on that. The two blanks that end the contacts text of a1 are deliberate test data:
        // the preview test expects them back unchanged.
        appendTodos(*grid.model(), {{"a1", "写周报", "工作", 0, 10, DateTimeUtils::encodeDate(2024, 5, 1), "张三  "},
                                    {"a2", "买菜", "家庭", 3},
                                    {"a3", "开会", "工作", 1},
                                    {"a4", "修车", "家庭", 2},
                                    {"a5", "订票", "工作", 0}});
        // Stands in for the message box, which would block the test run. The question is recorded
        // before the answer is given, so a refused question is counted as well.
        grid.setQuestionHook([this](QWidget *, const QString &caption, const QString &text) {
            questions.append(caption + QLatin1Char('|') + text);
            return answer;
        });
    }

    int col(const char *name) const { return grid.model()->columnIndex(QString::fromLatin1(name)); }
    // Turns a record index into the row's key, which stays the same when deletions shift the
    // indexes.
    QString idOf(int record) const { return grid.model()->value(record, QStringLiteral("ColID")).toString(); }
    QStringList ids(const QList<int> &records) const
    {
        QStringList result;
        for (int r : records)
            result.append(idOf(r));
        return result;
    }
    // Ctrl+click: adds the row to the selection.
    void ctrlClick(int record)
    {
        // Select without Clear adds to what is already selected, and Rows extends it over the
        // whole row. Setting the current index also moves the focus, so the row passed last is the
        // focused one.
        const QModelIndex index = grid.model()->indexOfRecord(record);
        grid.treeView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                                      QItemSelectionModel::Rows);
    }
    // Finds a menu item by its exact text. The result is null when the menu has no such item,
    // which the header menu test uses to check that items are absent; elsewhere the result is used
    // directly, so there the item has to exist.
    static QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    DataGrid grid;
    QStringList questions;
    bool answer = true;
};

} // namespace

TEST_F(DataGridTest, SelectionRemembersItsOrderAcrossRegroupingAndDeletion)
{
    // Deliberately not in row order: the expected ids a4, a1, a5 follow the clicks, where a list
    // sorted by record would give a1, a4, a5.
    ctrlClick(3);
    ctrlClick(0);
    ctrlClick(4);
    EXPECT_EQ(ids(grid.selectedRecords()), (QStringList{"a4", "a1", "a5"}));

    grid.model()->setGroupIndex(col("ColProjectName"), 0);
    grid.expandAllGroups();
    EXPECT_EQ(ids(grid.selectedRecords()), (QStringList{"a4", "a1", "a5"}));
    EXPECT_EQ(idOf(grid.focusedRecord()), QStringLiteral("a5"));
    // The selection is also checked in the view, since regrouping gives the records new parents
    // and so new model indexes.
    EXPECT_TRUE(grid.treeView()->selectionModel()->isSelected(grid.model()->indexOfRecord(0)));

    grid.model()->deleteRecord(1); // a2 goes; the indexes of a4 and a5 shift
    // With record 1 gone, a4 moves from index 3 to 2 and a5 from 4 to 3. A selection that kept the
    // old numbers would now name a5 and a record that does not exist.
    EXPECT_EQ(ids(grid.selectedRecords()), (QStringList{"a4", "a1", "a5"}));

    // A group row in the selection is reported as such, in its place.
    grid.treeView()->selectionModel()->select(grid.model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<GridRowRef> rows = grid.selectedRows();
    // Three records and one group row. The check stops the test here because last() must not be
    // called on an empty list.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.last().kind, GridRowRef::Group);
}

TEST_F(DataGridTest, DeleteAsksOnceAndEachRowMayVeto)
{
    for (int r : {0, 1, 2})
        ctrlClick(r);
    QStringList seen;
    // Returning false keeps the row. The hook also notes each row it is asked about, which shows
    // whether and in what order the rows were offered.
    grid.setBeforeDeleteHook([&](const GridRowRef &row) {
        seen.append(idOf(row.record));
        return idOf(row.record) != QStringLiteral("a2"); // a2 could not be recycled
    });

    // The question comes before the hook: after a refusal no row has been offered to it, so a view
    // does not start recycling rows that stay.
    answer = false;
    EXPECT_EQ(grid.deleteSelected(), 0);
    EXPECT_EQ(grid.model()->recordCount(), 5);
    EXPECT_TRUE(seen.isEmpty());

    answer = true;
    // Made after the refused attempt, so it counts the signals of the accepted deletion alone.
    QSignalSpy counts(&grid, &DataGrid::recordCountChanged);
    EXPECT_EQ(grid.deleteSelected(), 2);
    // Two entries for two calls of deleteSelected(): the refused one and this one. Three rows were
    // selected, so a question for each row would have left more.
    EXPECT_EQ(questions, (QStringList(2, GridTexts::kQuestionCaption + QStringLiteral("|是否删除选中的信息?"))));
    EXPECT_EQ(seen, (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(grid.model()->recordCount(), 3);
    // a1 and a3 are gone and a2, a4, a5 remain, so the vetoed row has moved up to index 0.
    EXPECT_EQ(idOf(0), QStringLiteral("a2"));
    // One signal for the whole deletion, not one for each row, and it carries the number of
    // records left: 5 - 2 = 3.
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.first().first().toInt(), 3);

    // Without the question at this level nothing is asked.
    grid.setConfirmDelete(false);
    grid.setFocusedRecord(0);
    EXPECT_EQ(grid.deleteSelected(), 0); // a2 vetoes again
    EXPECT_EQ(questions.size(), 2);

    // A view that deletes in its own way hears of the key and the grid deletes nothing.
    grid.setDeleteKeyEnabled(false);
    QSignalSpy keys(&grid, &DataGrid::deleteKeyPressed);
    // The key is sent to the tree view inside the grid, while the signal is expected from the
    // grid.
    QTest::keyClick(grid.treeView(), Qt::Key_Delete);
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(grid.model()->recordCount(), 3);
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(DataGridTest, PreviewLineAndDetailRowsLoadedOnFirstExpansion)
{
    // The height of a master row includes its preview line, so it has to exceed the line alone.
    // The detail level has no preview, hence the height 0 below.
    EXPECT_GT(grid.dataRowHeight(GridLevel::Master), grid.previewHeight(GridLevel::Master));
    EXPECT_GT(grid.previewHeight(GridLevel::Master), 0);
    EXPECT_EQ(grid.model()->previewText(GridRowRef::ofRecord(0)), QStringLiteral("张三  "));
    EXPECT_EQ(grid.previewHeight(GridLevel::Detail), 0);

    DataGrid tasks;
    tasks.resize(800, 600);
    GridModel &model = *tasks.model();
    setUpTodoModel(model);
    // Column 0 of the sub-rows is the hidden key and column 1 the title; the loader below fills
    // column 1 and leaves the key unset.
    model.setDetailColumns({GridColumn::hidden(QStringLiteral("ColIDSub")),
                            GridColumn::text(QStringLiteral("ColTitleSub"), QStringLiteral("标题"))});
    appendTodos(model, {{"t1", "父任务", "工作"}, {"t2", "另一个", "家庭"}});
    QList<int> loaded;
    // The loader appends, so a second call for the same record would double its sub-rows. The list
    // of calls shows that this does not happen.
    model.setDetailLoader([&](int record) {
        loaded.append(record);
        model.beginUpdate();
        for (int i = 0; i < 3; ++i)
            model.setDetailValue(record, model.appendDetail(record), 1, QStringLiteral("子任务%1").arg(i));
        model.endUpdate();
    });
    tasks.show();

    tasks.setExpanded(GridRowRef::ofRecord(0), true);
    // Record 1 is absent from the list: a row that was not expanded is not loaded.
    EXPECT_EQ(loaded, QList<int>{0});
    EXPECT_EQ(model.rowCount(model.indexOfRecord(0)), 3);

    tasks.setExpanded(GridRowRef::ofRecord(0), false);
    tasks.setExpanded(GridRowRef::ofRecord(0), true);
    // Closing and opening again must reuse the loaded rows; another call would add an entry here
    // and make six sub-rows out of three.
    EXPECT_EQ(loaded, QList<int>{0});

    // Focus on a sub-row makes the detail level the one deletion works on;
    // it asks no question when the view says so.
    tasks.setConfirmDelete(false, GridLevel::Detail);
    tasks.setFocusedRow(GridRowRef::ofDetail(0, 1));
    EXPECT_EQ(tasks.focusedLevel(), GridLevel::Detail);
    // The focused sub-row goes and its master row stays, which leaves 3 - 1 = 2 sub-rows.
    EXPECT_EQ(tasks.deleteSelected(), 1);
    EXPECT_EQ(model.detailCount(0), 2);

    // Regrouping the master rows keeps the row open with its sub-rows.
    model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
    tasks.expandAllGroups();
    EXPECT_TRUE(tasks.isExpanded(GridRowRef::ofRecord(0)));
    // The index is asked for again because grouping puts the record under a group row; one taken
    // before the regrouping would no longer be valid. Two sub-rows, not three, show that the
    // deletion survived and nothing was loaded anew.
    EXPECT_EQ(model.rowCount(model.indexOfRecord(0)), 2);
    EXPECT_EQ(loaded, QList<int>{0});
}

// The hidden key column comes first, as in every view: the indentation of
// sub-rows and grouped rows still shows, in the first column shown, and that
// column keeps room for its picture beside the indentation.
TEST_F(DataGridTest, SubRowsAndGroupedRowsAreIndentedInTheFirstShownColumn)
{
    DataGrid tasks;
    tasks.resize(800, 600);
    tasks.setColumnAutoWidth(true);
    GridModel &model = *tasks.model();
    setUpTodoModel(model);
    model.setDetailColumns({GridColumn::hidden(QStringLiteral("ColIDSub")),
                            GridColumn::text(QStringLiteral("ColTitleSub"), QStringLiteral("标题"))});
    appendTodos(model, {{"t1", "父任务", "工作"}, {"t2", "另一个", "家庭"}});
    model.setDetailLoader([&model](int record) {
        model.setDetailValue(record, model.appendDetail(record), 1, QStringLiteral("子任务"));
    });
    tasks.show();
    QTreeView *tree = tasks.treeView();
    const int first = model.columnIndex(QStringLiteral("ColDegreeLevel"));
    // The view indents the cells of its tree column alone. If that were another column, the
    // positions measured below would say nothing about indentation, so the test stops here.
    ASSERT_EQ(tree->treePosition(), first);

    const auto leftOf = [&](const GridRowRef &row) { return tree->visualRect(model.indexOf(row, first)).left(); };
    const int indent = tree->indentation();
    const int cell = tree->columnViewportPosition(first);
    tasks.setExpanded(GridRowRef::ofRecord(0), true);
    // A top-level row already stands one step in, and its sub-row one more. With an indentation of
    // 20, the two start at 20 and 40 from the column's left edge.
    EXPECT_EQ(leftOf(GridRowRef::ofRecord(0)), cell + indent);
    EXPECT_EQ(leftOf(GridRowRef::ofDetail(0, 0)), cell + 2 * indent);

    model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
    tasks.expandAllGroups();
    tasks.setExpanded(GridRowRef::ofRecord(0), true);
    // The group row now takes the outermost level, so both move one step further: 40 and 60 in the
    // same example.
    EXPECT_EQ(leftOf(GridRowRef::ofRecord(0)), cell + 2 * indent);
    EXPECT_EQ(leftOf(GridRowRef::ofDetail(0, 0)), cell + 3 * indent);
    // Beside the deepest indentation the picture still has its room.
    EXPECT_GE(tree->columnWidth(first) - 3 * indent, 16);
}

TEST_F(DataGridTest, HeaderMenuEnablesItemsByColumnState)
{
    const int project = col("ColProjectName");
    // The caller owns the menu. Its items show the state at the time it was made, so the test
    // creates a new one after each change instead of looking at the old one again.
    std::unique_ptr<QMenu> menu(grid.createHeaderMenu(project, GridLevel::Master));
    const QStringList texts = [&] {
        QStringList t;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                t.append(a->text());
        }
        return t;
    }();
    EXPECT_EQ(texts, (QStringList{"升序排序", "降序排序", "取消排序", "按该字段分组", "分组依据框", "删除列", "字段选择器",
                                  "最佳匹配", "最佳匹配(所有列)"}));
    // Nothing is sorted yet, so there is no sort order to cancel.
    EXPECT_FALSE(action(menu.get(), GridTexts::kSortNone)->isEnabled());
    EXPECT_TRUE(action(menu.get(), GridTexts::kSortAscending)->isEnabled());
    EXPECT_FALSE(action(menu.get(), GridTexts::kGroupByColumn)->isChecked());

    // Grouping through the menu groups, hides the column and opens every group.
    action(menu.get(), GridTexts::kGroupByColumn)->trigger();
    EXPECT_EQ(grid.model()->groupedColumns(), QList<int>{project});
    EXPECT_TRUE(grid.treeView()->header()->isSectionHidden(project));
    // The last number picks the group: 0 and 1 are the two projects of the test rows.
    EXPECT_TRUE(grid.isExpanded({GridRowRef::Group, -1, -1, 0}));
    EXPECT_TRUE(grid.isExpanded({GridRowRef::Group, -1, -1, 1}));

    menu.reset(grid.createHeaderMenu(project, GridLevel::Master));
    EXPECT_TRUE(action(menu.get(), GridTexts::kGroupByColumn)->isChecked());
    // Grouping has hidden the column, so it has no shown width to fit.
    EXPECT_FALSE(action(menu.get(), GridTexts::kBestFit)->isEnabled());
    menu.reset(grid.createHeaderMenu(col("ColTitle"), GridLevel::Master));
    EXPECT_FALSE(action(menu.get(), GridTexts::kGroupByColumn)->isEnabled()); // not groupable

    action(menu.get(), GridTexts::kSortDescending)->trigger();
    // Row 0 under the first group, which holds a1, a3 and a5. The title 修车 (xiu) would come before
    // 写周报 (xie) in descending order, but it belongs to the other group: the sort works inside each
    // group and does not mix them.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, col("ColTitle"), grid.model()->index(0, 0))).toString(),
              QStringLiteral("写周报")); // xie > kai > ding

    grid.setHeaderGroupingItems(false);
    menu.reset(grid.createHeaderMenu(col("ColTitle"), GridLevel::Master));
    // Null means that the item is left out altogether, not merely disabled as it was for this
    // column above.
    EXPECT_EQ(action(menu.get(), GridTexts::kGroupByColumn), nullptr);
    EXPECT_EQ(action(menu.get(), GridTexts::kGroupByBox), nullptr);
    grid.setHeaderColumnItems(false);
    menu.reset(grid.createHeaderMenu(col("ColTitle"), GridLevel::Master));
    QStringList sortOnly;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            sortOnly.append(a->text());
    }
    // With the grouping and the column items both switched off, just the three sort items are
    // left.
    EXPECT_EQ(sortOnly, (QStringList{"升序排序", "降序排序", "取消排序"}));

    std::unique_ptr<QMenu> groupMenu(grid.createGroupRowMenu());
    action(groupMenu.get(), GridTexts::kCollapseAll)->trigger();
    EXPECT_FALSE(grid.isExpanded({GridRowRef::Group, -1, -1, 0}));
    action(groupMenu.get(), GridTexts::kExpandAll)->trigger();
    EXPECT_TRUE(grid.isExpanded({GridRowRef::Group, -1, -1, 0}));
}

TEST_F(DataGridTest, ColumnChooserOffersOnlyCustomizableColumnsAndBestFitWidens)
{
    grid.showColumnChooser();
    GridColumnChooser *chooser = grid.columnChooser();
    // The chooser is used through this pointer from here on, so the test has to stop if there is
    // none.
    ASSERT_NE(chooser, nullptr);
    QStringList offered;
    QListWidgetItem *content = nullptr;
    for (int i = 0; i < chooser->list()->count(); ++i) {
        QListWidgetItem *item = chooser->list()->item(i);
        offered.append(item->text());
        if (item->text() == QStringLiteral("内容"))
            content = item;
    }
    // Columns that are hidden for now, such as 内容, are offered too, since this is where a user
    // brings them back. The key column is not in the list.
    EXPECT_EQ(offered, (QStringList{"轻重缓急", "标题", "内容", "项目", "完成率", "开始时间", "联系人"}));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->checkState(), Qt::Unchecked);
    content->setCheckState(Qt::Checked);
    // Ticking the item has to reach both the model, which holds the column's state, and the
    // header, which does the hiding; each is checked by itself.
    EXPECT_TRUE(grid.model()->isColumnShown(col("ColContent")));
    EXPECT_FALSE(grid.treeView()->header()->isSectionHidden(col("ColContent")));

    const int title = col("ColTitle");
    // Far too narrow for any title, so the fit has to widen the column.
    grid.model()->setColumnWidth(title, 10);
    grid.model()->setValue(0, title, QStringLiteral("一个相当长的标题，用来检验最佳匹配"));
    grid.bestFit(title);
    // The bound is the width of the first 8 of the title's 17 characters. This proves that the
    // column was widened for its text without tying the test to the exact padding.
    EXPECT_GT(grid.model()->column(title).width,
              grid.treeView()->fontMetrics().horizontalAdvance(QStringLiteral("一个相当长的标题")));
    EXPECT_EQ(grid.treeView()->header()->sectionSize(title), grid.model()->column(title).width);
}

TEST_F(DataGridTest, ColumnsFillTheWidthWhenAsked)
{
    // Shown first, because the viewport gets its real width when the widget is laid out.
    grid.show();
    grid.setColumnAutoWidth(true);
    const auto shownWidth = [this] {
        int total = 0;
        for (int c : grid.model()->shownColumns())
            total += grid.model()->column(c).width;
        return total;
    };
    EXPECT_EQ(shownWidth(), grid.treeView()->viewport()->width());
    // One more column has to fit in the same width. No events are processed in between, so the
    // widths must be shared out again within this call.
    grid.model()->setColumnVisible(col("ColContent"), true);
    EXPECT_EQ(shownWidth(), grid.treeView()->viewport()->width());
}

// Sharing a narrow width never cuts a date-time short; the other columns give
// way, and once there is room again every column shares it.
TEST_F(DataGridTest, SharedWidthLeavesDateTimesWhole)
{
    grid.model()->setColumnVisible(col("ColContent"), true);
    grid.show();
    grid.setColumnAutoWidth(true);
    const int begin = col("ColBeginDT");
    const QFontMetrics metrics = grid.treeView()->fontMetrics();
    // The full text of a date and time, 16 characters, measured in the font of the view.
    const int dateText = metrics.horizontalAdvance(QStringLiteral("2024-05-01 00:00"));
    const auto total = [this] {
        int sum = 0;
        for (int c : grid.model()->shownColumns())
            sum += grid.model()->column(c).width;
        return sum;
    };
    // From wide to narrow and back to wide, so that growing again after the squeeze is tested too.
    for (int width : {1200, 520, 300, 900}) {
        grid.resize(width, 400);
        // Lets the resize and the layout it causes take effect before any width is read.
        QCoreApplication::processEvents();
        const int viewport = grid.treeView()->viewport()->width();
        EXPECT_GE(grid.model()->column(begin).width, dateText) << width;
        EXPECT_GE(grid.model()->column(begin).width, grid.minimumFitWidth(begin)) << width;
        int minimums = 0;
        for (int c : grid.model()->shownColumns())
            minimums += grid.minimumFitWidth(c);
        // The sum can match the viewport only if all the minimums fit. With minimums of 400 in a
        // viewport of 300, the columns keep their minimums and the total is larger, so the sum is
        // not checked then.
        if (minimums <= viewport) {
            EXPECT_EQ(total(), viewport) << width;
        }
    }
    // Squeezed below every column's minimum (a view before its layout), the
    // widths keep their proportions for when there is room again.
    const auto ratio = [this] {
        // The cast keeps the fraction: widths of 200 and 130 give about 1.54, where whole numbers
        // would give 1 and hide a changed proportion.
        return double(grid.model()->column(col("ColTitle")).width) / grid.model()->column(col("ColBeginDT")).width;
    };
    grid.resize(1200, 400);
    QCoreApplication::processEvents();
    const double roomy = ratio();
    grid.resize(60, 400);
    QCoreApplication::processEvents();
    grid.resize(1200, 400);
    QCoreApplication::processEvents();
    // Widths are whole pixels, so rounding may move the ratio a little; the tolerance allows for
    // that.
    EXPECT_NEAR(ratio(), roomy, 0.05);
    EXPECT_EQ(total(), grid.treeView()->viewport()->width());
}

// A column that would cut its text takes the width that columns with short
// or no texts leave free, and those keep what their own texts and captions
// need; the whole width stays used.
TEST_F(DataGridTest, AColumnThatCutsItsTextTakesTheWidthOthersLeaveFree)
{
    const int title = col("ColTitle");
    const int project = col("ColProjectName");
    const QString longTitle = QStringLiteral("一个相当长的标题，用来检验共享的宽度");
    grid.model()->setValue(0, title, longTitle);
    grid.show();
    grid.setColumnAutoWidth(true);
    const QFontMetrics metrics = grid.treeView()->fontMetrics();
    const QFontMetrics header = grid.treeView()->header()->fontMetrics();
    // The larger of what the caption and the text need, each with its padding. If both texts are
    // 24 wide and an average header character is 6, the caption needs 24 + 6 + 8 = 38 and the text
    // 24 + 8 = 32, so 38 counts.
    const int projectNeeds = qMax(header.horizontalAdvance(QStringLiteral("项目")) + header.averageCharWidth() + 8,
                                  metrics.horizontalAdvance(QStringLiteral("工作")) + 8);
    const auto total = [this] {
        int sum = 0;
        for (int c : grid.model()->shownColumns())
            sum += grid.model()->column(c).width;
        return sum;
    };
    for (int width : {520, 900}) {
        grid.resize(width, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(total(), grid.treeView()->viewport()->width()) << width;
        EXPECT_GE(grid.model()->column(project).width, projectNeeds) << width;
    }
    // Checked after the loop, at the width of 900. At 520 the test asks just that the total is
    // right and the project column keeps its need.
    EXPECT_GE(grid.model()->column(title).width, metrics.horizontalAdvance(longTitle) + 8);
    // Rows loaded later are looked at too.
    const QString longer = longTitle + QStringLiteral("，再长一些");
    // No events are processed after this, so the new, longer title has to be measured and the
    // widths shared out again while the row is added.
    appendTodos(*grid.model(), {{"a6", longer, "工作", 0}});
    EXPECT_GE(grid.model()->column(title).width, metrics.horizontalAdvance(longer) + 8);
    EXPECT_EQ(total(), grid.treeView()->viewport()->width());
}

TEST(DataGridLifetimeTest, AShownGridIsDestroyedWithoutCallingBackIntoItself)
{
    // Destroying a shown grid hides it first, and the view lays out what is
    // still pending while it hides; it must not do so through a grid whose
    // members are already gone. Run under the sanitizers.
    struct Case
    {
        const char *name;
        bool insideWindow;
        bool chooserOpen;
    };
    const Case cases[] = {
        {"top-level", false, false},
        {"top-level, chooser open", false, true},
        {"inside a window", true, false},
        {"inside a window, chooser open", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto *grid = new DataGrid(c.insideWindow ? window.get() : nullptr);
        // Exactly one owner in each case: inside a window the parent deletes the grid as its
        // child, otherwise this pointer does. Two owners would delete it twice.
        std::unique_ptr<DataGrid> ownGrid(c.insideWindow ? nullptr : grid);
        grid->resize(600, 400);
        GridModel &model = *grid->model();
        setUpTodoModel(model);
        model.setDetailColumns({GridColumn::hidden(QStringLiteral("ColIDSub")),
                                GridColumn::text(QStringLiteral("ColTitleSub"), QStringLiteral("标题"))});
        model.setDetailLoader([&model](int record) {
            model.beginUpdate();
            model.setDetailValue(record, model.appendDetail(record), 1, QStringLiteral("子任务"));
            model.endUpdate();
        });
        appendTodos(model, {{"a1", "写周报", "工作", 0, 10, DateTimeUtils::kNoDate, "张三"},
                            {"a2", "买菜", "家庭", 3, 50},
                            {"a3", "开会", "工作", 1}});
        // Counts the calls of the row style hook. It is declared after the owners and would go out
        // of scope before them, so the grid is destroyed by hand below, while the hook can still
        // reach it.
        int styled = 0;
        grid->setRowStyleHook([&styled](const GridRowRef &, bool, GridRowStyle &) { ++styled; });
        if (c.chooserOpen)
            grid->showColumnChooser();
        (c.insideWindow ? window.get() : static_cast<QWidget *>(grid))->show();
        // Painting into a picture forces a real layout and asks the hook for each painted row, so
        // a count above 0 proves that rows were drawn before the grid is destroyed.
        grid->grab();
        EXPECT_GT(styled, 0);

        // Closed right after a change: the new layout is still pending.
        grid->setExpanded(GridRowRef::ofRecord(0), true);
        model.setGroupIndex(model.columnIndex(QStringLiteral("ColProjectName")), 0);
        grid->expandAllGroups();
        // No events run between the changes above and this point, which keeps the layout pending.
        // Inside a window this pointer is empty and the next line destroys the grid with its
        // parent.
        ownGrid.reset();
        window.reset();
    }
}

namespace {

// A solid picture of the given size.
QIcon solidPicture(QSize size, QColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// How many pixels wide and high the colour covers inside the rectangle.
QSize paintedSize(const QImage &image, const QRect &rect, QColor colour)
{
    // The bounds start inverted, each one past the opposite edge, so the first match sets all
    // four. Without a match right stays below left and the result is an empty size. Matches from x
    // = 10 to x = 25 give 25 - 10 + 1 = 16.
    int left = rect.right() + 1, right = rect.left() - 1, top = rect.bottom() + 1, bottom = rect.top() - 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < left ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

} // namespace

TEST(DataGridImageTest, ImageCellsShowTheirPictureInItsOwnShape)
{
    // In the last case the column of 44 leaves 40 for the picture. That is half of its 80, so the
    // height is halved as well, from 16 to 8.
    const struct Case
    {
        const char *name;
        QSize picture;
        int columnWidth;
        QSize shown; // empty: nothing painted
    } cases[] = {
        {"square priority picture", QSize(16, 16), 60, QSize(16, 16)},
        {"row of stars, five times as wide", QSize(80, 16), 100, QSize(80, 16)},
        {"wider than the column: scaled down, shape kept", QSize(80, 16), 44, QSize(40, 8)},
    };
    // A fully opaque colour, since the pixels are compared for exact equality.
    const QColor red(255, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataGrid grid;
        grid.resize(400, 200);
        GridColumn image = GridColumn::of(GridColumnKind::Image, QStringLiteral("ColStar"), QStringLiteral("星级"));
        image.width = c.columnWidth;
        image.images << solidPicture(c.picture, red);
        // The cell's value picks the item: 0 has the image index -1, which means no picture, and 1
        // shows the first picture in the list.
        image.imageItems << GridImageItem{0, -1, QStringLiteral("无星级")} << GridImageItem{1, 0, QStringLiteral("一星级")};
        grid.model()->setColumns({image});
        grid.model()->beginUpdate();
        // Record 0 gets the value with a picture and record 1 the value without, so one grab
        // covers both cases.
        grid.model()->setValue(grid.model()->appendRecord(), 0, 1);
        grid.model()->setValue(grid.model()->appendRecord(), 0, 0);
        grid.model()->endUpdate();
        grid.show();
        const QImage shot = grid.treeView()->viewport()->grab().toImage();
        const QRect withPicture = grid.treeView()->visualRect(grid.model()->indexOfRecord(0));
        const QRect without = grid.treeView()->visualRect(grid.model()->indexOfRecord(1));
        ASSERT_FALSE(withPicture.isEmpty());
        const QSize painted = paintedSize(shot, withPicture, red);
        // Scaling may round an edge by a pixel, so a difference of 1 is accepted.
        EXPECT_NEAR(painted.width(), c.shown.width(), 1);
        EXPECT_NEAR(painted.height(), c.shown.height(), 1);
        EXPECT_TRUE(paintedSize(shot, without, red).isEmpty());
    }
}
