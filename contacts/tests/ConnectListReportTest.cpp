/*
 * Checks the contact log report: entries are saved through dm, the report loads those of a period,
 * and the tests read the rows back from its grid model. The clock is fixed before a report is
 * built, so each period button has a known date range. Callbacks take the place of the period and
 * save dialogs; they log their calls and answer from the fixture's fields. InitReport has to run
 * before a test reads the grid.
 */
#include "Clock.h"
#include "ContactsFixture.h"
#include "DataGrid.h"
#include "TFmConnectListExport.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds a fixed clock, scripted dialogs and a temporary directory. chosen holds the first and last
// day for the period dialog, where a first day of 0 means Cancel.
class ConnectListReportTest : public ContactsFixture
{
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        // A Wednesday.
        Clock::setNow(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Logs the start date offered, then either cancels without touching from and to or fills
        // in both. The end moves to the end of its day, so choosing 12 May still includes an entry
        // made at 12:00 that day.
        dialogs.timeRound = [this](TDateTime &from, TDateTime &to, QWidget *) {
            calls << QStringLiteral("time round %1").arg(DateTimeUtils::toDate(from).toString(Qt::ISODate));
            if (chosen.first == 0)
                return false;
            from = chosen.first;
            to = DateTimeUtils::endOfDay(chosen.second);
            return true;
        };
        dialogs.saveFile = [this](QWidget *, const QString &filter, const QString &extension) {
            calls << filter;
            return dir.filePath(QStringLiteral("报告") + extension);
        };
    }

    void TearDown() override
    {
        // The clock is global state and would stay in 2024 for later tests of the process.
        Clock::reset();
        ContactsFixture::TearDown();
    }

    // InitConnectList fills the entry first, so the fields set after it win. A failed ASSERT_TRUE
    // leaves only this helper.
    void addEntry(const QString &linkmanId, TDateTime when, const QString &content)
    {
        TConnectList entry;
        dm.InitConnectList(linkmanId, entry);
        entry.ConnectDT = when;
        entry.ConnectType = QStringLiteral("回访");
        entry.Content = content;
        QString error;
        ASSERT_TRUE(dm.SaveConnectList(entry, error)) << error.toStdString();
    }

    static QStringList contents(TFmConnectListExport &report)
    {
        GridModel *model = report.cgrdConnectList()->model();
        QStringList list;
        for (int row = 0; row < model->recordCount(); ++row)
            list << model->value(row, QStringLiteral("ColConnectContent")).toString();
        // Sorted, so tests compare which entries are shown and not their row order; expected lists
        // must be sorted too.
        list.sort();
        return list;
    }

    static TDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
    {
        // A date is a whole day number and a time a fraction of a day, so 12:00 adds 0.5.
        return DateTimeUtils::encodeDate(year, month, day) + DateTimeUtils::encodeTime(hour, minute);
    }

    LinkmanViewDialogs dialogs;
    QStringList calls;
    std::pair<TDateTime, TDateTime> chosen{0, 0};
    QTemporaryDir dir;
};

TEST_F(ConnectListReportTest, PeriodsPickTheirEntriesAndKeepTheirButtonDown)
{
    const QString zhang = addLinkman(QStringLiteral("张三"));
    const QString li = addLinkman(QStringLiteral("李四"));
    // With Wednesday 15 May as today, the week runs from Monday 13 to Sunday 19 May. The entries
    // sit on its edges: 19 May 23:59 is inside, 20 May 00:00 is next week and 12 May the week
    // before.
    addEntry(zhang, at(2024, 5, 13), QStringLiteral("本周一"));
    addEntry(zhang, at(2024, 5, 19, 23, 59), QStringLiteral("本周日深夜"));
    addEntry(zhang, at(2024, 5, 20), QStringLiteral("下周一"));
    addEntry(li, at(2024, 5, 12, 12), QStringLiteral("上周日"));
    addEntry(li, at(2024, 4, 30), QStringLiteral("四月"));
    addEntry(li, at(2024, 11, 2), QStringLiteral("十一月"));
    addEntry(li, at(2023, 12, 31), QStringLiteral("去年"));
    QString error;
    // The contact is recycled, yet its four entries are still expected in the lists below.
    ASSERT_TRUE(dm.RecycleLinkman(li, error));

    TFmConnectListExport report(dm, dialogs);
    report.InitReport();
    EXPECT_EQ(report.period(), TFmConnectListExport::Week);
    EXPECT_TRUE(report.periodButton(TFmConnectListExport::Week)->isChecked());
    EXPECT_EQ(contents(report), (QStringList{"本周一", "本周日深夜"}));

    using P = TFmConnectListExport::Period;
    // Quarters belong to the current year: the fourth has 2 November 2024 but not 31 December
    // 2023, which only All shows. The second adds 30 April to the four entries of May.
    const std::pair<P, QStringList> periods[] = {
        {P::Today, {}},
        {P::PriorWeek, {"上周日"}},
        {P::Month, {"上周日", "下周一", "本周一", "本周日深夜"}},
        {P::PriorMonth, {"四月"}},
        {P::SecondQuarter, {"上周日", "下周一", "四月", "本周一", "本周日深夜"}},
        {P::FourthlyQuarter, {"十一月"}},
        {P::FirstQuarter, {}},
        {P::Year, {"上周日", "下周一", "十一月", "四月", "本周一", "本周日深夜"}},
        {P::All, {"上周日", "下周一", "十一月", "去年", "四月", "本周一", "本周日深夜"}},
    };
    for (const auto &[period, expected] : periods) {
        report.periodButton(period)->trigger();
        EXPECT_EQ(report.period(), period);
        EXPECT_TRUE(report.periodButton(period)->isChecked()) << int(period);
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(contents(report), sorted) << int(period);
    }

    // The chosen period: cancel keeps the rows and the button, OK loads.
    report.periodButton(P::TimeSpe)->trigger();
    // chosen is still {0, 0}, so this was a Cancel; the dialog was offered today as the start.
    EXPECT_EQ(calls, QStringList(QStringLiteral("time round 2024-05-15")));
    EXPECT_EQ(report.period(), P::All);
    EXPECT_TRUE(report.periodButton(P::All)->isChecked());
    EXPECT_FALSE(report.periodButton(P::TimeSpe)->isChecked());
    EXPECT_EQ(contents(report).size(), 7);
    // Both end days count: the entry at midnight on 30 April and the one at 12:00 on 12 May.
    chosen = {at(2024, 4, 30), at(2024, 5, 12)};
    report.periodButton(P::TimeSpe)->trigger();
    EXPECT_TRUE(report.periodButton(P::TimeSpe)->isChecked());
    EXPECT_EQ(contents(report), (QStringList{"上周日", "四月"}));
}

