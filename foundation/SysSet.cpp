/*
 * Loads the program's settings from one ini section into memory and writes each changed value back
 * under the key it was read from. Construction loads everything; after that a setter compares,
 * updates its field, gets an IniFile from file() and passes the write's result to written(), which
 * records an error and closes the file again. BeginUpdate and EndUpdate keep one IniFile open
 * across several setters. The two passwords go through readPassword and writePassword instead,
 * which prefer the SecretStore and fall back to scrambled text in the file.
 */
#include "SysSet.h"

#include "AppFolders.h"
#include "DEncrypt.h"
#include "IniFile.h"
#include "PublicFunc.h"
#include "SecretServiceStore.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("SysSet");

struct CaptionKey
{
    // Plain ASCII, since key() decodes it as Latin-1.
    const char *key;
    // UTF-8 text; DefaultFieldCaption must decode it as such, not with key().
    const char *caption;
};

// Also the order of the rows of the settings dialog's caption grid.
constexpr CaptionKey kCaptions[TSysSet::kFieldCaptionCount] = {
    {"PersonEmailCaption", "个人邮件"},     {"CompanyEmailCaption", "公司邮件"},
    {"OtherEmailCaption", "其它邮件"},      {"BusinessPhoneCaption", "商务电话"},
    {"BusinessPhone2Caption", "商务电话2"}, {"CompanyFaxCaption", "商务传真"},
    {"CarPhoneCaption", "车载电话"},        {"CompanyPhoneCaption", "公司电话"},
    {"HomePhoneCaption", "住宅电话"},       {"HomePhone2Caption", "住宅电话2"},
    {"HomeFaxCaption", "住宅传真"},         {"MobilePhoneCaption", "手机"},
    {"OtherPhoneCaption", "其它电话"},      {"OtherFaxCaption", "其它传真"},
    {"MainPhoneCaption", "主要电话"},       {"RadioPhoneCaption", "无线电话"},
    {"TelexCaption", "电报"},               {"PagerNumberCaption", "寻呼机"},
    {"HomeAddressCaption", "家庭地址"},     {"CompanyAddressCaption", "商务地址"},
    {"User1Caption", "自定义字段1"},        {"User2Caption", "自定义字段2"},
    {"User3Caption", "自定义字段3"},        {"User4Caption", "自定义字段4"},
};

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// An empty path stays empty: a slash added to it would turn "no folder" into the root folder.
QString withTrailingSlash(const QString &path)
{
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString defaultAutoBakPath()
{
    return AppFolders::homePath(QStringLiteral("AutoBak")) + QLatin1Char('/');
}

// The file may hold scrambled passwords: readable by the user alone.
void makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A missing file is created with mode 0600 before anything is written to it, and without
    // O_TRUNC an existing one keeps its contents. The mode counts only on creation, so the chmod
    // below is what narrows the rights of a file that was already there.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    ::chmod(name.constData(), 0600);
}

QString secretAccount(const char *name)
{
    // The file's path is part of the account, so settings in two home folders keep separate
    // passwords. A change to the path or the key name puts secrets stored under the old account
    // out of reach.
    return TSysSet::FileName() + QLatin1Char('#') + key(name);
}

} // namespace

TSysSet::TSysSet()
    : TSysSet(SecretServiceStore::session())
{
}

// The store must be set before load() runs, because reading the passwords already uses it.
TSysSet::TSysSet(SecretStore *store)
    : m_store(store)
{
    load();
}

// Defined here because the header only forward-declares IniFile, and unique_ptr needs the complete
// type to delete it.
TSysSet::~TSysSet() = default;

QString TSysSet::FileName()
{
    return SettingsFilePath(QString::fromLatin1(SettingsFiles::kSysSet));
}

