/*
 * Checks the reminder list view against a real database in a test account folder. A test stores
 * reminders through the shared data module, shows one kind, and then compares grid cells, record
 * counts, message texts and stored records. The grid is filled when a kind becomes the current
 * one, so reminders are stored before the switch to their kind. Dialogs are modal and block the
 * caller, so the step that answers one is queued before the call that opens it. The fixture's data
 * module is one instance for the whole process, which is why the database is closed and reopened
 * around each test.
 */
#include "DataGrid.h"
#include "LumaroApplication.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "RecordingViewHost.h"
#include "RemindClickHandlers.h"
#include "RemindSchedulePanel.h"
#include "RemindTestAccount.h"
#include "ScriptedMessageService.h"
#include "TDM.h"
#include "TFmKindRemind.h"
#include "TFmRemind.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Indexed by the RemindType value, so the order has to match those constants. The text goes into
// grid column names and, in failStatement, into table names.
const char *const kNames[] = {"", "Time", "Day", "Week", "Month", "Year"};

// Builds a grid column name: kind kWeek with field "Sat" gives "ColWeekRemindSat".
QString col(quint8 kind, const char *field)
{
    return QStringLiteral("Col%1Remind%2").arg(QLatin1String(kNames[kind]), QLatin1String(field));
}

// One reminder of each kind, plain or belonging to a calendar item.
struct Sample
{
    QString title;
    // kNone makes a plain reminder; for another value store() also writes the id of an item to
    // link to.
    qint8 jovType;
    bool music;
    bool email;
};

class RemindListTest : public ::testing::Test
{
protected:
    // The view already exists here, because members are built before SetUp runs; it must not need
    // an open database until a kind is shown. A failed ASSERT here makes gtest skip the test body,
    // while TearDown still runs.
    void SetUp() override
    {
        // The data module outlives each fixture, so a database left open by earlier code is closed
        // before another folder is opened.
        dm.CloseDatabase();
        ASSERT_TRUE(dm.OpenDataFolder(createRemindAccount(QStringLiteral("list"))));
        LumaroApplication::setDataInterface(&dm);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the database closes. The view is still alive at
        // this point and is destroyed later, with the fixture.
        LumaroApplication::setDataInterface(nullptr);
        dm.CloseDatabase();
    }

    // Stores a reminder of kind; its id. begin, end: the periodic kinds' BeginDT and EndDT.
    QString store(quint8 kind, const Sample &s, double begin = 0, double end = 0)
    {
        QString error;
        QString id;
        // A generic lambda, since the five record types are filled through equal field names. It
        // has to run after the Init call, because it picks up the RemindID found in the record,
        // and before the save. A linked reminder titled 项 gets the item id {ITEM-项}, which the
        // test of linked reminders expects back.
        const auto common = [&](auto &r) {
            r.Title = s.title;
            r.Content = QStringLiteral("内容");
            r.IsMusic = s.music;
            r.IsEmail = s.email;
            r.JovType = s.jovType;
            r.JovID = s.jovType == JovType::kNone ? QString() : QStringLiteral("{ITEM-%1}").arg(s.title);
            id = r.RemindID;
        };
        switch (kind) {
        // A one-time reminder has no period, so begin and end are ignored for this kind.
        case RemindType::kTime: {
            TTimeRemind r; dm.InitTimeRemind(r); common(r);
            r.StartDate = 46000.5; r.IsCnDate = true;
            EXPECT_TRUE(dm.SaveTimeRemind(r, error)) << qPrintable(error);
            break;
        }
        // Hour 8 and minute 5 are listed as "8:5", without padding.
        case RemindType::kDay: {
            TDayRemind r; dm.InitDayRemind(r); common(r);
            r.StartHour = 8; r.StartMinute = 5; r.BeginDT = begin; r.EndDT = end;
            EXPECT_TRUE(dm.SaveDayRemind(r, error)) << qPrintable(error);
            break;
        }
        // Sun is set because the column test reads it; the days not named here stay as
        // InitWeekRemind left them.
        case RemindType::kWeek: {
            TWeekRemind r; dm.InitWeekRemind(r); common(r);
            r.Mon = true; r.Sun = true; r.BeginDT = begin; r.EndDT = end;
            EXPECT_TRUE(dm.SaveWeekRemind(r, error)) << qPrintable(error);
            break;
        }
        case RemindType::kMonth: {
            TMonthRemind r; dm.InitMonthRemind(r); common(r);
            r.StartDay = 15; r.BeginDT = begin; r.EndDT = end;
            EXPECT_TRUE(dm.SaveMonthRemind(r, error)) << qPrintable(error);
            break;
        }
        // Takes kYear and also every value not handled above.
        default: {
            TYearRemind r; dm.InitYearRemind(r); common(r);
            r.StartMonth = 3; r.StartDay = 3; r.BeginDT = begin; r.EndDT = end;
            EXPECT_TRUE(dm.SaveYearRemind(r, error)) << qPrintable(error);
            break;
        }
        }
        // Returned even when the save failed: the EXPECT in the branch records the failure and
        // goes on, as gtest's ASSERT cannot be used in a function that returns a value.
        return id;
    }

