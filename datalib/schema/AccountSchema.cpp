#include "schema/AccountSchema.h"

#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Column = AccountSchema::Column;
using Kind = AccountSchema::Kind;
using Table = AccountSchema::Table;

constexpr Kind Id = Kind::Id;
constexpr Kind Text = Kind::Text;
constexpr Kind Int = Kind::Int;
constexpr Kind Date = Kind::Date;
constexpr Kind Flag = Kind::Flag;
constexpr Kind Blob = Kind::Blob;

constexpr Column kUserInfo[] = {
    {"UserID", Text}, {"UserPassword", Text}, {"Email", Flag}, {"EmailAddress", Text},
    {"EmailPassword", Text}, {"EmailSMTPSvr", Text}, {"EmailSMTPPrt", Int}, {"CheckClose", Flag},
    {"EncryptPassword", Text},
};

constexpr Column kNotePaper[] = {
    {"NotePaperID", Id}, {"Title", Text}, {"Content", Text}, {"FormatContent", Blob},
    {"CollectDate", Date}, {"OrderIndex", Int}, {"AutoCirle", Flag}, {"LinkmanID", Text},
    {"LinkmanName", Text}, {"BeginDT", Date}, {"EndDT", Date}, {"DeleteFlag", Flag},
    {"ProjectID", Id}, {"Energy", Text}, {"Environment", Text}, {"DegreeLevel", Int},
    {"LabelTag", Text}, {"AutoType", Int}, {"TimeBegin", Date}, {"TimeEnd", Date},
};

constexpr Column kACDay[] = {
    {"NotePaperID", Id}, {"DayInv", Int}, {"LastDate", Date},
};

constexpr Column kACWeek[] = {
    {"NotePaperID", Id}, {"WeekInv", Int}, {"Mon", Flag}, {"Tues", Flag}, {"Wed", Flag},
    {"Thurs", Flag}, {"Friday", Flag}, {"Sat", Flag}, {"Sun", Flag}, {"LastDate", Date},
};

constexpr Column kACMonth[] = {
    {"NotePaperID", Id}, {"MonthInv", Int}, {"IsDay", Flag}, {"Days", Int}, {"WeekNo", Int},
    {"WeekDay", Int}, {"LastDay", Flag}, {"LastDate", Date},
};

constexpr Column kACYear[] = {
    {"NotePaperID", Id}, {"IsDay", Flag}, {"Months", Int}, {"Days", Int}, {"IsCnDate", Flag},
    {"WeekNo", Int}, {"WeekDay", Int}, {"LastDay", Flag}, {"LastDate", Date},
};

constexpr Column kProject[] = {
    {"ProjectID", Id}, {"ProjectName", Text}, {"BeginDT", Date}, {"IntendDT", Date},
    {"EndDT", Date}, {"LevelIndex", Text}, {"Status", Int}, {"CompletePercent", Int},
    {"Aim", Text}, {"Analyse", Text}, {"Standard", Text}, {"Achieve", Text}, {"Act", Text},
    {"LinkmanID", Text}, {"LinkmanName", Text}, {"ImageIndex", Int}, {"OrderIndex", Int},
    {"ProjectType", Int},
};

constexpr Column kAwait[] = {
    {"AwaitID", Id}, {"ProjectID", Id}, {"BeginDT", Date}, {"EndDT", Date},
    {"Environment", Text}, {"Energy", Text}, {"DegreeLevel", Int}, {"LabelTag", Text},
    {"Title", Text}, {"Content", Text}, {"FormatContent", Blob}, {"LinkmanID", Text},
    {"LinkmanName", Text}, {"RemindType", Int}, {"RemindID", Id}, {"DeleteFlag", Flag},
};

constexpr Column kTask[] = {
    {"TaskID", Id}, {"ProjectID", Id}, {"BeginDT", Date}, {"IntendDT", Date}, {"EndDT", Date},
    {"Status", Int}, {"CompletePercent", Int}, {"Environment", Text}, {"Energy", Text},
    {"DegreeLevel", Int}, {"LabelTag", Text}, {"Title", Text}, {"Content", Text},
    {"FormatContent", Blob}, {"LinkmanID", Text}, {"LinkmanName", Text}, {"IsConsign", Flag},
    {"RemindType", Int}, {"RemindID", Id}, {"ParentID", Id}, {"DeleteFlag", Flag},
};

