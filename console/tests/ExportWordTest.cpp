/*
 * Checks the Word reports at two levels. The writers are called directly with a stub data source,
 * and the .docx they produce is dumped to JSON so that headings, tables, spans, colours and
 * progress can be compared. The entry procedures are run as the views call them, with scripted
 * prompts and messages recording dialogs, opened files and texts; the Excel grid export is held to
 * the same rules there. The fixture gives each test its own folder, installs the stub as the
 * application-wide data interface and restores the shared open-when-done setting afterwards.
 */
#include "DataInterfaceStub.h"
#include "DocxDump.h"
#include "ExportWord.h"
#include "LumaroApplication.h"
#include "ScriptedExportPrompts.h"
#include "ScriptedMessageService.h"
#include "TFmExportWord.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A note with a bold word and a red word, as the rich editor stores it.
const QByteArray kNoteRtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;}"
                            "\\pard \\b \\u37325?\\u35201?\\b0 \\u20869?\\u23481? \\cf1 \\u32418?\\u23383?\\cf0\\par}";

// Items by id. Each read hands out a new temporary rich-text file, as the
// data library does; the export owns and removes it.
class ItemData : public DataInterfaceStub
{
public:
    QHash<QString, TAwait> awaits;
    QHash<QString, TTask> tasks;
    QHash<QString, TCalendar> calendars;
    // Paths of the note files handed out so far. Its size numbers the next file, and a test uses
    // the list to check that the export has removed them.
    QStringList notesHandedOut;
    QString folder;

    // The path is listed after it is built, so the first file is note0.rtf and no name comes twice
    // in one folder.
    QString note()
    {
        const QString path = folder + QStringLiteral("/note%1.rtf").arg(notesHandedOut.size());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(kNoteRtf);
        notesHandedOut << path;
        return path;
    }
    // Shared by the three getters. An unknown id yields a default item from QHash::value and no
    // note file, so a report can be tested with an id that has no item.
    template<typename Item>
    void read(const QHash<QString, Item> &items, Item &item, const QString &id)
    {
        item = items.value(id);
        if (items.contains(id))
            item.FormatContent = note();
    }
    void GetAwait(TAwait &await, const QString &id) override { read(awaits, await, id); }
    void GetTask(TTask &task, const QString &id) override { read(tasks, task, id); }
    void GetCalendar(TCalendar &calendar, const QString &id) override
    {
        // This one id makes the read fail, which shows how an exception thrown during an export
        // reaches the user.
        if (id == QStringLiteral("坏"))
            throw DatabaseError(QStringLiteral("数据库已损坏"));
        read(calendars, calendar, id);
    }
};

class ExportWordTest : public ::testing::Test
{
protected:
    // The folder has to be set before an item is read, because the note paths are built from it.
    // Opening is switched on so that the tests can see which document would be shown.
    void SetUp() override
    {
        data.folder = dir.path();
        LumaroApplication::setDataInterface(&data);
        openBefore = ExportTarget::openWhenDone();
        ExportTarget::setOpenWhenDone(true);
    }
    // The stub is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override
    {
        LumaroApplication::setDataInterface(nullptr);
        ExportTarget::setOpenWhenDone(openBefore);
    }

    // An empty dump means the document could not be read. That is recorded as a failure with the
    // reader's error, and the test goes on with the empty object.
    QJsonObject read(const QString &path)
    {
        QString error;
        const QJsonObject dump = DocxDump::read(path, error);
        EXPECT_FALSE(dump.isEmpty()) << error.toStdString();
        return dump;
    }
    // Headings and tables of the body, as "H:text" and "T:rows".
    static QStringList outline(const QJsonObject &dump)
    {
        // Blocks stay in document order, so a table can be matched to the heading before it.
        // Anything that is neither a table nor a first-level heading is left out.
        QStringList out;
        for (const QJsonValue &block : dump[QLatin1String("body")].toArray()) {
            const QJsonObject b = block.toObject();
            if (b[QLatin1String("type")] == QLatin1String("table"))
                out << QStringLiteral("T:%1").arg(b[QLatin1String("rows")].toArray().size());
            else if (b[QLatin1String("style")] == QLatin1String("Heading1"))
                out << QStringLiteral("H:") + b[QLatin1String("text")].toString();
        }
        return out;
    }
    // The column counts the cells present in the row, not the columns of the table. A value that
    // spans three columns is still cell 1 after its label.
    static QJsonObject cell(const QJsonObject &table, int row, int column)
    {
        return table[QLatin1String("rows")].toArray().at(row).toArray().at(column).toObject();
    }

