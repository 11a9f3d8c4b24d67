#pragma once

// The data library's public face: the records that cross between the programs
// and the data module, the codes they share, the data interface and CreateDM.

#include "DateTimeUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

class QObject;

// ---------------------------------------------------------------------------
// Shared codes

// JovType: the kind of an item. -1 on a reminder means "belongs to no item".
namespace JovType {
constexpr qint8 kNone = -1;
constexpr qint8 kNotePaper = 0;
constexpr qint8 kAwait = 2;
constexpr qint8 kTask = 3;
constexpr qint8 kConsignTask = 4;
constexpr qint8 kCalendar = 5;
constexpr qint8 kLinkman = 6;
constexpr qint8 kKnowledge = 7;
constexpr qint8 kDiary = 8;
constexpr qint8 kNotandum = 9;
constexpr qint8 kConnectList = 10;
} // namespace JovType

// RemindType: which reminder table holds an item's reminder.
namespace RemindType {
constexpr quint8 kNone = 0;
constexpr quint8 kTime = 1;
constexpr quint8 kDay = 2;
constexpr quint8 kWeek = 3;
constexpr quint8 kMonth = 4;
constexpr quint8 kYear = 5;
} // namespace RemindType

// Status of tasks, calendar items and projects; an item is open while its
// status is neither kComplete nor kSuspended.
namespace ItemStatus {
constexpr qint8 kNotSet = -1;
constexpr qint8 kNotStarted = 0;
constexpr qint8 kInProgress = 1;
constexpr qint8 kPaused = 2;
constexpr qint8 kWaiting = 3;
constexpr qint8 kComplete = 4;
constexpr qint8 kSuspended = 5;
} // namespace ItemStatus

// DegreeLevel: the priority quadrant.
namespace DegreeLevel {
constexpr qint8 kNotSet = -1;
constexpr qint8 kImportantUrgent = 0;
constexpr qint8 kImportantNotUrgent = 1;
constexpr qint8 kUrgentNotImportant = 2;
constexpr qint8 kNeither = 3;
} // namespace DegreeLevel

// AttachLink: how an attachment is kept.
namespace AttachLink {
constexpr quint8 kLink = 0;
constexpr quint8 kAccountCopy = 1;
constexpr quint8 kInDatabase = 2;
constexpr quint8 kFilesFolderCopy = 3;
constexpr quint8 kNotChosen = 255;
} // namespace AttachLink

// AutoKind of a recurring note paper's rule.
namespace AutoKind {
constexpr quint8 kDay = 0;
constexpr quint8 kWeek = 1;
constexpr quint8 kMonth = 2;
constexpr quint8 kYear = 3;
} // namespace AutoKind

// Sex of a contact.
namespace LinkmanSex {
constexpr quint8 kUnknown = 0;
constexpr quint8 kMale = 1;
constexpr quint8 kFemale = 2;
} // namespace LinkmanSex

// WMType: the device record kind of the mobile id map.
namespace WMType {
constexpr quint8 kLinkman = 1;
constexpr quint8 kTask = 2;
constexpr quint8 kCalendar = 3;
} // namespace WMType

// ---------------------------------------------------------------------------
// Records. Texts are empty, numbers 0 and flags false by default. FormatContent
// (and a contact's Picture) carry the name of a temporary file, never the data.
// Multi-valued texts (LinkmanID/LinkmanName, TypeID/TypeName, LinkmanCircleID/
// LinkmanCircleName) hold one entry per line, each ended by "\r\n".
// The records the data module reads as lists hold only Qt texts and plain
// values; they are declared relocatable, so that a growing list moves them
// as memory instead of one record at a time.

struct TAttach
{
    QString AttachID;
    QString ForeignID;
    QString FileName;
    quint8 AttachLink = 0;
};
using TDynAttach = QList<TAttach>;
Q_DECLARE_TYPEINFO(TAttach, Q_RELOCATABLE_TYPE);

struct TNotePaper
{
    QString NotePaperID;
    QString Title;
    QString Content;
    QString FormatContent;
    TDateTime CollectDate = 0;
    int OrderIndex = 0;
    bool AutoCirle = false;
    QString LinkmanID;
    QString LinkmanName;
    bool DeleteFlag = false;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString ProjectID;
    QString ProjectName;
    QString Energy;
    QString Environment;
    qint8 DegreeLevel = 0;
    QString LabelTag;
    qint8 AutoType = 0;
    TDateTime TimeBegin = 0;
    TDateTime TimeEnd = 0;
};
using TDynNotePaper = QList<TNotePaper>;
Q_DECLARE_TYPEINFO(TNotePaper, Q_RELOCATABLE_TYPE);

struct TAutoNotePaperInfo
{
    quint8 AutoKind = 0;
    QString NotePaperID;
    int DayInv = 0;
    int WeekInv = 0;
    bool Mon = false;
    bool Tues = false;
    bool Wed = false;
    bool Thurs = false;
    bool Friday = false;
    bool Sat = false;
    bool Sun = false;
    int MonthInv = 0;
    bool MonthIsDay = false;
    int MonthDays = 0;
    int MonthWeekNo = 0;
    int MonthWeekDay = 0;
    bool MonthLastDay = false;
    bool YearIsDay = false;
    int YearMonths = 0;
    int YearDays = 0;
    bool YearIsCnDate = false;
    int YearWeekNo = 0;
    int YearWeekDay = 0;
    bool YearLastDay = false;
    TDateTime LastDate = 0;
};

struct TProject
{
    QString ProjectID;
    QString ProjectName;
    TDateTime BeginDT = 0;
    TDateTime IntendDT = 0;
    TDateTime EndDT = 0;
    QString LevelIndex;
    qint8 Status = 0;
    quint8 CompletePercent = 0;
    QString Aim;
    QString Analyse;
    QString Standard;
    QString Achieve;
    QString Act;
    QString LinkmanID;
    QString LinkmanName;
    int ImageIndex = 0;
    int OrderIndex = 0;
    quint8 ProjectType = 0;
};
using TDynProject = QList<TProject>;
Q_DECLARE_TYPEINFO(TProject, Q_RELOCATABLE_TYPE);

struct TAwait
{
    QString AwaitID;
    QString ProjectID;
    QString ProjectName;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString Environment;
    QString Energy;
    qint8 DegreeLevel = 0;
    QString LabelTag;
    QString Title;
    QString Content;
    QString FormatContent;
    QString LinkmanID;
    QString LinkmanName;
    bool DeleteFlag = false;
    quint8 RemindType = 0;
    QString RemindID;
};
using TDynAwait = QList<TAwait>;
Q_DECLARE_TYPEINFO(TAwait, Q_RELOCATABLE_TYPE);

struct TTask
{
    QString TaskID;
    QString ProjectID;
    QString ProjectName;
    TDateTime BeginDT = 0;
    TDateTime IntendDT = 0;
    TDateTime EndDT = 0;
    qint8 Status = 0;
    quint8 CompletePercent = 0;
    QString Environment;
    QString Energy;
    qint8 DegreeLevel = 0;
    QString LabelTag;
    QString Title;
    QString Content;
    QString FormatContent;
    QString LinkmanID;
    QString LinkmanName;
    bool IsConsign = false;
    quint8 RemindType = 0;
    QString RemindID;
    QString ParentID;
    bool DeleteFlag = false;
};
using TDynTask = QList<TTask>;
Q_DECLARE_TYPEINFO(TTask, Q_RELOCATABLE_TYPE);

struct TCalendar
{
    QString CalendarID;
    QString ParentID;
    QString ProjectID;
    QString ProjectName;
    TDateTime BeginDT = 0;
    TDateTime IntendDT = 0;
    TDateTime EndDT = 0;
    qint8 Status = 0;
    quint8 CompletePercent = 0;
    QString Environment;
    QString Energy;
    qint8 DegreeLevel = 0;
    QString LabelTag;
    QString Title;
    QString Content;
    QString FormatContent;
    QString LinkmanID;
    QString LinkmanName;
    quint8 RemindType = 0;
    QString RemindID;
    int EventType = 0;
    int RecurrenceIndex = 0;
    QByteArray RecurrenceInfo;
    bool DeleteFlag = false;
};
using TDynCalendar = QList<TCalendar>;
Q_DECLARE_TYPEINFO(TCalendar, Q_RELOCATABLE_TYPE);

// Where a long list read in pages has got to: each page goes on after the
// last row of the one before, in the order the rows lie in their table, so a
// caller can show the first rows while the rest are still to be read. Rows
// added after the first page was read are not read (whoever adds a row
// shows it), so no row comes twice.
struct ListPage
{
    qint64 after = 0;  // the last row read; 0 before the first page
    qint64 last = -1;  // the table's last row when the first page was read
    int size = 4096;   // how many rows a page holds at most
    bool done = false; // the last page has been read
    // Fields of the list the caller does not show (by their names in the
    // record, e.g. "Content"): they are not read and stay empty.
    QStringList without;
};

