/*
 * Runs the user's commands on holidays: edit or confirm, change the stored holiday, then bring the
 * model's rows into line. NewFeast and OpenFeast differ only in where the holiday comes from and
 * share EditAndSave for the rest. Rows are matched to their holiday by the feast id, which is
 * empty for computed holidays.
 */
#include "HolidayCommands.h"

#include "HolidayPlacement.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "SchedulerEventModel.h"
#include "TFmFeastEdit.h"

#include <QStringList>

namespace Holidays {

namespace {

// The holiday is passed by value, so the editor works on a copy and cancelling leaves no trace.
// The rows are placed only after the save succeeded.
bool EditAndSave(IDataInterface &data, SchedulerEventModel &model, TFeastDay holiday, const QDate &from,
                 const QDate &to, QWidget *owner, const FeastEditor &editor)
{
    if (!editor(holiday, owner))
        return false;
    QString error;
    if (!data.SaveFeastDay(holiday, error)) {
        LumaroApplication::messages().info(owner, QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        return false;
    }
    PlaceHoliday(model, holiday, from, to);
    return true;
}

} // namespace

FeastEditor DefaultFeastEditor()
{
    return [](TFeastDay &holiday, QWidget *owner) { return ExecuteFeastEdit(holiday, owner); };
}

bool NewFeast(IDataInterface &data, SchedulerEventModel &model, const QDate &from, const QDate &to, QWidget *owner,
              const FeastEditor &editor)
{
    TFeastDay holiday;
    data.InitFeastDay(holiday);
    return EditAndSave(data, model, holiday, from, to, owner, editor);
}

bool OpenFeast(IDataInterface &data, SchedulerEventModel &model, const SchedulerEvent &row, const QDate &from,
               const QDate &to, QWidget *owner, const FeastEditor &editor)
{
    const QString id = FeastIdOf(row);
    if (id.isEmpty() || !data.FeastDayExists(id))
        return false;
    TFeastDay holiday;
    data.GetFeastDay(holiday, id);
    return EditAndSave(data, model, holiday, from, to, owner, editor);
}

bool DeleteFeast(IDataInterface &data, SchedulerEventModel &model, const SchedulerEvent &row, QWidget *owner)
{
    if (!LumaroApplication::messages().question(owner, QStringLiteral("是否删除选中的信息")))
        return false;
    const QString id = FeastIdOf(row);
    QString error;
    if (!id.isEmpty() && !data.DeleteFeastDay(id, error))
        LumaroApplication::messages().info(owner, QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
    QStringList rows{row.id};
    // The ids are collected first because removing rows changes the list being walked. Without the
    // check for an empty id, a computed holiday would match every calendar item and every other
    // computed holiday, since FeastIdOf is empty for them too.
    for (const SchedulerEvent &event : model.events()) {
        if (!id.isEmpty() && FeastIdOf(event) == id && event.id != row.id)
            rows.append(event.id);
    }
    model.beginUpdate();
    for (const QString &eventId : rows)
        model.remove(eventId);
    model.endUpdate();
    return true;
}

} // namespace Holidays
