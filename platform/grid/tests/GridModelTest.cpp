/*
 * Drives GridModel without a view: grouping, cell texts, lazily loaded detail rows, snapshots,
 * in-place edits and adding records. Records are addressed by number and keep it wherever they are
 * displayed, while model indexes describe the present tree of group, record and detail rows, with
 * rowOf() and indexOf() converting between the two. Changes rebuild that tree at once, or a single
 * time at endUpdate() when they are made in a batch. Signal spies count the reports, so they are
 * created after the preparation they are not meant to count.
 */
#include "GridModel.h"
#include "GridTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Adding 0.25 gives 15:30 on the same day and adding 1 gives 09:30 on 2 May, which is how the
// records below come to share or not share a day.
const TDateTime kMay1 = DateTimeUtils::encodeDateTime(2024, 5, 1, 9, 30);

class GridModelTest : public ::testing::Test
{
protected:
    // Records 0, 2 and 4 belong to 工作, 1 and 3 to 家庭. Record 1 has no date, and record 0 has a
    // preview text of two lines.
    void SetUp() override
    {
        setUpTodoModel(model);
        appendTodos(model, {{"a1", "写周报", "工作", 0, 10, kMay1, "张三\n李四"},
                            {"a2", "买菜", "家庭", 3, 0, DateTimeUtils::kNoDate, ""},
                            {"a3", "开会", "工作", 1, 50, kMay1 + 0.25, "王五"},
                            {"a4", "修车", "家庭", 2, 100, kMay1 + 1, ""},
                            {"a5", "订票", "工作", 0, 0, kMay1 + 1, ""}});
    }
    // Column numbers are looked up by name, so the tests do not depend on the order in which
    // setUpTodoModel() defines them.
    int col(const char *name) const { return model.columnIndex(QString::fromLatin1(name)); }

    GridModel model;
};

} // namespace

