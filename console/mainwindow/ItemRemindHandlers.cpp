#include "ItemRemindHandlers.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "ItemEditors.h"
#include "ItemOperations.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "RemindClickHandlers.h"
#include "SuiteEvent.h"

#include <stdexcept>

void RegisterItemRemindHandlers(RemindClickHandlers &handlers, IDataInterface *data)
{
    handlers.items.set(2, [data](const QString &id, QWidget *host, QString &errorText) {
        TAwait await;
        data->GetAwait(await, id);
        return !await.AwaitID.isEmpty() && EditAwaitItem(await, errorText, host);
    });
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
        const auto &edit = itemEditors().notandum;
        if (notandum.NotandumID.isEmpty() || !edit)
            return false;
        bool stored = false;
        errorText = RunInTransaction(*data, [&] {
            if (!edit(notandum, host))
                return;
            QString error;
            if (!data->SaveNotandum(notandum, error))
                throw std::runtime_error(error.toStdString());
            stored = true;
        });
        if (stored && errorText.isEmpty()) {
            if (QWidget *main = LumaroApplication::mainWindow())
                SuiteEvent::post(main, WM_RELOAD_REMINDERS);
            return true;
        }
        return false;
    });
}