void TSysSet::load()
{
    const IniFile ini(FileName());
    // Colours have blue in the high byte and red in the low one: 0x800000 for Paus is a dark blue,
    // and 255 for OutTimeTask is pure red.
    m_NoBegin = ini.readInteger(kSection, key("NoBegin"), 0x808000);
    m_Doing = ini.readInteger(kSection, key("Doing"), 0x800080);
    m_Paus = ini.readInteger(kSection, key("Paus"), 0x800000);
    m_Wait = ini.readInteger(kSection, key("Wait"), 0x008000);
    m_Complete = ini.readInteger(kSection, key("Complete"), 0);
    m_GiveUp = ini.readInteger(kSection, key("GiveUp"), 0xA4A0A0);
    m_HideProject = ini.readBool(kSection, key("HideProject"), false);
    m_JovTodayULine = ini.readBool(kSection, key("JovTodayULine"), true);
    m_GCalendarUser = ini.readString(kSection, key("GCalendarUser"));
    // 116 is F5, counting from 112 for F1.
    m_NotePaperKey = ini.readInteger(kSection, key("NotePaperKey"), 116);
    m_ProjectInitiating = ini.readString(kSection, key("ProjectInitiating"), QStringLiteral("启动阶段"));
    m_ProjectPlanning = ini.readString(kSection, key("ProjectPlanning"), QStringLiteral("规划阶段"));
    m_ProjectExecuting = ini.readString(kSection, key("ProjectExecuting"), QStringLiteral("执行阶段"));
    m_ProjectControlling = ini.readString(kSection, key("ProjectControlling"), QStringLiteral("控制阶段"));
    m_ProjectCloseing = ini.readString(kSection, key("ProjectCloseing"), QStringLiteral("收尾阶段"));
    m_ProjectAccomplished = ini.readString(kSection, key("ProjectAccomplished"), QStringLiteral("已完成"));
    m_EmailServerSet = ini.readBool(kSection, key("EmailServerSet"), false);
    m_EmailServer = ini.readString(kSection, key("EmailServer"));
    m_EmailPort = ini.readInteger(kSection, key("EmailPort"), 25);
    m_EmailUserName = ini.readString(kSection, key("EmailUserName"));
    // An empty entry means the default folder. A stored path that resolves to nothing is a
    // different case: it stays empty and does not fall back to the default.
    const QString bakPath = ini.readString(kSection, key("AutoBakPath"));
    m_AutoBakPath =
        bakPath.isEmpty() ? defaultAutoBakPath() : withTrailingSlash(AppFolders::resolveStoredPath(bakPath));
    const QString outLookFolder = ini.readString(kSection, key("OutLookFolder"));
    m_OutLookFolder = outLookFolder.isEmpty() ? AppFolders::homePath(QStringLiteral("OutLook")) + QLatin1Char('/')
                                              : withTrailingSlash(AppFolders::resolveStoredPath(outLookFolder));
    m_AutoBakInterval = ini.readInteger(kSection, key("AutoBakInterval"), 60);
    m_AutoBakFileCount = ini.readInteger(kSection, key("AutoBakFileCount"), 5);
    m_RemindClickHide = ini.readBool(kSection, key("RemindClickHide"), false);
    m_OutTimeTask = ini.readInteger(kSection, key("OutTimeTask"), 255);
    m_OutTimeIntendDT = ini.readBool(kSection, key("OutTimeIntendDT"), true);
    m_OutTimeCompleteDT = ini.readBool(kSection, key("OutTimeCompleteDT"), true);
    m_CompleteTaskNotRemind = ini.readBool(kSection, key("CompleteTaskNotRemind"), false);
    for (int row = 0; row < kFieldCaptionCount; ++row)
        m_captions[row] = ini.readString(kSection, key(kCaptions[row].key), DefaultFieldCaption(row));
    m_ShowOperatorEnterPassword = ini.readBool(kSection, key("ShowOperatorEnterPassword"), false);

    // Unlike the reads above, these two can write to the file and the keyring, since a password
    // found in the file may be moved on the spot.
    m_GCalendarPassword = readPassword("GCalendarPassword");
    m_EmailPassword = readPassword("EmailPassword");
    m_ini.reset();
}

QString TSysSet::readPassword(const char *name)
{
    // The file is asked before the keyring. A password is left there when the keyring refused it,
    // so it can be newer than what the keyring still holds for the same account.
    const QString stored = IniFile(FileName()).readString(kSection, key(name));
    QString value;
    if (!stored.isEmpty()) {
        // A failed unscramble is taken to mean clear text, and the stored text itself becomes the
        // password.
        const bool scrambled = UnscrambleText(stored, value);
        if (!scrambled)
            value = stored; // written in clear by an older version
        // Into the keyring when one runs, else scrambled: it stays in clear
        // in the file no longer than this.
        if (!scrambled || m_store)
            writePassword(name, value);
        else
            makePrivate(FileName());
        return value;
    }
    if (m_store) {
        bool found = false;
        QString error;
        // A failed lookup still returns a value to load(); the reason is left in LastError.
        if (!m_store->lookup(secretAccount(name), value, found, error))
            m_lastError = error;
    }
    return value;
}

