/*
 * Fills one ItemEditors table with a lambda per item kind, each passing its item by reference and
 * the owner window to the matching Execute function, and hands the table to SetItemEditors in one
 * call.
 */
#include "ItemEditorRegistration.h"

#include "ItemEditors.h"
#include "TFmAutoNotePaperEdit.h"
#include "TFmAwaitEdit.h"
#include "TFmCalendarEdit.h"
#include "TFmNotandumEdit.h"
#include "TFmNotePaperEdit.h"
#include "TFmTaskEdit.h"

void RegisterItemEditors()
{
    ItemEditors editors;
    editors.await = [](TAwait &await, QWidget *owner) { return ExecuteAwaitEdit(await, owner); };
    editors.task = [](TTask &task, QWidget *owner) { return ExecuteTaskEdit(task, owner); };
    editors.calendar = [](TCalendar &calendar, QWidget *owner) { return ExecuteCalendarEdit(calendar, owner); };
    editors.notandum = [](TNotandum &notandum, QWidget *owner) { return ExecuteNotandumEdit(notandum, owner); };
    editors.notePaper = [](TNotePaper &notePaper, QWidget *owner) { return ExecuteNotePaperEdit(notePaper, owner); };
    // This editor changes two records, the note and its rule, so the entry takes both by
    // reference.
    editors.autoNotePaper = [](TNotePaper &notePaper, TAutoNotePaperInfo &info, QWidget *owner) {
        return ExecuteAutoNotePaperEdit(notePaper, info, owner);
    };
    SetItemEditors(std::move(editors));
}