constexpr Column kCalendar[] = {
    {"CalendarID", Id}, {"ParentID", Id}, {"ProjectID", Id}, {"BeginDT", Date},
    {"IntendDT", Date}, {"EndDT", Date}, {"Status", Int}, {"CompletePercent", Int},
    {"Environment", Text}, {"Energy", Text}, {"DegreeLevel", Int}, {"LabelTag", Text},
    {"Title", Text}, {"Content", Text}, {"FormatContent", Blob}, {"LinkmanID", Text},
    {"LinkmanName", Text}, {"RemindType", Int}, {"RemindID", Id}, {"EventType", Int},
    {"RecurrenceIndex", Int}, {"RecurrenceInfo", Blob}, {"DeleteFlag", Flag},
};

constexpr Column kNotandum[] = {
    {"NotandumID", Id}, {"ProjectID", Id}, {"Title", Text}, {"Content", Text},
    {"FormatContent", Blob}, {"LinkmanID", Text}, {"LinkmanName", Text}, {"RemindType", Int},
    {"RemindID", Id}, {"DeleteFlag", Flag},
};

constexpr Column kTimeRemind[] = {
    {"RemindID", Id}, {"StartDate", Date}, {"IsCnDate", Flag}, {"RemindInterval", Int},
    {"RemindCount", Int}, {"Title", Text}, {"Content", Text}, {"IsFrm", Flag}, {"IsMusic", Flag},
    {"MP3FileName", Text}, {"IsEmail", Flag}, {"JovType", Int}, {"JovID", Id},
};

// The periodic reminders share this tail after their own columns.
#define LUMARO_PERIODIC_REMIND_TAIL                                                              \
    {"RemindWithWindow", Flag}, {"StartHour", Int}, {"StartMinute", Int},                       \
        {"RemindInterval", Int}, {"RemindCount", Int}, {"BeginDT", Date}, {"EndDT", Date},      \
        {"Title", Text}, {"Content", Text}, {"IsFrm", Flag}, {"IsMusic", Flag},                 \
        {"MP3FileName", Text}, {"IsEmail", Flag}, {"JovType", Int}, {"JovID", Id}

constexpr Column kDayRemind[] = {
    {"RemindID", Id}, LUMARO_PERIODIC_REMIND_TAIL,
};

constexpr Column kWeekRemind[] = {
    {"RemindID", Id}, {"Mon", Flag}, {"Tues", Flag}, {"Wed", Flag}, {"Thurs", Flag},
    {"Friday", Flag}, {"Sat", Flag}, {"Sun", Flag}, LUMARO_PERIODIC_REMIND_TAIL,
};

constexpr Column kMonthRemind[] = {
    {"RemindID", Id}, {"StartDay", Int}, {"PreDays", Int}, {"IsCnDate", Flag},
    LUMARO_PERIODIC_REMIND_TAIL,
};

constexpr Column kYearRemind[] = {
    {"RemindID", Id}, {"StartMonth", Int}, {"StartDay", Int}, {"PreDays", Int},
    {"IsCnDate", Flag}, LUMARO_PERIODIC_REMIND_TAIL,
};

#undef LUMARO_PERIODIC_REMIND_TAIL

constexpr Column kKnowledge[] = {
    {"KnowledgeID", Id}, {"ParentID", Id}, {"Title", Text}, {"ImageIndex", Int},
    {"OrderIndex", Int}, {"Content", Text}, {"FormatContent", Blob}, {"DocType", Int},
    {"IsPutup", Int}, {"Encrypt", Flag},
};

constexpr Column kDiary[] = {
    {"DiaryID", Id}, {"DiaryDT", Date}, {"Title", Text}, {"Content", Text},
    {"FormatContent", Blob}, {"Encrypt", Flag},
};

constexpr Column kLinkmanType[] = {
    {"TypeID", Id}, {"TypeName", Text}, {"LevelIndex", Text}, {"ImageIndex", Int},
    {"OrderIndex", Int},
};