    // Deleted with everything in it when the fixture goes.
    QTemporaryDir dir;
    ItemData data;
    bool openBefore = false;
};

// The contacts end with a line break to show that no blank line follows the last name. Degree 0 is
// a real value, shown as 重要且紧急, and the end date has no clock time, so it is printed as 2026-3-6.
TAwait await(const QString &title)
{
    TAwait a;
    a.Title = title;
    a.BeginDT = DateTimeUtils::encodeDateTime(2026, 3, 5, 9, 30);
    a.EndDT = DateTimeUtils::encodeDate(2026, 3, 6);
    a.Environment = QStringLiteral("办公室");
    a.Energy = QStringLiteral("高");
    a.DegreeLevel = 0;
    a.LabelTag = QStringLiteral("季度");
    a.ProjectName = QStringLiteral("年度计划");
    a.LinkmanName = QStringLiteral("张三\r\n李四\r\n");
    return a;
}

} // namespace

TEST_F(ExportWordTest, ThreeToDoItemsGiveOneHeadingAndThreeTablesWithNotes)
{
    ExportItemLists lists;
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("A%1").arg(i);
        // The angle brackets need escaping in the document's XML and must come back unchanged.
        data.awaits.insert(id, await(QStringLiteral("待办<%1>").arg(i)));
        lists.AwaitIDs << id;
    }
    QList<int> progress;
    QString error;
    const QString path = dir.filePath(QStringLiteral("待办.docx"));
    ASSERT_TRUE(WriteItemReport(data, WordReport::Awaits, lists, path,
                                [&](int step, int total) { progress << step * 100 / total; }, error))
        << error.toStdString();
    // One report per item, with the thirds rounded up: 33.3 gives 34 and 66.7 gives 67. Plain
    // steps of 1 and 2 out of 3 would give 33 and 66 in the integer division of the callback.
    EXPECT_EQ(progress, (QList<int>{34, 67, 100}));
    for (const QString &note : data.notesHandedOut)
        EXPECT_FALSE(QFile::exists(note)) << note.toStdString();

    const QJsonObject dump = read(path);
    EXPECT_EQ(outline(dump), (QStringList{QStringLiteral("H:待办事项"), QStringLiteral("T:7"), QStringLiteral("T:7"),
                                          QStringLiteral("T:7")}));
    EXPECT_EQ(dump[QLatin1String("header")].toString(), QStringLiteral("Lumaro时间管理"));
    EXPECT_FALSE(dump[QLatin1String("footer")].toString().isEmpty());
    EXPECT_TRUE(dump[QLatin1String("footerPage")].toBool());

    // The second table is inspected, so a mix-up between the items would show in the title.
    const QJsonObject table = DocxDump::blocks(dump, QStringLiteral("table")).at(1).toObject();
    // A row has two cells for one label and value, four for two such pairs, and one for the note.
    // The contacts are expected with plain line feeds and without the trailing break.
    const QList<QStringList> expected = {
        {QStringLiteral("主题"), QStringLiteral("待办<2>")},
        {QStringLiteral("开始时间"), QStringLiteral("2026-3-5 9:30:00"), QStringLiteral("完成时间"),
         QStringLiteral("2026-3-6")},
        {QStringLiteral("环境"), QStringLiteral("办公室"), QStringLiteral("精力"), QStringLiteral("高")},
        {QStringLiteral("轻重缓急"), QStringLiteral("重要且紧急"), QStringLiteral("标签"), QStringLiteral("季度")},
        {QStringLiteral("项目"), QStringLiteral("年度计划")},
        {QStringLiteral("联系人"), QStringLiteral("张三\n李四")},
        {QStringLiteral("重要内容 红字")},
    };
    EXPECT_EQ(DocxDump::cellTexts(table), expected);
    // The table is four columns wide: a value alone in its row spans the three beside its label,
    // and the note spans all four.
    EXPECT_EQ(cell(table, 0, 1)[QLatin1String("span")].toInt(), 3);
    EXPECT_EQ(cell(table, 6, 0)[QLatin1String("span")].toInt(), 4);
    // Labels are filled and values are not. In the row of the two times, cell 2 is the label of
    // the second time and cell 3 its value.
    EXPECT_EQ(cell(table, 1, 2)[QLatin1String("fill")].toString(), QLatin1String("D2E3FA"));
    EXPECT_EQ(cell(table, 1, 3)[QLatin1String("fill")].toString(), QString());

    const QJsonArray runs = cell(table, 6, 0)[QLatin1String("blocks")].toArray().at(0)[QLatin1String("runs")].toArray();
    // Both flags start as false, so the test fails when a word is missing as well as when it has
    // lost its format.
    bool boldSeen = false;
    bool redSeen = false;
    // A run may hold more than the word looked for, so the text is searched, not compared as a
    // whole.
    for (const QJsonValue &run : runs) {
        const QString text = run[QLatin1String("text")].toString();
        if (text.contains(QStringLiteral("重要")))
            boldSeen = run[QLatin1String("bold")].toBool();
        if (text.contains(QStringLiteral("红字")))
            redSeen = run[QLatin1String("color")].toString() == QLatin1String("FF0000");
    }
    EXPECT_TRUE(boldSeen);
    EXPECT_TRUE(redSeen);
}

