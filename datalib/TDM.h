#pragma once

#include "DataInterface.h"
#include "OverdueList.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QString>
#include <QVariantList>

#include <memory>

// The data module: the one object behind IDataInterface. It owns the open
// account's connection and the little state kept between calls. The family
// operations use the statement helpers and the record patterns (RecordStore.h)
// below; everything runs on the host's GUI thread.
class TDM final : public IDataInterface
{
public:
    // The process's one data module, created on first use; never freed.
    static TDM &instance();

    void SetExceptionHandler(const TExceptionEvent &handler) override;
    bool OpenDataFolder(const QString &folder) override;
    void CloseDatabase() override;
    bool IsConnected() override;
    void DeleteDataFolder(const QString &folder) override;
    void RenameDataFolder(const QString &oldFolder, const QString &newFolder) override;
    bool DataFilesExist(const QString &folder) override;
    bool MoveDataFolder(const QString &oldFolder, const QString &newFolder) override;
    void GetDataFolder(QString &folder) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    void GetUserPassword(QString &password) override;
    void SetUserPassword(const QString &password) override;
    bool CheckUserPassword(const QString &password, bool &matched) override;

    // Mail settings (TDMEmail.cpp), rich text and attachments (TDMAttachments.cpp)
    void GetEmailSetting(TEmail &email) override;
    void SaveEmailSetting(const TEmail &email) override;
    bool SaveFormatContent(qint8 itemType, const QString &rtfFileName, const QString &itemId,
                           QString &errMsg) override;
    void GetFormatContent(qint8 itemType, const QString &itemId, QString &rtfFileName) override;
    bool SaveAttach(const TAttach &attach, QString &errMsg) override;
    void GetAttachs(TDynAttach &list, const QString &foreignId) override;
    void GetAttach(const QString &attachId, TAttach &attach) override;
    bool SaveAttachToFile(const QString &attachId, const QString &fileName) override;
    bool RenameAttach(const QString &attachId, const QString &newName, QString &errMsg) override;
    bool DeleteAttach(const QString &attachId, QString &errMsg) override;
    bool DeleteItemAttachs(const QString &foreignId) override;
    void InitAttach(TAttach &attach) override;
    bool MoveAttachs(const QString &oldForeignId, const QString &newForeignId, QString &errMsg) override;

    // To-do items (TDMAwaits.cpp)
    void GetAwaits(TDynAwait &list, const QString &projectId) override;
    void GetAwait(TAwait &await, const QString &awaitId) override;
    void GetAwaitsByLinkman(TDynAwait &list, const QString &linkmanId) override;
    void SearchAwaits(TDynAwait &list, const TJovFind &find) override;
    void FindAwaits(TDynAwait &list, const QString &keyword) override;
    void GetRecycledAwaits(TDynAwait &list) override;
    bool SaveAwait(const TAwait &await, QString &errMsg) override;
    bool RecycleAwait(const QString &awaitId) override;
    bool RestoreAwait(const QString &awaitId) override;
    bool DeleteAwait(const QString &awaitId, QString &errMsg) override;
    void InitAwait(TAwait &await) override;