    // Asks the database rather than the grid. Each record starts out value-initialised, so a
    // RemindID in it afterwards means that the lookup filled it.
    bool stored(quint8 kind, const QString &id)
    {
        switch (kind) {
        case RemindType::kTime: { TTimeRemind r{}; dm.GetTimeRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kDay: { TDayRemind r{}; dm.GetDayRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kWeek: { TWeekRemind r{}; dm.GetWeekRemind(r, id); return !r.RemindID.isEmpty(); }
        case RemindType::kMonth: { TMonthRemind r{}; dm.GetMonthRemind(r, id); return !r.RemindID.isEmpty(); }
        default: { TYearRemind r{}; dm.GetYearRemind(r, id); return !r.RemindID.isEmpty(); }
        }
    }

    // The record of the reminder in the shown list; -1 when it is not listed.
    int rowOf(const QString &id) const
    {
        // Searches the list of the current kind by its ID column, which is hidden but still
        // readable through the model. An id of another kind therefore gives -1 too.
        const GridModel *model = view->grid(view->currentKind())->model();
        for (int r = 0; r < model->recordCount(); ++r) {
            if (model->value(r, col(view->currentKind(), "ID")).toString() == id)
                return r;
        }
        return -1;
    }
    // Meant for an id that is listed, since the result of rowOf goes to the model unchecked.
    QVariant cell(const QString &id, const char *field) const
    {
        return view->grid(view->currentKind())->model()->value(rowOf(id), col(view->currentKind(), field));
    }
    void focus(const QString &id) { view->grid(view->currentKind())->setFocusedRecord(rowOf(id)); }
    int rows() const { return view->grid(view->currentKind())->model()->recordCount(); }

    // Runs the modal dialog step the save procedure is about to show.
    static void onDialog(std::function<void(TFmKindRemind &)> step)
    {
        // The timer fires in the event loop of the modal dialog, so this must be called before the
        // code that opens it. The step has to accept or reject the dialog, otherwise the blocked
        // call does not return.
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<TFmKindRemind *>(QApplication::activeModalWidget());
            // Leaves just this lambda on failure; the step is then not run and the failure is
            // recorded for the test.
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
    }
    // Fills a one-time dialog so that it passes its checks.
    static void fillTime(TFmKindRemind &d, const QString &title)
    {
        // Date, time, title and content are all filled in, so that a test's outcome depends on
        // accept, reject or the database and not on a missing entry.
        d.schedule()->edtStartDate()->setDate(46001);
        d.schedule()->edtStartTime()->setTime(0.25);
        d.edtTitle()->setText(title);
        d.mmoContent()->setPlainText(QStringLiteral("三楼会议室"));
    }
    void failStatement(const char *kind, quint8 remindKind)
    {
        // Makes SQLite refuse the statement with a known message: "INSERT" with kTime creates a
        // trigger before INSERT on main.TimeRemind. A TEMP trigger belongs to the connection and
        // vanishes when the database is closed. Its name is fixed, so it must be dropped before a
        // second one can be created on the same connection.
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("CREATE TEMP TRIGGER fail BEFORE %1 ON main.%2Remind "
                                                       "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END")
                                            .arg(QLatin1String(kind), QLatin1String(kNames[remindKind]))));
    }

    TDM &dm = TDM::instance();
    ScriptedMessageService script;
    RecordingViewHost host;
    RemindClickHandlers handlers;
    // Declared last, so it is built after the data module and the handlers it receives and
    // destroyed before them. Tests replace entries in handlers after this point and expect the
    // view to use them.
    std::unique_ptr<TFmRemind> view = std::make_unique<TFmRemind>(dm, handlers);
};

} // namespace