// One column per field of TLinkman, in the record's order. TypeID holds a list
// of category ids (one a line), so it is plain text.
constexpr Column kLinkman[] = {
    {"LinkmanID", Id}, {"TypeID", Text}, {"TypeName", Text}, {"Name", Text},
    {"DisplayName", Text}, {"Sex", Int}, {"NativePlace", Text}, {"StrongSuit", Text},
    {"InterestLove", Text}, {"Birthday", Date}, {"IsCnBirthday", Flag},
    {"BirthdayRemind", Flag}, {"ImportDay", Date}, {"NickName", Text},
    {"Constellation", Text}, {"ShengXiao", Text}, {"Folk", Text}, {"BloodType", Text},
    {"Politics", Text}, {"TechnicalPost", Text}, {"Degree", Text}, {"Speciality", Text},
    {"GraduateSchool", Text}, {"CertificateName", Text}, {"CertificateNumber", Text},
    {"PersonWeb", Text}, {"RememberContent", Text}, {"InternetName", Text}, {"QQ", Text},
    {"Skype", Text}, {"MSN", Text}, {"PersonEmail", Text}, {"CompanyEmail", Text},
    {"OtherEmail", Text}, {"Content", Text}, {"FormatContent", Blob}, {"PictureExt", Text},
    {"Picture", Blob}, {"CompanyName", Text}, {"DepartName", Text}, {"HeadShip", Text},
    {"AssistantName", Text}, {"AssistantPhone", Text}, {"HomeCountry", Text},
    {"HomeProvince", Text}, {"HomeCity", Text}, {"HomeCounty", Text}, {"HomePostCode", Text},
    {"HomeAddress", Text}, {"CompanyKind", Text}, {"CompanyIndustry", Text},
    {"CompanyOperation", Text}, {"CompanyBankName", Text}, {"CompanyBankNumber", Text},
    {"CompanyScotNumber", Text}, {"CompanyCountry", Text}, {"CompanyProvince", Text},
    {"CompanyCity", Text}, {"CompanyCounty", Text}, {"CompanyPostCode", Text},
    {"CompanyAddress", Text}, {"CompanyWeb", Text}, {"LinkmanCircleID", Text},
    {"LinkmanCircleName", Text}, {"RemindType", Int}, {"RemindID", Id}, {"Star", Int},
    {"LabelTag", Text}, {"BusinessPhone", Text}, {"CompanyPhone", Text},
    {"BusinessPhone2", Text}, {"CompanyFax", Text}, {"HomePhone", Text}, {"HomePhone2", Text},
    {"HomeFax", Text}, {"OtherPhone", Text}, {"MainPhone", Text}, {"MobilePhone", Text},
    {"PagerNumber", Text}, {"CarPhone", Text}, {"RadioPhone", Text}, {"OtherFax", Text},
    {"Telex", Text}, {"User1", Text}, {"User2", Text}, {"User3", Text}, {"User4", Text},
    {"DeleteFlag", Flag}, {"CreateDT", Date}, {"UpdateDT", Date}, {"NextConnectDT", Date},
};

constexpr Column kMK66[] = {
    {"MkID", Id}, {"LinkmanID", Id}, {"MkType", Int}, {"MkName", Text}, {"MkValue", Text},
    {"OrderIndex", Int},
};

constexpr Column kConnectList[] = {
    {"ConnectID", Id}, {"LinkmanID", Id}, {"ConnectDT", Date}, {"ConnectType", Text},
    {"Content", Text}, {"FormatContent", Blob}, {"RemindType", Kind::IntZero},
    {"RemindID", Id}, {"ImportLevel", Text},
};

constexpr Column kOutLookSync[] = {
    {"SyncID", Id}, {"JovID", Id}, {"JovType", Int}, {"EntryID", Text},
};

constexpr Column kGCalendarSync[] = {
    {"SyncID", Id}, {"JovID", Id}, {"JovType", Int}, {"EntryID", Text}, {"UserID", Text},
};

constexpr Column kWMSync[] = {
    {"SyncID", Id}, {"JovID", Id}, {"JovType", Int}, {"OidID", Text}, {"WMType", Int},
};

constexpr Column kTimeOutTaskClear[] = {
    {"JovID", Id}, {"JovType", Int},
};

constexpr Column kFeastDay[] = {
    {"FeastID", Id}, {"Name", Text}, {"Description", Text}, {"Month", Int}, {"Day", Int},
    {"IsCnDate", Flag},
};

constexpr Column kAttach[] = {
    {"AttachID", Id}, {"ForeignID", Id}, {"FileName", Text}, {"FileFormat", Blob},
    {"AttachLink", Int},
};

