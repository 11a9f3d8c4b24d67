#include "legacy/Update31Data.h"

#include "Clock.h"
#include "legacy/JetSource.h"
#include "legacy/JetStaging.h"
#include "projects/LevelTree.h"
#include "items/LineList.h"
#include "sql/SqlQuery.h"
#include "TDM.h"
#include "TempFiles.h"
#include "projects/TreeRecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kStepTexts[TDMUpdate::kStepCount] = {
    QStringLiteral("分析备份的数据库文件"),
    QStringLiteral("校验数据库"),
    QStringLiteral("升级用户信息"),
    QStringLiteral("升级提醒"),
    QStringLiteral("升级工作篮"),
    QStringLiteral("升级日记"),
    QStringLiteral("升级知识"),
    QStringLiteral("升级人脉"),
    QStringLiteral("升级项目、待办事项、工作任务、委托任务、日程"),
    QStringLiteral("升级项目、待办事项、工作任务、委托任务、日程"),
};

const char *const kMonthNames[12] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
const char *const kDayNames[31] = {"一",   "二",   "三",   "四",   "五",   "六",   "七",   "八",
                                   "九",   "十",   "十一", "十二", "十三", "十四", "十五", "十六",
                                   "十七", "十八", "十九", "廿十", "廿一", "廿二", "廿三", "廿四",
                                   "廿五", "廿六", "廿七", "廿八", "廿九", "卅十", "卅一"};
const char *const kWeekDayNames[7] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

// The old reminder tables by their link type 1 to 5.
const QString kRemindTables[5] = {QStringLiteral("TimeRemind"), QStringLiteral("DayRemind"),
                                  QStringLiteral("WeekRemind"), QStringLiteral("MonthRemind"),
                                  QStringLiteral("YearRemind")};

// What the failure message calls each kind of record.
const QString kKindNames[] = {
    QStringLiteral("提醒"),     QStringLiteral("工作篮"),   QStringLiteral("日记"),
    QStringLiteral("知识"),     QStringLiteral("人脉分类"), QStringLiteral("人脉"),
    QStringLiteral("人脉资料"), QStringLiteral("项目"),     QStringLiteral("待办事项"),
    QStringLiteral("工作任务"), QStringLiteral("委托任务"), QStringLiteral("日程"),
    QStringLiteral("附件"),
};

// Old attachment kinds (AllAttach.AttachType).
namespace OldAttach {
constexpr int kJobRecord = 0;
constexpr int kTask = 1;
constexpr int kCalendar = 2;
constexpr int kAwait = 3;
constexpr int kLinkman = 4;
constexpr int kProject = 5;
constexpr int kNotePaper = 6;
} // namespace OldAttach

