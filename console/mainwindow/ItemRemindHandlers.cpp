/*
 * Gives a reminder table one lambda per item kind. Each lambda loads its item by id into a fresh
 * record, takes an empty id field afterwards to mean the item was not found, and otherwise returns
 * what the editor returns.
 */
#include "ItemRemindHandlers.h"

#include "DataInterface.h"
#include "ItemOperations.h"
#include "RemindClickHandlers.h"

void RegisterItemRemindHandlers(RemindClickHandlers &handlers, IDataInterface *data)
{
    // The lambdas keep the bare data pointer, so the data interface must outlive the handler
    // table.
    handlers.items.set(2, [data](const QString &id, QWidget *host, QString &errorText) {
        TAwait await;
        data->GetAwait(await, id);
        return !await.AwaitID.isEmpty() && EditAwaitItem(await, errorText, host);
    });
    // Kinds 3 and 4 both load a TTask and share one editor.
    for (const int kind : {3, 4}) {
        handlers.items.set(kind, [data](const QString &id, QWidget *host, QString &errorText) {
            TTask task;
            data->GetTask(task, id);
            return !task.TaskID.isEmpty() && EditTaskItem(task, errorText, host);
        });
    }
    handlers.items.set(5, [data](const QString &id, QWidget *host, QString &errorText) {
        TCalendar calendar;
        data->GetCalendar(calendar, id);
        return !calendar.CalendarID.isEmpty() && EditCalendarItem(calendar, errorText, host);
    });
    handlers.items.set(9, [data](const QString &id, QWidget *host, QString &errorText) {
        TNotandum notandum;
        data->GetNotandum(notandum, id);
        return !notandum.NotandumID.isEmpty() && EditNotandumItem(notandum, errorText, host);
    });
}