// Tries the keyring first and blanks the file's key only after the keyring has accepted the
// change; the other order could lose the password when the keyring fails. An empty value removes
// the entry. If the keyring refuses, the scrambled text goes to the file, and the result then
// tells only whether that write worked, while LastError keeps the keyring's reason.
bool TSysSet::writePassword(const char *name, const QString &value)
{
    if (m_store) {
        QString error;
        const bool kept = value.isEmpty()
            ? m_store->remove(secretAccount(name), error)
            : m_store->store(secretAccount(name), QStringLiteral("Lumaro时间管理 %1").arg(key(name)), value, error);
        if (kept)
            return written(file().writeString(kSection, key(name), QString()));
        // A keyring that refuses (locked, prompt dismissed) must not lose the password.
        m_lastError = error;
    }
    return written(file().writeString(kSection, key(name), value.isEmpty() ? QString() : ScrambleText(value)));
}

// Gives the IniFile to write through: the one BeginUpdate opened, or a new one that written()
// drops after this single write. The rights are set before every write, so no value reaches a file
// that others can read.
IniFile &TSysSet::file()
{
    if (!m_ini)
        m_ini = std::make_unique<IniFile>(FileName());
    makePrivate(m_ini->path());
    return *m_ini;
}

void TSysSet::BeginUpdate()
{
    // Calls may nest; only the outermost one clears the error and opens the file.
    if (m_updateDepth++ == 0) {
        m_lastError.clear();
        m_ini = std::make_unique<IniFile>(FileName());
    }
}

void TSysSet::EndUpdate()
{
    // The file closes when the outermost update ends: two begins and two ends take the depth
    // through 1, 2, 1, 0. An extra EndUpdate is ignored, so the depth can't go negative.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        m_ini.reset();
}

// Ends every write. The error text has to be copied before the reset, since it lives in the
// IniFile. A success leaves an earlier LastError in place, so one failure within an update can
// still be reported at its end.
bool TSysSet::written(bool ok)
{
    if (!ok)
        m_lastError = m_ini ? m_ini->lastError() : QString();
    if (m_updateDepth == 0)
        m_ini.reset();
    return ok;
}

// Serves the colours as well, since TColor is a plain int. An equal value returns true without
// opening the file. Otherwise the field is set before the write, so the running program uses the
// new value even when the file can't be written.
bool TSysSet::change(int &field, int value, const char *name)
{
    if (field == value)
        return true;
    field = value;
    return written(file().writeInteger(kSection, key(name), value));
}

bool TSysSet::change(bool &field, bool value, const char *name)
{
    if (field == value)
        return true;
    field = value;
    return written(file().writeBool(kSection, key(name), value));
}

bool TSysSet::change(QString &field, const QString &value, const char *name)
{
    if (field == value)
        return true;
    field = value;
    return written(file().writeString(kSection, key(name), value));
}

// The key in each of these setters must match the one load() reads, or the value would be written
// but come back as the default on the next start.
bool TSysSet::SetNoBegin(TColor value) { return change(m_NoBegin, value, "NoBegin"); }
bool TSysSet::SetDoing(TColor value) { return change(m_Doing, value, "Doing"); }
bool TSysSet::SetPaus(TColor value) { return change(m_Paus, value, "Paus"); }
bool TSysSet::SetWait(TColor value) { return change(m_Wait, value, "Wait"); }
bool TSysSet::SetComplete(TColor value) { return change(m_Complete, value, "Complete"); }
bool TSysSet::SetGiveUp(TColor value) { return change(m_GiveUp, value, "GiveUp"); }
bool TSysSet::SetOutTimeTask(TColor value) { return change(m_OutTimeTask, value, "OutTimeTask"); }
bool TSysSet::SetHideProject(bool value) { return change(m_HideProject, value, "HideProject"); }
bool TSysSet::SetJovTodayULine(bool value) { return change(m_JovTodayULine, value, "JovTodayULine"); }
bool TSysSet::SetGCalendarUser(const QString &value) { return change(m_GCalendarUser, value, "GCalendarUser"); }
bool TSysSet::SetNotePaperKey(int value) { return change(m_NotePaperKey, value, "NotePaperKey"); }
bool TSysSet::SetProjectInitiating(const QString &value) { return change(m_ProjectInitiating, value, "ProjectInitiating"); }
bool TSysSet::SetProjectPlanning(const QString &value) { return change(m_ProjectPlanning, value, "ProjectPlanning"); }
bool TSysSet::SetProjectExecuting(const QString &value) { return change(m_ProjectExecuting, value, "ProjectExecuting"); }
bool TSysSet::SetProjectControlling(const QString &value) { return change(m_ProjectControlling, value, "ProjectControlling"); }
bool TSysSet::SetProjectCloseing(const QString &value) { return change(m_ProjectCloseing, value, "ProjectCloseing"); }
bool TSysSet::SetProjectAccomplished(const QString &value) { return change(m_ProjectAccomplished, value, "ProjectAccomplished"); }
bool TSysSet::SetEmailServerSet(bool value) { return change(m_EmailServerSet, value, "EmailServerSet"); }
bool TSysSet::SetEmailServer(const QString &value) { return change(m_EmailServer, value, "EmailServer"); }
bool TSysSet::SetEmailPort(int value) { return change(m_EmailPort, value, "EmailPort"); }
bool TSysSet::SetEmailUserName(const QString &value) { return change(m_EmailUserName, value, "EmailUserName"); }
bool TSysSet::SetAutoBakInterval(int value) { return change(m_AutoBakInterval, value, "AutoBakInterval"); }
bool TSysSet::SetAutoBakFileCount(int value) { return change(m_AutoBakFileCount, value, "AutoBakFileCount"); }
bool TSysSet::SetRemindClickHide(bool value) { return change(m_RemindClickHide, value, "RemindClickHide"); }
bool TSysSet::SetOutTimeIntendDT(bool value) { return change(m_OutTimeIntendDT, value, "OutTimeIntendDT"); }
bool TSysSet::SetOutTimeCompleteDT(bool value) { return change(m_OutTimeCompleteDT, value, "OutTimeCompleteDT"); }
bool TSysSet::SetCompleteTaskNotRemind(bool value) { return change(m_CompleteTaskNotRemind, value, "CompleteTaskNotRemind"); }
bool TSysSet::SetShowOperatorEnterPassword(bool value) { return change(m_ShowOperatorEnterPassword, value, "ShowOperatorEnterPassword"); }