constexpr std::array kTables = {
    Table{"UserInfo", false, kUserInfo},
    Table{"NotePaper", false, kNotePaper},
    Table{"ACDay", false, kACDay},
    Table{"ACWeek", false, kACWeek},
    Table{"ACMonth", false, kACMonth},
    Table{"ACYear", false, kACYear},
    Table{"Project", false, kProject},
    Table{"Await", false, kAwait},
    Table{"Task", false, kTask},
    Table{"Calendar", false, kCalendar},
    Table{"Notandum", false, kNotandum},
    Table{"TimeRemind", false, kTimeRemind},
    Table{"DayRemind", false, kDayRemind},
    Table{"WeekRemind", false, kWeekRemind},
    Table{"MonthRemind", false, kMonthRemind},
    Table{"YearRemind", false, kYearRemind},
    Table{"Knowledge", false, kKnowledge},
    Table{"Diary", false, kDiary},
    Table{"LinkmanType", false, kLinkmanType},
    Table{"Linkman", false, kLinkman},
    Table{"MK66", false, kMK66},
    Table{"ConnectList", false, kConnectList},
    Table{"OutLookSync", false, kOutLookSync},
    Table{"GCalendarSync", false, kGCalendarSync},
    Table{"WMSync", false, kWMSync},
    Table{"TimeOutTaskClear", false, kTimeOutTaskClear},
    Table{"FeastDay", false, kFeastDay},
    Table{"Attach", true, kAttach},
};

// The knowledge tree reads children by exactly this expression.
constexpr const char *kKnowledgeParentIndex =
    "CREATE INDEX IF NOT EXISTS KnowledgeParent ON Knowledge(COALESCE(ParentID, ''))";

// Indexes that came after the first layout: accounts made before them get
// them when they are opened (a statement that fails leaves the file as it
// was; the next open tries again). The sync maps are looked up once per item
// of a run, by the local id and by the id outside.
constexpr const char *kAddedIndexes[] = {
    kKnowledgeParentIndex,
    "CREATE INDEX IF NOT EXISTS OutLookSyncJovID ON OutLookSync(JovID)",
    "CREATE INDEX IF NOT EXISTS OutLookSyncEntryID ON OutLookSync(EntryID)",
    "CREATE INDEX IF NOT EXISTS GCalendarSyncJovID ON GCalendarSync(JovID)",
    "CREATE INDEX IF NOT EXISTS GCalendarSyncEntryID ON GCalendarSync(EntryID)",
    "CREATE INDEX IF NOT EXISTS WMSyncJovID ON WMSync(JovID)",
    "CREATE INDEX IF NOT EXISTS WMSyncOidID ON WMSync(OidID)",
    // One event stands for one local item and one item for one event. Rows
    // that older versions let pair an event or an item twice go first: the
    // oldest pairing stays, and an item that loses its row is sent as a new
    // event by its next upload.
    "DELETE FROM GCalendarSync WHERE NOT EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'GCalendarSyncOneEntry')"
    " AND EntryID IS NOT NULL"
    " AND rowid NOT IN (SELECT MIN(rowid) FROM GCalendarSync WHERE EntryID IS NOT NULL GROUP BY EntryID)",
    "CREATE UNIQUE INDEX IF NOT EXISTS GCalendarSyncOneEntry ON GCalendarSync(EntryID)",
    "DELETE FROM GCalendarSync WHERE NOT EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'GCalendarSyncOneItem')"
    " AND JovID IS NOT NULL"
    " AND rowid NOT IN (SELECT MIN(rowid) FROM GCalendarSync WHERE JovID IS NOT NULL GROUP BY JovID)",
    "CREATE UNIQUE INDEX IF NOT EXISTS GCalendarSyncOneItem ON GCalendarSync(JovID)",
};