struct TJovFind
{
    QString Text;
    bool UseStatus = false;
    qint8 Status = 0;
    bool UseDegreeLevel = false;
    qint8 DegreeLevel = 0;
    bool UseEnvironment = false;
    QString Environment;
    bool UseEnergy = false;
    QString Energy;
    bool UseLabelTag = false;
    QString LabelTag;
    bool UseProject = false;
    QString ProjectID;
    QString LinkmanIDs;
};

struct TNotandum
{
    QString NotandumID;
    QString ProjectID;
    QString ProjectName;
    QString Title;
    QString Content;
    QString FormatContent;
    QString LinkmanID;
    QString LinkmanName;
    quint8 RemindType = 0;
    QString RemindID;
    bool DeleteFlag = false;
};
using TDynNotandum = QList<TNotandum>;
Q_DECLARE_TYPEINFO(TNotandum, Q_RELOCATABLE_TYPE);

struct TTimeRemind
{
    QString RemindID;
    TDateTime StartDate = 0;
    bool IsCnDate = false;
    int RemindInterval = 0;
    int RemindCount = 0;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = 0;
};
using TDynTimeRemind = QList<TTimeRemind>;
Q_DECLARE_TYPEINFO(TTimeRemind, Q_RELOCATABLE_TYPE);

struct TDayRemind
{
    QString RemindID;
    bool RemindWithWindow = false;
    int StartHour = 0;
    int StartMinute = 0;
    int RemindInterval = 0;
    int RemindCount = 0;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = 0;
};
using TDynDayRemind = QList<TDayRemind>;
Q_DECLARE_TYPEINFO(TDayRemind, Q_RELOCATABLE_TYPE);

struct TWeekRemind
{
    QString RemindID;
    bool Mon = false;
    bool Tues = false;
    bool Wed = false;
    bool Thurs = false;
    bool Friday = false;
    bool Sat = false;
    bool Sun = false;
    bool RemindWithWindow = false;
    int StartHour = 0;
    int StartMinute = 0;
    int RemindInterval = 0;
    int RemindCount = 0;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = 0;
};
using TDynWeekRemind = QList<TWeekRemind>;
Q_DECLARE_TYPEINFO(TWeekRemind, Q_RELOCATABLE_TYPE);

struct TMonthRemind
{
    QString RemindID;
    int StartDay = 0;
    int PreDays = 0;
    bool IsCnDate = false;
    bool RemindWithWindow = false;
    int StartHour = 0;
    int StartMinute = 0;
    int RemindInterval = 0;
    int RemindCount = 0;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = 0;
};
using TDynMonthRemind = QList<TMonthRemind>;
Q_DECLARE_TYPEINFO(TMonthRemind, Q_RELOCATABLE_TYPE);

struct TYearRemind
{
    QString RemindID;
    int StartMonth = 0;
    int StartDay = 0;
    int PreDays = 0;
    bool IsCnDate = false;
    bool RemindWithWindow = false;
    int StartHour = 0;
    int StartMinute = 0;
    int RemindInterval = 0;
    int RemindCount = 0;
    TDateTime BeginDT = 0;
    TDateTime EndDT = 0;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = 0;
};
using TDynYearRemind = QList<TYearRemind>;
Q_DECLARE_TYPEINFO(TYearRemind, Q_RELOCATABLE_TYPE);

struct TKnowledge
{
    QString KnowledgeID;
    QString ParentID;
    QString Title;
    int ImageIndex = 0;
    int OrderIndex = 0;
    QString Content;
    QString FormatContent;
    quint8 DocType = 0;
    quint8 IsPutup = 0;
    bool Encrypt = false;
};
using TDynKnowledge = QList<TKnowledge>;
Q_DECLARE_TYPEINFO(TKnowledge, Q_RELOCATABLE_TYPE);

struct TDiary
{
    QString DiaryID;
    TDateTime DiaryDT = 0;
    QString Title;
    QString Content;
    QString FormatContent;
    bool Encrypt = false;
};
using TDynDiary = QList<TDiary>;
Q_DECLARE_TYPEINFO(TDiary, Q_RELOCATABLE_TYPE);

struct TLinkmanType
{
    QString TypeID;
    QString TypeName;
    QString LevelIndex;
    int OrderIndex = 0;
    int ImageIndex = 0;
};
using TDynLinkmanType = QList<TLinkmanType>;
Q_DECLARE_TYPEINFO(TLinkmanType, Q_RELOCATABLE_TYPE);

struct TLinkman
{
    QString LinkmanID;
    QString TypeID;
    QString TypeName;
    QString Name;
    QString DisplayName;
    quint8 Sex = 0;
    QString NativePlace;
    QString StrongSuit;
    QString InterestLove;
    TDateTime Birthday = 0;
    bool IsCnBirthday = false;
    bool BirthdayRemind = false;
    TDateTime ImportDay = 0;
    QString NickName;
    QString Constellation;
    QString ShengXiao;
    QString Folk;
    QString BloodType;
    QString Politics;
    QString TechnicalPost;
    QString Degree;
    QString Speciality;
    QString GraduateSchool;
    QString CertificateName;
    QString CertificateNumber;
    QString PersonWeb;
    QString RememberContent;
    QString InternetName;
    QString QQ;
    QString Skype;
    QString MSN;
    QString PersonEmail;
    QString CompanyEmail;
    QString OtherEmail;
    QString Content;
    QString FormatContent;
    QString PictureExt;
    QString Picture;
    QString CompanyName;
    QString DepartName;
    QString HeadShip;
    QString AssistantName;
    QString AssistantPhone;
    QString HomeCountry;
    QString HomeProvince;
    QString HomeCity;
    QString HomeCounty;
    QString HomePostCode;
    QString HomeAddress;
    QString CompanyKind;
    QString CompanyIndustry;
    QString CompanyOperation;
    QString CompanyBankName;
    QString CompanyBankNumber;
    QString CompanyScotNumber;
    QString CompanyCountry;
    QString CompanyProvince;
    QString CompanyCity;
    QString CompanyCounty;
    QString CompanyPostCode;
    QString CompanyAddress;
    QString CompanyWeb;
    QString LinkmanCircleID;
    QString LinkmanCircleName;
    quint8 RemindType = 0;
    QString RemindID;
    quint8 Star = 0;
    QString LabelTag;
    QString BusinessPhone;
    QString CompanyPhone;
    QString BusinessPhone2;
    QString CompanyFax;
    QString HomePhone;
    QString HomePhone2;
    QString HomeFax;
    QString OtherPhone;
    QString MainPhone;
    QString MobilePhone;
    QString PagerNumber;
    QString CarPhone;
    QString RadioPhone;
    QString OtherFax;
    QString Telex;
    QString User1;
    QString User2;
    QString User3;
    QString User4;
    bool DeleteFlag = false;
    TDateTime CreateDT = 0;
    TDateTime UpdateDT = 0;
    TDateTime NextConnectDT = 0;
};
using TDynLinkman = QList<TLinkman>;
Q_DECLARE_TYPEINFO(TLinkman, Q_RELOCATABLE_TYPE);

struct TMk66
{
    QString MkID;
    QString LinkmanID;
    quint8 MkType = 0;
    QString MkName;
    QString MkValue;
    int OrderIndex = 0;
};
using TDynMk66 = QList<TMk66>;
Q_DECLARE_TYPEINFO(TMk66, Q_RELOCATABLE_TYPE);

struct TLinkmanFind
{
    bool UseText = false;
    QString Text;
    bool UseEmail = false;
    QString Email;
    bool UsePhone = false;
    QString Phone;
    bool UseMk66 = false;
    QString Mk66Text;
};

struct TConnectList
{
    QString ConnectID;
    QString LinkmanID;
    TDateTime ConnectDT = 0;
    QString ConnectType;
    QString Content;
    QString FormatContent;
    QString ImportLevel;
    quint8 RemindType = 0;
    QString RemindID;
};
using TDynConnectList = QList<TConnectList>;
Q_DECLARE_TYPEINFO(TConnectList, Q_RELOCATABLE_TYPE);

struct TConnectListExport
{
    TLinkman Linkman;
    TDateTime ConnectDT = 0;
    QString ConnectType;
    QString ImportLevel;
    QString ConnectContent;
};
using TDynConnectListExport = QList<TConnectListExport>;

struct TEmail
{
    bool Email = false;
    QString EmailAddress;
    QString EmailPassword;
    QString EmailSMTPSvr;
    int EmailSMTPPrt = 0;
};