TEST_F(ExportWordTest, CombinedReportKeepsEveryHeadingAndTaskFields)
{
    // The task has no start or end time, so those cells are expected to be empty.
    TTask task;
    task.Title = QStringLiteral("写报告");
    task.CompletePercent = 40;
    task.Status = 1;
    task.IntendDT = DateTimeUtils::encodeDateTime(2026, 4, 1, 18, 0);
    data.tasks.insert(QStringLiteral("T1"), task);
    TCalendar calendar;
    calendar.Title = QStringLiteral("开会");
    data.calendars.insert(QStringLiteral("C1"), calendar);
    data.awaits.insert(QStringLiteral("A1"), await(QStringLiteral("买票")));

    // The list for 委托任务 stays empty, yet its heading must still appear, directly followed by the
    // next heading.
    ExportItemLists lists;
    lists.AwaitIDs = {QStringLiteral("A1")};
    // The stub does not know the second id and returns a default task without a note.
    lists.WorkTaskIDs = {QStringLiteral("T1"), QStringLiteral("无此任务")};
    lists.CalendarIDs = {QStringLiteral("C1")};
    QList<int> progress;
    QString error;
    const QString path = dir.filePath(QStringLiteral("全部.docx"));
    ASSERT_TRUE(WriteItemReport(data, WordReport::ItemLists, lists, path,
                                [&](int step, int total) { progress << step * 100 / total; }, error));
    // Four ids in three lists, so each adds 25 percent; the unknown one counts as well.
    EXPECT_EQ(progress, (QList<int>{25, 50, 75, 100}));

    const QJsonObject dump = read(path);
    EXPECT_EQ(outline(dump), (QStringList{QStringLiteral("H:待办事项"), QStringLiteral("T:7"), QStringLiteral("H:委托任务"),
                                          QStringLiteral("H:工作任务"), QStringLiteral("T:8"), QStringLiteral("T:8"),
                                          QStringLiteral("H:日程"), QStringLiteral("T:8")}));
    // In document order, table 0 is the to-do item, 1 the known task, 2 the unknown task and 3 the
    // calendar item.
    const QJsonArray tables = DocxDump::blocks(dump, QStringLiteral("table"));
    const QList<QStringList> taskRows = DocxDump::cellTexts(tables.at(1).toObject());
    // A time that was never set gives an empty cell, not a zero date.
    EXPECT_EQ(taskRows[1], (QStringList{QStringLiteral("开始时间"), QString(), QStringLiteral("完成时间"), QString()}));
    EXPECT_EQ(taskRows[2], (QStringList{QStringLiteral("状态"), QStringLiteral("进行中"), QStringLiteral("完成率"),
                                        QStringLiteral("40%")}));
    EXPECT_EQ(taskRows[5], (QStringList{QStringLiteral("项目"), QString(), QStringLiteral("预计完成时间"),
                                        QStringLiteral("2026-4-1 18:00:00")}));
    // An id without an item still gets its table, with empty fields.
    const QList<QStringList> missing = DocxDump::cellTexts(tables.at(2).toObject());
    EXPECT_EQ(missing[0], (QStringList{QStringLiteral("主题"), QString()}));
    // The eighth row holds the note, so without a note file there is still one cell, with no text.
    EXPECT_EQ(missing[7], QStringList{QString()});
}

