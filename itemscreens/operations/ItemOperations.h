#pragma once

#include "DataInterface.h"

#include <QString>

class QWidget;

// Editing, creating and converting one item: each operation opens a
// transaction, reads or builds the record, shows the registered editor (see
// ItemEditors.h) with owner as its parent, stores the record on OK and
// commits. Everything the editor wrote meanwhile (reminder rows, attachment
// rows) is committed or rolled back with the item; attachment files copied
// during a rolled-back transaction are removed again.
//
// Results:
// - true: confirmed, stored and committed; the record holds the stored values;
//   WM_RELOAD_REMINDERS is posted to the main window once.
// - false with errorText untouched: cancelled (callers pass an empty text).
// - false with errorText set: a failure, errorText its message. Callers show
//   it: "修改失败，下列信息供参考:%s" after the four edits, "新增失败，下列信息供参考:%s"
//   after a new item or a conversion.
// An exception outside the std::exception family is not caught, but the
// transaction is rolled back before it reaches the caller.
// The conversions delete their source inside the transaction: a cancelled or
// failed one leaves the source with its attachments and reminder.

bool EditAwaitItem(TAwait &await, QString &errorText, QWidget *owner);
bool EditCalendarItem(TCalendar &calendar, QString &errorText, QWidget *owner);
bool EditTaskItem(TTask &task, QString &errorText, QWidget *owner);
bool EditLinkmanItem(const QString &linkmanId, QString &errorText, QWidget *owner);
bool EditNotandumItem(TNotandum &notandum, QString &errorText, QWidget *owner);

// The record becomes a new one with the project of projectId (empty project
// fields when there is no such project) and the two date-times.
bool NewAwaitItem(TAwait &await, QString &errorText, QWidget *owner, const QString &projectId, TDateTime beginDT,
                  TDateTime endDT);
bool NewCalendarItem(TCalendar &calendar, QString &errorText, QWidget *owner, const QString &projectId,
                     TDateTime beginDT, TDateTime endDT);
// isConsign: a delegated task, else a work task.
bool NewTaskItem(TTask &task, QString &errorText, QWidget *owner, bool isConsign, const QString &projectId,
                 TDateTime beginDT, TDateTime endDT);
// A memo carries no dates.
bool NewNotandumItem(TNotandum &notandum, QString &errorText, QWidget *owner, const QString &projectId);
bool NewSubTaskItem(TTask &task, QString &errorText, const QString &parentTaskId, QWidget *owner, bool isConsign);

bool ConvertAwaitItemToTask(const QString &awaitId, TTask &task, bool isConsign, QString &errorText, QWidget *owner);
bool ConvertAwaitItemToCalendar(const QString &awaitId, TCalendar &calendar, QString &errorText, QWidget *owner);
bool ConvertNotePaperToAwaitItem(const QString &notePaperId, TAwait &await, QString &errorText, QWidget *owner);
bool ConvertNotePaperToTaskItem(const QString &notePaperId, TTask &task, bool isConsign, QString &errorText,
                                QWidget *owner);
bool ConvertNotePaperToCalendarItem(const QString &notePaperId, TCalendar &calendar, QString &errorText,
                                    QWidget *owner);
bool ConvertNotePaperToNotandumItem(const QString &notePaperId, TNotandum &notandum, QString &errorText,
                                    QWidget *owner);
bool ConvertTaskItemToDelegation(const QString &taskId, TTask &task, QString &errorText, QWidget *owner);
bool ConvertDelegationItemToTask(const QString &taskId, TTask &task, QString &errorText, QWidget *owner);
bool ConvertTaskItemToCalendar(const QString &taskId, TCalendar &calendar, QString &errorText, QWidget *owner);
bool ConvertCalendarItemToTask(const QString &calendarId, TTask &task, bool isConsign, QString &errorText,
                               QWidget *owner);

// The main window's own new-item steps, for when no view of the kind is
// active: a new note paper (edited in place in paper), work task or contact,
// stored and committed on OK. A failure rolls back and shows its message in
// the error box, a failed save as "保存失败，下列信息供参看:%s". True only once the
// item is committed, so that a caller shows the new row after a true result.
bool NewNotePaperItem(TNotePaper &paper, QWidget *owner);
// A recurring note paper: the note in paper, its rule in rule.
bool NewAutoNotePaperItem(TNotePaper &paper, TAutoNotePaperInfo &rule, QWidget *owner);
bool NewWorkTaskItem(QWidget *owner);
bool NewLinkmanItem(QWidget *owner);