struct TSyncOutLook
{
    QString SyncID;
    QString JovID;
    qint8 JovType = 0;
    QString EntryID;
};
Q_DECLARE_TYPEINFO(TSyncOutLook, Q_RELOCATABLE_TYPE);

struct TSyncGCalendar
{
    QString SyncID;
    QString JovID;
    qint8 JovType = 0;
    QString EntryID;
    QString UserID;
};
Q_DECLARE_TYPEINFO(TSyncGCalendar, Q_RELOCATABLE_TYPE);

struct TSyncWM
{
    QString SyncID;
    QString JovID;
    qint8 JovType = 0;
    QString OidID;
    quint8 WMType = 0;
};
Q_DECLARE_TYPEINFO(TSyncWM, Q_RELOCATABLE_TYPE);

struct TTimeOutTask
{
    QString JovID;
    qint8 JovType = 0;
    QString Title;
    int Interval = 0;
    TDateTime Time = 0;
};
using TDynTimeOutTask = QList<TTimeOutTask>;

struct TFeastDay
{
    QString FeastID;
    QString Name;
    QString Description;
    int Month = 0;
    int Day = 0;
    bool IsCnDate = false;
};
using TDynFeastDay = QList<TFeastDay>;
Q_DECLARE_TYPEINFO(TFeastDay, Q_RELOCATABLE_TYPE);

// ---------------------------------------------------------------------------
// Errors

// A database error. The data module hands each one it catches to the host's
// handler; the operations documented as raising throw it to their caller.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, int code = 0, const QString &statement = QString());

    QString message() const { return m_message; }
    // The engine's (extended) result code, 0 for errors of the module itself.
    int code() const { return m_code; }
    // The statement that failed, with its parameters as placeholders.
    QString statement() const { return m_statement; }

private:
    QString m_message;
    int m_code;
    QString m_statement;
};

// The host's exception handler: called with no sender (nullptr) and the error.
using TExceptionEvent = std::function<void(QObject *sender, const std::exception &error)>;

// Progress of an import or a merge, reported two ways. A step report has
// stepCount and step set and recordCount and recordNo 0; a record report has
// stepCount and step 0, recordCount the rows of the table at hand and recordNo
// the 1-based row. text is the step's text in both. A caller leaves a bar
// alone while its count is 0.
using TDataProgressEvent =
    std::function<void(int stepCount, int step, int recordCount, int recordNo, QString &text)>;

// ---------------------------------------------------------------------------
// The data interface. One instance per process, from CreateDM; it is never
// freed, so hosts simply drop their pointer at exit. Operations are declared in
// slot order; an operation is added in its slot when it is built.
//
// Conventions: an out argument is reset on entry; bool results are true on
// success and ErrMsg is then empty. Database errors caught inside go to the
// handler (dropped while none is installed) and the operation returns false or
// an empty result. List reads ("Get…s", "Search…", "Find…") report a failing
// query to the handler and then throw DatabaseError to their caller.
class IDataInterface
{
public:
    // 3-16: handler, account folder, transactions, login password
    // Installs the host's handler; it stays until replaced. An empty handler
    // means none: caught errors are dropped.
    virtual void SetExceptionHandler(const TExceptionEvent &handler) = 0;
    // Opens the account in folder (a trailing separator is added and the
    // folder remembered, even when opening fails): Jov.mdb and Attach.mdb.
    // False when a file is missing or cannot be opened; a file that is not an
    // account database of this program (an old Access file, for instance) is
    // reported to the handler with the reason.
    virtual bool OpenDataFolder(const QString &folder) = 0;
    virtual void CloseDatabase() = 0;
    // Both databases open.
    virtual bool IsConnected() = 0;
    // Deletes the folder's two databases, then the folder when it is empty.
    virtual void DeleteDataFolder(const QString &folder) = 0;
    // Renames or moves the folder; nothing is reported.
    virtual void RenameDataFolder(const QString &oldFolder, const QString &newFolder) = 0;
    virtual bool DataFilesExist(const QString &folder) = 0;
    // Copies the account (databases and the "文件" folder) to newFolder, and
    // only when every copy succeeded removes it from oldFolder. Refuses a
    // target that already holds a database, a target that is the source or
    // lies inside it, and an open account while a transaction runs. When the
    // moved account is the open one, it is closed.
    virtual bool MoveDataFolder(const QString &oldFolder, const QString &newFolder) = 0;
    // The remembered folder, ending with a separator; empty before any open.
    virtual void GetDataFolder(QString &folder) = 0;
    // Transactions span both databases. A BeginTrans inside a transaction
    // starts a nested one (a savepoint) that commits into or rolls back to its
    // parent. BeginTrans reconnects the remembered folder when needed.
    // These three throw DatabaseError: BeginTrans when the account cannot be
    // connected, CommitTrans and RollbackTrans without an open transaction or
    // when the engine refuses.
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    // Whether a transaction is open now (a dialog's held transaction, an edit
    // under way). Timers that write, or read a consistent picture of the
    // account, skip their turn while one is.
    virtual bool InTransaction() const = 0;
    // The login password as stored: a salted hash, or empty for no password.
    virtual void GetUserPassword(QString &password) = 0;
    // Stores the login password as a salted hash (empty text: no password).
    // Like the login compares it, surrounding blanks and letter case do not count.
    virtual void SetUserPassword(const QString &password) = 0;
    // The one check of a typed login password. False when the stored password
    // could not be read (the handler has the error). A password still stored in
    // clear text by an older version is accepted once and replaced by its hash.
    virtual bool CheckUserPassword(const QString &password, bool &matched) = 0;

    // 23-24: mail settings of the account
    // Email becomes false; the five fields are read only when UserInfo holds
    // exactly one row, else the other four stay as they were. The password is
    // kept encrypted in the database and comes back as typed.
    virtual void GetEmailSetting(TEmail &email) = 0;
    // Writes the five fields into the one UserInfo row (nothing with none or
    // several). Throws DatabaseError when the row cannot be written.
    virtual void SaveEmailSetting(const TEmail &email) = 0;

    // 27-28: document password
    // The document password is kept as a salted hash: GetEncryptPassword
    // gives what is stored (empty: none), CheckEncryptPassword compares a
    // typed password with it exactly, blanks and letter case included.
    virtual void GetEncryptPassword(QString &password) = 0;
    virtual void SetEncryptPassword(const QString &password) = 0;
    virtual bool CheckEncryptPassword(const QString &password, bool &matched) = 0;

    // 29-39: rich text and attachments
    // Rich text of an item by its JovType (note paper, to-do item, task,
    // calendar item, knowledge document, diary entry); other kinds: false,
    // nothing done. Loads the item's rich text from rtfFileName; a file in the
    // private temporary folder is deleted once it has been stored. False
    // without a message when no such item exists.
    virtual bool SaveFormatContent(qint8 itemType, const QString &rtfFileName, const QString &itemId,
                                   QString &errMsg) = 0;
    // Writes the item's rich text into a new temporary ".rtf" file (empty when
    // it has none) and names it in rtfFileName; the caller reads and deletes
    // it. No such item: rtfFileName stays as it was.
    virtual void GetFormatContent(qint8 itemType, const QString &itemId, QString &rtfFileName) = 0;
    // Insert or update by AttachID. AttachLink 2 loads the contents from the
    // file FileName names and keeps only its bare name; the other kinds clear
    // stored contents. Names of copies (kinds 1 and 3) are kept inside the
    // account's "文件" folder (see AttachFiles).
    virtual bool SaveAttach(const TAttach &attach, QString &errMsg) = 0;
    // The attachments of one owner (item or reminder). A failing select goes
    // to the handler and leaves list as it was.
    virtual void GetAttachs(TDynAttach &list, const QString &foreignId) = 0;
    // AttachID becomes attachId, the rest comes from the row (empty when none).
    virtual void GetAttach(const QString &attachId, TAttach &attach) = 0;
    // Writes the stored contents into fileName (an empty file when there are none).
    virtual bool SaveAttachToFile(const QString &attachId, const QString &fileName) = 0;
    // Changes the stored name only; the file of a copy is not renamed.
    virtual bool RenameAttach(const QString &attachId, const QString &newName, QString &errMsg) = 0;
    virtual bool DeleteAttach(const QString &attachId, QString &errMsg) = 0;
    // Every attachment row of one owner; copied files stay on disk.
    virtual bool DeleteItemAttachs(const QString &foreignId) = 0;
    virtual void InitAttach(TAttach &attach) = 0;
    // Every attachment of one owner goes over to another.
    virtual bool MoveAttachs(const QString &oldForeignId, const QString &newForeignId, QString &errMsg) = 0;