// Each kind's list: its own columns, the title of a linked reminder is its
// item's kind, plain and linked reminders in groups of their own, the e-mail
// flag apart from the music flag, and the count in the status bar.
TEST_F(RemindListTest, EachKindListsItsRemindersWithTheirOwnColumns)
{
    struct Case
    {
        quint8 kind;
        const char *field;
        // What the column named by field shows for the values store() writes, such as month 3 and
        // day 3 as "3-3".
        QVariant plainValue;
    };
    const QList<Case> cases = {
        {RemindType::kTime, "DT", 46000.5},
        {RemindType::kDay, "Time", QStringLiteral("8:5")},
        {RemindType::kWeek, "Sun", true},
        {RemindType::kMonth, "Day", 15},
        {RemindType::kYear, "Day", QStringLiteral("3-3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kNames[c.kind]);
        // The two reminders have opposite music and e-mail flags, so columns that were swapped
        // would show up in the checks below.
        const QString plain = store(c.kind, {QStringLiteral("交房租"), JovType::kNone, false, true});
        const QString linked = store(c.kind, {QStringLiteral("体检"), JovType::kCalendar, true, false});
        // Drops the calls of the previous kind, so the last entry comes from the ShowKind that
        // follows.
        host.calls.clear();
        view->ShowKind(c.kind);
        EXPECT_EQ(view->currentKind(), c.kind);
        EXPECT_EQ(rows(), 2);
        // QList::value returns a default value for an index out of range, so an empty call list
        // fails the comparison instead of stopping the program.
        EXPECT_EQ(host.calls.value(host.calls.size() - 1), QStringLiteral("count 2"));
        EXPECT_EQ(cell(plain, c.field), c.plainValue);
        EXPECT_EQ(cell(plain, "Title").toString(), QStringLiteral("交房租"));
        EXPECT_EQ(cell(linked, "Title").toString(), QStringLiteral("日程"));
        EXPECT_EQ(cell(plain, "Type").toString(), QStringLiteral("普通提醒"));
        EXPECT_EQ(cell(linked, "Type").toString(), QStringLiteral("关联提醒"));
        EXPECT_EQ(cell(plain, "SendEmail"), QVariant(true));
        EXPECT_EQ(cell(plain, "PlayMusic"), QVariant(false));
        EXPECT_EQ(cell(linked, "SendEmail"), QVariant(false));
        EXPECT_EQ(cell(linked, "PlayMusic"), QVariant(true));
        const GridModel *model = view->grid(c.kind)->model();
        EXPECT_EQ(model->groupedColumns(), QList<int>{model->columnIndex(col(c.kind, "Type"))});
        EXPECT_FALSE(model->isColumnShown(model->columnIndex(col(c.kind, "ID"))));
    }
}

// Whether a reminder fires today does not decide whether it is listed: one
// that has not begun or has ended is opened and deleted from the list alone.
TEST_F(RemindListTest, EveryKindListsRemindersOutsideTheirDates)
{
    // The one-time kind is left out because it has no begin and end.
    for (const quint8 kind : {RemindType::kDay, RemindType::kWeek, RemindType::kMonth, RemindType::kYear}) {
        SCOPED_TRACE(kNames[kind]);
        const QString now = store(kind, {QStringLiteral("还款"), JovType::kNone, false, false});
        // Begins at 80000 with the end left at 0; the next one ran from 40000 to 40100, and the
        // first has both at 0. All three must be listed.
        const QString later = store(kind, {QStringLiteral("续费"), JovType::kNone, false, false}, 80000);
        const QString ended = store(kind, {QStringLiteral("旧约"), JovType::kNone, false, false}, 40000, 40100);
        view->ShowKind(kind);
        EXPECT_NE(rowOf(now), -1);
        EXPECT_NE(rowOf(later), -1);
        EXPECT_NE(rowOf(ended), -1);
        EXPECT_EQ(rows(), 3);
    }
}

TEST_F(RemindListTest, ChoosingTheKindShownDoesNotReloadIt)
{
    store(RemindType::kTime, {QStringLiteral("甲"), JovType::kNone, false, false});
    view->ShowKind(RemindType::kTime);
    store(RemindType::kTime, {QStringLiteral("乙"), JovType::kNone, false, false});
    view->ShowKind(RemindType::kTime);
    // Two reminders are stored by now, but the second ShowKind named the kind already shown and
    // left the grid alone. Going to another kind and back reads both.
    EXPECT_EQ(rows(), 1);
    view->ShowKind(RemindType::kDay);
    view->ShowKind(RemindType::kTime);
    EXPECT_EQ(rows(), 2);
}

// A new reminder: OK appends its row, cancel and a failed save add none
// (the failure is shown as the save procedure words it).
TEST_F(RemindListTest, NewReminderAppendsARowOnlyWhenSaved)
{
    struct Case
    {
        const char *name;
        bool accept;
        bool failInsert;
        // The total after the case, not the number added. The cases share one list, so the row of
        // the first case is still there in the other two.
        int rows;
        QStringList boxes;
    };
    // The failing case comes last because its trigger is not dropped and would block a later
    // insert.
    const QList<Case> cases = {
        {"ok", true, false, 1, {}},
        {"cancel", false, false, 1, {}},
        {"failed", true, true, 1, {QStringLiteral("新增失败，下列信息供参考:磁盘已满")}},
    };
    view->ShowKind(RemindType::kTime);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        if (c.failInsert)
            failStatement("INSERT", RemindType::kTime);
        // Capturing c by reference works because NewRemind does not return before the dialog has
        // closed. The fields are filled for the cancelled case too, so cancelling is the sole
        // reason that no row appears.
        onDialog([&c](TFmKindRemind &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("定时提醒"));
            fillTime(d, QStringLiteral("开会"));
            if (c.accept)
                d.accept();
            else
                d.reject();
        });
        view->NewRemind();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(script.texts(), c.boxes);
    }
    // Reads the table itself: of three attempts one reminder was stored, and the row in the grid
    // carries its id.
    TDynTimeRemind list;
    dm.GetTimeReminds(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(cell(list.first().RemindID, "Title").toString(), QStringLiteral("开会"));
}

// Opening a plain reminder edits it in its kind's dialog; OK rewrites the
// row, cancel leaves it; without a focused row nothing opens.
TEST_F(RemindListTest, OpeningAPlainReminderEditsItInItsDialog)
{
    const QString id = store(RemindType::kTime, {QStringLiteral("交房租"), JovType::kNone, false, false});
    view->ShowKind(RemindType::kTime);
    // With no row focused a message is expected and no dialog, so no dialog step is queued.
    view->grid(RemindType::kTime)->clearSelection();
    view->EditSelected();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择你要修改的信息")});

    // Cancel comes first. It must leave the title as it was, so the second pass again opens with
    // 交房租 before OK changes it.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        focus(id);
        onDialog([accept](TFmKindRemind &d) {
            EXPECT_EQ(d.edtTitle()->text(), QStringLiteral("交房租"));
            d.edtTitle()->setText(QStringLiteral("交水电费"));
            if (accept)
                d.accept();
            else
                d.reject();
        });
        view->EditSelected();
        EXPECT_EQ(cell(id, "Title").toString(), accept ? QStringLiteral("交水电费") : QStringLiteral("交房租"));
    }
}