TEST_F(GridModelTest, TwoLevelGroupingGivesGroupRowsWithCountsAndHidesGroupedColumns)
{
    // Both levels are set in one batch, so the model is not rearranged for the project level alone
    // first.
    model.beginUpdate();
    model.setGroupIndex(col("ColProjectName"), 0);
    model.setGroupIndex(col("ColBeginDT"), 1);
    model.endUpdate();

    EXPECT_EQ(model.groupedColumns(), (QList<int>{col("ColProjectName"), col("ColBeginDT")}));
    EXPECT_FALSE(model.isColumnShown(col("ColProjectName")));
    EXPECT_FALSE(model.isColumnShown(col("ColBeginDT")));
    EXPECT_FALSE(model.shownColumns().contains(col("ColLinkmanName"))); // the preview line
    EXPECT_TRUE(model.isColumnShown(col("ColTitle")));

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex work = model.index(0, 0);
    EXPECT_EQ(model.data(work).toString(), QStringLiteral("项目 : 工作  记录:3"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("项目 : 家庭  记录:2"));

    // Work: 1 May (two times of day) and 2 May; no-date rows would come first.
    ASSERT_EQ(model.rowCount(work), 2);
    // Group rows are addressed through column 0. This one holds records 0 and 2, at 09:30 and
    // 15:30; record 4 falls on 2 May.
    const QModelIndex may1 = model.index(0, 0, work);
    EXPECT_EQ(model.data(may1).toString(), QStringLiteral("开始时间 : 2024-05-01  记录:2"));
    ASSERT_EQ(model.rowCount(may1), 2);
    // The column is the model's column number, not its visible position, so hiding the grouped
    // columns does not shift it.
    const QModelIndex first = model.index(0, col("ColTitle"), may1);
    EXPECT_EQ(model.data(first).toString(), QStringLiteral("写周报"));
    EXPECT_EQ(first.parent(), may1);
    EXPECT_EQ(may1.parent(), work);
    EXPECT_EQ(model.rowOf(first).kind, GridRowRef::Record);
    // There and back: turning an index into a row reference and into an index again must give the
    // same cell, which code that finds a row again after a rebuild needs.
    EXPECT_EQ(model.indexOf(model.rowOf(first), first.column()), first);

    // Ungrouping shows the columns again.
    model.ungroupAll();
    EXPECT_TRUE(model.isColumnShown(col("ColProjectName")));
    // Without groups the five records are top-level rows.
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(GridModelTest, CellTextsFollowTheColumnKinds)
{
    const GridRowRef first = GridRowRef::ofRecord(0);
    const GridRowRef noDate = GridRowRef::ofRecord(1);
    EXPECT_EQ(model.displayText(first, col("ColBeginDT")), QStringLiteral("2024-05-01 09:30"));
    EXPECT_EQ(model.displayText(noDate, col("ColBeginDT")), QString());
    EXPECT_EQ(model.displayText(first, col("ColCompletePercent")), QStringLiteral("10"));
    EXPECT_EQ(model.data(model.indexOfRecord(0, col("ColDegreeLevel")), Qt::DecorationRole).typeId(),
              QMetaType::QIcon);

    // The hook gets the finished text by reference and may change it in place. It is tied here to
    // one column and one record, so other cells keep their text.
    model.setCellTextHook([this](const GridRowRef &row, int column, QString &text) {
        if (column == col("ColTitle") && row.record == 1)
            text = QStringLiteral("【") + text + QStringLiteral("】");
    });
    EXPECT_EQ(model.displayText(noDate, col("ColTitle")), QStringLiteral("【买菜】"));
}

// Record 0 moves to the other group, so the headings go from 3 and 2 to 2 and 3. The signal comes
// once even though the total stays at five, because the counts in the groups changed.
TEST_F(GridModelTest, ChangingAGroupedValueMovesTheRowAndEachBatchReportsOnce)
{
    model.setGroupIndex(col("ColProjectName"), 0);
    QSignalSpy counts(&model, &GridModel::recordCountChanged);

    model.setValue(0, col("ColProjectName"), QStringLiteral("家庭"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("项目 : 工作  记录:2"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("项目 : 家庭  记录:3"));
    EXPECT_EQ(counts.size(), 1);

    // Clearing and adding two records would be several changes; in a batch they become one report,
    // sent by endUpdate() with the final total of 2.
    model.beginUpdate();
    model.clear();
    appendTodos(model, {{"b1", "x", "工作"}, {"b2", "y", "工作"}});
    EXPECT_EQ(counts.size(), 1); // nothing reported inside the batch
    model.endUpdate();
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.last().first().toInt(), 2);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
}

TEST_F(GridModelTest, DetailRowsAreLoadedOnFirstExpansionOnly)
{
    GridModel tasks;
    setUpTodoModel(tasks);
    tasks.setDetailColumns({GridColumn::hidden(QStringLiteral("ColIDSub")),
                            GridColumn::text(QStringLiteral("ColTitleSub"), QStringLiteral("标题"))});
    appendTodos(tasks, {{"t1", "父任务", "工作"}, {"t2", "另一个", "工作"}});
    int loads = 0;
    // Stands in for reading sub-tasks from storage. It does not mark the record as loaded;
    // fetchMore() has to see to that. Old rows are cleared first, so a second load replaces the
    // rows and does not double them.
    tasks.setDetailLoader([&](int record) {
        ++loads;
        tasks.beginUpdate();
        tasks.clearDetails(record);
        for (const char *title : {"子任务乙", "子任务甲"}) {
            const int d = tasks.appendDetail(record);
            tasks.setDetailValue(record, d, 1, QString::fromUtf8(title));
        }
        tasks.endUpdate();
    });

    const QModelIndex parent = tasks.indexOfRecord(0);
    // Before loading, the record claims to have children although its row count is 0. That lets a
    // view offer the expansion, and canFetchMore() then leads to the loader.
    EXPECT_TRUE(tasks.hasChildren(parent));
    EXPECT_EQ(tasks.rowCount(parent), 0);
    ASSERT_TRUE(tasks.canFetchMore(parent));
    tasks.fetchMore(parent);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(tasks.rowCount(parent), 2);
    // The sub-task title shows under the master's title column.
    const QModelIndex sub = tasks.index(1, tasks.columnIndex(QStringLiteral("ColTitle")), parent);
    EXPECT_EQ(tasks.data(sub).toString(), QStringLiteral("子任务甲"));
    EXPECT_EQ(tasks.rowOf(sub).kind, GridRowRef::Detail);
    EXPECT_EQ(sub.parent(), parent);
    EXPECT_FALSE(tasks.canFetchMore(parent));

    // Sorting the detail level orders the sub-rows in pinyin order.
    tasks.setSortOrder(1, GridSortOrder::Ascending, GridLevel::Detail);
    EXPECT_EQ(tasks.data(tasks.index(0, tasks.columnIndex(QStringLiteral("ColTitle")), tasks.indexOfRecord(0)))
                  .toString(),
              QStringLiteral("子任务甲"));

    // A reload of the list reads them again on the next expansion.
    tasks.setDetailLoaded(0, false);
    // The index is asked for again, since one obtained before a change may no longer be valid.
    EXPECT_TRUE(tasks.canFetchMore(tasks.indexOfRecord(0)));
    tasks.fetchMore(tasks.indexOfRecord(0));
    EXPECT_EQ(loads, 2);
    // Two and not four: the loader cleared the earlier rows.
    EXPECT_EQ(tasks.detailCount(0), 2);
}

TEST_F(GridModelTest, SnapshotHoldsShownColumnsGroupsCellTextsAndPreview)
{
    // The captions below lack the project because it is grouped, and the contact because it is the
    // preview. A position in the snapshot counts shown columns alone, so the title is at 1
    // whatever its column number is.
    model.setGroupIndex(col("ColProjectName"), 0);
    const GridSnapshot shot = model.snapshot();
    EXPECT_EQ(shot.captions,
              (QStringList{QStringLiteral("轻重缓急"), QStringLiteral("标题"), QStringLiteral("完成率"),
                           QStringLiteral("开始时间")}));
    EXPECT_EQ(shot.columnPosition(QStringLiteral("ColTitle")), 1);
    ASSERT_EQ(shot.groups.size(), 2);
    // The group holds the bare value and the count apart, not the composed heading that data()
    // gives for the group row.
    EXPECT_EQ(shot.groups[0].value, QStringLiteral("工作"));
    EXPECT_EQ(shot.groups[0].recordCount, 3);
    const GridSnapshotRow &row = shot.groups[0].rows[0];
    // The image column is exported as its text twin.
    EXPECT_EQ(row.cells, (QStringList{QStringLiteral("重要且紧急"), QStringLiteral("写周报"), QStringLiteral("10"),
                                      QStringLiteral("2024-05-01 09:30")}));
    // The line break in the preview is kept here; an exporter has to deal with it.
    EXPECT_EQ(row.preview, QStringLiteral("张三\n李四"));
    EXPECT_TRUE(shot.groups[1].rows[0].cells[3].isEmpty());
}

TEST_F(GridModelTest, OnlyEditableTextCellsOfDataRowsTakeAnInPlaceEdit)
{
    // Columns are set afresh: the title becomes editable, the percentage (a
    // number column) is marked editable too but must stay read-only.
    QList<GridColumn> columns = model.columns();
    columns[col("ColTitle")].editable = true;
    columns[col("ColCompletePercent")].editable = true;
    model.setColumns(columns);
    appendTodos(model, {{"c1", "写周报", "工作"}, {"c2", "买菜", "家庭"}});
    model.setGroupIndex(col("ColProjectName"), 0);
    QSignalSpy edits(&model, &GridModel::valueEdited);

    const QModelIndex group = model.index(0, 0);
    const QModelIndex title = model.indexOfRecord(1, col("ColTitle"));
    // Pairs an index with the expected answer; the name shows up in the message when a case fails.
    struct Case
    {
        const char *name;
        QModelIndex index;
        bool editable;
    } cases[] = {
        {"editable text cell", title, true},
        {"number column", model.indexOfRecord(1, col("ColCompletePercent")), false},
        {"plain column", model.indexOfRecord(1, col("ColContent")), false},
        {"group row", group, false},
    };
    for (const Case &c : cases) {
        // The flag keeps a view from opening an editor, but setData() can be called directly, so
        // it has to refuse the same cells itself.
        EXPECT_EQ(bool(model.flags(c.index) & Qt::ItemIsEditable), c.editable) << c.name;
        if (!c.editable)
            EXPECT_FALSE(model.setData(c.index, QStringLiteral("x"))) << c.name;
    }
    // Refused edits must not be reported, as a listener might store them.
    EXPECT_TRUE(edits.isEmpty());

    EXPECT_EQ(model.data(title, Qt::EditRole).toString(), QStringLiteral("买菜"));
    // An accepted edit changes the stored value and is reported with the record and column number.
    // Repeating it below still answers true, so the editor does not take it for a failure, but the
    // spy stays at one.
    ASSERT_TRUE(model.setData(title, QStringLiteral("买水果")));
    EXPECT_EQ(model.value(1, col("ColTitle")).toString(), QStringLiteral("买水果"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first().at(0).toInt(), 1);
    EXPECT_EQ(edits.first().at(1).toInt(), col("ColTitle"));
    // The same text again changes nothing and reports nothing.
    EXPECT_TRUE(model.setData(model.indexOfRecord(1, col("ColTitle")), QStringLiteral("买水果")));
    EXPECT_EQ(edits.size(), 1);
}

TEST_F(GridModelTest, AGroupedColumnWithoutCaptionShowsItsValueAlone)
{
    GridModel kinds;
    // The hidden column has no caption and can still be grouped by. The heading then starts with
    // the value itself, without the " : " that normally separates caption and value.
    kinds.setColumns({GridColumn::hidden(QStringLiteral("ColKind")), GridColumn::text(QStringLiteral("ColTitle"), QStringLiteral("标题"))});
    const int record = kinds.appendRecord();
    kinds.setValue(record, 0, QStringLiteral("关联提醒"));
    kinds.setValue(record, 1, QStringLiteral("交房租"));
    kinds.setGroupIndex(0, 0);
    EXPECT_EQ(kinds.data(kinds.index(0, 0)).toString(), QStringLiteral("关联提醒  记录:1"));
}

// Values go to the columns by position: 0 is ColID, 3 is ColTitle and 5 is ColProjectName. A list
// of four stops at the title, so the project stays empty and the record joins the group with empty
// text.
TEST_F(GridModelTest, AFilledRecordJoinsInOneStepAndGroupsLikeOneSetCellByCell)
{
    model.beginUpdate();
    model.setGroupIndex(col("ColProjectName"), 0);
    model.endUpdate();
    QSignalSpy counts(&model, &GridModel::recordCountChanged);
    const struct
    {
        const char *name;
        QList<QVariant> values;
        QStringList expected; // ColID, ColTitle, ColProjectName as stored
    } cases[] = {
        {"every cell", {QStringLiteral("b1"), 1, QString(), QStringLiteral("写报告"), QString(), QStringLiteral("工作")},
         {QStringLiteral("b1"), QStringLiteral("写报告"), QStringLiteral("工作")}},
        {"fewer values: the rest empty", {QStringLiteral("b2"), 2, QString(), QStringLiteral("洗车")},
         {QStringLiteral("b2"), QStringLiteral("洗车"), QString()}},
        {"more values than columns: the extra dropped",
         QList<QVariant>(model.levelColumnCount() + 3, QStringLiteral("家庭")),
         {QStringLiteral("家庭"), QStringLiteral("家庭"), QStringLiteral("家庭")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = model.recordCount();
        const int record = model.appendRecord(c.values);
        // The new record takes the next free number, which equals the old count, whatever place it
        // gets on screen.
        EXPECT_EQ(record, before);
        EXPECT_EQ(model.recordCount(), before + 1);
        EXPECT_EQ((QStringList{model.value(record, col("ColID")).toString(), model.value(record, col("ColTitle")).toString(),
                               model.value(record, col("ColProjectName")).toString()}),
                  c.expected);
        // The row stands in the group of its value at once.
        const QModelIndex index = model.indexOfRecord(record);
        ASSERT_TRUE(index.isValid());
        const GridRowRef group = model.rowOf(index.parent());
        ASSERT_EQ(group.kind, GridRowRef::Group);
        EXPECT_EQ(model.groupValueText(group.group), c.expected[2]);
    }
    // One report for each of the three records, not one per cell filled.
    EXPECT_EQ(counts.size(), 3);
}