    // 40-42: note papers
    // Live one-off note papers by collection date; elements carry
    // NotePaperID, Title, Content, CollectDate and LinkmanName.
    virtual void GetNotePapers(TDynNotePaper &list) = 0;
    // An id that no row has gives empty fields (dates: no date) and a new
    // empty rich-text file; so do GetKnowledge and GetDiary.
    virtual void GetNotePaper(const QString &notePaperId, TNotePaper &note) = 0;
    virtual bool SaveNotePaper(const TNotePaper &note, QString &errMsg) = 0;

    // 43-49: recurring note papers, their rules and the items they make
    // The live recurring notes with a rule of that kind, by collection date;
    // elements carry NotePaperID, Title, Content and CollectDate.
    virtual void GetDayAutoNotePapers(TDynNotePaper &list) = 0;
    virtual void GetWeekAutoNotePapers(TDynNotePaper &list) = 0;
    virtual void GetMonthAutoNotePapers(TDynNotePaper &list) = 0;
    virtual void GetYearAutoNotePapers(TDynNotePaper &list) = 0;
    // Reads the rule of the kind already in rule.AutoKind; for no kind (255)
    // the rule stays as it was.
    virtual void GetAutoNotePaper(const QString &notePaperId, TNotePaper &note, TAutoNotePaperInfo &rule) = 0;
    // Saves the note as recurring and replaces its rule; no transaction of its
    // own.
    virtual bool SaveAutoNotePaper(const TNotePaper &note, const TAutoNotePaperInfo &rule, QString &errMsg) = 0;
    // Makes the items the recurring notes have fallen due for since their
    // marks and moves the marks on, in one transaction; false when it was
    // rolled back. Called once at start, before any other database work.
    virtual bool GenerateAutoNotePapers() = 0;

    // 50-51: deleting and new note papers
    // Its rule rows, the row, its attachment rows.
    virtual bool DeleteNotePaper(const QString &notePaperId) = 0;
    virtual void InitNotePaper(bool isAuto, TNotePaper &note) = 0;
    // A daily rule, every day, marked as generated up to now.
    virtual void InitAutoNotePaperInfo(const QString &notePaperId, TAutoNotePaperInfo &rule) = 0;

    // 53-57: note paper conversions
    // Inside the caller's transaction, as ConvertAwaitToTask below.
    virtual bool ConvertNotePaperToAwait(const QString &notePaperId, TAwait &await, QString &errMsg) = 0;
    virtual bool ConvertNotePaperToTask(const QString &notePaperId, TTask &task, bool isConsign,
                                        QString &errMsg) = 0;
    virtual bool ConvertNotePaperToCalendar(const QString &notePaperId, TCalendar &calendar, QString &errMsg) = 0;
    // Stores the document as the last child of parentId in a transaction of
    // its own.
    virtual bool ConvertNotePaperToKnowledge(const QString &notePaperId, const QString &parentId,
                                             QString &knowledgeId, QString &errMsg) = 0;
    virtual bool ConvertNotePaperToNotandum(const QString &notePaperId, TNotandum &notandum, QString &errMsg) = 0;

    // 58-60: one item for one due date of a recurring note paper, inside the
    // caller's transaction; the note's attachments are copied to the item.
    // A task needs AutoType 3 (own) or 4 (delegated).
    virtual bool CreateTaskFromAutoNotePaper(const QString &notePaperId, TTask &task, TDateTime dueDate,
                                             QString &errMsg) = 0;
    virtual bool CreateCalendarFromAutoNotePaper(const QString &notePaperId, TCalendar &calendar,
                                                 TDateTime dueDate, QString &errMsg) = 0;
    virtual bool CreateNotePaperFromAutoNotePaper(const QString &notePaperId, TNotePaper &note, TDateTime dueDate,
                                                  QString &errMsg) = 0;

    // 61-76: projects and goals, one tree kept by level codes
    // One tree ordered by code: type 2 the goals, any other type the projects
    // (stored types 1 and 0); elements carry id, name, code, icon, order and
    // status, and the asked type.
    virtual void GetProjects(TDynProject &list, quint8 projectType) = 0;
    // Filled only when exactly one row has the id; else it stays as it was.
    virtual void GetProject(const QString &projectId, TProject &project) = 0;
    virtual void GetAllProjects(TDynProject &list) = 0;
    // Saving status 5 completes the open tasks and calendar items of the
    // project and of every project below it, and those projects.
    virtual bool SaveProject(const TProject &project, QString &errMsg) = 0;
    virtual bool SetProjectImageIndex(const QString &projectId, int imageIndex) = 0;
    virtual bool SetProjectOrderIndex(const QString &projectId, int orderIndex) = 0;
    virtual int GetNextProjectOrderIndex(const QString &parentProjectId) = 0;
    virtual void GetNewProjectLevelIndex(const QString &parentLevelIndex, QString &levelIndex) = 0;
    // Refused for an unknown project and for a parent that is the project
    // itself or lies below it.
    virtual bool MoveProject(const QString &newParentId, const QString &projectId, QString &errMsg) = 0;
    virtual bool SetProjectName(const QString &projectId, const QString &projectName, QString &errMsg) = 0;
    // Depth first, with the to-do items, tasks and calendar items of each
    // project; stops at the first failure.
    virtual bool DeleteProject(const QString &projectId, QString &errMsg) = 0;
    virtual void InitProject(quint8 projectType, TProject &project) = 0;
    // The fixed projects that synchronised items are filed under.
    virtual void EnsureOutLookProject() = 0;
    virtual void EnsureGCalendarProject() = 0;
    virtual void EnsureWMProject() = 0;

    // 77-120: to-do items, tasks and calendar items
    // Lists hold the live items (outside the recycle bin), unordered; their
    // elements carry no rich text and no reminder. By project: the project's
    // items and those of the projects below it; every item for an empty id, none
    // for an id that no project has. By contact: the items whose contact list
    // holds the id. Search: every criterion of find that is set must hold; a
    // non-empty text must be in the title and in the content. Find: the keyword
    // in the title, content, environment, energy or labels. Texts are matched
    // literally, without letter case for Latin letters.
    // Read by id: the record is filled only when the id names exactly one row,
    // its rich text then in a new temporary .rtf file that the caller owns.
    // Save: insert or update by id; the rich text is loaded from the file that
    // FormatContent names when it exists. A date of 0 keeps the stored date (a
    // new row gets none), a date below 0 (kNoDate) clears it. Saving refreshes
    // the item's entry of the overdue list; recycling and deleting drop it.
    // Recycle and restore give false only when the statement fails (the handler
    // has the error). Delete: the item's reminder, the row, its attachments.

    virtual void GetAwaits(TDynAwait &list, const QString &projectId) = 0;
    // The next page of GetAwaits' rows (replacing the list). Unless a data
    // interface reads in pages, its first page is the whole list.
    virtual void GetAwaitsPage(TDynAwait &list, const QString &projectId, ListPage &page);
    virtual void GetAwait(TAwait &await, const QString &awaitId) = 0;
    virtual void GetAwaitsByLinkman(TDynAwait &list, const QString &linkmanId) = 0;
    // The status of find is not used: to-do items have none.
    virtual void SearchAwaits(TDynAwait &list, const TJovFind &find) = 0;
    virtual void FindAwaits(TDynAwait &list, const QString &keyword) = 0;
    // Elements carry AwaitID and Title.
    virtual void GetRecycledAwaits(TDynAwait &list) = 0;
    virtual bool SaveAwait(const TAwait &await, QString &errMsg) = 0;
    virtual bool RecycleAwait(const QString &awaitId) = 0;
    virtual bool RestoreAwait(const QString &awaitId) = 0;
    virtual bool DeleteAwait(const QString &awaitId, QString &errMsg) = 0;
    // A new id and the defaults (no priority quadrant); no database access.
    virtual void InitAwait(TAwait &await) = 0;

    // Inside the caller's transaction: a new unsaved record of the target
    // kind made from the source, the source's attachments and reminder moved
    // to it, the source row deleted. The caller saves the record and commits,
    // or rolls back to get the source back. A task with live sub-tasks is not
    // converted.
    virtual bool ConvertAwaitToTask(const QString &awaitId, TTask &task, bool isConsign, QString &errMsg) = 0;
    virtual bool ConvertAwaitToCalendar(const QString &awaitId, TCalendar &calendar, QString &errMsg) = 0;