TEST_F(ConnectListReportTest, ColumnsFollowTheContactsViewWithTheEntryBeforeTheNextContact)
{
    const QString zhang = addLinkman(QStringLiteral("张三"), {}, 2, QStringLiteral("老张"));
    addEntry(zhang, at(2024, 5, 14, 9, 30), QStringLiteral("谈合同"));
    TFmConnectListExport report(dm, dialogs);
    report.InitReport();
    GridModel *model = report.cgrdConnectList()->model();
    const QList<GridColumn> columns = model->columns();
    QStringList lastFive;
    for (int i = columns.size() - 5; i < columns.size(); ++i)
        lastFive << columns[i].name;
    EXPECT_EQ(lastFive, (QStringList{"ColConnectDT", "ColConnectType", "ColImportLevel", "ColConnectContent",
                                     "ColNextConnectDT"}));
    QStringList visible;
    for (const GridColumn &column : columns) {
        if (column.visible)
            visible << column.name;
    }
    EXPECT_EQ(visible, (QStringList{"ColDisplayName", "ColCompanyName", "ColDepartName", "ColStar", "ColHeadShip",
                                    "ColPersonEmail", "ColMobilePhone", "ColBusinessPhone", "ColConnectDT",
                                    "ColConnectType", "ColImportLevel", "ColConnectContent", "ColNextConnectDT"}));
    ASSERT_EQ(model->recordCount(), 1);
    EXPECT_EQ(model->value(0, QStringLiteral("ColDisplayName")).toString(), QStringLiteral("老张"));
    // ColSex is not among the visible columns above, but the model still gives its value.
    EXPECT_EQ(model->value(0, QStringLiteral("ColSex")).toString(), QStringLiteral("女"));
    EXPECT_DOUBLE_EQ(model->value(0, QStringLiteral("ColConnectDT")).toDouble(), at(2024, 5, 14, 9, 30));
    EXPECT_EQ(model->value(0, QStringLiteral("ColConnectType")).toString(), QStringLiteral("回访"));
    EXPECT_FALSE(model->value(0, QStringLiteral("ColNextConnectDT")).isValid());

    // A hidden column and a new order come back with the next report.
    const int company = model->columnIndex(QStringLiteral("ColCompanyName"));
    model->setColumnVisible(company, false);
    model->setColumnWidth(model->columnIndex(QStringLiteral("ColConnectContent")), 321);
    report.SaveLayout();
    // A separate report object, so the changed column can only come from the stored layout, not
    // from the first model.
    TFmConnectListExport again(dm, dialogs);
    again.InitReport();
    GridModel *reopened = again.cgrdConnectList()->model();
    EXPECT_FALSE(reopened->column(reopened->columnIndex(QStringLiteral("ColCompanyName"))).visible);
    EXPECT_EQ(reopened->column(reopened->columnIndex(QStringLiteral("ColConnectContent"))).width, 321);
}

TEST_F(ConnectListReportTest, ExportsWriteTheirFormats)
{
    addEntry(addLinkman(QStringLiteral("张三")), at(2024, 5, 14), QStringLiteral("谈合同"));
    TFmConnectListExport report(dm, dialogs);
    report.InitReport();
    const std::pair<bool (TFmConnectListExport::*)(), const char *> exports[] = {
        {&TFmConnectListExport::ExportExcel, "报告.xlsx"},
        {&TFmConnectListExport::ExportHtml, "报告.html"},
        {&TFmConnectListExport::ExportText, "报告.txt"},
    };
    for (const auto &[write, file] : exports) {
        EXPECT_TRUE((report.*write)()) << file;
        EXPECT_GT(QFileInfo(dir.filePath(QString::fromUtf8(file))).size(), 0) << file;
    }
    EXPECT_EQ(calls, (QStringList{"Excel文件(*.xlsx)", "HTML文件(*.html)", "Text文件(*.txt)"}));
    QFile text(dir.filePath(QStringLiteral("报告.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("谈合同")));
    // Each export says where its file went.
    QStringList told;
    for (const auto &[write, file] : exports)
        told << QStringLiteral("文件已导出到：\n") + dir.filePath(QString::fromUtf8(file));
    // The whole list is compared, so a missing, extra or reordered message fails.
    EXPECT_EQ(boxes.texts(), told);
}

} // namespace
