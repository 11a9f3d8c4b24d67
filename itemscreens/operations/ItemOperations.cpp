/*
 * Creates, edits and converts items, each as one transaction around a modal editor. An entry
 * function describes its work as an Operation of prepare, edit and store and passes it to run,
 * often through runOn, which picks editor and store by the record's type. The three steps share
 * one record by reference: prepare fills it, the editor changes it, store saves it. Functions that
 * take no error text go through runShowingFailure, which shows failures itself.
 */
#include "ItemOperations.h"

#include "DataTransaction.h"
#include "ItemEditors.h"
#include "LinkmanEditHook.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "SuiteEvent.h"
#include "wqjGuiTools.h"

#include <QCoreApplication>

#include <functional>
#include <stdexcept>

namespace {

// The steps run in this order, each only if the one before succeeded. They hold references to
// variables of the calling function, so an Operation must not outlive that call.
struct Operation
{
    // Reads or builds the record; throws on failure.
    std::function<void(IDataInterface &data)> prepare;
    // False: the user cancelled.
    std::function<bool()> edit;
    std::function<bool(IDataInterface &data, QString &error)> store;
    // Lets the list under the closed editor repaint before the store.
    bool repaintFirst = true;
};

// Turns a false result with its text into an exception, so run handles refused conversions,
// refused saves and thrown errors in one place.
void raiseUnless(bool ok, const QString &error)
{
    if (!ok)
        throw std::runtime_error(error.toStdString());
}

// Every committed change may have moved a reminder: a conversion re-points
// the source's reminder to the new item, an editor may have set one.
void postReloadReminders()
{
    if (QWidget *main = LumaroApplication::mainWindow())
        SuiteEvent::post(main, WM_RELOAD_REMINDERS);
}

// Returns true only after the commit. False with errorText untouched means that there was no data
// interface or that the user cancelled; false after a failed step comes with errorText assigned.
// runShowingFailure relies on that difference.
bool run(const Operation &operation, QString &errorText)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    DataTransaction transaction(*data);
    try {
        operation.prepare(*data);
        if (!operation.edit()) {
            // Prepare may already have changed data, as the conversions do, so a cancel has to
            // undo that too.
            transaction.rollback();
            return false;
        }
        if (operation.repaintFirst)
            QCoreApplication::processEvents();
        QString error;
        raiseUnless(operation.store(*data, error), error);
        // Inside the try block, so a commit that throws is rolled back and reported like a failed
        // save.
        transaction.commit();
    } catch (const std::exception &e) {
        transaction.rollback();
        errorText = TransactionErrorText(e);
        return false;
    }
    postReloadReminders();
    return true;
}

template <typename Record>
using Editor = std::function<bool(Record &record, QWidget *owner)>;

// Binds an editor to its record. The editor function is copied while the record is kept by
// reference, so the dialog opens on what prepare wrote and not on the values present when the
// closure was made.
template <typename Record>
std::function<bool()> editor(const Editor<Record> &execute, Record &record, QWidget *owner)
{
    // No editor registered: nothing to confirm, as a cancel.
    return [execute, &record, owner] { return execute && execute(record, owner); };
}

std::function<bool()> editor(TAwait &await, QWidget *owner)
{
    return editor<TAwait>(itemEditors().await, await, owner);
}

std::function<bool()> editor(TTask &task, QWidget *owner)
{
    return editor<TTask>(itemEditors().task, task, owner);
}

std::function<bool()> editor(TCalendar &calendar, QWidget *owner)
{
    return editor<TCalendar>(itemEditors().calendar, calendar, owner);
}

std::function<bool()> editor(TNotandum &notandum, QWidget *owner)
{
    return editor<TNotandum>(itemEditors().notandum, notandum, owner);
}

// Binds a save method of the data interface to a record. The reference matters here as well: the
// save has to see the values the editor left.
template <typename Record>
std::function<bool(IDataInterface &, QString &)> store(bool (IDataInterface::*save)(const Record &, QString &),
                                                       const Record &record)
{
    return [save, &record](IDataInterface &data, QString &error) { return (data.*save)(record, error); };
}