// An import or a sync run looks up, once per record, a contact by its name
// or its shown name and a category or a project by its name, all without
// letter case, the children of a category or a project by their codes when
// it files a new one, and the tasks and calendar items of a project's subtree
// when it saves a completed project; each index compares as its lookup does.
constexpr const char *kRecordLookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS LinkmanByName ON Linkman(Name COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS LinkmanByDisplayName ON Linkman(DisplayName COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS LinkmanTypeByName ON LinkmanType(TypeName COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS ProjectByName ON Project(ProjectName COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS LinkmanTypeLevel ON LinkmanType(LevelIndex)",
    "CREATE INDEX IF NOT EXISTS ProjectLevel ON Project(LevelIndex)",
    "CREATE INDEX IF NOT EXISTS TaskProject ON Task(ProjectID)",
    "CREATE INDEX IF NOT EXISTS CalendarProject ON Calendar(ProjectID)",
};

// Lookups by owner id that every family makes.
constexpr const char *kJovIndexes[] = {
    "CREATE INDEX MK66LinkmanID ON MK66(LinkmanID)",
    "CREATE INDEX ConnectListLinkmanID ON ConnectList(LinkmanID)",
};
constexpr const char *kAttachIndexes[] = {
    "CREATE INDEX AttachForeignID ON Attach(ForeignID)",
};

QString columnType(Kind kind)
{
    switch (kind) {
    case Kind::Id:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case Kind::Text:
        return QStringLiteral("TEXT");
    case Kind::Int:
        return QStringLiteral("INTEGER");
    case Kind::IntZero:
        return QStringLiteral("INTEGER DEFAULT 0");
    case Kind::Date:
        return QStringLiteral("REAL");
    case Kind::Flag:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case Kind::Blob:
        return QStringLiteral("BLOB");
    }
    return QString();
}

QString createTableSql(const Table &table)
{
    QStringList columns;
    bool key = true;
    for (const Column &c : table.columns) {
        QString def = QString::fromLatin1(c.name) + QLatin1Char(' ') + columnType(c.kind);
        if (key)
            def += QStringLiteral(" NOT NULL PRIMARY KEY");
        key = false;
        columns << def;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromLatin1(table.name), columns.join(QStringLiteral(", ")));
}

// An owner-only empty file; SQLite takes an empty file as an empty database.
bool createPrivateFile(const QString &path, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QStringLiteral("无法创建数据文件“%1”：%2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

bool createFile(const QString &path, bool attachFile, QString &error)
{
    if (!createPrivateFile(path, error))
        return false;
    try {
        SqlConnection conn;
        conn.open(path);
        conn.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : AccountSchema::createStatements(attachFile))
            conn.exec(sql);
        if (!attachFile) {
            SqlQuery insert(conn, QStringLiteral("INSERT INTO UserInfo (UserID, UserPassword, CheckClose) VALUES (?, ?, 1)"));
            insert.bindAll({CreateGUIDString(), QString()});
            insert.exec();
        }
        conn.exec(QStringLiteral("PRAGMA user_version = %1").arg(AccountSchema::kVersion));
        conn.exec(QStringLiteral("COMMIT"));
        conn.close();
    } catch (const DatabaseError &e) {
        QFile::remove(path);
        error = e.message();
        return false;
    }
    return true;
}

} // namespace

std::span<const AccountSchema::Table> AccountSchema::tables()
{
    return kTables;
}

const AccountSchema::Table *AccountSchema::table(const QString &name)
{
    for (const Table &t : kTables) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const AccountSchema::Column *AccountSchema::column(const Table &table, const QString &name)
{
    for (const Column &c : table.columns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString AccountSchema::qualifiedName(const Table &table)
{
    if (table.inAttachFile)
        return QLatin1String(kAttachSchema) + QLatin1Char('.') + QLatin1String(table.name);
    return QLatin1String(table.name);
}

QString AccountSchema::createTableStatement(const Table &table)
{
    return createTableSql(table);
}

QString AccountSchema::declaredType(Kind kind)
{
    return columnType(kind);
}

QStringList AccountSchema::createStatements(bool attachFile)
{
    QStringList statements;
    for (const Table &t : kTables) {
        if (t.inAttachFile == attachFile)
            statements << createTableSql(t);
    }
    if (attachFile) {
        for (const char *sql : kAttachIndexes)
            statements << QString::fromLatin1(sql);
    } else {
        for (const char *sql : kJovIndexes)
            statements << QString::fromLatin1(sql);
        statements << addedIndexStatements();
    }
    return statements;
}

QStringList AccountSchema::addedIndexStatements()
{
    QStringList statements;
    for (const char *sql : kAddedIndexes)
        statements << QString::fromLatin1(sql);
    for (const char *sql : kRecordLookupIndexes)
        statements << QString::fromLatin1(sql);
    return statements;
}

bool AccountSchema::createDatabases(const QString &folder, QString &error)
{
    error.clear();
    const QDir dir(folder);
    const QString jov = dir.filePath(QLatin1String(kJovFile));
    const QString attach = dir.filePath(QLatin1String(kAttachFile));
    if (!createFile(jov, false, error))
        return false;
    if (!createFile(attach, true, error)) {
        QFile::remove(jov);
        return false;
    }
    return true;
}