    // Tasks (TDMTasks.cpp)
    void GetTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate, TDateTime endDate,
                  bool byPeriod, bool all) override;
    void GetTask(TTask &task, const QString &taskId) override;
    void GetTasksByLinkman(TDynTask &list, const QString &linkmanId, bool isConsign) override;
    void GetTopTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                     TDateTime endDate, bool byPeriod, bool all) override;
    void GetSubTasks(TDynTask &list, const QString &parentId, bool isConsign) override;
    int GetSubTaskCount(const QString &parentId) override;
    void SearchTasks(TDynTask &list, bool isConsign, const TJovFind &find) override;
    void FindTasks(TDynTask &list, bool isConsign, const QString &keyword) override;
    void GetRecycledTasks(TDynTask &list, bool isConsign) override;
    bool SaveTask(const TTask &task, QString &errMsg) override;
    bool RecycleTask(const QString &taskId, QString &errMsg) override;
    bool RecycleSubTasks(const QString &parentId) override;
    bool RestoreTask(const QString &taskId, QString &errMsg) override;
    bool DeleteTask(const QString &taskId, QString &errMsg) override;
    void InitTask(bool isConsign, TTask &task) override;
    void InitSubTask(const QString &parentTaskId, bool isConsign, TTask &task) override;
    bool SetTaskConsign(const QString &taskId, bool isConsign, QString &errMsg) override;

    // Calendar items (TDMCalendars.cpp)
    void GetCalendars(TDynCalendar &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                      bool byPeriod, bool all, bool withPatterns) override;
    void GetCalendar(TCalendar &calendar, const QString &calendarId) override;
    void GetCalendarsByLinkman(TDynCalendar &list, const QString &linkmanId) override;
    void SearchCalendars(TDynCalendar &list, const TJovFind &find) override;
    void FindCalendars(TDynCalendar &list, const QString &keyword) override;
    void GetRecycledCalendars(TDynCalendar &list) override;
    bool SaveCalendar(const TCalendar &calendar, QString &errMsg) override;
    bool UpdateCalendarTime(const QString &calendarId, const QString &title, TDateTime beginDT, TDateTime endDT,
                            QString &errMsg) override;
    bool RecycleCalendar(const QString &calendarId) override;
    bool RestoreCalendar(const QString &calendarId) override;
    bool DeleteCalendar(const QString &calendarId, QString &errMsg) override;
    void InitCalendar(TCalendar &calendar) override;

    // Reminders (TDMReminders.cpp)
    bool SetRemindOwner(const QString &remindId, const QString &newItemId, quint8 remindType, qint8 newItemType,
                        QString &errMsg) override;
    void GetTimeReminds(TDynTimeRemind &list) override;
    void GetTimeRemind(TTimeRemind &remind, const QString &remindId) override;
    bool SaveTimeRemind(const TTimeRemind &remind, QString &errMsg) override;
    bool DeleteTimeRemind(const QString &remindId, QString &errMsg) override;
    void InitTimeRemind(TTimeRemind &remind) override;
    void GetDayReminds(TDynDayRemind &list, bool all) override;
    void GetDayRemind(TDayRemind &remind, const QString &remindId) override;
    bool SaveDayRemind(const TDayRemind &remind, QString &errMsg) override;
    bool DeleteDayRemind(const QString &remindId, QString &errMsg) override;
    void InitDayRemind(TDayRemind &remind) override;
    void GetWeekReminds(TDynWeekRemind &list, bool all) override;
    void GetWeekRemind(TWeekRemind &remind, const QString &remindId) override;
    bool SaveWeekRemind(const TWeekRemind &remind, QString &errMsg) override;
    bool DeleteWeekRemind(const QString &remindId, QString &errMsg) override;
    void InitWeekRemind(TWeekRemind &remind) override;
    void GetMonthReminds(TDynMonthRemind &list, bool all) override;
    void GetMonthRemind(TMonthRemind &remind, const QString &remindId) override;
    bool SaveMonthRemind(const TMonthRemind &remind, QString &errMsg) override;
    bool DeleteMonthRemind(const QString &remindId, QString &errMsg) override;
    void InitMonthRemind(TMonthRemind &remind) override;
    void GetYearReminds(TDynYearRemind &list, bool all) override;
    void GetYearRemind(TYearRemind &remind, const QString &remindId) override;
    bool SaveYearRemind(const TYearRemind &remind, QString &errMsg) override;
    bool DeleteYearRemind(const QString &remindId, QString &errMsg) override;
    void InitYearRemind(TYearRemind &remind) override;

    // Overdue list, feast days, clean-close mark, date window (TDMOverdue.cpp)
    bool GetTimeOutTasks(TDynTimeOutTask &list, bool force) override;
    bool ClearTimeOutTask(const QString &itemId, qint8 itemType, QString &errMsg) override;
    void SetTimeOutTaskState(const QString &itemId, int interval) override;
    void GetFeastDays(TDynFeastDay &list) override;
    void GetFeastDay(TFeastDay &feastDay, const QString &feastId) override;
    bool SaveFeastDay(const TFeastDay &feastDay, QString &errMsg) override;
    bool DeleteFeastDay(const QString &feastId, QString &errMsg) override;
    void InitFeastDay(TFeastDay &feastDay) override;
    bool FeastDayExists(const QString &feastId) override;
    bool GetCheckClose() override;
    void SetCheckClose(bool value) override;
    bool IsValidDate(TDateTime date) override;

    // --- Statement helpers -------------------------------------------------
    // Every value goes in as a bound parameter (see SqlQuery for the types).

    // Runs one statement that returns no rows. A database error goes to the
    // handler and gives false. Operations with an ErrMsg put the statement
    // text there when this fails.
    bool ExecuteStatement(const QString &sql, const QVariantList &params = {});
    // Prepares, binds and steps to the first row. A database error goes to
    // the handler and gives nullptr. Errors on later rows throw DatabaseError.
    std::unique_ptr<SqlQuery> OpenQuery(const QString &sql, const QVariantList &params = {});
    // The first column of the only row as text; empty for no row, several
    // rows or an error (which goes to the handler).
    QString QueryValue(const QString &sql, const QVariantList &params = {});
    // As QueryValue, but false when the statement failed.
    bool QueryValue(const QString &sql, const QVariantList &params, QString &value);

    // The guard of the operations that read and write rows: any exception
    // becomes false with its message in errMsg; true when work returned true.
    template <typename Work>
    static bool guarded(QString &errMsg, Work &&work);

    // Hands an error to the installed handler (with no sender); dropped when
    // there is none.
    void reportError(const std::exception &error);

    // Deletes every attachment row of one owner; the statement's result.
    bool deleteAttachRows(const QString &foreignId);

    // --- What the item families call ----------------------------------------
    // Deletes an item's reminder through the delete of its kind (RemindType
    // 1-5); any other kind: true, nothing done. Fits RemindDeleter.
    bool deleteRemind(quint8 remindType, const QString &remindId, QString &errMsg);
    // Brings the item's overdue entry up to date with its stored row: after a
    // save, recycle, restore or delete of a to-do item (JovType 2), task (3,
    // 4) or calendar item (5). An overdue, live, not dismissed item gets an
    // entry that the next overdue check a minute later returns; any other
    // leaves the list. Other kinds are ignored.
    void refreshTimeOutItem(qint8 jovType, const QString &itemId);

    // --- Date window -------------------------------------------------------
    // Dates read from tables pass this: strictly inside the window from 100
    // years before to 200 years after the module's creation they stay, any
    // other value (an empty column reads as 0) becomes kNoDate.
    TDateTime passDateWindow(TDateTime value) const;
    bool insideDateWindow(TDateTime value) const;
    TDateTime dateWindowLow() const { return m_dateLow; }
    TDateTime dateWindowHigh() const { return m_dateHigh; }

    SqlConnection &connection() { return m_conn; }
    // Nesting depth of the open transaction, 0 when none.
    int transactionDepth();

private:
    TDM();
    ~TDM() override;

    // Connects what is not connected of the remembered folder; throws.
    void reconnect();
    void openFile(const QString &path, bool attachFile);

    SqlConnection m_conn;
    OverdueList m_overdue;
    QString m_dataFolder;
    TExceptionEvent m_handler;
    TDateTime m_dateLow = 0;
    TDateTime m_dateHigh = 0;
    int m_transDepth = 0;
};

template <typename Work>
bool TDM::guarded(QString &errMsg, Work &&work)
{
    try {
        return work();
    } catch (const DatabaseError &e) {
        errMsg = e.message();
    } catch (const std::exception &e) {
        errMsg = QString::fromUtf8(e.what());
    }
    return false;
}