std::function<bool(IDataInterface &, QString &)> store(const TAwait &await)
{
    return store<TAwait>(&IDataInterface::SaveAwait, await);
}

std::function<bool(IDataInterface &, QString &)> store(const TTask &task)
{
    return store<TTask>(&IDataInterface::SaveTask, task);
}

std::function<bool(IDataInterface &, QString &)> store(const TCalendar &calendar)
{
    return store<TCalendar>(&IDataInterface::SaveCalendar, calendar);
}

std::function<bool(IDataInterface &, QString &)> store(const TNotandum &notandum)
{
    return store<TNotandum>(&IDataInterface::SaveNotandum, notandum);
}

// An edit or a conversion: prepare, then the editor of the record's kind.
template <typename Record>
bool runOn(Record &record, QString &errorText, QWidget *owner, std::function<void(IDataInterface &)> prepare,
           bool repaintFirst = true)
{
    // Editor and store are bound before prepare has run, which works because both only refer to
    // record. Overload resolution on the record's type picks them, so a new kind of record needs
    // an overload of each.
    return run({std::move(prepare), editor(record, owner), store(record), repaintFirst}, errorText);
}

// A conversion of the data interface, inside the transaction; false raises
// with its error text.
std::function<void(IDataInterface &)> conversion(std::function<bool(IDataInterface &, QString &)> convert)
{
    return [convert = std::move(convert)](IDataInterface &data) {
        QString error;
        raiseUnless(convert(data, error), error);
    };
}

// The project row of projectId, or empty fields when there is none (a root
// of the project tree is no project).
template <typename Record>
void presetProject(IDataInterface &data, Record &record, const QString &projectId)
{
    TProject project;
    if (!projectId.isEmpty())
        data.GetProject(projectId, project);
    // Assigned without a condition, so an empty projectId also replaces any project the Init call
    // put into the record.
    record.ProjectID = project.ProjectID;
    record.ProjectName = project.ProjectName;
}

template <typename Record>
void presetProject(IDataInterface &data, Record &record, const QString &projectId, TDateTime beginDT,
                   TDateTime endDT)
{
    presetProject(data, record, projectId);
    record.BeginDT = beginDT;
    record.EndDT = endDT;
}

} // namespace

bool EditAwaitItem(TAwait &await, QString &errorText, QWidget *owner)
{
    return runOn(await, errorText, owner, [&await](IDataInterface &data) {
        // GetAwait writes into the very record that holds the id, so the id is copied first; a
        // reference into await could change during the read. The calendar, task and notandum edits
        // do the same.
        const QString id = await.AwaitID;
        data.GetAwait(await, id);
    });
}

bool EditCalendarItem(TCalendar &calendar, QString &errorText, QWidget *owner)
{
    return runOn(calendar, errorText, owner, [&calendar](IDataInterface &data) {
        const QString id = calendar.CalendarID;
        data.GetCalendar(calendar, id);
    });
}

bool EditTaskItem(TTask &task, QString &errorText, QWidget *owner)
{
    return runOn(task, errorText, owner, [&task](IDataInterface &data) {
        const QString id = task.TaskID;
        data.GetTask(task, id);
    });
}

bool EditNotandumItem(TNotandum &notandum, QString &errorText, QWidget *owner)
{
    return runOn(notandum, errorText, owner, [&notandum](IDataInterface &data) {
        const QString id = notandum.NotandumID;
        data.GetNotandum(notandum, id);
    });
}

bool EditLinkmanItem(const QString &linkmanId, QString &errorText, QWidget *owner)
{
    // Local because the caller gives only an id. The dialog comes from ExecuteLinkmanEdit and not
    // from the registered editors, so the steps are spelled out instead of using runOn; the
    // closing false skips the repaint.
    TLinkman linkman;
    return run({[&](IDataInterface &data) { data.GetLinkman(linkman, linkmanId); },
                [&] { return ExecuteLinkmanEdit(linkman, owner); },
                store<TLinkman>(&IDataInterface::SaveLinkman, linkman), false},
               errorText);
}

