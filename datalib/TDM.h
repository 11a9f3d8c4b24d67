#pragma once

#include "account/PasswordHash.h"
#include "backup/AutoBackup.h"
#include "DataInterface.h"
#include "items/OverdueList.h"
#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"

#include <QString>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>

struct ItemTable;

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
    bool InTransaction() const override;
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
    void GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page) override;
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
    void GetTasksPage(TDynTask &list, const QString &projectId, TDateTime startDate, TDateTime endDate, bool byPeriod,
                      bool all, ListPage &page) override;
    void GetTask(TTask &task, const QString &taskId) override;
    void GetTasksByLinkman(TDynTask &list, const QString &linkmanId, bool isConsign) override;
    void GetTopTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                     TDateTime endDate, bool byPeriod, bool all) override;
    void GetTopTasksPage(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                         TDateTime endDate, bool byPeriod, bool all, ListPage &page) override;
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
    void GetCalendarsPage(TDynCalendar &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                          bool byPeriod, bool all, ListPage &page) override;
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

    // Contact categories (TDMLinkmanTypes.cpp)
    void GetLinkmanTypes(TDynLinkmanType &list) override;
    void GetLinkmanType(TLinkmanType &linkmanType, const QString &typeId) override;
    bool SaveLinkmanType(const TLinkmanType &linkmanType, QString &errMsg) override;
    bool SetLinkmanTypeName(const QString &typeId, const QString &typeName, QString &errMsg) override;
    bool SetLinkmanTypeOrderIndex(const QString &typeId, int orderIndex, QString &errMsg) override;
    int GetNextLinkmanTypeOrderIndex(const QString &parentTypeId) override;
    bool SetLinkmanTypeImageIndex(const QString &typeId, int imageIndex, QString &errMsg) override;
    void GetNewLinkmanTypeLevelIndex(const QString &parentLevelIndex, QString &levelIndex) override;
    bool DeleteLinkmanType(const QString &typeId, QString &errMsg) override;
    bool MoveLinkmanType(const QString &newParentId, const QString &typeId, QString &errMsg) override;
    void InitLinkmanType(TLinkmanType &linkmanType) override;
    void EnsureOutLookLinkmanType() override;
    void EnsureWMLinkmanType() override;

    // Contacts (TDMLinkmen.cpp; lists and searches in TDMLinkmanSearch.cpp)
    void GetLinkman(TLinkman &linkman, const QString &linkmanId) override;
    void GetLinkmans(TDynLinkman &list, const QString &typeId, quint8 sortOrder, bool withSubgroups) override;
    void ForEachLinkman(const QString &typeId, quint8 sortOrder, bool withSubgroups, const QStringList &fields,
                        const std::function<void(qsizetype count)> &begin,
                        const std::function<void(const TLinkman &linkman)> &each) override;
    void GetLinkmanNames(TDynLinkman &list, const QStringList &ids) override;
    bool GetLinkmanByName(TLinkman &linkman, const QString &name) override;
    void GetLinkmansByLastConnect(TDynLinkman &list, bool neverConnected, TDateTime fromDate,
                                  TDateTime toDate) override;
    void GetLinkmansOfItems(TDynLinkman &list, bool openItems, TDateTime fromDate, TDateTime toDate) override;
    void SearchLinkmans(TDynLinkman &list, const TLinkmanFind &find) override;
    void FindLinkmans(TDynLinkman &list, const QString &keyword) override;
    void GetRecycledLinkmans(TDynLinkman &list) override;
    bool SaveLinkman(const TLinkman &linkman, QString &errMsg) override;
    bool RecycleLinkman(const QString &linkmanId, QString &errMsg) override;
    bool RestoreLinkman(const QString &linkmanId, QString &errMsg) override;
    bool DeleteLinkman(const QString &linkmanId, QString &errMsg) override;
    bool ChangeLinkmanType(const QString &linkmanId, const QString &typeId, const QString &typeName,
                           QString &errMsg) override;
    bool AddLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                          QString &errMsg) override;
    bool RemoveLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                             QString &errMsg) override;
    bool GetLinkmanIDByDisplayName(const QString &displayName, QString &linkmanId) override;
    void InitLinkman(TLinkman &linkman) override;
    bool SetLinkmanStar(quint8 star, const QString &linkmanId, QString &errMsg) override;
    void SetLinkmanRemind(const QString &linkmanId, const QString &remindId, quint8 remindType) override;

    // MK66 profile and contact log (TDMMk66.cpp)
    void GetMk66s(TDynMk66 &list, const QString &linkmanId) override;
    bool SaveMk66s(const TDynMk66 &list, const QString &linkmanId, QString &errMsg) override;
    void GetDefaultMk66s(const QString &linkmanId, TDynMk66 &list) override;
    void InitMk66(const QString &linkmanId, quint8 mkType, TMk66 &item) override;
    void GetConnectLists(TDynConnectList &list, const QString &linkmanId) override;
    void GetConnectList(TConnectList &entry, const QString &connectId) override;
    bool SaveConnectList(const TConnectList &entry, QString &errMsg) override;
    bool DeleteConnectList(const QString &connectId, QString &errMsg) override;
    void InitConnectList(const QString &linkmanId, TConnectList &entry) override;
    void GetDistinctConnectType(QString &values) override;
    void GetDistinctImportLevel(QString &values) override;
    TDateTime GetNextConnectDT(const QString &linkmanId) override;
    void SetNextConnectDT(const QString &linkmanId, TDateTime nextConnectDT) override;
    void GetConnectListExports(TDynConnectListExport &list, bool all, TDateTime fromDate, TDateTime toDate) override;

    // Value lists of contact fields (TDMLinkmanSearch.cpp)
    void GetDistinctValues(const QString &table, const QString &field, QString &values) override;
    void GetDistinctCompanyName(QString &values) override;
    void GetDistinctDepartName(QString &values) override;
    void GetDistinctHeadShip(QString &values) override;
    void GetDistinctDegree(QString &values) override;
    void GetDistinctTechnicalPost(QString &values) override;
    void GetDistinctFolk(QString &values) override;
    void GetDistinctEmailName(QString &values) override;
    void GetDistinctHomePhoneName(QString &values) override;
    void GetDistinctPolitics(QString &values) override;
    void GetDistinctSpeciality(QString &values) override;
    void GetDistinctNativePlace(QString &values) override;
    void GetDistinctGraduateSchool(QString &values) override;
    void GetDistinctStrongSuit(QString &values) override;
    void GetDistinctInterestLove(QString &values) override;
    void GetDistinctCompanyKind(QString &values) override;
    void GetDistinctCompanyIndustry(QString &values) override;
    void GetDistinctCompanyPhoneName(QString &values) override;
    void GetDistinctCompanyFaxName(QString &values) override;
    void GetDistinctLinkmanLabelTag(QString &values) override;

    // Synchronisation id maps (TDMSyncMaps.cpp; the two category lookups in TDMLinkmanTypes.cpp)
    bool GetOutLookLinkman(TLinkman &linkman, const QString &entryId, bool recreate, bool &isNew) override;
    bool GetOutLookLinkmanType(TLinkmanType &linkmanType, const QString &typeName) override;
    bool SaveSyncOutLook(const TSyncOutLook &map, QString &errMsg) override;
    void InitSyncOutLook(TSyncOutLook &map) override;
    bool GetOutLookNotePaper(TNotePaper &note, const QString &entryId, bool recreate, bool &isNew) override;
    bool GetOutLookTask(TTask &task, const QString &entryId, bool recreate, bool &isNew) override;
    bool GetOutLookCalendar(TCalendar &calendar, const QString &entryId, bool recreate, bool &isNew) override;
    bool GetOutLookEntryID(const QString &itemId, qint8 itemType, QString &entryId) override;
    bool GetOutLookItem(const QString &entryId, qint8 itemType, QString &itemId) override;
    bool DeleteSyncOutLook(const QString &entryId, QString &errMsg) override;
    bool SetOutLookEntryID(const QString &itemId, const QString &entryId, QString &errMsg) override;
    bool TakeOverOutLookEntryID(const QString &formerId, const QString &entryId, const QList<qint8> &itemTypes,
                                QString &errMsg) override;
    bool SaveSyncGCalendar(const TSyncGCalendar &map, QString &errMsg) override;
    void InitSyncGCalendar(TSyncGCalendar &map) override;
    bool GetGCalendarItem(const QString &entryId, QString &itemId, qint8 &itemType) override;
    bool GetGCalendarEntryID(const QString &itemId, qint8 itemType, QString &entryId, QString &userId) override;
    void GetSyncGCalendar(const QString &entryId, TSyncGCalendar &map) override;
    bool SaveSyncWM(const TSyncWM &map, QString &errMsg) override;
    void InitSyncWM(TSyncWM &map) override;
    bool GetWMLinkman(TLinkman &linkman, qint32 oidId, bool recreate, bool &isNew) override;
    bool GetWMOidID(const QString &itemId, qint8 itemType, QString &oidId, quint8 &wmType) override;
    bool SaveSyncWMByItem(const TSyncWM &map, QString &errMsg) override;
    bool GetWMLinkmanType(TLinkmanType &linkmanType, const QString &typeName) override;
    bool GetWMTask(TTask &task, qint32 oidId, bool recreate, bool &isNew) override;
    bool GetWMProject(TProject &project, const QString &projectName) override; // TDMProjects.cpp
    bool GetWMCalendar(TCalendar &calendar, qint32 oidId, bool recreate, bool &isNew) override;

    // Memos (TDMNotandums.cpp), setters and value lists (TDMSetters.cpp)
    void GetNotandums(TDynNotandum &list, const QString &projectId) override;
    void GetNotandum(TNotandum &notandum, const QString &notandumId) override;
    bool SaveNotandum(const TNotandum &notandum, QString &errMsg) override;
    void GetRecycledNotandums(TDynNotandum &list) override;
    bool RecycleNotandum(const QString &notandumId) override;
    bool RestoreNotandum(const QString &notandumId) override;
    bool DeleteNotandum(const QString &notandumId, QString &errMsg) override;
    void InitNotandum(TNotandum &notandum) override;
    bool SetItemDegreeLevel(const QString &itemId, qint8 degreeLevel, qint8 itemType, QString &errMsg) override;
    bool SetItemStatus(const QString &itemId, qint8 status, qint8 itemType, QString &errMsg) override;
    bool SetItemProject(const QString &itemId, const QString &projectId, qint8 itemType, QString &errMsg) override;
    bool SetItemLabelTag(const QString &itemId, const QString &labelTag, qint8 itemType, QString &errMsg) override;
    bool SetItemEnergy(const QString &itemId, const QString &energy, qint8 itemType, QString &errMsg) override;
    bool SetItemEnvironment(const QString &itemId, const QString &environment, qint8 itemType,
                            QString &errMsg) override;
    void GetDistinctEnvironment(QString &values) override;
    void GetDistinctEnergy(QString &values) override;
    void GetDistinctLabelTag(QString &values) override;

    // Conversions between item kinds (TDMConvert.cpp)
    bool ConvertAwaitToTask(const QString &awaitId, TTask &task, bool isConsign, QString &errMsg) override;
    bool ConvertAwaitToCalendar(const QString &awaitId, TCalendar &calendar, QString &errMsg) override;
    bool ConvertTaskToCalendar(const QString &taskId, TCalendar &calendar, QString &errMsg) override;
    bool ConvertCalendarToTask(const QString &calendarId, TTask &task, bool isConsign, QString &errMsg) override;

    // Note papers and their conversions (TDMNotePapers.cpp)
    void GetNotePapers(TDynNotePaper &list) override;
    void GetNotePaper(const QString &notePaperId, TNotePaper &note) override;
    bool SaveNotePaper(const TNotePaper &note, QString &errMsg) override;
    // Recurring note papers (TDMAutoNotePapers.cpp)
    void GetDayAutoNotePapers(TDynNotePaper &list) override;
    void GetWeekAutoNotePapers(TDynNotePaper &list) override;
    void GetMonthAutoNotePapers(TDynNotePaper &list) override;
    void GetYearAutoNotePapers(TDynNotePaper &list) override;
    void GetAutoNotePaper(const QString &notePaperId, TNotePaper &note, TAutoNotePaperInfo &rule) override;
    bool SaveAutoNotePaper(const TNotePaper &note, const TAutoNotePaperInfo &rule, QString &errMsg) override;
    bool GenerateAutoNotePapers() override;
    bool DeleteNotePaper(const QString &notePaperId) override;
    void InitNotePaper(bool isAuto, TNotePaper &note) override;
    void InitAutoNotePaperInfo(const QString &notePaperId, TAutoNotePaperInfo &rule) override; // TDMAutoNotePapers.cpp
    bool ConvertNotePaperToAwait(const QString &notePaperId, TAwait &await, QString &errMsg) override;
    bool ConvertNotePaperToTask(const QString &notePaperId, TTask &task, bool isConsign, QString &errMsg) override;
    bool ConvertNotePaperToCalendar(const QString &notePaperId, TCalendar &calendar, QString &errMsg) override;
    bool ConvertNotePaperToNotandum(const QString &notePaperId, TNotandum &notandum, QString &errMsg) override;
    bool ConvertNotePaperToKnowledge(const QString &notePaperId, const QString &parentId, QString &knowledgeId,
                                     QString &errMsg) override;
    // Items for due dates of recurring note papers (TDMAutoNotePapers.cpp)
    bool CreateTaskFromAutoNotePaper(const QString &notePaperId, TTask &task, TDateTime dueDate,
                                     QString &errMsg) override;
    bool CreateCalendarFromAutoNotePaper(const QString &notePaperId, TCalendar &calendar, TDateTime dueDate,
                                         QString &errMsg) override;
    bool CreateNotePaperFromAutoNotePaper(const QString &notePaperId, TNotePaper &note, TDateTime dueDate,
                                          QString &errMsg) override;

    // Projects and goals (TDMProjects.cpp)
    void GetProjects(TDynProject &list, quint8 projectType) override;
    void GetProject(const QString &projectId, TProject &project) override;
    void GetAllProjects(TDynProject &list) override;
    bool SaveProject(const TProject &project, QString &errMsg) override;
    bool SetProjectImageIndex(const QString &projectId, int imageIndex) override;
    bool SetProjectOrderIndex(const QString &projectId, int orderIndex) override;
    int GetNextProjectOrderIndex(const QString &parentProjectId) override;
    void GetNewProjectLevelIndex(const QString &parentLevelIndex, QString &levelIndex) override;
    bool MoveProject(const QString &newParentId, const QString &projectId, QString &errMsg) override;
    bool SetProjectName(const QString &projectId, const QString &projectName, QString &errMsg) override;
    bool DeleteProject(const QString &projectId, QString &errMsg) override;
    void InitProject(quint8 projectType, TProject &project) override;
    void EnsureOutLookProject() override;
    void EnsureGCalendarProject() override;
    void EnsureWMProject() override;

    // Knowledge base (TDMKnowledge.cpp), diary and document password (TDMDiary.cpp)
    void GetEncryptPassword(QString &password) override;
    void SetEncryptPassword(const QString &password) override;
    bool CheckEncryptPassword(const QString &password, bool &matched) override;
    void GetKnowledges(TDynKnowledge &list, const QString &parentId) override;
    void GetKnowledge(TKnowledge &document, const QString &knowledgeId) override;
    bool SaveKnowledge(const TKnowledge &document, QString &errMsg) override;
    bool SetKnowledgeTitle(const QString &knowledgeId, const QString &title, QString &errMsg) override;
    bool SetKnowledgeImageIndex(const QString &knowledgeId, int imageIndex, QString &errMsg) override;
    bool SetKnowledgeOrderIndex(const QString &knowledgeId, int orderIndex, QString &errMsg) override;
    int GetNextKnowledgeOrderIndex(const QString &parentId) override;
    bool MoveKnowledge(const QString &knowledgeId, const QString &newParentId, QString &errMsg) override;
    void GetKnowledgeParentID(const QString &knowledgeId, QString &parentId) override;
    bool SetKnowledgeIsPutup(const QString &knowledgeId, quint8 isPutup, QString &errMsg) override;
    bool DeleteKnowledge(const QString &knowledgeId, QString &errMsg) override;
    void FindKnowledges(TDynKnowledge &list, const QString &text, bool titleOnly, bool useLike) override;
    bool GetRandomKnowledge(TKnowledge &document, quint8 isPutup) override;
    bool GetKnowledgeChildCount(const QString &parentId) override;
    void InitKnowledge(TKnowledge &document) override;
    void SetKnowledgeEncrypt(const QString &knowledgeId, bool encrypt) override;
    void GetDiaries(TDynDiary &list) override;
    void GetDiary(TDiary &entry, const QString &diaryId) override;
    bool SaveDiary(const TDiary &entry, QString &errMsg) override;
    bool DeleteDiary(const QString &diaryId, QString &errMsg) override;
    bool SetDiaryTitle(const QString &diaryId, const QString &title, QString &errMsg) override;
    void InitDiary(TDiary &entry) override;
    void SetDiaryEncrypt(const QString &diaryId, bool encrypt) override;

    // Backup and restore, compaction, schema upgrade, automatic backup (TDMBackup.cpp)
    bool BackupData(const QString &zipFileName, QString &errMsg) override;
    bool RestoreData(const QString &zipFileName, QString &errMsg) override;
    bool ReadBackupDate(const QString &zipFileName, TDateTime &madeAt, QString &errMsg) override;
    bool CompactDatabase(const QString &folder, QString &errMsg) override;
    bool compactDatabaseIfWorthwhile(const QString &folder, QString &errMsg) override;
    bool Upgrade31Data(const QString &fileName, QString &errMsg, const TDataProgressEvent &onProgress) override;
    // Merges of another account's backup (SyncUserData.cpp)
    bool MergeKnowledge(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress) override;
    bool MergeAllData(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress) override;
    void UpgradeSchema() override;
    void SetAutoBackup(const QString &folder, int intervalMinutes, int keepCount) override;
    // What the automatic backup's timer runs; tests call it after moving the
    // Clock on. A backup is made only when the interval has passed.
    void autoBackupTick();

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

    // Runs work in a transaction of its own: committed when work returns
    // true, rolled back when it returns false or throws. An exception's (or a
    // failed begin or commit's) message goes to errMsg; a failed rollback
    // goes to the handler.
    template <typename Work>
    bool transacted(QString &errMsg, Work &&work);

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
    // The same from the values a save has just written, without reading the
    // row back: the kind (2, 3, 4 or 5), the title, the end (0 for none),
    // the status (0 for to-do items) and the recycle flag.
    void refreshTimeOutItem(qint8 jovType, const QString &itemId, const QString &title, TDateTime end,
                            int status, bool recycled);

    // Sets one column (a fixed name) of the row whose key is id in the table
    // of an item kind; on failure errMsg gets the statement. A missing row
    // is no error. (TDMSetters.cpp)
    bool updateColumn(const ItemTable &table, const char *column, const QVariant &value, const QString &id,
                      QString &errMsg);
    // The store's half of turning one item into a new one of another kind
    // (TDMConvert.cpp): the attachments of oldId go to newId, then the
    // reminder (when remindType names one) to newId as newKind, then
    // deleteSource removes the old row. Each step only when the one before
    // succeeded; errMsg says what failed.
    bool handOverItem(const QString &oldId, const QString &newId, quint8 remindType, const QString &remindId,
                      qint8 newKind, const std::function<bool(QString &errMsg)> &deleteSource, QString &errMsg);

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

    // The passwords of UserInfo (column: a fixed name) are kept as salted
    // hashes; empty stays empty. A clear text of an older version matches
    // as before and is replaced by its hash.
    void storePassword(const char *column, const QString &password, PasswordHash::Matching matching);
    bool checkPassword(const char *column, const QString &password, PasswordHash::Matching matching, bool &matched);

    // Connects what is not connected of the remembered folder; throws.
    void reconnect();
    void openFile(const QString &path, bool attachFile);
    void addMissingIndex();
    void armAutoBackupTimer();
    // CompactDatabase; with onlyWhenWorthwhile, nothing is rewritten unless
    // more than a tenth of the file's pages are free.
    bool compactJov(const QString &folder, bool onlyWhenWorthwhile, QString &errMsg);

    SqlConnection m_conn;
    OverdueList m_overdue;
    QString m_dataFolder;
    TExceptionEvent m_handler;
    TDateTime m_dateLow = 0;
    TDateTime m_dateHigh = 0;
    int m_transDepth = 0;
    AutoBackup m_autoBackup;
    QTimer m_tmrAutoBak;
    bool m_tmrAutoBakConnected = false;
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

template <typename Work>
bool TDM::transacted(QString &errMsg, Work &&work)
{
    if (!guarded(errMsg, [this] {
            BeginTrans();
            return true;
        }))
        return false;
    if (guarded(errMsg, std::forward<Work>(work)) && guarded(errMsg, [this] {
            CommitTrans();
            return true;
        }))
        return true;
    try {
        RollbackTrans();
    } catch (const std::exception &e) {
        reportError(e);
    }
    return false;
}