int positionIn(const char *const *names, int count, const QString &text)
{
    for (int i = 0; i < count; ++i) {
        if (text.compare(QString::fromUtf8(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : 1;
}

bool tableExists(SqlConnection &db, const QString &table)
{
    SqlQuery q(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.bindAll({table});
    return q.next();
}

// A file name taken from an old path ("D:\音乐\a.mp3" gives "a.mp3"); never
// one that leads out of the folder it is written to.
QString fileNamePart(const QString &path)
{
    QString name = path.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("附件");
    return name;
}

} // namespace

// Rows of one old table in the staging file, read by column name. A missing
// table or column stops the import with a message that names it.
class StagedRows
{
public:
    StagedRows(SqlConnection &db, const QString &table, const QString &sql, const QVariantList &params = {})
        : m_table(table)
    {
        if (!tableExists(db, table))
            throw DatabaseError(QStringLiteral("数据文件中缺少表“%1”。").arg(table));
        try {
            m_query = std::make_unique<SqlQuery>(db, sql);
        } catch (const DatabaseError &e) {
            // A column that the statement itself names is missing.
            throw DatabaseError(QStringLiteral("数据文件的表“%1”缺少列或已损坏：%2").arg(table, e.message()));
        }
        m_query->bindAll(params);
    }

    bool next() { return m_query->next(); }

    bool isNull(const char *column) const { return m_query->isNull(index(column)); }
    QString text(const char *column) const { return m_query->text(index(column)); }
    qint64 integer(const char *column) const { return m_query->integer(index(column)); }
    bool flag(const char *column) const { return integer(column) != 0; }
    QByteArray blob(const char *column) const { return m_query->blob(index(column)); }
    // An empty date is no date.
    TDateTime date(const char *column) const
    {
        const int c = index(column);
        return m_query->isNull(c) ? DateTimeUtils::kNoDate : m_query->real(c);
    }

private:
    int index(const char *column) const
    {
        const int c = m_query->columnIndex(QString::fromLatin1(column));
        if (c < 0)
            throw DatabaseError(
                QStringLiteral("数据文件的表“%1”缺少列“%2”。").arg(m_table, QString::fromLatin1(column)));
        return c;
    }

    QString m_table;
    std::unique_ptr<SqlQuery> m_query;
};

quint8 ParseSexText(const QString &text)
{
    if (text.compare(QStringLiteral("男"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("man"), Qt::CaseInsensitive) == 0)
        return LinkmanSex::kMale;
    if (text.compare(QStringLiteral("女"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("woman"), Qt::CaseInsensitive) == 0)
        return LinkmanSex::kFemale;
    return LinkmanSex::kUnknown;
}

TDMUpdate::TDMUpdate(IDataInterface &dm, const TDataProgressEvent &onProgress)
    : m_dm(dm)
    , m_onProgress(onProgress)
    , m_workDir(std::make_unique<QTemporaryDir>(QDir(TempFiles::folder()).filePath(QStringLiteral("Upgrade31-XXXXXX"))))
{
}

TDMUpdate::~TDMUpdate()
{
    removeWorkFolder();
}

QString TDMUpdate::workFolder() const
{
    return m_workDir ? m_workDir->path() : QString();
}

QString TDMUpdate::stagingPath() const
{
    return m_workDir ? m_workDir->filePath(QStringLiteral("UpdateDBFile.db")) : QString();
}

void TDMUpdate::removeWorkFolder()
{
    m_conData.close();
    if (m_workDir) {
        m_workDir->remove();
        m_workDir.reset();
    }
}

const QStringList &TDMUpdate::oldTables()
{
    static const QStringList tables = {
        QStringLiteral("UserInfo"),       QStringLiteral("TimeRemind"),   QStringLiteral("DayRemind"),
        QStringLiteral("WeekRemind"),     QStringLiteral("MonthRemind"),  QStringLiteral("YearRemind"),
        QStringLiteral("RemindLink"),     QStringLiteral("NotePaper"),    QStringLiteral("ACDay"),
        QStringLiteral("ACWeek"),         QStringLiteral("ACMonth"),      QStringLiteral("ACYear"),
        QStringLiteral("Diary"),          QStringLiteral("DocIndex"),     QStringLiteral("DocAttach"),
        QStringLiteral("LinkmanType"),    QStringLiteral("LinkmanInfo"),  QStringLiteral("LinkmanAddress"),
        QStringLiteral("LinkmanEmail"),   QStringLiteral("LinkmanPhone"), QStringLiteral("MK66"),
        QStringLiteral("Project"),        QStringLiteral("Await"),        QStringLiteral("JobRecord"),
        QStringLiteral("Task"),           QStringLiteral("Calendar"),     QStringLiteral("AllAttach"),
    };
    return tables;
}

// --- Rules -------------------------------------------------------------------

int TDMUpdate::monthFromText(const QString &text)
{
    return positionIn(kMonthNames, 12, text);
}

int TDMUpdate::dayFromText(const QString &text)
{
    return positionIn(kDayNames, 31, text);
}

std::array<bool, 7> TDMUpdate::weekDaysFromLines(const QString &lines)
{
    std::array<bool, 7> days{};
    const QStringList entries = LineList::split(lines);
    for (int i = 0; i < 7; ++i)
        days[i] = entries.contains(QString::fromUtf8(kWeekDayNames[i]));
    return days;
}

QString TDMUpdate::treeCodeOf(const QString &oldCode, int segmentLength)
{
    const QString padding(LevelTree::kSegmentLength - segmentLength, QLatin1Char('0'));
    QString code;
    for (qsizetype i = 0; i < oldCode.size(); i += segmentLength)
        code += padding + oldCode.mid(i, segmentLength);
    return code;
}

TDateTime TDMUpdate::timeRemindStart(int year, const QString &month, const QString &day, int hour, int minute)
{
    const int m = monthFromText(month);
    const int d = dayFromText(day);
    if (!DateTimeUtils::isValidDate(year, m, d) || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return Clock::nowDateTime();
    return DateTimeUtils::encodeDateTime(year, m, d, hour, minute, 0);
}

// --- The run -----------------------------------------------------------------

bool TDMUpdate::run(const QString &fileName, QString &errMsg)
{
    errMsg.clear();
    const bool done = stage(fileName, errMsg) && importStaged(stagingPath(), errMsg);
    removeWorkFolder();
    return done;
}

void TDMUpdate::stepReport(int step)
{
    m_stepText = kStepTexts[step - 1];
    if (m_onProgress) {
        QString text = m_stepText;
        m_onProgress(kStepCount, step, 0, 0, text);
    }
}

void TDMUpdate::recordReport(int recordCount, int recordNo)
{
    if (m_onProgress) {
        QString text = m_stepText;
        m_onProgress(0, 0, recordCount, recordNo, text);
    }
}

void TDMUpdate::forEachRow(const QString &table, const std::function<void(StagedRows &)> &work, const QString &order)
{
    // Tables and orders are fixed texts of this file.
    StagedRows row(m_conData, table, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
    int count = 0;
    {
        SqlQuery q(m_conData, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        if (q.next())
            count = int(q.integer(0));
    }
    for (int no = 1; row.next(); ++no) {
        recordReport(count, no);
        work(row);
    }
}

bool TDMUpdate::stage(const QString &fileName, QString &errMsg)
{
    errMsg.clear();
    stepReport(1);
    if (!m_workDir || !m_workDir->isValid()) {
        errMsg = QStringLiteral("无法创建导入用的临时文件夹。");
        return false;
    }
    JetSource source;
    if (!source.openLegacy31File(fileName, errMsg))
        return false;
    return JetStaging::copyTables(source, stagingPath(), oldTables(), {}, errMsg);
}

bool TDMUpdate::importStaged(const QString &stagingFile, QString &errMsg)
{
    errMsg.clear();
    m_failed.fill(0);
    m_firstFailure.clear();
    m_linkmanIds.clear();
    m_linkmanNames.clear();
    const bool read = TDM::guarded(errMsg, [this, &stagingFile] {
        stepReport(2);
        m_conData.close();
        m_conData.open(stagingFile);
        completeLayout();
        stepReport(3);
        importUserInfo();
        stepReport(4);
        importReminds();
        stepReport(5);
        importNotePapers();
        stepReport(6);
        importDiaries();
        stepReport(7);
        importKnowledges();
        stepReport(8);
        importLinkmen();
        stepReport(9);
        importProjectsAndItems();
        stepReport(10);
        return true;
    });
    if (!read) {
        m_conData.close();
        return false;
    }
    m_conData.close();
    errMsg = failureText();
    return errMsg.isEmpty();
}

// --- Step 2: layout of the staging copy ---------------------------------------

bool TDMUpdate::hasTable(const QString &table)
{
    return tableExists(m_conData, table);
}

bool TDMUpdate::hasColumn(const QString &table, const QString &column)
{
    SqlQuery q(m_conData, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
    q.bindAll({table, column});
    return q.next();
}

void TDMUpdate::completeLayout()
{
    // Files of older 3.1 versions lack some columns and tables; they are added
    // here so that every step reads one layout. Names are the fixed ones below.
    const auto exec = [this](const QString &sql, const QVariantList &params = {}) {
        SqlQuery q(m_conData, sql);
        q.bindAll(params);
        q.exec();
    };
    if (hasTable(QStringLiteral("NotePaper"))) {
        if (!hasColumn(QStringLiteral("NotePaper"), QStringLiteral("OrderIndex"))) {
            exec(QStringLiteral("ALTER TABLE NotePaper ADD COLUMN OrderIndex INTEGER"));
            exec(QStringLiteral("UPDATE NotePaper SET OrderIndex = NotePaperID"));
        }
        if (!hasColumn(QStringLiteral("NotePaper"), QStringLiteral("CollectDate"))) {
            exec(QStringLiteral("ALTER TABLE NotePaper ADD COLUMN CollectDate REAL"));
            exec(QStringLiteral("UPDATE NotePaper SET CollectDate = ?"), {Clock::nowDateTime()});
        }
    }
    if (hasTable(QStringLiteral("JobRecord")) && !hasColumn(QStringLiteral("JobRecord"), QStringLiteral("LinkmanID")))
        exec(QStringLiteral("ALTER TABLE JobRecord ADD COLUMN LinkmanID TEXT"));
    if (hasTable(QStringLiteral("Calendar")) && !hasColumn(QStringLiteral("Calendar"), QStringLiteral("LinkmanID")))
        exec(QStringLiteral("ALTER TABLE Calendar ADD COLUMN LinkmanID TEXT"));
    if (hasTable(QStringLiteral("LinkmanType"))) {
        if (!hasColumn(QStringLiteral("LinkmanType"), QStringLiteral("ImageIndex")))
            exec(QStringLiteral("ALTER TABLE LinkmanType ADD COLUMN ImageIndex INTEGER"));
        if (!hasColumn(QStringLiteral("LinkmanType"), QStringLiteral("OrderIndex"))) {
            exec(QStringLiteral("ALTER TABLE LinkmanType ADD COLUMN OrderIndex INTEGER"));
            numberLinkmanTypes();
        }
    }
    if (hasTable(QStringLiteral("NotePaper")) && !hasColumn(QStringLiteral("NotePaper"), QStringLiteral("AutoCirle")))
        exec(QStringLiteral("ALTER TABLE NotePaper ADD COLUMN AutoCirle INTEGER NOT NULL DEFAULT 0"));
    const struct
    {
        const char *table;
        const char *create;
    } ruleTables[] = {
        {"ACDay", "CREATE TABLE ACDay(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, LastDate REAL)"},
        {"ACWeek", "CREATE TABLE ACWeek(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, WeekInv INTEGER, Mon INTEGER, "
                   "Tues INTEGER, Wed INTEGER, Thurs INTEGER, Friday INTEGER, Sat INTEGER, Sun INTEGER, LastDate REAL)"},
        {"ACMonth", "CREATE TABLE ACMonth(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, MonthInv INTEGER, IsDay INTEGER, "
                    "Days INTEGER, WeekNo INTEGER, WeekDay INTEGER, LastDay INTEGER, LastDate REAL)"},
        {"ACYear", "CREATE TABLE ACYear(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, IsDay INTEGER, Months INTEGER, "
                   "Days INTEGER, IsCnDate INTEGER, WeekNo INTEGER, WeekDay INTEGER, LastDay INTEGER, LastDate REAL)"},
    };
    for (const auto &t : ruleTables) {
        if (!hasTable(QString::fromLatin1(t.table)))
            exec(QString::fromLatin1(t.create));
    }
    if (hasTable(QStringLiteral("Diary")) && !hasColumn(QStringLiteral("Diary"), QStringLiteral("DiaryTitle")))
        exec(QStringLiteral("ALTER TABLE Diary ADD COLUMN DiaryTitle TEXT"));
    if (hasTable(QStringLiteral("NotePaper")) && !hasColumn(QStringLiteral("NotePaper"), QStringLiteral("FormatContent")))
        exec(QStringLiteral("ALTER TABLE NotePaper ADD COLUMN FormatContent BLOB"));

    // The copy has no indexes; the lookups per record need them, or the
    // import grows with the square of the records.
    const struct
    {
        const char *table;
        const char *column;
        const char *create;
    } lookups[] = {
        {"AllAttach", "AttachType", "CREATE INDEX IF NOT EXISTS Upgrade31AllAttach ON AllAttach(ForeignID, AttachType)"},
        {"DocAttach", "IndexID", "CREATE INDEX IF NOT EXISTS Upgrade31DocAttach ON DocAttach(IndexID)"},
        {"LinkmanAddress", "LmID", "CREATE INDEX IF NOT EXISTS Upgrade31LinkmanAddress ON LinkmanAddress(LmID)"},
        {"LinkmanEmail", "LmID", "CREATE INDEX IF NOT EXISTS Upgrade31LinkmanEmail ON LinkmanEmail(LmID)"},
        {"LinkmanPhone", "LmID", "CREATE INDEX IF NOT EXISTS Upgrade31LinkmanPhone ON LinkmanPhone(LmID)"},
        {"MK66", "LmID", "CREATE INDEX IF NOT EXISTS Upgrade31MK66 ON MK66(LmID)"},
        {"RemindLink", "LinkID", "CREATE INDEX IF NOT EXISTS Upgrade31RemindLink ON RemindLink(LinkID)"},
        {"TimeRemind", "RemindID", "CREATE INDEX IF NOT EXISTS Upgrade31TimeRemind ON TimeRemind(RemindID)"},
        {"DayRemind", "RemindID", "CREATE INDEX IF NOT EXISTS Upgrade31DayRemind ON DayRemind(RemindID)"},
        {"WeekRemind", "RemindID", "CREATE INDEX IF NOT EXISTS Upgrade31WeekRemind ON WeekRemind(RemindID)"},
        {"MonthRemind", "RemindID", "CREATE INDEX IF NOT EXISTS Upgrade31MonthRemind ON MonthRemind(RemindID)"},
        {"YearRemind", "RemindID", "CREATE INDEX IF NOT EXISTS Upgrade31YearRemind ON YearRemind(RemindID)"},
        {"NotePaper", "NotePaperID", "CREATE INDEX IF NOT EXISTS Upgrade31NotePaper ON NotePaper(NotePaperID)"},
    };
    for (const auto &l : lookups) {
        const QString table = QString::fromLatin1(l.table);
        if (hasTable(table) && hasColumn(table, QString::fromLatin1(l.column))
            && (table != QLatin1String("AllAttach") || hasColumn(table, QStringLiteral("ForeignID"))))
            exec(QString::fromLatin1(l.create));
    }
}

void TDMUpdate::numberLinkmanTypes()
{
    // Siblings are numbered 1, 2, 3 … in code order under each parent: a level
    // is the run of rows with its code length, a longer code opens the level
    // of its children, a shorter one closes it.
    QList<QPair<QString, int>> numbers;
    {
        SqlQuery q(m_conData, QStringLiteral("SELECT TypeID FROM LinkmanType ORDER BY TypeID"));
        QList<QPair<qsizetype, int>> levels; // code length, last number given
        while (q.next()) {
            const QString code = q.text(0);
            while (!levels.isEmpty() && levels.last().first > code.size())
                levels.removeLast();
            if (!levels.isEmpty() && levels.last().first == code.size())
                ++levels.last().second;
            else
                levels.append({code.size(), 1});
            numbers.append({code, levels.last().second});
        }
    }
    m_conData.exec(QStringLiteral("BEGIN"));
    try {
        for (const auto &[code, number] : std::as_const(numbers)) {
            SqlQuery update(m_conData, QStringLiteral("UPDATE LinkmanType SET OrderIndex = ? WHERE TypeID = ?"));
            update.bindAll({number, code});
            update.exec();
        }
        m_conData.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        m_conData.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// --- Steps 3 to 9 --------------------------------------------------------------

void TDMUpdate::countFailure(Kind kind, const QString &errMsg, int records)
{
    m_failed[int(kind)] += records;
    if (m_firstFailure.isEmpty())
        m_firstFailure = errMsg;
}

QString TDMUpdate::failureText() const
{
    QStringList parts;
    for (int i = 0; i < int(Kind::Count); ++i) {
        if (m_failed[i] > 0)
            parts << QStringLiteral("%1 %2 条").arg(kKindNames[i]).arg(m_failed[i]);
    }
    if (parts.isEmpty())
        return QString();
    QString text = QStringLiteral("导入失败：%1无法保存，已导入的数据全部撤销。").arg(parts.join(QStringLiteral("、")));
    if (!m_firstFailure.isEmpty())
        text += QStringLiteral("\n%1").arg(m_firstFailure);
    return text;
}

void TDMUpdate::dropFile(QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

QString TDMUpdate::rtfFile(const QByteArray &rtf, bool always)
{
    if (rtf.isEmpty() && !always)
        return QString();
    QString error;
    const QString path = TempFiles::createUniqueIn(workFolder(), QStringLiteral("~"), QStringLiteral(".rtf"), &error);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rtf) != rtf.size())
        throw DatabaseError(QStringLiteral("无法写入临时文件：%1").arg(path.isEmpty() ? error : file.errorString()));
    return path;
}

void TDMUpdate::addAttach(const QString &foreignId, const QString &name, const QByteArray &contents)
{
    // Each file gets a folder of its own, so that two attachments of the same
    // name never meet; both go as soon as the attachment holds the contents.
    QTemporaryDir dir(QDir(workFolder()).filePath(QStringLiteral("att-XXXXXX")));
    const QString path = dir.isValid() ? QDir(dir.path()).filePath(fileNamePart(name)) : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(contents) != contents.size())
        throw DatabaseError(QStringLiteral("无法写入临时文件：%1").arg(file.errorString()));
    file.close();
    TAttach attach;
    m_dm.InitAttach(attach);
    attach.ForeignID = foreignId;
    attach.FileName = path;
    attach.AttachLink = AttachLink::kInDatabase;
    QString errMsg;
    if (!m_dm.SaveAttach(attach, errMsg))
        countFailure(Kind::Attach, errMsg);
}

void TDMUpdate::importAttachs(int attachType, qint64 oldId, const QString &foreignId)
{
    StagedRows row(m_conData, QStringLiteral("AllAttach"),
                   QStringLiteral("SELECT * FROM AllAttach WHERE ForeignID = ? AND AttachType = ? ORDER BY rowid"),
                   {oldId, attachType});
    while (row.next())
        addAttach(foreignId, row.text("AttachName"), row.blob("AttachFile"));
}

void TDMUpdate::linkmenOf(const QString &oldIds, QString &linkmanIds, QString &linkmanNames) const
{
    QStringList ids;
    QStringList names;
    for (const QString &old : LineList::split(oldIds)) {
        bool ok = false;
        const QString key = QString::number(old.trimmed().toLongLong(&ok));
        if (!ok)
            continue;
        const auto id = m_linkmanIds.constFind(key);
        if (id == m_linkmanIds.constEnd())
            continue;
        ids << *id;
        names << m_linkmanNames.value(key);
    }
    linkmanIds = LineList::join(ids);
    linkmanNames = LineList::join(names);
}

void TDMUpdate::importUserInfo()
{
    recordReport(1, 1);
    StagedRows row(m_conData, QStringLiteral("UserInfo"), QStringLiteral("SELECT * FROM UserInfo ORDER BY rowid"));
    if (row.next())
        m_dm.SetUserPassword(row.text("UserPassword"));
}

namespace {

template <typename R>
void fillRemindCommon(R &remind, const StagedRows &row)
{
    remind.RemindInterval = int(row.integer("RemindInterval"));
    remind.RemindCount = int(row.integer("RemindCount"));
    remind.Title = row.text("Title");
    remind.Content = row.text("Content");
    remind.IsFrm = row.flag("IsFrm");
    remind.IsMusic = row.flag("IsMusic");
    remind.MP3FileName = row.text("MP3FileName");
    remind.IsEmail = false;
    if constexpr (!std::is_same_v<R, TTimeRemind>) {
        remind.RemindWithWindow = row.flag("RemindWithWindow");
        remind.StartHour = int(row.integer("StartHour"));
        remind.StartMinute = int(row.integer("StartMinute"));
    }
}

bool saveRemindRecord(IDataInterface &dm, const TTimeRemind &r, QString &e) { return dm.SaveTimeRemind(r, e); }
bool saveRemindRecord(IDataInterface &dm, const TDayRemind &r, QString &e) { return dm.SaveDayRemind(r, e); }
bool saveRemindRecord(IDataInterface &dm, const TWeekRemind &r, QString &e) { return dm.SaveWeekRemind(r, e); }
bool saveRemindRecord(IDataInterface &dm, const TMonthRemind &r, QString &e) { return dm.SaveMonthRemind(r, e); }
bool saveRemindRecord(IDataInterface &dm, const TYearRemind &r, QString &e) { return dm.SaveYearRemind(r, e); }

} // namespace

template <typename R>
QString TDMUpdate::saveRemind(R &remind, StagedRows &row)
{
    fillRemindCommon(remind, row);
    QString errMsg;
    if (!saveRemindRecord(m_dm, remind, errMsg)) {
        countFailure(Kind::Remind, errMsg);
        return QString();
    }
    if (remind.IsMusic)
        addAttach(remind.RemindID, remind.MP3FileName, row.blob("MP3File"));
    return remind.RemindID;
}

QString TDMUpdate::importRemind(int linkType, StagedRows &row, const QString &jovId, qint8 jovType)
{
    const auto owner = [&](auto &remind) {
        remind.JovID = jovId;
        remind.JovType = jovId.isEmpty() ? JovType::kNone : jovType;
    };
    switch (linkType) {
    case RemindType::kTime: {
        TTimeRemind r;
        m_dm.InitTimeRemind(r);
        owner(r);
        r.StartDate = timeRemindStart(int(row.integer("StartYear")), row.text("StartMonth"), row.text("StartDay"),
                                      int(row.integer("StartHour")), int(row.integer("StartMinute")));
        r.IsCnDate = row.flag("IsCnDate");
        return saveRemind(r, row);
    }
    case RemindType::kDay: {
        TDayRemind r;
        m_dm.InitDayRemind(r);
        owner(r);
        return saveRemind(r, row);
    }
    case RemindType::kWeek: {
        TWeekRemind r;
        m_dm.InitWeekRemind(r);
        owner(r);
        const std::array<bool, 7> days = weekDaysFromLines(row.text("WeekDay"));
        r.Mon = days[0];
        r.Tues = days[1];
        r.Wed = days[2];
        r.Thurs = days[3];
        r.Friday = days[4];
        r.Sat = days[5];
        r.Sun = days[6];
        return saveRemind(r, row);
    }
    case RemindType::kMonth: {
        TMonthRemind r;
        m_dm.InitMonthRemind(r);
        owner(r);
        r.StartDay = dayFromText(row.text("StartDay"));
        r.PreDays = int(row.integer("PreDays"));
        r.IsCnDate = row.flag("IsCnDate");
        return saveRemind(r, row);
    }
    case RemindType::kYear: {
        TYearRemind r;
        m_dm.InitYearRemind(r);
        owner(r);
        r.StartMonth = monthFromText(row.text("StartMonth"));
        r.StartDay = dayFromText(row.text("StartDay"));
        r.PreDays = int(row.integer("PreDays"));
        r.IsCnDate = row.flag("IsCnDate");
        return saveRemind(r, row);
    }
    default:
        return QString();
    }
}

void TDMUpdate::importReminds()
{
    for (int type = RemindType::kTime; type <= RemindType::kYear; ++type) {
        recordReport(6, type);
        const QString &table = kRemindTables[type - 1];
        StagedRows row(m_conData, table,
                       QStringLiteral("SELECT * FROM %1 WHERE LinkID IS NULL OR LinkID < 1 ORDER BY rowid").arg(table));
        while (row.next())
            importRemind(type, row, QString(), JovType::kNone);
    }
}

void TDMUpdate::importLinkedRemind(qint64 remindLinkId, const QString &jovId, qint8 jovType, QString &remindId,
                                   quint8 &remindType)
{
    remindId.clear();
    remindType = RemindType::kNone;
    StagedRows link(m_conData, QStringLiteral("RemindLink"),
                    QStringLiteral("SELECT LinkType, RemindID FROM RemindLink WHERE LinkID = ?"), {remindLinkId});
    if (!link.next())
        return;
    const qint64 linkType = link.integer("LinkType");
    if (linkType < RemindType::kTime || linkType > RemindType::kYear)
        return;
    const QString &table = kRemindTables[linkType - 1];
    StagedRows row(m_conData, table, QStringLiteral("SELECT * FROM %1 WHERE RemindID = ?").arg(table),
                   {link.integer("RemindID")});
    if (!row.next())
        return;
    remindId = importRemind(int(linkType), row, jovId, jovType);
    if (!remindId.isEmpty())
        remindType = quint8(linkType);
}

void TDMUpdate::importNotePaper(StagedRows &row, int autoKind)
{
    const bool recurring = autoKind >= 0;
    TNotePaper note;
    m_dm.InitNotePaper(recurring, note);
    note.Title = row.text("NotePaperTitle");
    note.Content = row.text("NotePaperContent");
    note.FormatContent = rtfFile(row.blob("FormatContent"));
    note.CollectDate = row.date("CollectDate");
    note.OrderIndex = int(row.integer("OrderIndex"));
    note.AutoCirle = recurring;
    QString errMsg;
    bool saved = false;
    if (!recurring) {
        saved = m_dm.SaveNotePaper(note, errMsg);
    } else {
        TAutoNotePaperInfo rule;
        m_dm.InitAutoNotePaperInfo(note.NotePaperID, rule);
        rule.AutoKind = quint8(autoKind);
        switch (autoKind) {
        case AutoKind::kDay:
            rule.DayInv = 1;
            break;
        case AutoKind::kWeek:
            rule.WeekInv = int(row.integer("WeekInv"));
            rule.Mon = row.flag("Mon");
            rule.Tues = row.flag("Tues");
            rule.Wed = row.flag("Wed");
            rule.Thurs = row.flag("Thurs");
            rule.Friday = row.flag("Friday");
            rule.Sat = row.flag("Sat");
            rule.Sun = row.flag("Sun");
            break;
        case AutoKind::kMonth:
            rule.MonthInv = int(row.integer("MonthInv"));
            rule.MonthIsDay = row.flag("IsDay");
            rule.MonthDays = int(row.integer("Days"));
            rule.MonthWeekNo = int(row.integer("WeekNo"));
            rule.MonthWeekDay = int(row.integer("WeekDay"));
            rule.MonthLastDay = row.flag("LastDay");
            break;
        default:
            rule.YearIsDay = row.flag("IsDay");
            rule.YearMonths = int(row.integer("Months"));
            rule.YearDays = int(row.integer("Days"));
            rule.YearIsCnDate = row.flag("IsCnDate");
            rule.YearWeekNo = int(row.integer("WeekNo"));
            rule.YearWeekDay = int(row.integer("WeekDay"));
            rule.YearLastDay = row.flag("LastDay");
            break;
        }
        // A rule that never ran has no date, not the time of the import.
        rule.LastDate = row.date("LastDate");
        saved = m_dm.SaveAutoNotePaper(note, rule, errMsg);
    }
    dropFile(note.FormatContent);
    if (!saved) {
        countFailure(Kind::NotePaper, errMsg);
        return;
    }
    importAttachs(OldAttach::kNotePaper, row.integer("NotePaperID"), note.NotePaperID);
}

void TDMUpdate::importNotePapers()
{
    recordReport(6, 1);
    {
        StagedRows row(m_conData, QStringLiteral("NotePaper"),
                       QStringLiteral("SELECT * FROM NotePaper WHERE coalesce(AutoCirle, 0) = 0 ORDER BY rowid"));
        while (row.next())
            importNotePaper(row, -1);
    }
    const QString ruleTables[4] = {QStringLiteral("ACDay"), QStringLiteral("ACWeek"), QStringLiteral("ACMonth"),
                                   QStringLiteral("ACYear")};
    for (int kind = AutoKind::kDay; kind <= AutoKind::kYear; ++kind) {
        recordReport(6, kind + 2);
        if (!hasTable(QStringLiteral("NotePaper")))
            throw DatabaseError(QStringLiteral("数据文件中缺少表“NotePaper”。"));
        StagedRows row(m_conData, ruleTables[kind],
                       QStringLiteral("SELECT T1.*, T1.NotePaperID AS NotePaperID, T2.* FROM %1 T1, NotePaper T2 "
                                      "WHERE T1.NotePaperID = T2.NotePaperID ORDER BY T1.rowid")
                           .arg(ruleTables[kind]));
        while (row.next())
            importNotePaper(row, kind);
    }
}

void TDMUpdate::importDiaries()
{
    forEachRow(QStringLiteral("Diary"), [&](StagedRows &row) {
        TDiary diary;
        m_dm.InitDiary(diary);
        diary.DiaryDT = row.date("DiaryDate");
        diary.Title = row.text("DiaryTitle");
        diary.FormatContent = rtfFile(row.blob("DiartFormat"), true);
        QString errMsg;
        if (!m_dm.SaveDiary(diary, errMsg))
            countFailure(Kind::Diary, errMsg);
        dropFile(diary.FormatContent);
    });
}

void TDMUpdate::importKnowledges()
{
    QHash<qint64, QString> knowledgeIds; // old IndexID -> new KnowledgeID
    {
        StagedRows row(m_conData, QStringLiteral("DocIndex"),
                       QStringLiteral("SELECT IndexID FROM DocIndex ORDER BY IndexID"));
        while (row.next()) {
            TKnowledge fresh;
            m_dm.InitKnowledge(fresh);
            knowledgeIds.insert(row.integer("IndexID"), fresh.KnowledgeID);
        }
    }
    forEachRow(QStringLiteral("DocIndex"), [&](StagedRows &row) {
        TKnowledge document;
        m_dm.InitKnowledge(document);
        const qint64 oldId = row.integer("IndexID");
        document.KnowledgeID = knowledgeIds.value(oldId);
        if (document.KnowledgeID.isEmpty()) {
            m_dm.InitKnowledge(document);
            knowledgeIds.insert(oldId, document.KnowledgeID);
        }
        document.ParentID = knowledgeIds.value(row.integer("ParentIndexID"));
        document.Title = row.text("IndexName");
        document.ImageIndex = int(row.integer("ImageIndex"));
        document.OrderIndex = int(row.integer("OrderIndex"));
        document.Content = row.text("Content");
        document.FormatContent = rtfFile(row.blob("Format"));
        document.DocType = 0;
        document.IsPutup = quint8(row.integer("IsPutup") != 0 ? 1 : 0);
        QString errMsg;
        const bool saved = m_dm.SaveKnowledge(document, errMsg);
        dropFile(document.FormatContent);
        if (!saved) {
            countFailure(Kind::Knowledge, errMsg);
            return;
        }
        StagedRows attach(m_conData, QStringLiteral("DocAttach"),
                          QStringLiteral("SELECT * FROM DocAttach WHERE IndexID = ? ORDER BY rowid"), {oldId});
        while (attach.next())
            addAttach(document.KnowledgeID, attach.text("AttachName"), attach.blob("AttachFile"));
    }, QStringLiteral("LevelID"));
}

TreeRecode::NextRootCode TDMUpdate::rootCodes(void (IDataInterface::*newCode)(const QString &, QString &))
{
    return [this, newCode] {
        QString code;
        (m_dm.*newCode)(QString(), code);
        if (code.isEmpty())
            throw DatabaseError(QStringLiteral("无法为导入的分类或项目分配新的编码。"));
        return code;
    };
}

void TDMUpdate::importLinkmen()
{
    QHash<QString, QString> typeIds;   // old TypeID -> new TypeID
    QHash<QString, QString> typeNames; // old TypeID -> TypeName
    {
        TreeRecode codes(rootCodes(&IDataInterface::GetNewLinkmanTypeLevelIndex));
        forEachRow(QStringLiteral("LinkmanType"), [&](StagedRows &row) {
            TLinkmanType type;
            m_dm.InitLinkmanType(type);
            const QString oldId = row.text("TypeID");
            typeIds.insert(oldId, type.TypeID);
            typeNames.insert(oldId, row.text("TypeName"));
            type.TypeName = row.text("TypeName");
            type.ImageIndex = int(row.integer("ImageIndex"));
            type.OrderIndex = int(row.integer("OrderIndex"));
            type.LevelIndex = codes.recode(treeCodeOf(oldId, 2));
            QString errMsg;
            if (!m_dm.SaveLinkmanType(type, errMsg))
                countFailure(Kind::LinkmanType, errMsg);
        }, QStringLiteral("TypeID"));
    }

    forEachRow(QStringLiteral("LinkmanInfo"), [&](StagedRows &row) {
        importLinkman(row, typeIds, typeNames);
    });
}

void TDMUpdate::importLinkman(StagedRows &row, const QHash<QString, QString> &typeIds,
                              const QHash<QString, QString> &typeNames)
{
    TLinkman linkman;
    m_dm.InitLinkman(linkman);
    const qint64 oldId = row.integer("LmID");
    const QString oldKey = QString::number(oldId);
    m_linkmanIds.insert(oldKey, linkman.LinkmanID);
    m_linkmanNames.insert(oldKey, row.text("LmName"));

    // Groups that name no imported group are left out.
    QStringList ids;
    QStringList names;
    for (const QString &line : LineList::split(row.text("TypeID"))) {
        const auto id = typeIds.constFind(line.trimmed());
        if (id == typeIds.constEnd())
            continue;
        ids << *id;
        names << typeNames.value(line.trimmed());
    }
    linkman.TypeID = LineList::join(ids);
    linkman.TypeName = LineList::join(names);

    linkman.Name = row.text("LmName");
    linkman.DisplayName = linkman.Name;
    linkman.Sex = ParseSexText(row.text("LmSex"));
    linkman.NativePlace = row.text("LmNativePlace");
    linkman.InterestLove = row.text("LmInterest");
    linkman.Birthday = row.date("LmBirthday");
    linkman.IsCnBirthday = row.flag("LmIsCnDate");
    linkman.NickName = row.text("LmAiName");
    linkman.Constellation = row.text("LmStart");
    linkman.ShengXiao = row.text("LmShengxiao");
    linkman.Folk = row.text("LmFolk");
    linkman.BloodType = row.text("LmBloodType");
    linkman.GraduateSchool = row.text("LmSeminary");
    linkman.Speciality = row.text("LmSpeciality");
    linkman.PersonWeb = row.text("LmWebSite");
    linkman.QQ = row.text("LmQQ");
    linkman.MSN = row.text("LmMsn");
    linkman.Skype = row.text("LmIM");
    linkman.CompanyName = row.text("LmCompany");
    linkman.DepartName = row.text("LmDepart");
    linkman.HeadShip = row.text("LmBusiness");
    linkman.Content = row.text("LmWorkthrough") + row.text("LmContent");
    // The old contacts kept plain text only; it stands as the rich text too.
    linkman.FormatContent = rtfFile(linkman.Content.toUtf8(), true);

    const auto lines = [&](const QString &table, const char *column, const QList<QString *> &fields) {
        StagedRows r(m_conData, table, QStringLiteral("SELECT * FROM %1 WHERE LmID = ? ORDER BY rowid").arg(table),
                     {oldId});
        for (QString *f : fields) {
            if (!r.next())
                break;
            *f = r.text(column);
        }
    };
    lines(QStringLiteral("LinkmanAddress"), "LaValue", {&linkman.HomeAddress, &linkman.CompanyAddress});
    lines(QStringLiteral("LinkmanEmail"), "LeName", {&linkman.PersonEmail, &linkman.CompanyEmail, &linkman.OtherEmail});
    lines(QStringLiteral("LinkmanPhone"), "LpName",
          {&linkman.HomePhone, &linkman.HomePhone2, &linkman.OtherPhone, &linkman.MainPhone, &linkman.CompanyPhone,
           &linkman.BusinessPhone2, &linkman.CompanyFax, &linkman.OtherFax});

    QString errMsg;
    const bool saved = m_dm.SaveLinkman(linkman, errMsg);
    dropFile(linkman.FormatContent);
    if (!saved) {
        countFailure(Kind::Linkman, errMsg);
        return;
    }

    TDynMk66 items;
    StagedRows mk(m_conData, QStringLiteral("MK66"), QStringLiteral("SELECT * FROM MK66 WHERE LmID = ? ORDER BY MkID"),
                  {oldId});
    while (mk.next()) {
        TMk66 item;
        m_dm.InitMk66(linkman.LinkmanID, quint8(mk.integer("MkType")), item);
        item.MkName = mk.text("MkName");
        item.MkValue = mk.text("MkValue");
        item.OrderIndex = int(mk.integer("OrderIndex"));
        items << item;
    }
    if (!items.isEmpty() && !m_dm.SaveMk66s(items, linkman.LinkmanID, errMsg))
        countFailure(Kind::Mk66, errMsg, int(items.size()));
    importAttachs(OldAttach::kLinkman, oldId, linkman.LinkmanID);
}

void TDMUpdate::importProjectsAndItems()
{
    QHash<QString, QString> projectIds; // old project code -> new ProjectID
    {
        TreeRecode codes(rootCodes(&IDataInterface::GetNewProjectLevelIndex));
        forEachRow(QStringLiteral("Project"), [&](StagedRows &row) {
            TProject project;
            m_dm.InitProject(1, project);
            const QString oldCode = row.text("ProjectID");
            projectIds.insert(oldCode, project.ProjectID);
            project.ProjectName = row.text("ProjectName");
            project.BeginDT = row.date("BegTime");
            project.IntendDT = row.date("IntendTime");
            project.EndDT = row.date("EndTime");
            // A fresh root code keeps the old tree apart from the account's own:
            // a completed old project completes nothing of the user's.
            project.LevelIndex = codes.recode(treeCodeOf(oldCode, 4));
            project.Status = qint8(row.integer("Status"));
            project.CompletePercent = quint8(row.integer("CopPercent"));
            project.Aim = row.text("ProjectAim");
            project.Analyse = row.text("ProjectAnalyse");
            project.Standard = row.text("ProjectStanrd");
            project.Achieve = row.text("ProjectAchieve");
            project.Act = row.text("ProjectAct");
            project.ImageIndex = int(row.integer("ImageIndex"));
            project.OrderIndex = int(row.integer("OrderIndex"));
            QString errMsg;
            if (!m_dm.SaveProject(project, errMsg)) {
                countFailure(Kind::Project, errMsg);
                return;
            }
            importAttachs(OldAttach::kProject, row.integer("AttachLinkID"), project.ProjectID);
        }, QStringLiteral("ProjectID"));
    }

    const auto projectOf = [&](const StagedRows &row) { return projectIds.value(row.text("ProjectID")); };

    forEachRow(QStringLiteral("Await"), [&](StagedRows &row) {
        TAwait item;
        m_dm.InitAwait(item);
        item.ProjectID = projectOf(row);
        item.BeginDT = row.date("BegTime");
        item.EndDT = row.date("ComTime");
        item.Title = row.text("DescMemo");
        importItem(row, item, item.AwaitID, JovType::kAwait, &IDataInterface::SaveAwait, Kind::Await,
                   OldAttach::kAwait, "AwaitID");
    });
    const auto taskRow = [&](StagedRows &row, bool consign) {
        TTask item;
        m_dm.InitTask(consign, item);
        item.ProjectID = projectOf(row);
        item.BeginDT = row.date("BegTime");
        item.IntendDT = row.date("IntendTime");
        item.EndDT = row.date("ComTime");
        item.Status = qint8(row.integer("Status"));
        item.CompletePercent = quint8(row.integer("CopPercent"));
        item.Title = row.text("DescMemo");
        linkmenOf(row.text("LinkmanID"), item.LinkmanID, item.LinkmanName);
        if (consign)
            importItem(row, item, item.TaskID, JovType::kConsignTask, &IDataInterface::SaveTask, Kind::ConsignTask,
                       OldAttach::kTask, "TaskID");
        else
            importItem(row, item, item.TaskID, JovType::kTask, &IDataInterface::SaveTask, Kind::Task,
                       OldAttach::kJobRecord, "RecordID");
    };
    forEachRow(QStringLiteral("JobRecord"), [&](StagedRows &row) { taskRow(row, false); });
    forEachRow(QStringLiteral("Task"), [&](StagedRows &row) { taskRow(row, true); });
    forEachRow(QStringLiteral("Calendar"), [&](StagedRows &row) {
        TCalendar item;
        m_dm.InitCalendar(item);
        item.ProjectID = projectOf(row);
        item.BeginDT = row.date("BegDate");
        item.EndDT = row.date("EndDate");
        item.Status = qint8(row.integer("Status"));
        item.Title = row.text("Title");
        linkmenOf(row.text("LinkmanID"), item.LinkmanID, item.LinkmanName);
        importItem(row, item, item.CalendarID, JovType::kCalendar, &IDataInterface::SaveCalendar, Kind::Calendar,
                   OldAttach::kCalendar, "CalendarID");
    });
}

template <typename R>
void TDMUpdate::importItem(StagedRows &row, R &item, const QString &itemId, qint8 jovType,
                           bool (IDataInterface::*save)(const R &, QString &), Kind kind, int attachType,
                           const char *oldKey)
{
    item.Environment = row.text("Environment");
    item.Energy = row.text("Energy");
    item.DegreeLevel = qint8(row.integer("DegreeLevel"));
    item.Content = row.text("Content");
    item.FormatContent = rtfFile(row.blob("FormatContent"));
    importLinkedRemind(row.integer("RemindLinkID"), itemId, jovType, item.RemindID, item.RemindType);
    QString errMsg;
    const bool saved = (m_dm.*save)(item, errMsg);
    dropFile(item.FormatContent);
    if (!saved) {
        countFailure(kind, errMsg);
        return;
    }
    importAttachs(attachType, row.integer(oldKey), itemId);
}

// --- The data interface's operation ------------------------------------------

bool TDM::Upgrade31Data(const QString &fileName, QString &errMsg, const TDataProgressEvent &onProgress)
{
    errMsg.clear();
    // The import's working folder is gone before the account commits.
    return transacted(errMsg, [&] {
        TDMUpdate update(*this, onProgress);
        return update.run(fileName, errMsg);
    });
}