bool NewAwaitItem(TAwait &await, QString &errorText, QWidget *owner, const QString &projectId, TDateTime beginDT,
                  TDateTime endDT)
{
    return runOn(await, errorText, owner, [&](IDataInterface &data) {
        // A fresh record is initialised and then copied over the caller's, so no old field
        // survives. This happens before the editor opens: after a cancel await holds the new
        // defaults, not its former values.
        TAwait fresh;
        data.InitAwait(fresh);
        await = fresh;
        presetProject(data, await, projectId, beginDT, endDT);
    });
}

bool NewCalendarItem(TCalendar &calendar, QString &errorText, QWidget *owner, const QString &projectId,
                     TDateTime beginDT, TDateTime endDT)
{
    return runOn(calendar, errorText, owner, [&](IDataInterface &data) {
        TCalendar fresh;
        data.InitCalendar(fresh);
        calendar = fresh;
        presetProject(data, calendar, projectId, beginDT, endDT);
    });
}

bool NewTaskItem(TTask &task, QString &errorText, QWidget *owner, bool isConsign, const QString &projectId,
                 TDateTime beginDT, TDateTime endDT)
{
    return runOn(task, errorText, owner, [&](IDataInterface &data) {
        TTask fresh;
        data.InitTask(isConsign, fresh);
        task = fresh;
        presetProject(data, task, projectId, beginDT, endDT);
    });
}

bool NewNotandumItem(TNotandum &notandum, QString &errorText, QWidget *owner, const QString &projectId)
{
    return runOn(notandum, errorText, owner, [&](IDataInterface &data) {
        TNotandum fresh;
        data.InitNotandum(fresh);
        notandum = fresh;
        // No times are given for this kind, so only the project is preset.
        presetProject(data, notandum, projectId);
    });
}

bool NewSubTaskItem(TTask &task, QString &errorText, const QString &parentTaskId, QWidget *owner, bool isConsign)
{
    // InitSubTask works on the caller's record directly, from the parent's id; no project or times
    // are preset here.
    return runOn(task, errorText, owner,
                 [&](IDataInterface &data) { data.InitSubTask(parentTaskId, isConsign, task); });
}

bool ConvertAwaitItemToTask(const QString &awaitId, TTask &task, bool isConsign, QString &errorText, QWidget *owner)
{
    // The conversion runs first and is given task, which the editor then opens on. If it returns
    // false, the editor never opens and the failure is reported in errorText; if the user cancels,
    // the rollback takes the conversion back.
    return runOn(task, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertAwaitToTask(awaitId, task, isConsign, error);
    }));
}

bool ConvertAwaitItemToCalendar(const QString &awaitId, TCalendar &calendar, QString &errorText, QWidget *owner)
{
    return runOn(calendar, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertAwaitToCalendar(awaitId, calendar, error);
    }));
}

bool ConvertNotePaperToAwaitItem(const QString &notePaperId, TAwait &await, QString &errorText, QWidget *owner)
{
    return runOn(await, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertNotePaperToAwait(notePaperId, await, error);
    }));
}

bool ConvertNotePaperToTaskItem(const QString &notePaperId, TTask &task, bool isConsign, QString &errorText,
                                QWidget *owner)
{
    return runOn(task, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertNotePaperToTask(notePaperId, task, isConsign, error);
    }));
}

bool ConvertNotePaperToCalendarItem(const QString &notePaperId, TCalendar &calendar, QString &errorText,
                                    QWidget *owner)
{
    return runOn(calendar, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertNotePaperToCalendar(notePaperId, calendar, error);
    }));
}

bool ConvertNotePaperToNotandumItem(const QString &notePaperId, TNotandum &notandum, QString &errorText,
                                    QWidget *owner)
{
    return runOn(notandum, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertNotePaperToNotandum(notePaperId, notandum, error);
    }));
}

namespace {

// The task moves to the other kind, then the editor shows it as stored.
std::function<void(IDataInterface &)> consign(const QString &taskId, TTask &task, bool isConsign)
{
    return [&taskId, &task, isConsign](IDataInterface &data) {
        QString error;
        // The switch comes before the read, so GetTask sees the task in its new kind. A refused
        // switch throws, and task is then not read at all.
        raiseUnless(data.SetTaskConsign(taskId, isConsign, error), error);
        data.GetTask(task, taskId);
    };
}

} // namespace

