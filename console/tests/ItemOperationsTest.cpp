/*
 * Drives the item operations (edit, new, convert), the reminder click handlers and the main
 * window's new-item commands against a real data folder, with scripted functions in place of the
 * editor dialogs. ItemOperationsTest installs those functions in SetUp; an operation calls back
 * into edit(), which notes what it was shown, attaches a file and then ends as the shared field
 * outcome says. The tests then compare the stored title, the copied file, the transaction depth
 * and the reload count with that ending. make() and stored() write and read items directly through
 * the data interface, so they do not depend on the operations under test. NewItemCommandsTest puts
 * a TFmOperatotMain on top of the same fixture, and its window has to be created after the base
 * SetUp and destroyed before the base TearDown.
 */
#include "ConsoleTestSupport.h"

#include "DataGrid.h"
#include "ItemEditors.h"
#include "ItemOperations.h"
#include "ItemRemindHandlers.h"
#include "RemindClickHandlers.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "SuiteEvent.h"
#include "TAttachEditor.h"
#include "TDM.h"
#include "TFmHome.h"
#include "TFmMDIChildBase.h"
#include "TFmOperatotMain.h"
#include "GlobalHotKey.h"
#include "NavigationPane.h"
#include "RibbonBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <stdexcept>

namespace {

// Stands in for the main window: counts the reminder reloads posted to it.
class ReloadCounter : public QWidget
{
public:
    // Set back to 0 by reloadsPosted(), so it holds what arrived since the last call.
    int reloads = 0;

protected:
    // A reload message is counted and ends here; other events take the normal QWidget path.
    bool event(QEvent *event) override
    {
        if (SuiteEvent::messageOf(event) == WM_RELOAD_REMINDERS) {
            ++reloads;
            return true;
        }
        return QWidget::event(event);
    }
};

// Not of the std::exception family.
struct EditorAbort
{
};

// How edit() ends. StoreFails is a confirmed editor whose title the store then refuses, so the
// failure comes after the editor has returned true.
enum class Outcome { Commit, Cancel, StoreFails, Throws, ThrowsOther };

// Task and Delegation are one record type, TTask, told apart by IsConsign. None is for operations
// that start without a source item.
enum class Kind { None, Await, Task, Delegation, Calendar, Notandum, NotePaper, Linkman };

// The two titles must differ from each other and from kRefused, because a title read back is how
// the tests tell an untouched item from an edited one.
const QString kOriginal = QStringLiteral("原来的标题");
const QString kEdited = QStringLiteral("改过的标题");
// The title the store refuses (a trigger of the test's own).
const QString kRefused = QStringLiteral("拒绝保存");

class ItemOperationsTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        quietBoxes = std::make_unique<ScriptedMessageService>();
        host = std::make_unique<RecordingViewHost>(&mainWindow);
        data = &realData();
        ASSERT_TRUE(data->OpenDataFolder(makeAccount(QStringLiteral("编辑测试"))));
        LumaroApplication::setDataInterface(data);
        // qstrcmp returns 0 for equal strings, so Linkman gets its trigger on Name and the other
        // five tables on Title. Delegations need no entry, as they are saved as TTask records like
        // work tasks.
        for (const char *table : {"Await", "Task", "Calendar", "Notandum", "NotePaper", "Linkman"})
            refuseMarkedRows(QString::fromLatin1(table), QLatin1String(qstrcmp(table, "Linkman") ? "Title" : "Name"));
        // The replaced editors are kept for TearDown, since these lambdas capture this and must
        // not stay installed after the fixture is gone. The sixth slot serves recurring note
        // papers and leaves their rule as it was passed in.
        previousEditors = SetItemEditors(
            {[this](TAwait &r, QWidget *) { return edit(r.AwaitID, r.Title); },
             [this](TTask &r, QWidget *) {
                 // Noted here because edit() receives only the id and the title.
                 seenConsign = r.IsConsign;
                 return edit(r.TaskID, r.Title);
             },
             [this](TCalendar &r, QWidget *) { return edit(r.CalendarID, r.Title); },
             [this](TNotandum &r, QWidget *) { return edit(r.NotandumID, r.Title); },
             [this](TNotePaper &r, QWidget *) { return edit(r.NotePaperID, r.Title); },
             [this](TNotePaper &r, TAutoNotePaperInfo &, QWidget *) { return edit(r.NotePaperID, r.Title); }});
        // Contacts have a hook of their own, and their Name plays the part that Title plays
        // elsewhere.
        previousLinkmanEditor =
            SetLinkmanEditFunction([this](TLinkman &r, QWidget *) { return edit(r.LinkmanID, r.Name); });
        // edit() attaches this file, so it has to exist on disk before an operation runs.
        source = QDir(currentTestHome()).filePath(QStringLiteral("附件源.txt"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("附件");
    }
    // Undoes SetUp: the editor hooks that point into this fixture go first, then the data
    // interface, and the view host and message service only after them. The base TearDown comes
    // last.
    void TearDown() override
    {
        SetLinkmanEditFunction(previousLinkmanEditor);
        SetItemEditors(previousEditors);
        LumaroApplication::setDataInterface(nullptr);
        host.reset();
        quietBoxes.reset();
        ConsoleTest::TearDown();
    }

    // Makes the store itself fail on demand: writing a row whose column holds kRefused aborts with
    // a known message, while other titles pass. With Await and Title, for example, the loop
    // creates refuse_Await_INSERT and refuse_Await_UPDATE, covering both new and edited items.
    void refuseMarkedRows(const QString &table, const QString &column)
    {
        for (const char *statement : {"INSERT", "UPDATE"}) {
            // TEMP keeps the trigger out of the data file's own schema, which is why the table has
            // to be named as main.%1. kRefused is put between single quotes unescaped, so it must
            // not contain one.
            ASSERT_TRUE(TDM::instance().ExecuteStatement(
                QStringLiteral("CREATE TEMP TRIGGER refuse_%1_%2 BEFORE %2 ON main.%1 WHEN NEW.%3 = '%4' "
                               "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
                    .arg(table, QLatin1String(statement), column, kRefused)));
        }
    }

    // The fake editor: copies a file into the attachment folder through the
    // real attachment frame, then ends as the test says.
    bool edit(const QString &id, QString &title)
    {
        // Taken before the title is changed: seenTitle is what the operation showed, and a
        // non-empty seenId is the tests' proof that the editor was opened at all.
        seenId = id;
        seenTitle = title;
        // The frame lives only as long as this call, also when it ends by an exception, so keeping
        // or removing the copied file afterwards cannot be left to the frame.
        TAttachEditor frame;
        frame.setDataInterface(data);
        frame.SetForeignID(id);
        copiedFile = frame.attachFolder() + QStringLiteral("复制的附件.txt");
        // a new copy each time, never a question about replacing
        QFile::remove(copiedFile);
        EXPECT_TRUE(frame.AddAttachment(source, copiedFile, AttachLink::kAccountCopy));
        // Cancel changes the title as well, so an operation that stored the record in spite of the
        // false return would be caught by kEdited turning up. StoreFails returns true like Commit
        // and differs only in the title, which the triggers reject.
        switch (outcome) {
        case Outcome::Commit:
            title = kEdited;
            return true;
        case Outcome::Cancel:
            title = kEdited;
            return false;
        case Outcome::StoreFails:
            title = kRefused;
            return true;
        case Outcome::Throws:
            throw std::runtime_error("编辑器出错");
        case Outcome::ThrowsOther:
            throw EditorAbort();
        }
        return false;
    }

    // Stores a fresh item titled kOriginal and returns its id, without going through an editor or
    // an item operation. None stores nothing and returns a null string, which the New operations
    // ignore.
    QString make(Kind kind)
    {
        QString error;
        bool ok = true;
        QString id;
        switch (kind) {
        case Kind::None:
            return QString();
        case Kind::Await: {
            TAwait r;
            data->InitAwait(r);
            r.Title = kOriginal;
            ok = data->SaveAwait(r, error);
            id = r.AwaitID;
            break;
        }
        case Kind::Task:
        case Kind::Delegation: {
            TTask r;
            // The flag is true for a delegation and false for a work task; the rest of the two
            // cases is shared.
            data->InitTask(kind == Kind::Delegation, r);
            r.Title = kOriginal;
            ok = data->SaveTask(r, error);
            id = r.TaskID;
            break;
        }
        case Kind::Calendar: {
            TCalendar r;
            data->InitCalendar(r);
            r.Title = kOriginal;
            ok = data->SaveCalendar(r, error);
            id = r.CalendarID;
            break;
        }
        case Kind::NotePaper: {
            TNotePaper r;
            data->InitNotePaper(false, r);
            r.Title = kOriginal;
            ok = data->SaveNotePaper(r, error);
            id = r.NotePaperID;
            break;
        }
        case Kind::Linkman: {
            TLinkman r;
            data->InitLinkman(r);
            r.Name = kOriginal;
            ok = data->SaveLinkman(r, error);
            id = r.LinkmanID;
            break;
        }
        case Kind::Notandum: {
            TNotandum r;
            data->InitNotandum(r);
            r.Title = kOriginal;
            ok = data->SaveNotandum(r, error);
            id = r.NotandumID;
            break;
        }
        }
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a failed save the id is still returned.
        EXPECT_TRUE(ok) << error.toStdString();
        return id;
    }

    // The stored title (a contact's name) of an item; empty when there is none.
    QString stored(Kind kind, const QString &id)
    {
        // Each case reads into a new record. Where the id is compared, a record that does not come
        // back with the requested id counts as absent and yields a null string, which QString
        // treats as equal to an empty one.
        switch (kind) {
        case Kind::Await: {
            TAwait r;
            data->GetAwait(r, id);
            return r.AwaitID == id ? r.Title : QString();
        }
        case Kind::Task:
        case Kind::Delegation: {
            TTask r;
            data->GetTask(r, id);
            return r.TaskID == id ? r.Title : QString();
        }
        case Kind::Calendar: {
            TCalendar r;
            data->GetCalendar(r, id);
            return r.CalendarID == id ? r.Title : QString();
        }
        case Kind::Notandum: {
            TNotandum r;
            data->GetNotandum(r, id);
            return r.NotandumID == id ? r.Title : QString();
        }
        case Kind::NotePaper: {
            // No id is compared here or for a contact: an unknown id shows only by the fresh
            // record's title or name still being empty.
            TNotePaper r;
            data->GetNotePaper(id, r);
            return r.Title;
        }
        case Kind::Linkman: {
            TLinkman r;
            data->GetLinkman(r, id);
            return r.Name;
        }
        case Kind::None:
            break;
        }
        return QString();
    }

    // Delivers the events waiting for mainWindow at once, without an event loop, and returns how
    // many reloads came since the last call. Since the count is reset, two calls in a row with
    // nothing posted between them give 0 the second time.
    int reloadsPosted()
    {
        QCoreApplication::sendPostedEvents(&mainWindow);
        return std::exchange(mainWindow.reloads, 0);
    }

    // Borrowed from realData(); the fixture does not delete it.
    IDataInterface *data = nullptr;
    // Declared before host, which is given its address, so it is still alive when host is
    // destroyed.
    ReloadCounter mainWindow;
    // Present for the whole test. A test that checks which messages were shown creates another
    // service of its own and reads that one.
    std::unique_ptr<ScriptedMessageService> quietBoxes;
    std::unique_ptr<RecordingViewHost> host;
    ItemEditors previousEditors;
    LinkmanEditFunction previousLinkmanEditor;
    // Read by edit() when it runs, so it has to be set before the operation starts. Tests that
    // leave it alone get a confirmed editor.
    Outcome outcome = Outcome::Commit;
    // Tests that reuse the fixture in a loop clear this before each run; otherwise an editor that
    // never opened would go unnoticed behind the id of the previous one.
    QString seenId;
    QString seenTitle;
    // Written by the task editor only, so it means something only after an operation that edits a
    // task.
    bool seenConsign = false;
    // Path of the latest copy; a further edit() overwrites it, so a test that needs an earlier
    // path has to save it.
    QString copiedFile;
    QString source;
};

using Run = std::function<bool(const QString &sourceId, QString &error)>;

// Brings operations with different signatures into one form, so that a single loop can check them
// all against the same rules.
struct OperationCase
{
    // More than a trace label: a name starting with "Convert" tells the test that the source item
    // must be gone after a commit.
    const char *name;
    // Created by make() before each run, and its id is passed to run.
    Kind source;
    Kind target; // what the editor shows and the store writes
    Run run;
};

// Edits are handed a stale copy: the editor must see the stored item.
TAwait staleAwait(const QString &id)
{
    TAwait r;
    r.AwaitID = id;
    // Differs from kOriginal, so an operation that showed the caller's record instead of loading
    // the stored one would fail the check of seenTitle.
    r.Title = QStringLiteral("调用者的副本");
    return r;
}

// Built once on first use. The lambdas capture nothing and take what they need as arguments, so
// the list can be shared between tests.
const QList<OperationCase> &operationCases()
{
    static const QList<OperationCase> cases{
        {"EditAwaitItem", Kind::Await, Kind::Await,
         [](const QString &id, QString &e) {
             TAwait r = staleAwait(id);
             return EditAwaitItem(r, e, nullptr);
         }},
        {"EditCalendarItem", Kind::Calendar, Kind::Calendar,
         [](const QString &id, QString &e) {
             TCalendar r;
             r.CalendarID = id;
             r.Title = QStringLiteral("调用者的副本");
             return EditCalendarItem(r, e, nullptr);
         }},
        {"EditTaskItem", Kind::Task, Kind::Task,
         [](const QString &id, QString &e) {
             TTask r;
             r.TaskID = id;
             r.Title = QStringLiteral("调用者的副本");
             return EditTaskItem(r, e, nullptr);
         }},
        {"EditLinkmanItem", Kind::Linkman, Kind::Linkman,
         [](const QString &id, QString &e) { return EditLinkmanItem(id, e, nullptr); }},
        {"EditNotandumItem", Kind::Notandum, Kind::Notandum,
         [](const QString &id, QString &e) {
             TNotandum r;
             r.NotandumID = id;
             r.Title = QStringLiteral("调用者的副本");
             return EditNotandumItem(r, e, nullptr);
         }},
        {"NewNotandumItem", Kind::None, Kind::Notandum,
         [](const QString &, QString &e) {
             // The New operations have no source, so the id goes unused; they start from an empty
             // record, and the id to check comes from seenId.
             TNotandum r;
             return NewNotandumItem(r, e, nullptr, QString());
         }},
        {"NewAwaitItem", Kind::None, Kind::Await,
         [](const QString &, QString &e) {
             TAwait r;
             return NewAwaitItem(r, e, nullptr, QString(), 0, 0);
         }},
        {"NewCalendarItem", Kind::None, Kind::Calendar,
         [](const QString &, QString &e) {
             TCalendar r;
             return NewCalendarItem(r, e, nullptr, QString(), 0, 0);
         }},
        {"NewTaskItem", Kind::None, Kind::Task,
         [](const QString &, QString &e) {
             TTask r;
             return NewTaskItem(r, e, nullptr, true, QString(), 0, 0);
         }},
        {"NewSubTaskItem", Kind::Task, Kind::Task,
         [](const QString &parent, QString &e) {
             // The source serves as the parent here. It is neither edited nor consumed, so it must
             // keep kOriginal even after a commit.
             TTask r;
             return NewSubTaskItem(r, e, parent, nullptr, false);
         }},
        {"ConvertAwaitItemToTask", Kind::Await, Kind::Task,
         [](const QString &id, QString &e) {
             TTask r;
             return ConvertAwaitItemToTask(id, r, false, e, nullptr);
         }},
        {"ConvertAwaitItemToCalendar", Kind::Await, Kind::Calendar,
         [](const QString &id, QString &e) {
             TCalendar r;
             return ConvertAwaitItemToCalendar(id, r, e, nullptr);
         }},
        {"ConvertNotePaperToAwaitItem", Kind::NotePaper, Kind::Await,
         [](const QString &id, QString &e) {
             TAwait r;
             return ConvertNotePaperToAwaitItem(id, r, e, nullptr);
         }},
        {"ConvertNotePaperToTaskItem", Kind::NotePaper, Kind::Task,
         [](const QString &id, QString &e) {
             TTask r;
             return ConvertNotePaperToTaskItem(id, r, true, e, nullptr);
         }},
        {"ConvertNotePaperToCalendarItem", Kind::NotePaper, Kind::Calendar,
         [](const QString &id, QString &e) {
             TCalendar r;
             return ConvertNotePaperToCalendarItem(id, r, e, nullptr);
         }},
        {"ConvertNotePaperToNotandumItem", Kind::NotePaper, Kind::Notandum,
         [](const QString &id, QString &e) {
             TNotandum r;
             return ConvertNotePaperToNotandumItem(id, r, e, nullptr);
         }},
        {"ConvertTaskItemToDelegation", Kind::Task, Kind::Task,
         [](const QString &id, QString &e) {
             // The two conversions between work task and delegation keep the task's id, so source
             // and target are the same record and are checked as an edit in place.
             TTask r;
             return ConvertTaskItemToDelegation(id, r, e, nullptr);
         }},
        {"ConvertDelegationItemToTask", Kind::Delegation, Kind::Task,
         [](const QString &id, QString &e) {
             TTask r;
             return ConvertDelegationItemToTask(id, r, e, nullptr);
         }},
        {"ConvertTaskItemToCalendar", Kind::Task, Kind::Calendar,
         [](const QString &id, QString &e) {
             TCalendar r;
             return ConvertTaskItemToCalendar(id, r, e, nullptr);
         }},
        {"ConvertCalendarItemToTask", Kind::Calendar, Kind::Task,
         [](const QString &id, QString &e) {
             TTask r;
             return ConvertCalendarItemToTask(id, r, true, e, nullptr);
         }},
    };
    return cases;
}

struct OutcomeCase
{
    const char *name;
    Outcome outcome;
    // Also the expected answer to whether the item, the copied file, the attachment row and the
    // reload are there, as all of them depend on a commit.
    bool result;
    // Part of the expected message; when empty, the operation must leave the error text empty too.
    QString errorText;
};

// Each operation ends in each way: the item is stored, and the file the
// editor's attachment frame copied stays, only after a commit; no transaction
// is left open; the reminders are reloaded once after a commit and never else.
TEST_F(ItemOperationsTest, EveryOperationCommitsOrLeavesNothingBehind)
{
    // The refused save must carry the trigger's own text and a std::exception its what() text. A
    // cancel is not an error and leaves no text. An object of another type is expected to leave
    // the operation as an exception, after the clean-up.
    const QList<OutcomeCase> outcomes{
        {"commit", Outcome::Commit, true, QString()},
        {"cancel", Outcome::Cancel, false, QString()},
        {"store fails", Outcome::StoreFails, false, QStringLiteral("写入被拒绝")},
        {"editor throws", Outcome::Throws, false, QStringLiteral("编辑器出错")},
        {"editor throws a non-std object", Outcome::ThrowsOther, false, QString()},
    };
    // Spans all the cases and must stay empty to the end: the operations hand failures back in the
    // error argument and show no message themselves.
    ScriptedMessageService messages;
    for (const OperationCase &c : operationCases()) {
        for (const OutcomeCase &o : outcomes) {
            SCOPED_TRACE(std::string(c.name) + ", " + o.name);
            const QString sourceId = make(c.source);
            outcome = o.outcome;
            seenId.clear();
            QString error;
            // Stays false when the call throws, which is the result the ThrowsOther row expects.
            bool result = false;
            if (o.outcome == Outcome::ThrowsOther)
                EXPECT_THROW(c.run(sourceId, error), EditorAbort);
            else
                result = c.run(sourceId, error);

            EXPECT_EQ(result, o.result);
            // An empty text is contained in every string, so contains() alone would accept an
            // unexpected message after a commit; comparing the two isEmpty() values rules that
            // out.
            EXPECT_TRUE(error.contains(o.errorText) && error.isEmpty() == o.errorText.isEmpty()) << error.toStdString();
            EXPECT_EQ(TDM::instance().transactionDepth(), 0);
            EXPECT_EQ(QFile::exists(copiedFile), o.result);
            // Removed after the check, so that the copy kept by a commit does not stay behind for
            // the next case.
            QFile::remove(copiedFile);
            // Reading the count also clears it, so each case starts from 0.
            EXPECT_EQ(reloadsPosted(), o.result ? 1 : 0);
            // The lookups below need the id; without it they would say nothing about the item.
            ASSERT_FALSE(seenId.isEmpty());
            TDynAttach attachments;
            // The attachment's row is checked apart from its file, as undoing the one does not
            // undo the other.
            data->GetAttachs(attachments, seenId);
            EXPECT_EQ(attachments.size(), o.result ? 1 : 0);
            // Equal ids mean the operation worked on the source itself, so after a failure the old
            // title must still be there. EditAwaitItem, for example, gives kEdited after a commit
            // and kOriginal after a cancel.
            if (c.source != Kind::None && seenId == sourceId) {
                // the editor showed the stored item, not the caller's copy
                EXPECT_EQ(seenTitle, kOriginal);
                EXPECT_EQ(stored(c.target, seenId), o.result ? kEdited : kOriginal);
            } else {
                // The editor worked on a new item, which must not exist at all unless committed:
                // NewAwaitItem cancelled gives an empty title, not kOriginal.
                EXPECT_EQ(stored(c.target, seenId), o.result ? kEdited : QString());
                if (c.source != Kind::None) {
                    const bool converts = QByteArray(c.name).startsWith("Convert");
                    // A committed conversion uses its source up. After a cancelled one, or after
                    // adding a sub-task, the source is still there with its old title.
                    EXPECT_EQ(stored(c.source, sourceId), converts && o.result ? QString() : kOriginal);
                }
            }
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A delegated task made from a work task is a top-level delegated task.
TEST_F(ItemOperationsTest, ConsignConversionsMoveTheTaskBetweenKinds)
{
    const struct
    {
        const char *name;
        bool delegatedBefore;
        // Both conversions have this signature, so plain function pointers are enough and no
        // wrapping lambdas are needed.
        bool (*convert)(const QString &, TTask &, QString &, QWidget *);
    } cases[]{
        {"to delegation", false, ConvertTaskItemToDelegation},
        {"to work task", true, ConvertDelegationItemToTask},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Outcome end : {Outcome::Commit, Outcome::Cancel}) {
            const QString id = make(c.delegatedBefore ? Kind::Delegation : Kind::Task);
            outcome = end;
            // Left empty on purpose: the item to convert is named by the id alone.
            TTask task;
            QString error;
            EXPECT_EQ(c.convert(id, task, error, nullptr), end == Outcome::Commit);
            TTask after;
            data->GetTask(after, id);
            // Only a commit flips the flag. A work task, false before, becomes true on Commit and
            // stays false on Cancel.
            const bool delegated = end == Outcome::Commit ? !c.delegatedBefore : c.delegatedBefore;
            EXPECT_EQ(after.IsConsign, delegated);
            // The count is not looked at; the call just clears the events this round posted.
            reloadsPosted();
        }
    }
}

// A new item takes the project's id and name, or none when there is no such project.
TEST_F(ItemOperationsTest, NewItemsTakeAnExistingProjectOnly)
{
    TProject project;
    data->InitProject(1, project);
    project.ProjectName = QStringLiteral("装修");
    project.LevelIndex = QStringLiteral("01000000");
    QString error;
    ASSERT_TRUE(data->SaveProject(project, error)) << error.toStdString();
    const struct
    {
        const char *name;
        QString projectId;
        QString id;
        // The expected project name; the trailing underscore keeps it apart from the case's own
        // name above.
        QString name_;
    } cases[]{
        {"no project", QString(), QString(), QString()},
        {"unknown project", QStringLiteral("{00000000-0000-0000-0000-000000000000}"), QString(), QString()},
        {"stored project", project.ProjectID, project.ProjectID, QStringLiteral("装修")},
    };
    TAwait shown;
    TNotandum shownMemo;
    // Replaces the fixture's editors with ones that copy the record they are shown and cancel, so
    // nothing gets stored. They refer to locals of this test, and TearDown puts back the editors
    // saved in SetUp. The slots this test does not use stay empty.
    SetItemEditors({[&shown](TAwait &r, QWidget *) {
                        shown = r;
                        return false;
                    },
                    {}, {},
                    [&shownMemo](TNotandum &r, QWidget *) {
                        shownMemo = r;
                        return false;
                    },
                    {}, {}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAwait await;
        // Filled in beforehand so that the test can see them replaced: with no project or an
        // unknown one, both fields must reach the editor empty, not with the caller's values.
        await.ProjectID = QStringLiteral("调用者的项目");
        await.ProjectName = QStringLiteral("调用者的项目");
        QString text;
        // False because the editor cancels. The two times are exactly representable as doubles, so
        // they can be compared with plain equality below.
        EXPECT_FALSE(NewAwaitItem(await, text, nullptr, c.projectId, 45000.5, 45001.5));
        EXPECT_EQ(shown.ProjectID, c.id);
        EXPECT_EQ(shown.ProjectName, c.name_);
        EXPECT_EQ(shown.BeginDT, 45000.5);
        EXPECT_EQ(shown.EndDT, 45001.5);
        // An unknown project id is not reported as an error; the item just gets no project.
        EXPECT_TRUE(text.isEmpty());
        // A memo under a root of the tree names no project.
        TNotandum memo;
        memo.ProjectName = QStringLiteral("项目");
        EXPECT_FALSE(NewNotandumItem(memo, text, nullptr, c.projectId));
        EXPECT_EQ(shownMemo.ProjectID, c.id);
        EXPECT_EQ(shownMemo.ProjectName, c.name_);
        EXPECT_TRUE(text.isEmpty());
    }
}

// The task editor's own new sub-task commits into the edit's transaction:
// cancelling the edit takes the sub-task and its copied file back as well.
TEST_F(ItemOperationsTest, ACancelledEditTakesBackWhatANestedOperationCommitted)
{
    const QString taskId = make(Kind::Task);
    QString subId;
    QString subFile;
    // True until the first task editor opens, which tells the outer edit from the sub-task's
    // editor running inside it.
    bool outer = true;
    SetItemEditors({{},
                    [&](TTask &r, QWidget *) {
                        // The first call finds true and goes on to create the sub-task; the
                        // second, made by NewSubTaskItem, finds false and ends in edit(), which
                        // confirms.
                        if (!std::exchange(outer, false))
                            return edit(r.TaskID, r.Title);
                        TTask sub;
                        QString error;
                        EXPECT_TRUE(NewSubTaskItem(sub, error, r.TaskID, nullptr, false)) << error.toStdString();
                        subId = sub.TaskID;
                        // Saved while the outer edit is still open; the check on the next line
                        // shows that the inner commit alone keeps the file.
                        subFile = copiedFile;
                        EXPECT_TRUE(QFile::exists(subFile));
                        // Cancels the outer edit after the inner operation has already reported
                        // success.
                        return false;
                    },
                    {}, {}, {}, {}});
    TTask task;
    task.TaskID = taskId;
    QString error;
    EXPECT_FALSE(EditTaskItem(task, error, nullptr));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_FALSE(subId.isEmpty());
    // The inner success was provisional: with the outer transaction undone, the sub-task's row and
    // its file must both be gone.
    EXPECT_EQ(stored(Kind::Task, subId), QString());
    EXPECT_FALSE(QFile::exists(subFile));
    EXPECT_EQ(TDM::instance().transactionDepth(), 0);
}

TEST_F(ItemOperationsTest, ReminderClicksOpenTheItemsEditorAndStoreIt)
{
    RemindClickHandlers handlers;
    RegisterItemRemindHandlers(handlers, data);
    QString error;
    TAwait await;
    data->InitAwait(await);
    await.Title = kOriginal;
    ASSERT_TRUE(data->SaveAwait(await, error));
    TTask task;
    data->InitTask(true, task);
    task.Title = kOriginal;
    ASSERT_TRUE(data->SaveTask(task, error));
    TCalendar calendar;
    data->InitCalendar(calendar);
    calendar.Title = kOriginal;
    ASSERT_TRUE(data->SaveCalendar(calendar, error));
    TNotandum notandum;
    data->InitNotandum(notandum);
    notandum.Title = kOriginal;
    ASSERT_TRUE(data->SaveNotandum(notandum, error));
    // Reads titles by the kind numbers the handlers are registered under, where 2 is an await, 4 a
    // task, 5 a calendar item and the default branch serves the memo cases, kind 9.
    const auto storedTitle = [this](int kind, const QString &id) {
        switch (kind) {
        case 2: { TAwait r; data->GetAwait(r, id); return r.Title; }
        case 4: { TTask r; data->GetTask(r, id); return r.Title; }
        case 5: { TCalendar r; data->GetCalendar(r, id); return r.Title; }
        default: { TNotandum r; data->GetNotandum(r, id); return r.Title; }
        }
    };
    const struct
    {
        int kind;
        QString id;
        Outcome outcome;
        bool opened;
        // Null marks a case in which no editor may open; the other rows give the title expected in
        // the store afterwards. The memo's refused save comes before its commit, because it has to
        // find kOriginal still stored.
        QString title;
    } cases[]{
        {2, await.AwaitID, Outcome::Commit, true, kEdited},
        {4, task.TaskID, Outcome::Cancel, false, kOriginal},
        {5, calendar.CalendarID, Outcome::Commit, true, kEdited},
        {9, notandum.NotandumID, Outcome::StoreFails, false, kOriginal},
        {9, notandum.NotandumID, Outcome::Commit, true, kEdited},
        // an item deleted since its reminder was set opens nothing
        {2, QStringLiteral("{00000000-0000-0000-0000-000000000000}"), Outcome::Commit, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        outcome = c.outcome;
        seenId.clear();
        const RecordEditHandler *handler = handlers.items.find(c.kind);
        // A kind without a handler would give a null pointer, which is dereferenced below.
        ASSERT_NE(handler, nullptr);
        QString errorText;
        EXPECT_EQ((*handler)(c.id, nullptr, errorText), c.opened);
        // Only the refused save leaves an error text; a cancel and a deleted item both return
        // false without one.
        EXPECT_EQ(errorText.isEmpty(), c.outcome != Outcome::StoreFails);
        // With a null title the editor must not have run, so seenId has to be empty; otherwise it
        // must hold an id.
        EXPECT_EQ(seenId.isEmpty(), c.title.isNull());
        if (!c.title.isNull())
            EXPECT_EQ(storedTitle(c.kind, c.id), c.title);
        EXPECT_EQ(TDM::instance().transactionDepth(), 0);
    }
}

// Adds the main window to the fixture, so commands, links and the hot key run the same scripted
// editors. The window is given the data interface opened by the base SetUp, hence it is created
// after that and released before the base TearDown withdraws it.
class NewItemCommandsTest : public ItemOperationsTest
{
protected:
    void SetUp() override
    {
        ItemOperationsTest::SetUp();
        window = std::make_unique<TFmOperatotMain>(data);
    }
    void TearDown() override
    {
        window.reset();
        ItemOperationsTest::TearDown();
    }

    // Finds the command by its object name among the window's descendants. trigger() calls the
    // connected slots directly, so the editor has already finished when this returns and the
    // caller can check the result at once.
    void trigger(const char *action)
    {
        QAction *command = window->findChild<QAction *>(QLatin1String(action));
        ASSERT_TRUE(command) << action;
        command->trigger();
    }

    std::unique_ptr<TFmOperatotMain> window;
};

struct CommandCase
{
    const char *action;
    Kind kind;
    // Compared with seenConsign for the two task kinds only.
    bool consign;
    // The start of the message, which the store's own text has to follow.
    QString failure; // how a failed save is shown
};

// Without a view of the kind active, each command runs the editor in its own
// transaction: the item is there after OK and nothing is after a cancel or a
// failed save, whose message is shown.
TEST_F(NewItemCommandsTest, EachCommandStoresOnlyWhatTheEditorConfirmed)
{
    // The two headings differ in more than their first word, and each is compared literally with
    // the start of the message, so a change of wording in the window has to be made here as well.
    const QString saveFailed = QStringLiteral("保存失败，下列信息供参看:");
    const QString newFailed = QStringLiteral("新增失败，下列信息供参考:");
    const QList<CommandCase> cases{
        {"actNewInbox", Kind::NotePaper, false, saveFailed},
        {"actNewAwait", Kind::Await, false, newFailed},
        {"actNewTask", Kind::Task, false, saveFailed},
        {"actNewDelegation", Kind::Delegation, true, newFailed},
        {"actNewCalendar", Kind::Calendar, false, newFailed},
        {"actNewLinkman", Kind::Linkman, false, saveFailed},
    };
    for (const CommandCase &c : cases) {
        for (const Outcome end : {Outcome::Commit, Outcome::Cancel, Outcome::StoreFails}) {
            SCOPED_TRACE(std::string(c.action) + (end == Outcome::Commit ? " OK" : end == Outcome::Cancel ? " cancel" : " fails"));
            // One for each case, so that its texts come from this command alone.
            ScriptedMessageService messages;
            outcome = end;
            seenId.clear();
            trigger(c.action);
            ASSERT_FALSE(seenId.isEmpty());
            // These commands make new items, so a cancel or a failed save must leave no row, not
            // an item with its old title.
            EXPECT_EQ(stored(c.kind, seenId), end == Outcome::Commit ? kEdited : QString());
            EXPECT_EQ(QFile::exists(copiedFile), end == Outcome::Commit);
            QFile::remove(copiedFile);
            EXPECT_EQ(TDM::instance().transactionDepth(), 0);
            if (c.kind == Kind::Task || c.kind == Kind::Delegation) {
                EXPECT_EQ(seenConsign, c.consign);
            }
            const QStringList shown = messages.texts();
            if (end == Outcome::StoreFails) {
                // Exactly one message, made of the command's heading and the trigger's text; a
                // second box for the same failure would fail here.
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].startsWith(c.failure) && shown[0].contains(QStringLiteral("写入被拒绝")))
                    << shown[0].toStdString();
            } else {
                EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
            }
        }
    }
}

// The application menu's pane offers the same six in the same order.
TEST_F(NewItemCommandsTest, TheNewPaneOffersTheSixCommands)
{
    QMenu *pane = window->findChild<QMenu *>(QStringLiteral("dxbNewPane"));
    ASSERT_TRUE(pane);
    QStringList captions;
    for (const QAction *item : pane->actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("工作篮"), QStringLiteral("新建待办事项"),
                                     QStringLiteral("新建工作任务"), QStringLiteral("新建委托任务"),
                                     QStringLiteral("新建日程"), QStringLiteral("新建人脉")}));
    // Indices start at 0, so this is the fourth entry, the delegation. Checking IsConsign below
    // tells it from its neighbour, the work task, which is stored in the same way.
    pane->actions().at(3)->trigger();
    EXPECT_EQ(stored(Kind::Task, seenId), kEdited);
    EXPECT_TRUE(seenConsign);
}

// The hot key brings the window up and starts a new note paper.
TEST_F(NewItemCommandsTest, TheHotKeyStartsANotePaper)
{
    // Emitting the signal directly needs no real key press, and outcome is still Commit, so the
    // note paper ends up stored.
    Q_EMIT window->hotKey()->activated();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored(Kind::NotePaper, seenId), kEdited);
}

// The in-box group's links make a note paper and a recurring note paper,
// stored only after OK; a view that makes them itself takes them over.
TEST_F(NewItemCommandsTest, TheInBoxLinksMakeNotePapers)
{
    const struct
    {
        const char *link;
        bool recurring;
    } links[]{{"nbiNewNotePaper", false}, {"nbiNewAutoNotePaper", true}};
    const QString group = QStringLiteral("nbpInBox");
    for (const auto &c : links) {
        for (const Outcome end : {Outcome::Commit, Outcome::Cancel}) {
            SCOPED_TRACE(std::string(c.link) + (end == Outcome::Commit ? " OK" : " cancel"));
            outcome = end;
            seenId.clear();
            Q_EMIT window->navigation()->linkClicked(group, QLatin1String(c.link));
            ASSERT_FALSE(seenId.isEmpty());
            EXPECT_EQ(stored(Kind::NotePaper, seenId), end == Outcome::Commit ? kEdited : QString());
            TNotePaper note;
            TAutoNotePaperInfo rule;
            data->GetAutoNotePaper(seenId, note, rule);
            // Only a committed recurring note paper has a rule that carries its id. For a plain
            // one, or after a cancel, the fresh rule must not come back with seenId in it.
            EXPECT_EQ(rule.NotePaperID == seenId, end == Outcome::Commit && c.recurring);
            EXPECT_EQ(TDM::instance().transactionDepth(), 0);
            QFile::remove(copiedFile);
        }
    }

    // Needs no members: the routes recognise it by its address.
    struct InBoxView : TFmMDIChildBase
    {
    } view;
    window->childCreated(&view, QStringLiteral("工作篮"));
    QStringList routed;
    // A route pairs a test on the active view with a function that makes the item. These makers
    // only note their kind and report success, which shows which route each link took.
    for (const auto kind : {TFmOperatotMain::NewItemKind::NotePaper, TFmOperatotMain::NewItemKind::AutoNotePaper}) {
        window->AddNewItemRoute(kind, {[&view](const TFmMDIChildBase *v) { return v == &view; },
                                       [&routed, kind](TFmMDIChildBase *, TNotePaper &) {
                                           routed << (kind == TFmOperatotMain::NewItemKind::NotePaper
                                                          ? QStringLiteral("工作篮")
                                                          : QStringLiteral("自动工作篮"));
                                           return true;
                                       }});
    }
    // Must still be empty after both links, which proves that the window did not open its own
    // editor besides calling the route.
    seenId.clear();
    for (const auto &c : links)
        Q_EMIT window->navigation()->linkClicked(group, QLatin1String(c.link));
    EXPECT_EQ(routed, (QStringList{QStringLiteral("工作篮"), QStringLiteral("自动工作篮")}));
    EXPECT_TRUE(seenId.isEmpty());
    // The view is a local and the window lives on until TearDown, so it has to be signed off
    // before it goes out of scope.
    window->childClosed(&view);
}

// With the collect basket shown, every way of starting a note paper or a
// recurring one goes through the view, so that the stored one shows at once
// in its page; a cancelled editor adds no row and leaves no transaction.
TEST_F(NewItemCommandsTest, TheCollectBasketShownAddsEachNewNotePaperToItsPage)
{
    window->show();
    ASSERT_TRUE(window->navigation()->setActiveGroup(QStringLiteral("nbpInBox")));
    // Lets events posted by showing the window and switching the group take effect before the
    // active view is asked for.
    QCoreApplication::sendPostedEvents();
    auto *home = qobject_cast<TFmHome *>(window->activeView());
    ASSERT_TRUE(home);
    const QString group = QStringLiteral("nbpInBox");
    const struct
    {
        const char *how;
        std::function<void()> run;
        // The page in which the new row must appear; it also tells whether a recurrence rule is
        // expected.
        DataGrid *grid;
    } commands[] = {
        {"link 新建自动工作篮",
         [&] { Q_EMIT window->navigation()->linkClicked(group, QStringLiteral("nbiNewAutoNotePaper")); },
         home->tvAutoNotePaper()},
        {"link 新建工作篮", [&] { Q_EMIT window->navigation()->linkClicked(group, QStringLiteral("nbiNewNotePaper")); },
         home->tvNotePaper()},
        {"actNewInbox", [&] { trigger("actNewInbox"); }, home->tvNotePaper()},
        {"hot key", [&] { Q_EMIT window->hotKey()->activated(); }, home->tvNotePaper()},
    };
    for (const auto &c : commands) {
        for (const Outcome end : {Outcome::Cancel, Outcome::Commit}) {
            SCOPED_TRACE(std::string(c.how) + (end == Outcome::Commit ? " OK" : " cancel"));
            outcome = end;
            seenId.clear();
            // Read again for each run, as every committed one leaves a row more in the grid.
            const int before = c.grid->model()->recordCount();
            c.run();
            ASSERT_FALSE(seenId.isEmpty());
            EXPECT_EQ(TDM::instance().transactionDepth(), 0);
            // Done before the cancel branch leaves the loop, so both endings clean up.
            QFile::remove(copiedFile);
            if (end == Outcome::Cancel) {
                EXPECT_EQ(c.grid->model()->recordCount(), before);
                continue;
            }
            ASSERT_EQ(c.grid->model()->recordCount(), before + 1);
            // A higher count could come from some other row; the focused one must be the item the
            // editor has just confirmed.
            EXPECT_EQ(home->notePaperIdOf(c.grid, c.grid->focusedRecord()), seenId);
            EXPECT_EQ(stored(Kind::NotePaper, seenId), kEdited);
            TNotePaper note;
            TAutoNotePaperInfo rule;
            data->GetAutoNotePaper(seenId, note, rule);
            // A rule must exist exactly when the row went into the recurring page.
            EXPECT_EQ(rule.NotePaperID == seenId, c.grid == home->tvAutoNotePaper());
        }
    }
}

// A view of the kind makes the item itself, so that its new row shows in it;
// a view that does not take the kind leaves the command to the window.
TEST_F(NewItemCommandsTest, AnActiveViewOfTheKindMakesTheItem)
{
    struct AwaitView : TFmMDIChildBase
    {
    } view;
    window->childCreated(&view, QStringLiteral("待办事项"));
    QStringList routed;
    window->AddNewItemRoute(TFmOperatotMain::NewItemKind::Await,
                            {[&view](const TFmMDIChildBase *v) { return v == &view; },
                             [&routed](TFmMDIChildBase *, TNotePaper &) {
                                 routed << QStringLiteral("待办事项");
                                 return true;
                             }});
    // This route turns down every view, so its maker must not run even though a view is active.
    window->AddNewItemRoute(TFmOperatotMain::NewItemKind::Delegation,
                            {[](const TFmMDIChildBase *) { return false; },
                             [&routed](TFmMDIChildBase *, TNotePaper &) {
                                 routed << QStringLiteral("委托任务");
                                 return true;
                             }});
    EXPECT_TRUE(window->NewAwait());
    // Empty since SetUp, so the route alone answered the command.
    EXPECT_TRUE(seenId.isEmpty());
    EXPECT_TRUE(window->NewDelegation());
    // Only the accepted route is listed; the delegation was made by the window through the
    // fixture's editor, which is why it is found in the store below.
    EXPECT_EQ(routed, QStringList{QStringLiteral("待办事项")});
    EXPECT_EQ(stored(Kind::Task, seenId), kEdited);
    EXPECT_TRUE(seenConsign);
    window->childClosed(&view);
}

} // namespace