TEST_F(ExportWordTest, GridGivesGroupAndDetailRowsOnALandscapePage)
{
    TExportJovVisual visual;
    visual.Captions = {QStringLiteral("轻重缓急"), QStringLiteral("标题"), QStringLiteral("项目"),
                       QStringLiteral("开始时间"), QStringLiteral("标签")};
    // Counts from one: 2 means the second caption, which is checked below as widths.at(1).
    visual.WideColumn = 2;
    // The five texts match the five captions, while the detail goes into a row of its own below
    // them. The ampersand has to survive the XML as the angle brackets do in the to-do titles.
    auto row = [](const QString &title, const QString &detail) {
        return TExportJov{{QStringLiteral("重要且紧急"), title, QStringLiteral("项目甲"), QString(), QStringLiteral("A&B")},
                          detail};
    };
    visual.Groups = {
        {QStringLiteral("项目: 项目甲 (记录:2)"), {row(QStringLiteral("一"), QStringLiteral("张三")), row(QStringLiteral("二"), QString())}},
        {QStringLiteral("项目: 项目乙 (记录:1)"), {row(QStringLiteral("三"), QStringLiteral("王五\r\n赵六\r\n"))}},
    };
    QList<QPair<int, int>> progress;
    QString error;
    const QString path = dir.filePath(QStringLiteral("所见.docx"));
    ASSERT_TRUE(WriteGridReport(visual, path, [&](int step, int total) { progress << qMakePair(step, total); }, error));
    // The total is the number of table rows: one for the captions, two for the groups, and two for
    // each of the three items, so 1 + 2 + 6 = 9.
    EXPECT_EQ(progress.first(), qMakePair(1, 9));
    EXPECT_EQ(progress.last(), qMakePair(9, 9));

    const QJsonObject dump = read(path);
    EXPECT_EQ(dump[QLatin1String("orientation")].toString(), QLatin1String("landscape"));
    const QJsonObject table = DocxDump::blocks(dump, QStringLiteral("table")).at(0).toObject();
    const QList<QStringList> rows = DocxDump::cellTexts(table);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], visual.Captions);
    // Expected texts of rows 1 to 8. An empty list marks an item row with five cells; a list with
    // one empty text is the detail row of an item without detail, which is still written.
    const QStringList expectedOneCell[] = {
        {QStringLiteral("项目: 项目甲 (记录:2)")}, {}, {QStringLiteral("张三")}, {}, {QString()},
        {QStringLiteral("项目: 项目乙 (记录:1)")}, {}, {QStringLiteral("王五\n赵六")}};
    for (int r = 1; r < 9; ++r) {
        if (expectedOneCell[r - 1].isEmpty()) {
            EXPECT_EQ(rows[r].size(), 5) << r;
            continue;
        }
        // Group and detail rows are a single cell across all five columns.
        EXPECT_EQ(rows[r], expectedOneCell[r - 1]) << r;
        EXPECT_EQ(cell(table, r, 0)[QLatin1String("span")].toInt(), 5) << r;
    }
    // Row 4 is the second item, after captions, group, first item and its detail. The missing
    // start time keeps its cell, so the later texts stay under their captions.
    EXPECT_EQ(rows[4], (QStringList{QStringLiteral("重要且紧急"), QStringLiteral("二"), QStringLiteral("项目甲"), QString(),
                                    QStringLiteral("A&B")}));
    EXPECT_TRUE(cell(table, 1, 0)[QLatin1String("blocks")].toArray().at(0)[QLatin1String("runs")].toArray().at(0)
                    [QLatin1String("bold")].toBool());
    EXPECT_EQ(cell(table, 0, 3)[QLatin1String("fill")].toString(), QLatin1String("D2E3FA"));
    const QJsonArray widths = table[QLatin1String("widths")].toArray();
    // The wide column gets 5000. The others are narrower and share one width, compared here
    // through the first and the last.
    EXPECT_EQ(widths.at(1).toInt(), 5000);
    EXPECT_LT(widths.at(0).toInt(), 5000);
    EXPECT_EQ(widths.at(0).toInt(), widths.at(4).toInt());
}