// Opening a linked reminder opens its item's editor: the row is rewritten
// while the item keeps a reminder of this kind and removed when it moved to
// another kind; failures are shown by the kind of item.
TEST_F(RemindListTest, OpeningALinkedReminderOpensItsItem)
{
    struct Case
    {
        const char *name;
        qint8 jovType;
        // What the item's editor returns. A false result with an empty error counts as cancelled
        // and shows no box; with an error text the box appears.
        bool saved;
        // The editor deletes the day reminder, as happens when its item moves to another kind.
        bool moveKind;
        QString error;
        bool rowKept;
        QStringList boxes;
    };
    // The two failures carry the same error but differ in wording: a task gives 修改失败, a contact
    // 保存失败. For kKnowledge no editor is registered, and opening it must change nothing and show
    // nothing.
    const QList<Case> cases = {
        {"kept", JovType::kCalendar, true, false, {}, true, {}},
        {"moved", JovType::kCalendar, true, true, {}, false, {}},
        {"cancelled", JovType::kAwait, false, false, {}, true, {}},
        {"item failed", JovType::kTask, false, false, QStringLiteral("磁盘已满"), true,
         {QStringLiteral("修改失败，下列信息供参考:磁盘已满")}},
        {"contact failed", JovType::kLinkman, false, false, QStringLiteral("磁盘已满"), true,
         {QStringLiteral("保存失败，下列信息供参看:磁盘已满")}},
        {"no editor", JovType::kKnowledge, false, false, {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // Removes the editor of the previous case, whose lambda refers to variables of a finished
        // loop pass.
        handlers.items.clear();
        const QString id = store(RemindType::kDay, {QStringLiteral("项"), c.jovType, false, false});
        // The detour through another kind forces a reload; showing kDay again directly would miss
        // the reminder just stored.
        view->ShowKind(RemindType::kTime);
        view->ShowKind(RemindType::kDay);
        QString openedWith;
        if (c.jovType != JovType::kKnowledge) {
            handlers.items.set(c.jovType, [&, id](const QString &itemId, QWidget *, QString &error) {
                openedWith = itemId;
                if (c.moveKind) {
                    // Deletes behind the view's back, so the row can go only if the view consults
                    // the database again after the editor returns.
                    QString ignored;
                    dm.DeleteDayRemind(id, ignored);
                }
                error = c.error;
                return c.saved;
            });
        }
        focus(id);
        view->EditSelected();
        if (c.jovType != JovType::kKnowledge)
            EXPECT_EQ(openedWith, QStringLiteral("{ITEM-项}"));
        EXPECT_EQ(rowOf(id) != -1, c.rowKept);
        EXPECT_EQ(script.texts(), c.boxes);
        // Clears up for the next case. In the moved case the reminder is already gone, so the
        // result is not checked.
        QString ignored;
        dm.DeleteDayRemind(id, ignored);
    }
}

// Deleting asks first; a refused question and a failed delete keep the row
// and the stored reminder, a done delete removes both.
TEST_F(RemindListTest, DeleteAsksAndKeepsWhatCouldNotBeDeleted)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool failDelete;
        bool gone;
        // The question counts as one box, so a failed delete makes two.
        int boxes;
        QString failure;
    };
    // One reminder serves all three cases, so the order matters: the first two must leave it in
    // place for the last one to delete.
    const QList<Case> cases = {
        {"refused", QMessageBox::Cancel, false, false, 1, {}},
        {"failed", QMessageBox::Ok, true, false, 2, QStringLiteral("删除失败，下列信息供参考:")},
        {"done", QMessageBox::Ok, false, true, 1, {}},
    };
    for (quint8 kind : {RemindType::kTime, RemindType::kYear}) {
        const QString id = store(kind, {QStringLiteral("删"), JovType::kNone, false, false});
        view->ShowKind(kind);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kNames[kind]) + " " + c.name);
            script.clear();
            if (c.failDelete)
                failStatement("DELETE", kind);
            // Set before the call, because DeleteSelected asks its question at once.
            script.answer(c.answer);
            focus(id);
            view->DeleteSelected();
            // Without this the next case could not delete, and the next failing case could not
            // create its trigger under the same name.
            if (c.failDelete)
                ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER fail")));
            EXPECT_EQ(rowOf(id) == -1, c.gone);
            EXPECT_EQ(stored(kind, id), !c.gone);
            ASSERT_EQ(script.texts().size(), c.boxes);
            // Compares the start of the message and leaves open how the database error after the
            // colon reads.
            if (!c.failure.isEmpty())
                EXPECT_TRUE(script.texts().last().startsWith(c.failure)) << qPrintable(script.texts().last());
        }
    }
}

// The grids keep their layout in the ini file from one view to the next.
TEST_F(RemindListTest, GridLayoutIsKeptInTheIniFile)
{
    GridModel *model = view->grid(RemindType::kWeek)->model();
    // Sat is hidden and Sun left alone, so the checks at the end can tell a restored layout from
    // one with all columns hidden or all shown.
    model->setColumnVisible(model->columnIndex(col(RemindType::kWeek, "Sat")), false);
    // Ownership is given up first, otherwise the unique_ptr would delete the same view a second
    // time.
    view.release()->close(); // a closed view deletes itself
    // No event loop is running in the test, so the pending deletion is carried out by hand before
    // the next view is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = std::make_unique<TFmRemind>(dm, handlers);
    model = view->grid(RemindType::kWeek)->model();
    EXPECT_FALSE(model->column(model->columnIndex(col(RemindType::kWeek, "Sat"))).visible);
    EXPECT_TRUE(model->column(model->columnIndex(col(RemindType::kWeek, "Sun"))).visible);
}