    // Tasks: the lists are of one kind, own (isConsign false) or delegated.
    // Unless all: byPeriod lists the tasks that begin by endDate and end, or
    // are planned to end, on startDate or later (a task without begin date
    // began before any period); else the open tasks.
    virtual void GetTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                          TDateTime endDate, bool byPeriod, bool all) = 0;
    // The next page of the tasks of both kinds (IsConsign tells them apart)
    // that GetTasks lists, in one pass over the table (replacing the list).
    // Unless a data interface reads in pages, its first page is the whole
    // list: the delegated tasks, then the own ones.
    virtual void GetTasksPage(TDynTask &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                              bool byPeriod, bool all, ListPage &page);
    virtual void GetTask(TTask &task, const QString &taskId) = 0;
    virtual void GetTasksByLinkman(TDynTask &list, const QString &linkmanId, bool isConsign) = 0;
    // As GetTasks, top-level tasks only, and the period by the end date alone.
    virtual void GetTopTasks(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                             TDateTime endDate, bool byPeriod, bool all) = 0;
    // The next page of GetTopTasks' rows (replacing the list). Unless a data
    // interface reads in pages, its first page is the whole list.
    virtual void GetTopTasksPage(TDynTask &list, const QString &projectId, bool isConsign, TDateTime startDate,
                                 TDateTime endDate, bool byPeriod, bool all, ListPage &page);
    virtual void GetSubTasks(TDynTask &list, const QString &parentId, bool isConsign) = 0;
    // The live sub-tasks of either kind; throws DatabaseError like the lists.
    virtual int GetSubTaskCount(const QString &parentId) = 0;
    virtual void SearchTasks(TDynTask &list, bool isConsign, const TJovFind &find) = 0;
    virtual void FindTasks(TDynTask &list, bool isConsign, const QString &keyword) = 0;
    // Elements carry TaskID and Title.
    virtual void GetRecycledTasks(TDynTask &list, bool isConsign) = 0;
    virtual bool SaveTask(const TTask &task, QString &errMsg) = 0;
    // Refused, with the reason in errMsg, while the task has live sub-tasks.
    virtual bool RecycleTask(const QString &taskId, QString &errMsg) = 0;
    // Recycles the task's sub-tasks (one level).
    virtual bool RecycleSubTasks(const QString &parentId) = 0;
    // Refused, with the reason in errMsg, while the parent task is recycled or gone.
    virtual bool RestoreTask(const QString &taskId, QString &errMsg) = 0;
    // The sub-tasks stay.
    virtual bool DeleteTask(const QString &taskId, QString &errMsg) = 0;
    virtual void InitTask(bool isConsign, TTask &task) = 0;
    // A new task under the parent, with the parent's project, dates and
    // planning fields; no database write.
    virtual void InitSubTask(const QString &parentTaskId, bool isConsign, TTask &task) = 0;
    // Inside the caller's transaction, as ConvertAwaitToTask.
    virtual bool ConvertTaskToCalendar(const QString &taskId, TCalendar &calendar, QString &errMsg) = 0;
    // Moves the task to the other kind as a top-level task.
    virtual bool SetTaskConsign(const QString &taskId, bool isConsign, QString &errMsg) = 0;

    // Calendar items: unless all, by period (as tasks) or open; recurrence
    // patterns (EventType 1) only withPatterns. Dates outside the date window
    // are saved as no date.
    virtual void GetCalendars(TDynCalendar &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                              bool byPeriod, bool all, bool withPatterns) = 0;
    // The next page of GetCalendars' rows without patterns (replacing the
    // list). Unless a data interface reads in pages, its first page is the
    // whole list.
    virtual void GetCalendarsPage(TDynCalendar &list, const QString &projectId, TDateTime startDate,
                                  TDateTime endDate, bool byPeriod, bool all, ListPage &page);
    virtual void GetCalendar(TCalendar &calendar, const QString &calendarId) = 0;
    virtual void GetCalendarsByLinkman(TDynCalendar &list, const QString &linkmanId) = 0;
    virtual void SearchCalendars(TDynCalendar &list, const TJovFind &find) = 0;
    virtual void FindCalendars(TDynCalendar &list, const QString &keyword) = 0;
    // Elements carry CalendarID and Title.
    virtual void GetRecycledCalendars(TDynCalendar &list) = 0;
    virtual bool SaveCalendar(const TCalendar &calendar, QString &errMsg) = 0;
    // The title and the two dates of a dragged event; false for an id without a row.
    virtual bool UpdateCalendarTime(const QString &calendarId, const QString &title, TDateTime beginDT,
                                    TDateTime endDT, QString &errMsg) = 0;
    virtual bool RecycleCalendar(const QString &calendarId) = 0;
    virtual bool RestoreCalendar(const QString &calendarId) = 0;
    // Occurrence rows of a pattern stay.
    virtual bool DeleteCalendar(const QString &calendarId, QString &errMsg) = 0;
    virtual void InitCalendar(TCalendar &calendar) = 0;
    // Inside the caller's transaction, as ConvertAwaitToTask.
    virtual bool ConvertCalendarToTask(const QString &calendarId, TTask &task, bool isConsign, QString &errMsg) = 0;

    // 121-137: memos, setters of one planning field, value lists of items
    // Live memos; with a project id those in its subtree (a memo of a deleted
    // project then is not listed), else every live memo with the project
    // joined (empty ProjectID and ProjectName when it no longer exists).
    virtual void GetNotandums(TDynNotandum &list, const QString &projectId) = 0;
    virtual void GetNotandum(TNotandum &notandum, const QString &notandumId) = 0;
    virtual bool SaveNotandum(const TNotandum &notandum, QString &errMsg) = 0;
    // NotandumID and Title only.
    virtual void GetRecycledNotandums(TDynNotandum &list) = 0;
    virtual bool RecycleNotandum(const QString &notandumId) = 0;
    virtual bool RestoreNotandum(const QString &notandumId) = 0;
    // With its reminder and attachment rows.
    virtual bool DeleteNotandum(const QString &notandumId, QString &errMsg) = 0;
    virtual void InitNotandum(TNotandum &notandum) = 0;
    // One column of a to-do item (itemType 2), task (3, 4) or calendar item
    // (5); any other kind: false, errMsg untouched. A missing row is no error.
    virtual bool SetItemDegreeLevel(const QString &itemId, qint8 degreeLevel, qint8 itemType, QString &errMsg) = 0;
    // Tasks and calendar items only: the status with its percentage and dates.
    // An id without a row is refused.
    virtual bool SetItemStatus(const QString &itemId, qint8 status, qint8 itemType, QString &errMsg) = 0;
    virtual bool SetItemProject(const QString &itemId, const QString &projectId, qint8 itemType, QString &errMsg) = 0;
    virtual bool SetItemLabelTag(const QString &itemId, const QString &labelTag, qint8 itemType, QString &errMsg) = 0;
    virtual bool SetItemEnergy(const QString &itemId, const QString &energy, qint8 itemType, QString &errMsg) = 0;
    virtual bool SetItemEnvironment(const QString &itemId, const QString &environment, qint8 itemType,
                                    QString &errMsg) = 0;
    // The values used by to-do items, tasks and calendar items (recycled
    // too), each once without regard to letter case, in pinyin order, each
    // followed by "\r\n". Throw DatabaseError (after the handler).
    virtual void GetDistinctEnvironment(QString &values) = 0;
    virtual void GetDistinctEnergy(QString &values) = 0;
    virtual void GetDistinctLabelTag(QString &values) = 0;

    // 138-163: reminders
    // Five kinds, one table each (RemindType 1-5). A reminder belongs to the
    // item named by JovID and JovType, or to none (JovType -1).
    //
    // Turns the reminder's back-reference to another item (the item changed
    // kind). RemindType 0, or no such reminder: true, nothing touched.
    virtual bool SetRemindOwner(const QString &remindId, const QString &newItemId, quint8 remindType,
                                qint8 newItemType, QString &errMsg) = 0;
    // Lists leave MP3FileName empty; a failing list read leaves the list empty
    // (the handler has the error) and throws nothing. The periodic lists with all false give
    // the reminders active today: no begin date, or begun by today and not
    // ended before today. Reads by id leave the record as it was unless
    // exactly one row has the id. Saves insert or update by RemindID; a
    // sound file is kept under its bare name. Deletes clear the owner's
    // reminder columns, then remove the reminder and its attachments.
    virtual void GetTimeReminds(TDynTimeRemind &list) = 0;
    virtual void GetTimeRemind(TTimeRemind &remind, const QString &remindId) = 0;
    virtual bool SaveTimeRemind(const TTimeRemind &remind, QString &errMsg) = 0;
    virtual bool DeleteTimeRemind(const QString &remindId, QString &errMsg) = 0;
    virtual void InitTimeRemind(TTimeRemind &remind) = 0;
    virtual void GetDayReminds(TDynDayRemind &list, bool all) = 0;
    virtual void GetDayRemind(TDayRemind &remind, const QString &remindId) = 0;
    virtual bool SaveDayRemind(const TDayRemind &remind, QString &errMsg) = 0;
    virtual bool DeleteDayRemind(const QString &remindId, QString &errMsg) = 0;
    virtual void InitDayRemind(TDayRemind &remind) = 0;
    virtual void GetWeekReminds(TDynWeekRemind &list, bool all) = 0;
    virtual void GetWeekRemind(TWeekRemind &remind, const QString &remindId) = 0;
    virtual bool SaveWeekRemind(const TWeekRemind &remind, QString &errMsg) = 0;
    virtual bool DeleteWeekRemind(const QString &remindId, QString &errMsg) = 0;
    virtual void InitWeekRemind(TWeekRemind &remind) = 0;
    virtual void GetMonthReminds(TDynMonthRemind &list, bool all) = 0;
    virtual void GetMonthRemind(TMonthRemind &remind, const QString &remindId) = 0;
    virtual bool SaveMonthRemind(const TMonthRemind &remind, QString &errMsg) = 0;
    virtual bool DeleteMonthRemind(const QString &remindId, QString &errMsg) = 0;
    virtual void InitMonthRemind(TMonthRemind &remind) = 0;
    virtual void GetYearReminds(TDynYearRemind &list, bool all) = 0;
    virtual void GetYearRemind(TYearRemind &remind, const QString &remindId) = 0;
    virtual bool SaveYearRemind(const TYearRemind &remind, QString &errMsg) = 0;
    virtual bool DeleteYearRemind(const QString &remindId, QString &errMsg) = 0;
    virtual void InitYearRemind(TYearRemind &remind) = 0;

    // 164-179: knowledge base
    // The children of parentId (empty: the top level) without their texts.
    virtual void GetKnowledges(TDynKnowledge &list, const QString &parentId) = 0;
    virtual void GetKnowledge(TKnowledge &document, const QString &knowledgeId) = 0;
    virtual bool SaveKnowledge(const TKnowledge &document, QString &errMsg) = 0;
    virtual bool SetKnowledgeTitle(const QString &knowledgeId, const QString &title, QString &errMsg) = 0;
    virtual bool SetKnowledgeImageIndex(const QString &knowledgeId, int imageIndex, QString &errMsg) = 0;
    virtual bool SetKnowledgeOrderIndex(const QString &knowledgeId, int orderIndex, QString &errMsg) = 0;
    // One more than the highest OrderIndex among the children; 1 for none.
    virtual int GetNextKnowledgeOrderIndex(const QString &parentId) = 0;
    // The document with its subtree becomes the last child of newParentId
    // (empty: top level). A move under itself or its own subtree is refused.
    virtual bool MoveKnowledge(const QString &knowledgeId, const QString &newParentId, QString &errMsg) = 0;
    virtual void GetKnowledgeParentID(const QString &knowledgeId, QString &parentId) = 0;
    virtual bool SetKnowledgeIsPutup(const QString &knowledgeId, quint8 isPutup, QString &errMsg) = 0;
    // The document, its whole subtree and their attachment rows.
    virtual bool DeleteKnowledge(const QString &knowledgeId, QString &errMsg) = 0;
    virtual void FindKnowledges(TDynKnowledge &list, const QString &text, bool titleOnly, bool useLike) = 0;
    // A random document marked isPutup: its KnowledgeID, Title and Content.
    virtual bool GetRandomKnowledge(TKnowledge &document, quint8 isPutup) = 0;
    // Whether the document has children.
    virtual bool GetKnowledgeChildCount(const QString &parentId) = 0;
    virtual void InitKnowledge(TKnowledge &document) = 0;
    virtual void SetKnowledgeEncrypt(const QString &knowledgeId, bool encrypt) = 0;

    // 180-192: contact categories
    // A tree kept by level codes: a category's LevelIndex is its parent's code
    // followed by an 8-digit segment of its own ("00000001" for a first child),
    // its subtree every category whose code begins with its code. A category
    // with an empty code stands for itself alone. An empty parent id is the top
    // level. Contacts name their categories themselves (TLinkman::TypeID), so
    // nothing here changes a contact. Reads that return a value throw
    // DatabaseError (after the handler) when their query fails.
    //
    // Every category, parents before their children.
    virtual void GetLinkmanTypes(TDynLinkmanType &list) = 0;
    // Every field empty or zero when no category has the id.
    virtual void GetLinkmanType(TLinkmanType &linkmanType, const QString &typeId) = 0;
    // Insert or update by TypeID.
    virtual bool SaveLinkmanType(const TLinkmanType &linkmanType, QString &errMsg) = 0;
    virtual bool SetLinkmanTypeName(const QString &typeId, const QString &typeName, QString &errMsg) = 0;
    virtual bool SetLinkmanTypeOrderIndex(const QString &typeId, int orderIndex, QString &errMsg) = 0;
    // One past the largest order number among the parent's children; the top
    // level for an empty or unknown id.
    virtual int GetNextLinkmanTypeOrderIndex(const QString &parentTypeId) = 0;
    virtual bool SetLinkmanTypeImageIndex(const QString &typeId, int imageIndex, QString &errMsg) = 0;
    // The code for a new child of the category whose code (not id) is given.
    // levelIndex stays as it was when the codes cannot be read.
    virtual void GetNewLinkmanTypeLevelIndex(const QString &parentLevelIndex, QString &levelIndex) = 0;
    // The category with its subtree; true, nothing done, for an unknown id.
    virtual bool DeleteLinkmanType(const QString &typeId, QString &errMsg) = 0;
    // The category with its subtree becomes the new parent's last child.
    // Refused, with the reason, for an unknown category and for a parent that
    // is the category itself or lies below it.
    virtual bool MoveLinkmanType(const QString &newParentId, const QString &typeId, QString &errMsg) = 0;
    virtual void InitLinkmanType(TLinkmanType &linkmanType) = 0;
    // The fixed categories of synchronised contacts ("OutLook同步人脉",
    // "手机同步人脉"), created at the top level when no row has their id.
    virtual void EnsureOutLookLinkmanType() = 0;
    virtual void EnsureWMLinkmanType() = 0;

    // 193-212: contacts
    // The photo and the rich-text note cross as temporary files named in
    // Picture and FormatContent. List elements carry the list columns: every
    // field but TypeID, IsCnBirthday, BirthdayRemind, FormatContent,
    // PictureExt, Picture, LinkmanCircleID, LinkmanCircleName, RemindType,
    // RemindID and DeleteFlag. Texts are searched literally, without letter
    // case for Latin letters. List reads throw DatabaseError (after the
    // handler) when their query fails.
    //
    // Every field of the contact, recycled or not; its photo (when it has one)
    // in a new temporary file with PictureExt's ending. No such contact: every
    // field empty but FormatContent, which always names a new file.
    virtual void GetLinkman(TLinkman &linkman, const QString &linkmanId) = 0;
    // Contacts outside the recycle bin: withSubgroups and a typeId, those
    // filed in the category or below it; withSubgroups alone, all; a typeId
    // alone, those filed in it; neither, those in no category. sortOrder 1-4
    // sorts by DisplayName, CompanyName, DepartName or HeadShip (pinyin).
    virtual void GetLinkmans(TDynLinkman &list, const QString &typeId, quint8 sortOrder, bool withSubgroups) = 0;
    // The elements of GetLinkmans, handed in the same order one at a time to
    // each, without a list of them all: begin gets first how many will come.
    // Only the list columns named in fields (as the fields of TLinkman) are
    // read, and always LinkmanID and the column of the sort order; every
    // other field stays empty. No fields: every list column. The record
    // handed is one object whose fields change from call to call; its empty
    // texts are null strings.
    virtual void ForEachLinkman(const QString &typeId, quint8 sortOrder, bool withSubgroups,
                                const QStringList &fields, const std::function<void(qsizetype count)> &begin,
                                const std::function<void(const TLinkman &linkman)> &each) = 0;
    // One element per id: LinkmanID, DisplayName, Name and Sex of the
    // contacts found (recycled too) first, in name order; then empty ones.
    virtual void GetLinkmanNames(TDynLinkman &list, const QStringList &ids) = 0;
    // The first contact outside the recycle bin whose Name is name; else
    // false and linkman a new contact as InitLinkman gives it.
    virtual bool GetLinkmanByName(TLinkman &linkman, const QString &name) = 0;
    // Contacts (recycled too) without a contact-log entry, or whose latest
    // entry lies from fromDate to toDate, both included.
    virtual void GetLinkmansByLastConnect(TDynLinkman &list, bool neverConnected, TDateTime fromDate,
                                          TDateTime toDate) = 0;
    // Contacts (recycled too) named by the live to-do items and the open tasks
    // and calendar items that have no end date (openItems), or that end from
    // fromDate (included) to toDate (excluded).
    virtual void GetLinkmansOfItems(TDynLinkman &list, bool openItems, TDateTime fromDate, TDateTime toDate) = 0;
    // Live contacts meeting every criterion that is set: the text in one of
    // the general text columns, the e-mail text in an e-mail column, the phone
    // text in a phone column, the MK66 text in an item's name or value.
    virtual void SearchLinkmans(TDynLinkman &list, const TLinkmanFind &find) = 0;
    // Live contacts with the keyword in any text, e-mail or phone column or in
    // an MK66 item.
    virtual void FindLinkmans(TDynLinkman &list, const QString &keyword) = 0;
    // Elements carry LinkmanID and DisplayName.
    virtual void GetRecycledLinkmans(TDynLinkman &list) = 0;
    // Insert or update by LinkmanID. The photo and the note are loaded from
    // their files when those exist (else the stored ones stay); CreateDT,
    // UpdateDT and NextConnectDT only when above 0; Birthday and ImportDay
    // outside the date window are stored as no date.
    virtual bool SaveLinkman(const TLinkman &linkman, QString &errMsg) = 0;
    virtual bool RecycleLinkman(const QString &linkmanId, QString &errMsg) = 0;
    virtual bool RestoreLinkman(const QString &linkmanId, QString &errMsg) = 0;
    // For good: its reminder and the reminders of its contact-log entries
    // (stopping, with nothing else deleted, when one cannot be deleted), its
    // MK66 items, its contact log, the row, its attachments.
    virtual bool DeleteLinkman(const QString &linkmanId, QString &errMsg) = 0;
    // Replaces the contact's category lists; false for an unknown contact.
    virtual bool ChangeLinkmanType(const QString &linkmanId, const QString &typeId, const QString &typeName,
                                   QString &errMsg) = 0;
    // Appends the related contact to the circle unless its id is there
    // (letter case aside); false for an unknown contact.
    virtual bool AddLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                                  QString &errMsg) = 0;
    // Drops the circle's line of that id from both lists; true when absent.
    virtual bool RemoveLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                                     QString &errMsg) = 0;
    // The first contact outside the recycle bin shown under that name.
    virtual bool GetLinkmanIDByDisplayName(const QString &displayName, QString &linkmanId) = 0;
    // A new id, CertificateName "身份证", Star 1, CreateDT now.
    virtual void InitLinkman(TLinkman &linkman) = 0;
    // False, with the reason, when the star could not be stored.
    virtual bool SetLinkmanStar(quint8 star, const QString &linkmanId, QString &errMsg) = 0;
    // Attaches the reminder in place of the present one, which is deleted
    // unless it is the same. RemindType 0 detaches. Unknown contact: nothing.
    virtual void SetLinkmanRemind(const QString &linkmanId, const QString &remindId, quint8 remindType) = 0;

    // 213-226: MK66 profile and contact log
    // The contact's profile items by MkType, then OrderIndex.
    virtual void GetMk66s(TDynMk66 &list, const QString &linkmanId) = 0;
    // The contact's stored items become the list: items not in it (by MkID,
    // letter case aside) are deleted, the others updated or appended.
    virtual bool SaveMk66s(const TDynMk66 &list, const QString &linkmanId, QString &errMsg) = 0;
    // The 60 default items (20 personal, 24 family, 16 customer), OrderIndex
    // 1-60 straight through; no database access.
    virtual void GetDefaultMk66s(const QString &linkmanId, TDynMk66 &list) = 0;
    virtual void InitMk66(const QString &linkmanId, quint8 mkType, TMk66 &item) = 0;
    // Newest first; elements carry ConnectID, ConnectDT, ConnectType, Content
    // and ImportLevel.
    virtual void GetConnectLists(TDynConnectList &list, const QString &linkmanId) = 0;
    virtual void GetConnectList(TConnectList &entry, const QString &connectId) = 0;
    virtual bool SaveConnectList(const TConnectList &entry, QString &errMsg) = 0;
    // The entry alone; a reminder attached to it stays.
    virtual bool DeleteConnectList(const QString &connectId, QString &errMsg) = 0;
    // A new id, ConnectDT now.
    virtual void InitConnectList(const QString &linkmanId, TConnectList &entry) = 0;
    virtual void GetDistinctConnectType(QString &values) = 0;
    virtual void GetDistinctImportLevel(QString &values) = 0;
    // As stored; 0 when none or no such contact.
    virtual TDateTime GetNextConnectDT(const QString &linkmanId) = 0;
    // Nothing for an unknown contact.
    virtual void SetNextConnectDT(const QString &linkmanId, TDateTime nextConnectDT) = 0;
    // Every log entry with its contact (recycled too), or those from fromDate
    // to toDate, both included; entries of deleted contacts give none.
    virtual void GetConnectListExports(TDynConnectListExport &list, bool all, TDateTime fromDate,
                                       TDateTime toDate) = 0;

    // 227-246: value lists of contact fields
    // The values used, each once without regard to letter case, in pinyin
    // order, each followed by "\r\n". GetDistinctValues takes only the
    // columns of the lists below (and ConnectList's ConnectType and
    // ImportLevel); any other pair gives the empty text. The entry names of
    // the older numbered phone and e-mail layout (EmailName1…, HomePhoneName1…,
    // CompanyPhoneName1…, CompanyFaxName1…) read the columns that replaced
    // their entries. Throw DatabaseError (after the handler) when the query fails.
    virtual void GetDistinctValues(const QString &table, const QString &field, QString &values) = 0;
    virtual void GetDistinctCompanyName(QString &values) = 0;
    virtual void GetDistinctDepartName(QString &values) = 0;
    virtual void GetDistinctHeadShip(QString &values) = 0;
    virtual void GetDistinctDegree(QString &values) = 0;
    virtual void GetDistinctTechnicalPost(QString &values) = 0;
    virtual void GetDistinctFolk(QString &values) = 0;
    // PersonEmail, CompanyEmail, OtherEmail.
    virtual void GetDistinctEmailName(QString &values) = 0;
    // HomePhone, HomePhone2, OtherPhone, MainPhone.
    virtual void GetDistinctHomePhoneName(QString &values) = 0;
    virtual void GetDistinctPolitics(QString &values) = 0;
    virtual void GetDistinctSpeciality(QString &values) = 0;
    virtual void GetDistinctNativePlace(QString &values) = 0;
    virtual void GetDistinctGraduateSchool(QString &values) = 0;
    virtual void GetDistinctStrongSuit(QString &values) = 0;
    virtual void GetDistinctInterestLove(QString &values) = 0;
    virtual void GetDistinctCompanyKind(QString &values) = 0;
    virtual void GetDistinctCompanyIndustry(QString &values) = 0;
    // CompanyPhone, BusinessPhone2.
    virtual void GetDistinctCompanyPhoneName(QString &values) = 0;
    // CompanyFax, OtherFax.
    virtual void GetDistinctCompanyFaxName(QString &values) = 0;
    virtual void GetDistinctLinkmanLabelTag(QString &values) = 0;

    // 247-253: diary
    // Newest first, without texts.
    virtual void GetDiaries(TDynDiary &list) = 0;
    virtual void GetDiary(TDiary &entry, const QString &diaryId) = 0;
    // The rich text must be in the named file.
    virtual bool SaveDiary(const TDiary &entry, QString &errMsg) = 0;
    virtual bool DeleteDiary(const QString &diaryId, QString &errMsg) = 0;
    virtual bool SetDiaryTitle(const QString &diaryId, const QString &title, QString &errMsg) = 0;
    virtual void InitDiary(TDiary &entry) = 0;
    virtual void SetDiaryEncrypt(const QString &diaryId, bool encrypt) = 0;

    // 254-277: synchronisation id maps
    // One row per pair of a local item and an item outside: OutLookSync
    // (EntryID), GCalendarSync (EntryID, UserID), WMSync (OidID, the device id
    // as signed decimal text, and WMType). Init gives a new SyncID, JovType -1.
    //
    // Find-or-create of the local item an outside id stands for: no map row,
    // a new local item (not stored: the caller fills and saves it) and a new
    // map row, isNew true; a row whose item exists, that item; a row whose
    // item is gone, with recreate a new item that the row now points to
    // (isNew true), without false. A new task or calendar item for a new
    // Outlook entry is put in the Outlook sync project. These and the category
    // find-or-create throw DatabaseError (after the handler) when a query fails.
    virtual bool GetOutLookLinkman(TLinkman &linkman, const QString &entryId, bool recreate, bool &isNew) = 0;
    // The category of that name in the Outlook sync category's subtree, or a
    // new last child of it (stored); the fixed category is created first when
    // it is missing.
    virtual bool GetOutLookLinkmanType(TLinkmanType &linkmanType, const QString &typeName) = 0;
    virtual bool SaveSyncOutLook(const TSyncOutLook &map, QString &errMsg) = 0;
    virtual void InitSyncOutLook(TSyncOutLook &map) = 0;
    // A new note paper is a one-off one.
    virtual bool GetOutLookNotePaper(TNotePaper &note, const QString &entryId, bool recreate, bool &isNew) = 0;
    // Rows of any kind: an upload of a delegated task writes kind 4.
    virtual bool GetOutLookTask(TTask &task, const QString &entryId, bool recreate, bool &isNew) = 0;
    virtual bool GetOutLookCalendar(TCalendar &calendar, const QString &entryId, bool recreate, bool &isNew) = 0;
    // The entry of the local item; false unless exactly one row has it.
    virtual bool GetOutLookEntryID(const QString &itemId, qint8 itemType, QString &entryId) = 0;
    // The local item of the first row of the entry and kind; false when none.
    virtual bool GetOutLookItem(const QString &entryId, qint8 itemType, QString &itemId) = 0;
    // Every row of the entry.
    virtual bool DeleteSyncOutLook(const QString &entryId, QString &errMsg) = 0;
    // The entry of every row of the local item.
    virtual bool SetOutLookEntryID(const QString &itemId, const QString &entryId, QString &errMsg) = 0;
    // The rows of formerId of those kinds now name entryId, unless entryId
    // has rows of those kinds already (then nothing changes). For an item
    // the store knew by another entry id before.
    virtual bool TakeOverOutLookEntryID(const QString &formerId, const QString &entryId,
                                        const QList<qint8> &itemTypes, QString &errMsg) = 0;
    virtual bool SaveSyncGCalendar(const TSyncGCalendar &map, QString &errMsg) = 0;
    virtual void InitSyncGCalendar(TSyncGCalendar &map) = 0;
    // The local item of the first row of the entry.
    virtual bool GetGCalendarItem(const QString &entryId, QString &itemId, qint8 &itemType) = 0;
    // False unless exactly one row has the local item.
    virtual bool GetGCalendarEntryID(const QString &itemId, qint8 itemType, QString &entryId, QString &userId) = 0;
    // The first row of the entry; every field empty when none.
    virtual void GetSyncGCalendar(const QString &entryId, TSyncGCalendar &map) = 0;
    virtual bool SaveSyncWM(const TSyncWM &map, QString &errMsg) = 0;
    virtual void InitSyncWM(TSyncWM &map) = 0;
    virtual bool GetWMLinkman(TLinkman &linkman, qint32 oidId, bool recreate, bool &isNew) = 0;
    // False unless exactly one row has the local item.
    virtual bool GetWMOidID(const QString &itemId, qint8 itemType, QString &oidId, quint8 &wmType) = 0;
    // The one row of the local item (JovID, JovType) gets the device id and
    // kind; without one (or with several) the map is stored as a new row.
    virtual bool SaveSyncWMByItem(const TSyncWM &map, QString &errMsg) = 0;
    // As GetOutLookLinkmanType below the mobile sync category.
    virtual bool GetWMLinkmanType(TLinkmanType &linkmanType, const QString &typeName) = 0;
    virtual bool GetWMTask(TTask &task, qint32 oidId, bool recreate, bool &isNew) = 0;
    // The project of that name below the mobile sync project, made there when
    // there is none.
    virtual bool GetWMProject(TProject &project, const QString &projectName) = 0;
    virtual bool GetWMCalendar(TCalendar &calendar, qint32 oidId, bool recreate, bool &isNew) = 0;

    // 278-285: backup, restore, compaction and schema upgrade
    // Writes the open account's backup zip (".zip" appended unless the name
    // ends so): the marker "BackOption.ini", consistent copies of Jov.mdb
    // and Attach.mdb, and the files of the "文件" folder. Refused while a
    // transaction is open. An earlier file of that name is replaced only by
    // a complete backup.
    virtual bool BackupData(const QString &zipFileName, QString &errMsg) = 0;
    // Replaces the open account's files by those of a backup zip and reopens
    // it. The zip is checked first (the marker at its root, no entry outside
    // the account, no link, sane sizes) and extracted beside the account; its
    // databases must pass the integrity check and are upgraded to the current
    // layout; only then are the files swapped in, and swapped back when the
    // account does not open. On false the account is exactly as it was.
    // Files of the account that the zip does not hold stay. The Access files
    // of a backup made by the Windows program are converted to this
    // program's databases first (columns it has no place for are left out).
    virtual bool RestoreData(const QString &zipFileName, QString &errMsg) = 0;
    // When a backup zip was made, from its marker (0 when the marker does not
    // say), without changing anything. False with "非法的数据备份文件" or the
    // zip's own error when the file is no backup of the suite.
    virtual bool ReadBackupDate(const QString &zipFileName, TDateTime &madeAt, QString &errMsg) = 0;
    // Remembers folder as the data folder and compacts its Jov.mdb in place.
    // A file held open by another program stays as it is and counts as done.
    virtual bool CompactDatabase(const QString &folder, QString &errMsg) = 0;
    // As CompactDatabase, but Jov.mdb is rewritten only when more than a
    // tenth of it is free space; else true with the file as it was. What a
    // login runs, so that start-up stays short however large the account.
    virtual bool compactDatabaseIfWorthwhile(const QString &folder, QString &errMsg) = 0;
    // Adds the content of a 3.1-format data file to the open account, in one
    // transaction: all of it, or on false (the reason in errMsg) nothing.
    virtual bool Upgrade31Data(const QString &fileName, QString &errMsg, const TDataProgressEvent &onProgress) = 0;
    // Merges the knowledge base of another account's backup zip, with its
    // attachments, into the open account: rows are matched by id, the zip's
    // values win, nothing is deleted. One transaction; on false nothing
    // changed. Progress: 3 steps; steps 1 and 2 report each knowledge page.
    virtual bool MergeKnowledge(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress) = 0;
    // Merges every kind of data of another account's backup zip (a backup of
    // the Windows program too) into the open account, in 24 steps: rows by
    // id as above, the zip's project and contact-group trees appended after
    // the account's own roots, attachment files copied into the account's
    // own "文件" folder. One transaction; on false nothing changed.
    virtual bool MergeAllData(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress) = 0;
    // Brings an open account made by an older version up to the current
    // tables and columns; a current one is left alone. Each failing step is
    // reported to the handler, rolled back and tried again next time.
    virtual void UpgradeSchema() = 0;
    // (Re)starts the automatic backup: every intervalMinutes (0: off) a backup
    // zip "Bak_"+tick+".zip" in folder, the newest keepCount (at least 1)
    // kept, listed oldest first in the folder's "AutoBakConfig.ini". A tick
    // while a transaction is open waits for the next one. An empty or root
    // folder is refused (reported to the handler) and the backup is off.
    virtual void SetAutoBackup(const QString &folder, int intervalMinutes, int keepCount) = 0;

    // 286-297: overdue list, feast days, clean-close mark, date window
    // The overdue list (to-do items, open tasks and calendar items past their
    // end, contacts whose birthday reminder falls today), less the dismissed
    // and recycled items. The first call builds and returns it; later calls
    // return only the entries whose snooze has run out. True when list is
    // not empty; force changes nothing.
    virtual bool GetTimeOutTasks(TDynTimeOutTask &list, bool force) = 0;
    // Dismisses the item for good and drops its entry.
    virtual bool ClearTimeOutTask(const QString &itemId, qint8 itemType, QString &errMsg) = 0;
    // Snoozes the item's entry for interval minutes from now.
    virtual void SetTimeOutTaskState(const QString &itemId, int interval) = 0;
    virtual void GetFeastDays(TDynFeastDay &list) = 0;
    // Leaves the record as it was when there is no such feast day.
    virtual void GetFeastDay(TFeastDay &feastDay, const QString &feastId) = 0;
    virtual bool SaveFeastDay(const TFeastDay &feastDay, QString &errMsg) = 0;
    virtual bool DeleteFeastDay(const QString &feastId, QString &errMsg) = 0;
    virtual void InitFeastDay(TFeastDay &feastDay) = 0;
    virtual bool FeastDayExists(const QString &feastId) = 0;
    // The account's clean-close mark: the main program clears it once it has
    // started and sets it when it ends normally.
    virtual bool GetCheckClose() = 0;
    virtual void SetCheckClose(bool value) = 0;
    // Strictly inside the date window that reads apply: from 100 years before
    // to 200 years after the start of the data module.
    virtual bool IsValidDate(TDateTime date) = 0;

protected:
    virtual ~IDataInterface() = default;
};

// The library's one export: hands out the process's data interface, creating
// the data module on the first call; every call returns the same interface.
void CreateDM(IDataInterface *&dataIntf);