TEST(IdList, OneIdPerLine)
{
    // Both kinds of line ending separate ids, and blank lines are dropped, so a double or trailing
    // break does not yield an empty id.
    EXPECT_EQ(IdList(QStringLiteral("a\r\nb\r\n\r\nc\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                                      QStringLiteral("c")}));
    EXPECT_TRUE(IdList(QString()).isEmpty());
}

TEST_F(ExportWordTest, WindowStartsTheWorkOnceShownAndClosesWhenDone)
{
    TFmExportWord form;
    bool visibleDuringWork = false;
    int shownPosition = -1;
    // The work runs while exec is active, so visibility is read right after reject to show that
    // the window ignores it until the work has ended.
    form.setWork([&](const ExportProgress &progress, QString &) {
        form.reject(); // Escape while the work runs
        visibleDuringWork = form.isVisible();
        // Two of three is 66.7 percent, which the bar shows rounded as 67; integer division would
        // give 66.
        progress(2, 3);
        shownPosition = form.pbExport->value();
        return true;
    });
    // Setting the work does not start the timer. The test starts it itself, and it fires once exec
    // runs the event loop.
    EXPECT_FALSE(form.tmrExport->isActive());
    EXPECT_EQ(form.tmrExport->interval(), 100);
    form.tmrExport->start();
    // Nothing in the test closes the window after the work, so exec returns only because the
    // window closes itself.
    form.exec();
    EXPECT_TRUE(visibleDuringWork);
    EXPECT_EQ(shownPosition, 67);
    EXPECT_FALSE(form.isVisible());
}

// Entry procedures as the views call them: the message for nothing to
// export, the failure text naming the file, the document shown.
TEST_F(ExportWordTest, EntryProceduresReportEmptyListsAndWriteFailures)
{
    data.awaits.insert(QStringLiteral("A1"), await(QStringLiteral("买票")));
    ScriptedMessageService messages;
    ScriptedExportPrompts prompts;

    prompts.names = {dir.filePath(QStringLiteral("空")), dir.filePath(QStringLiteral("空表"))};
    // A list with nothing but a line break holds no id, so all four lists count as empty.
    ExportItemListsToWord(QString(), QStringLiteral("\r\n"), QString(), QString(), nullptr, &prompts);
    // Captions alone are not enough; without a group there is nothing to export.
    ExportGridToWord(TExportJovVisual{{QStringLiteral("标题")}, 1, {}}, nullptr, &prompts);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("没有可以导出的信息"), QStringLiteral("没有可以导出的信息")}));
    EXPECT_EQ(prompts.dialogs, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.docx")}).isEmpty());
    messages.clear();

    // The folder does not exist, so the failure comes at writing. The message must name the path
    // with .docx, although .doc was typed.
    prompts.names = {dir.filePath(QStringLiteral("没有/报告.doc"))};
    ExportAwaitsToWord(QStringLiteral("A1\r\n"), nullptr, &prompts);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().at(0).startsWith(QStringLiteral("导出到Office失败，下列信息供参考:")));
    EXPECT_TRUE(messages.texts().at(0).contains(dir.filePath(QStringLiteral("没有/报告.docx"))));
    EXPECT_TRUE(prompts.opened.isEmpty());
    messages.clear();

    prompts.names = {dir.filePath(QStringLiteral("报告.doc"))};
    ExportAwaitsToWord(QStringLiteral("A1\r\n"), nullptr, &prompts);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(prompts.opened, QStringList{dir.filePath(QStringLiteral("报告.docx"))});
    // value(0) gives an empty path if nothing was opened, so the test then fails in the reader and
    // does not stop on a bad index.
    EXPECT_EQ(outline(read(prompts.opened.value(0))), (QStringList{QStringLiteral("H:待办事项"), QStringLiteral("T:7")}));

    messages.clear();
    // The same prompts object is used again, and the check after the failing read expects this
    // list to be empty.
    prompts.opened.clear();

    // A failing read ends the export with its message; the window still closes.
    prompts.names = {dir.filePath(QStringLiteral("日程"))};
    // The stub throws for this id, and the text of its exception has to follow the usual opening
    // of a failure message.
    ExportCalendarsToWord(QStringLiteral("坏"), nullptr, &prompts);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("导出到Office失败，下列信息供参考:数据库已损坏")});
    EXPECT_TRUE(prompts.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("日程.docx"))));
    // Hidden files are listed too, so a temporary file with .~ in its name would be found if the
    // failed export left one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".~")).isEmpty());
}