// Doesn't use change(), which would write the password to the file in clear.
bool TSysSet::SetGCalendarPassword(const QString &value)
{
    if (m_GCalendarPassword == value)
        return true;
    m_GCalendarPassword = value;
    return writePassword("GCalendarPassword", value);
}

bool TSysSet::SetEmailPassword(const QString &value)
{
    if (m_EmailPassword == value)
        return true;
    m_EmailPassword = value;
    return writePassword("EmailPassword", value);
}

bool TSysSet::SetAutoBakPath(const QString &value)
{
    // The slash is added before comparing, so "/a/b" and "/a/b/" count as the same folder and
    // cause no write.
    const QString path = withTrailingSlash(value);
    if (m_AutoBakPath == path)
        return true;
    m_AutoBakPath = path;
    QString stored = AppFolders::toStoredPath(path);
    // The field keeps the full path while the file gets the stored form. A result of exactly
    // "$(Jov)" is replaced by the kHomeMacro text as it stands; any other non-empty result ends in
    // a slash.
    stored = stored == QStringLiteral("$(Jov)") ? QString::fromLatin1(AppFolders::kHomeMacro) : withTrailingSlash(stored);
    return written(file().writeString(kSection, key("AutoBakPath"), stored));
}

bool TSysSet::SetOutLookFolder(const QString &value)
{
    const QString path = withTrailingSlash(value);
    if (m_OutLookFolder == path)
        return true;
    m_OutLookFolder = path;
    // Written just as toStoredPath returns it; load() adds a trailing slash if there is none.
    return written(file().writeString(kSection, key("OutLookFolder"), AppFolders::toStoredPath(path)));
}

QString TSysSet::FieldCaption(int row) const
{
    // A row outside 0 to 23 gives an empty text instead of reading past the array.
    return row >= 0 && row < kFieldCaptionCount ? m_captions[row] : QString();
}

QString TSysSet::FieldCaptionKey(int row)
{
    return row >= 0 && row < kFieldCaptionCount ? key(kCaptions[row].key) : QString();
}

QString TSysSet::DefaultFieldCaption(int row)
{
    return row >= 0 && row < kFieldCaptionCount ? QString::fromUtf8(kCaptions[row].caption) : QString();
}

bool TSysSet::SetFieldCaption(int row, const QString &value)
{
    // A bad row fails without touching LastError. A valid one picks field and key by the same
    // index: row 11 changes m_captions[11] and writes MobilePhoneCaption.
    if (row < 0 || row >= kFieldCaptionCount)
        return false;
    return change(m_captions[row], value, kCaptions[row].key);
}

TSysSet &SysSetting()
{
    // Never deleted, so no destructor at exit can take the object away from late callers. The
    // first call does the whole load and may wait for the user if the keyring is locked.
    static TSysSet *settings = new TSysSet;
    return *settings;
}
