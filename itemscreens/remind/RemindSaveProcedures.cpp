/*
 * Edits one reminder inside a single transaction: it opens the dialog, saves, commits and then
 * asks the main window to reload. One template does this for all five record types, with a table
 * of function pointers per type supplying the dialog, the read and the save. Editing by id first
 * reads the record and then joins the same path, which is also where the registered click handlers
 * lead.
 */
#include "RemindSaveProcedures.h"

#include "LumaroApplication.h"
#include "Messages.h"
#include "RemindClickHandlers.h"
#include "SuiteEvent.h"
#include "TFmKindRemind.h"

#include <stdexcept>

namespace {

// Holds what differs between the record types: a free function that shows the dialog, and two
// member functions that have to be called on a data interface object through a member pointer.
template <typename R>
struct RemindOps
{
    bool (*execute)(R &, QWidget *);
    void (IDataInterface::*get)(R &, const QString &);
    bool (IDataInterface::*save)(const R &, QString &);
};

const RemindOps<TTimeRemind> kTimeOps{ExecuteTimeRemind, &IDataInterface::GetTimeRemind,
                                      &IDataInterface::SaveTimeRemind};
const RemindOps<TDayRemind> kDayOps{ExecuteDayRemind, &IDataInterface::GetDayRemind, &IDataInterface::SaveDayRemind};
const RemindOps<TWeekRemind> kWeekOps{ExecuteWeekRemind, &IDataInterface::GetWeekRemind,
                                      &IDataInterface::SaveWeekRemind};
const RemindOps<TMonthRemind> kMonthOps{ExecuteMonthRemind, &IDataInterface::GetMonthRemind,
                                        &IDataInterface::SaveMonthRemind};
const RemindOps<TYearRemind> kYearOps{ExecuteYearRemind, &IDataInterface::GetYearRemind,
                                      &IDataInterface::SaveYearRemind};

// Reads into an empty record; a RemindID that is still empty afterwards means there is no such
// row.
template <typename R>
bool isStored(IDataInterface &data, const RemindOps<R> &ops, const QString &remindId)
{
    R stored{};
    (data.*ops.get)(stored, remindId);
    return !stored.RemindID.isEmpty();
}

// The transaction is opened before the dialog, so what is done through the data interface while it
// is open is undone by the same rollback on cancel.
template <typename R>
bool editRemind(const RemindOps<R> &ops, R &remind, QString &errorText)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    // Tells the handler below whether there is a transaction left to roll back: it stays false if
    // BeginTrans throws, and is cleared before a rollback so that none is tried twice.
    bool begun = false;
    try {
        data->BeginTrans();
        begun = true;
        // Has to be asked before the save, after which a new reminder would be found as well. The
        // answer only chooses the wording of the failure text.
        const bool stored = isStored(*data, ops, remind.RemindID);
        if (!ops.execute(remind, nullptr)) {
            begun = false;
            data->RollbackTrans();
            return false;
        }
        QString error;
        // A save that returns false is turned into an exception, so it shares the rollback below
        // with errors thrown by the data calls.
        if (!(data->*ops.save)(remind, error)) {
            const QString format = stored ? QStringLiteral("修改失败，下列信息供参考:%1")
                                          : QStringLiteral("新增失败，下列信息供参考:%1");
            throw std::runtime_error(format.arg(error).toStdString());
        }
        begun = false;
        data->CommitTrans();
    } catch (const std::exception &e) {
        if (begun) {
            try {
                data->RollbackTrans();
            } catch (const std::exception &) {
                // the failure reported is the one that counts
            }
        }
        // toStdString wrote the message as UTF-8, so it is read back as UTF-8 to keep the Chinese
        // text intact.
        errorText = QString::fromUtf8(e.what());
        return false;
    }
    // Reached only after the commit, so a reload finds the saved record.
    if (QWidget *main = LumaroApplication::mainWindow())
        SuiteEvent::post(main, WM_RELOAD_REMINDERS);
    return true;
}

// An unknown id leaves the fresh record's RemindID empty and ends here, before a transaction or
// dialog is opened.
template <typename R>
bool editStored(const RemindOps<R> &ops, bool (*edit)(R &, QString &), const QString &remindId, QString &errorText)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    R remind{};
    (data->*ops.get)(remind, remindId);
    if (remind.RemindID.isEmpty())
        return false;
    return edit(remind, errorText);
}

} // namespace

bool EditTimeRemind(TTimeRemind &remind, QString &errorText)
{
    return editRemind(kTimeOps, remind, errorText);
}

bool EditDayRemind(TDayRemind &remind, QString &errorText)
{
    return editRemind(kDayOps, remind, errorText);
}

bool EditWeekRemind(TWeekRemind &remind, QString &errorText)
{
    return editRemind(kWeekOps, remind, errorText);
}

bool EditMonthRemind(TMonthRemind &remind, QString &errorText)
{
    return editRemind(kMonthOps, remind, errorText);
}

bool EditYearRemind(TYearRemind &remind, QString &errorText)
{
    return editRemind(kYearOps, remind, errorText);
}

bool EditStoredRemind(quint8 kind, const QString &remindId, QString &errorText)
{
    switch (kind) {
    case RemindType::kTime:
        return editStored(kTimeOps, EditTimeRemind, remindId, errorText);
    case RemindType::kDay:
        return editStored(kDayOps, EditDayRemind, remindId, errorText);
    case RemindType::kWeek:
        return editStored(kWeekOps, EditWeekRemind, remindId, errorText);
    case RemindType::kMonth:
        return editStored(kMonthOps, EditMonthRemind, remindId, errorText);
    case RemindType::kYear:
        return editStored(kYearOps, EditYearRemind, remindId, errorText);
    default:
        return false;
    }
}

void RegisterRemindDialogs(RemindClickHandlers &handlers)
{
    for (quint8 kind = RemindType::kTime; kind <= RemindType::kYear; ++kind) {
        // The kind is captured by value because the handler runs long after the loop variable is
        // gone.
        handlers.reminds.set(kind, [kind](const QString &id, QWidget *, QString &errorText) {
            return EditStoredRemind(kind, id, errorText);
        });
    }
}