// Every entry, Word or Excel, goes through one file step and one progress
// window: nothing to export is said before any dialog, the ending is added
// before the replace question, a refusal brings the dialog back, a write
// error names the file and leaves the old one as it was.
TEST_F(ExportWordTest, EveryEntryChoosesItsFileAndWritesBehindTheWindow)
{
    data.awaits.insert(QStringLiteral("A1"), await(QStringLiteral("买票")));
    data.calendars.insert(QStringLiteral("C1"), TCalendar());
    TExportJovVisual grid;
    grid.Captions = {QStringLiteral("标题"), QStringLiteral("项目")};
    grid.WideColumn = 1;
    grid.Groups = {{QStringLiteral("今天"), {{{QStringLiteral("写周报"), QStringLiteral("年度计划")}, QStringLiteral("张三")}}}};
    // Has captions but no groups, and serves as the empty input for both grid exports.
    const TExportJovVisual noRows{grid.Captions, 1, {}};

    using Entry = std::function<void(bool empty, ExportPrompts *prompts)>;
    const struct
    {
        const char *name;
        // Added to the typed names when the test works out which path to expect.
        const char *ending;
        Entry run;
    } entries[] = {
        {"to-do items", ".docx",
         [](bool empty, ExportPrompts *p) { ExportAwaitsToWord(empty ? QString() : QStringLiteral("A1"), nullptr, p); }},
        {"calendar items", ".docx",
         [](bool empty, ExportPrompts *p) { ExportCalendarsToWord(empty ? QString() : QStringLiteral("C1"), nullptr, p); }},
        {"four lists", ".docx",
         [](bool empty, ExportPrompts *p) {
             ExportItemListsToWord(empty ? QString() : QStringLiteral("A1"), QString(), QString(), QString(), nullptr, p);
         }},
        {"grid to Word", ".docx",
         [&](bool empty, ExportPrompts *p) { ExportGridToWord(empty ? noRows : grid, nullptr, p); }},
        {"grid to Excel", ".xlsx",
         [&](bool empty, ExportPrompts *p) { ExportGridToExcel(empty ? noRows : grid, nullptr, p); }},
    };
    // Each of the five cases runs against each of the five entries, which makes 25 runs, in a
    // folder that already holds 旧. In the refusal case, typing 旧 raises the replace question, the
    // answer false brings up a second dialog, and 新 is written beside the old file.
    const struct
    {
        const char *name;
        bool empty;
        QStringList names;    // typed in the dialog, without ending
        QList<bool> answers;  // to the replace question
        int dialogs;
        QStringList asked;    // replace questions, with ending
        QString written;      // the file written and shown, with ending
        // The write fails after a file was chosen, so a message is expected but no document is
        // shown.
        bool failed;
    } cases[] = {
        {"nothing to export", true, {"旧"}, {}, 0, {}, {}, false},
        {"ending added before the question", false, {"旧"}, {true}, 1, {"旧"}, "旧", false},
        {"refusal asks again", false, {"旧", "新"}, {false}, 2, {"旧"}, "新", false},
        {"cancelled", false, {}, {}, 1, {}, {}, false},
        {"write error names the file", false, {"没有/报告"}, {}, 1, {}, {}, true},
    };
    ScriptedMessageService messages;
    for (const auto &entry : entries) {
        for (const auto &row : cases) {
            SCOPED_TRACE(std::string(entry.name) + ", " + row.name);
            // A new folder for each run, so files from one run cannot affect the next.
            QTemporaryDir folder;
            const auto path = [&](const QString &name) { return folder.filePath(name + QLatin1String(entry.ending)); };
            QFile old(path(QStringLiteral("旧")));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // Plain text, which no export would write, so an untouched file can be told from a
            // replaced one.
            old.write("old");
            old.close();

            messages.clear();
            ScriptedExportPrompts prompts;
            for (const QString &name : row.names)
                prompts.names << folder.filePath(name);
            // These answers are used up by replace questions alone; the cases without such a
            // question leave the list empty.
            prompts.replaceAnswers = row.answers;
            entry.run(row.empty, &prompts);

            EXPECT_EQ(prompts.dialogs, row.dialogs);
            QStringList asked;
            for (const QString &name : row.asked)
                asked << path(name);
            // The question has to name the file with its ending, because only that path tells
            // whether a file is already there.
            EXPECT_EQ(prompts.replaceAsked, asked);
            EXPECT_EQ(prompts.opened, row.written.isEmpty() ? QStringList() : QStringList{path(row.written)});
            // The user is told the full path only when a file was written; after a cancel or a
            // failure nothing is told this way.
            EXPECT_EQ(prompts.told, row.written.isEmpty()
                                        ? QStringList()
                                        : QStringList{QStringLiteral("文件已导出到：\n") + path(row.written)});
            if (!row.written.isEmpty()) {
                QFile written(path(row.written));
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                // Both .docx and .xlsx are zip archives, which begin with the letters PK.
                EXPECT_EQ(written.read(2), QByteArray("PK"));
            }
            // Unless the case agreed to replace it, the old file must keep its content, also after
            // a refusal, a cancel or a failed write.
            if (row.written != QStringLiteral("旧")) {
                QFile kept(path(QStringLiteral("旧")));
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), QByteArray("old"));
            }
            if (row.empty) {
                EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有可以导出的信息")});
            } else if (row.failed) {
                ASSERT_EQ(messages.texts().size(), 1);
                EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("导出到Office失败，下列信息供参考:")));
                EXPECT_TRUE(messages.texts()[0].contains(QDir::toNativeSeparators(path(QStringLiteral("没有/报告")))))
                    << messages.texts()[0].toStdString();
            } else {
                EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            }
            // Hidden files count too, so a leftover temporary file would show. Writing 新 makes two
            // files with the old one; in the other cases 旧 is the only file.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), row.written == QStringLiteral("新") ? 2 : 1);
        }
    }
}