bool ConvertTaskItemToDelegation(const QString &taskId, TTask &task, QString &errorText, QWidget *owner)
{
    // The last argument turns repaintFirst off: the save follows the editor directly, with no
    // events handled in between. The opposite direction below keeps the default.
    return runOn(task, errorText, owner, consign(taskId, task, true), false);
}

bool ConvertDelegationItemToTask(const QString &taskId, TTask &task, QString &errorText, QWidget *owner)
{
    return runOn(task, errorText, owner, consign(taskId, task, false));
}

bool ConvertTaskItemToCalendar(const QString &taskId, TCalendar &calendar, QString &errorText, QWidget *owner)
{
    return runOn(calendar, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertTaskToCalendar(taskId, calendar, error);
    }));
}

bool ConvertCalendarItemToTask(const QString &calendarId, TTask &task, bool isConsign, QString &errorText,
                               QWidget *owner)
{
    return runOn(task, errorText, owner, conversion([&](IDataInterface &data, QString &error) {
        return data.ConvertCalendarToTask(calendarId, task, isConsign, error);
    }));
}

namespace {

// Wraps run for callers that take no error text. Only a failed save gets the introductory
// sentence; errors thrown by prepare are shown as run reports them. A cancel leaves errorText
// empty and so shows no box.
bool runShowingFailure(Operation operation)
{
    operation.store = [save = std::move(operation.store)](IDataInterface &data, QString &error) {
        if (save(data, error))
            return true;
        error = QStringLiteral("保存失败，下列信息供参看:%1").arg(error);
        return false;
    };
    QString errorText;
    const bool stored = run(operation, errorText);
    if (!errorText.isEmpty())
        ShowErrorBox(errorText);
    return stored;
}

} // namespace

bool NewNotePaperItem(TNotePaper &paper, QWidget *owner)
{
    return runShowingFailure({[&paper](IDataInterface &data) {
                                  TNotePaper fresh;
                                  // The first argument is false for a plain note paper and true
                                  // for an automatic one.
                                  data.InitNotePaper(false, fresh);
                                  paper = fresh;
                              },
                              editor<TNotePaper>(itemEditors().notePaper, paper, owner),
                              store<TNotePaper>(&IDataInterface::SaveNotePaper, paper)});
}

bool NewAutoNotePaperItem(TNotePaper &paper, TAutoNotePaperInfo &rule, QWidget *owner)
{
    // This editor takes two records, so the editor helper for a single record does not fit.
    const auto &execute = itemEditors().autoNotePaper;
    return runShowingFailure({[&paper, &rule](IDataInterface &data) {
                                  TNotePaper fresh;
                                  data.InitNotePaper(true, fresh);
                                  paper = fresh;
                                  // The rule is initialised with the id of the new paper, so paper
                                  // has to be filled first.
                                  data.InitAutoNotePaperInfo(paper.NotePaperID, rule);
                              },
                              [&execute, &paper, &rule, owner] { return execute && execute(paper, rule, owner); },
                              [&paper, &rule](IDataInterface &data, QString &error) {
                                  return data.SaveAutoNotePaper(paper, rule, error);
                              }});
}

bool NewWorkTaskItem(QWidget *owner)
{
    // The caller learns only whether the task was stored, so the record is local; it outlives the
    // closures because run finishes within this call.
    TTask task;
    return runShowingFailure(
        {[&task](IDataInterface &data) { data.InitTask(false, task); }, editor(task, owner), store(task)});
}

bool NewLinkmanItem(QWidget *owner)
{
    TLinkman linkman;
    // The save method is named outright because store has no overload for TLinkman.
    return runShowingFailure({[&linkman](IDataInterface &data) { data.InitLinkman(linkman); },
                              [&linkman, owner] { return ExecuteLinkmanEdit(linkman, owner); },
                              store<TLinkman>(&IDataInterface::SaveLinkman, linkman)});
}
