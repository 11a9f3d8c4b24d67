#pragma once

#include <QString>

#include <memory>

class IniFile;
class SecretStore;

// A colour as the suite stores it: an integer $00BBGGRR.
using TColor = qint32;

// The program-wide settings of the main program, kept in SysSet.ini [SysSet]
// in the home folder. Everything is read once when the object is made; a
// setter changes the value and writes its key at once, and writes nothing
// when the value is unchanged. The settings dialog calls the setters between
// BeginUpdate and EndUpdate; everybody else only reads.
//
// The two passwords that are sent on (calendar service, own mail server) are
// held in clear in memory only. They are kept in the desktop's keyring when
// one runs; otherwise the file holds them scrambled (ScrambleText) and is
// made readable by the user alone. A password an older version wrote in
// clear is taken once and stored again the safe way.
class TSysSet
{
public:
    static constexpr int kFieldCaptionCount = 24;

    // Uses the desktop's keyring when one runs.
    TSysSet();
    // store keeps the passwords (not owned); nullptr keeps them in the file.
    explicit TSysSet(SecretStore *store);
    ~TSysSet();
    TSysSet(const TSysSet &) = delete;
    TSysSet &operator=(const TSysSet &) = delete;

    // The settings file.
    static QString FileName();

    void BeginUpdate();
    void EndUpdate();
    // Why the last setter that failed could not write its key; cleared by BeginUpdate.
    QString LastError() const { return m_lastError; }

    // Text colours by status (0 to 5) and of overdue open items.
    TColor NoBegin() const { return m_NoBegin; }
    TColor Doing() const { return m_Doing; }
    TColor Paus() const { return m_Paus; }
    TColor Wait() const { return m_Wait; }
    TColor Complete() const { return m_Complete; }
    TColor GiveUp() const { return m_GiveUp; }
    TColor OutTimeTask() const { return m_OutTimeTask; }
    bool HideProject() const { return m_HideProject; }
    bool JovTodayULine() const { return m_JovTodayULine; }
    QString GCalendarUser() const { return m_GCalendarUser; }
    QString GCalendarPassword() const { return m_GCalendarPassword; }
    // Virtual-key code of the note-paper hot key, 112 (F1) to 123 (F12).
    int NotePaperKey() const { return m_NotePaperKey; }
    // Names of the project phases 0 to 5.
    QString ProjectInitiating() const { return m_ProjectInitiating; }
    QString ProjectPlanning() const { return m_ProjectPlanning; }
    QString ProjectExecuting() const { return m_ProjectExecuting; }
    QString ProjectControlling() const { return m_ProjectControlling; }
    QString ProjectCloseing() const { return m_ProjectCloseing; }
    QString ProjectAccomplished() const { return m_ProjectAccomplished; }
    // The own SMTP server of reminder mails; the user name is also the sender.
    bool EmailServerSet() const { return m_EmailServerSet; }
    QString EmailServer() const { return m_EmailServer; }
    int EmailPort() const { return m_EmailPort; }
    QString EmailUserName() const { return m_EmailUserName; }
    QString EmailPassword() const { return m_EmailPassword; }
    // Automatic backup folder, with a trailing "/"; empty when the stored
    // path cannot be found on this system (a Windows drive path).
    QString AutoBakPath() const { return m_AutoBakPath; }
    int AutoBakInterval() const { return m_AutoBakInterval; }
    // The folder of iCalendar and vCard files that the Outlook synchronisation
    // reads and writes, with a trailing "/"; "OutLook" in the home folder by default.
    QString OutLookFolder() const { return m_OutLookFolder; }
    int AutoBakFileCount() const { return m_AutoBakFileCount; }
    bool RemindClickHide() const { return m_RemindClickHide; }
    bool OutTimeIntendDT() const { return m_OutTimeIntendDT; }
    bool OutTimeCompleteDT() const { return m_OutTimeCompleteDT; }
    bool CompleteTaskNotRemind() const { return m_CompleteTaskNotRemind; }
    bool ShowOperatorEnterPassword() const { return m_ShowOperatorEnterPassword; }

    // Display captions of contact fields, rows 0 to 23 in the order below.
    QString FieldCaption(int row) const;
    static QString FieldCaptionKey(int row);
    static QString DefaultFieldCaption(int row);
    QString PersonEmailCaption() const { return FieldCaption(0); }
    QString CompanyEmailCaption() const { return FieldCaption(1); }
    QString OtherEmailCaption() const { return FieldCaption(2); }
    QString BusinessPhoneCaption() const { return FieldCaption(3); }
    QString BusinessPhone2Caption() const { return FieldCaption(4); }
    QString CompanyFaxCaption() const { return FieldCaption(5); }
    QString CarPhoneCaption() const { return FieldCaption(6); }
    QString CompanyPhoneCaption() const { return FieldCaption(7); }
    QString HomePhoneCaption() const { return FieldCaption(8); }
    QString HomePhone2Caption() const { return FieldCaption(9); }
    QString HomeFaxCaption() const { return FieldCaption(10); }
    QString MobilePhoneCaption() const { return FieldCaption(11); }
    QString OtherPhoneCaption() const { return FieldCaption(12); }
    QString OtherFaxCaption() const { return FieldCaption(13); }
    QString MainPhoneCaption() const { return FieldCaption(14); }
    QString RadioPhoneCaption() const { return FieldCaption(15); }
    QString TelexCaption() const { return FieldCaption(16); }
    QString PagerNumberCaption() const { return FieldCaption(17); }
    QString HomeAddressCaption() const { return FieldCaption(18); }
    QString CompanyAddressCaption() const { return FieldCaption(19); }
    QString User1Caption() const { return FieldCaption(20); }
    QString User2Caption() const { return FieldCaption(21); }
    QString User3Caption() const { return FieldCaption(22); }
    QString User4Caption() const { return FieldCaption(23); }

    // Setters: false when the key could not be written (see LastError); the
    // new value is kept in memory either way.
    bool SetNoBegin(TColor value);
    bool SetDoing(TColor value);
    bool SetPaus(TColor value);
    bool SetWait(TColor value);
    bool SetComplete(TColor value);
    bool SetGiveUp(TColor value);
    bool SetOutTimeTask(TColor value);
    bool SetHideProject(bool value);
    bool SetJovTodayULine(bool value);
    bool SetGCalendarUser(const QString &value);
    bool SetGCalendarPassword(const QString &value);
    bool SetNotePaperKey(int value);
    bool SetProjectInitiating(const QString &value);
    bool SetProjectPlanning(const QString &value);
    bool SetProjectExecuting(const QString &value);
    bool SetProjectControlling(const QString &value);
    bool SetProjectCloseing(const QString &value);
    bool SetProjectAccomplished(const QString &value);
    bool SetEmailServerSet(bool value);
    bool SetEmailServer(const QString &value);
    bool SetEmailPort(int value);
    bool SetEmailUserName(const QString &value);
    bool SetEmailPassword(const QString &value);
    bool SetAutoBakPath(const QString &value);
    bool SetOutLookFolder(const QString &value);
    bool SetAutoBakInterval(int value);
    bool SetAutoBakFileCount(int value);
    bool SetRemindClickHide(bool value);
    bool SetOutTimeIntendDT(bool value);
    bool SetOutTimeCompleteDT(bool value);
    bool SetCompleteTaskNotRemind(bool value);
    bool SetShowOperatorEnterPassword(bool value);
    bool SetFieldCaption(int row, const QString &value);
    bool SetPersonEmailCaption(const QString &value) { return SetFieldCaption(0, value); }
    bool SetCompanyEmailCaption(const QString &value) { return SetFieldCaption(1, value); }
    bool SetOtherEmailCaption(const QString &value) { return SetFieldCaption(2, value); }
    bool SetBusinessPhoneCaption(const QString &value) { return SetFieldCaption(3, value); }
    bool SetBusinessPhone2Caption(const QString &value) { return SetFieldCaption(4, value); }
    bool SetCompanyFaxCaption(const QString &value) { return SetFieldCaption(5, value); }
    bool SetCarPhoneCaption(const QString &value) { return SetFieldCaption(6, value); }
    bool SetCompanyPhoneCaption(const QString &value) { return SetFieldCaption(7, value); }
    bool SetHomePhoneCaption(const QString &value) { return SetFieldCaption(8, value); }
    bool SetHomePhone2Caption(const QString &value) { return SetFieldCaption(9, value); }
    bool SetHomeFaxCaption(const QString &value) { return SetFieldCaption(10, value); }
    bool SetMobilePhoneCaption(const QString &value) { return SetFieldCaption(11, value); }
    bool SetOtherPhoneCaption(const QString &value) { return SetFieldCaption(12, value); }
    bool SetOtherFaxCaption(const QString &value) { return SetFieldCaption(13, value); }
    bool SetMainPhoneCaption(const QString &value) { return SetFieldCaption(14, value); }
    bool SetRadioPhoneCaption(const QString &value) { return SetFieldCaption(15, value); }
    bool SetTelexCaption(const QString &value) { return SetFieldCaption(16, value); }
    bool SetPagerNumberCaption(const QString &value) { return SetFieldCaption(17, value); }
    bool SetHomeAddressCaption(const QString &value) { return SetFieldCaption(18, value); }
    bool SetCompanyAddressCaption(const QString &value) { return SetFieldCaption(19, value); }
    bool SetUser1Caption(const QString &value) { return SetFieldCaption(20, value); }
    bool SetUser2Caption(const QString &value) { return SetFieldCaption(21, value); }
    bool SetUser3Caption(const QString &value) { return SetFieldCaption(22, value); }
    bool SetUser4Caption(const QString &value) { return SetFieldCaption(23, value); }

private:
    void load();
    QString readPassword(const char *key);
    bool writePassword(const char *key, const QString &value);
    IniFile &file();
    bool written(bool ok);
    bool change(TColor &field, TColor value, const char *key);
    bool change(bool &field, bool value, const char *key);
    bool change(QString &field, const QString &value, const char *key);

    SecretStore *m_store;
    std::unique_ptr<IniFile> m_ini;
    int m_updateDepth = 0;
    QString m_lastError;

    TColor m_NoBegin = 0;
    TColor m_Doing = 0;
    TColor m_Paus = 0;
    TColor m_Wait = 0;
    TColor m_Complete = 0;
    TColor m_GiveUp = 0;
    bool m_HideProject = false;
    bool m_JovTodayULine = true;
    QString m_GCalendarUser;
    QString m_GCalendarPassword;
    int m_NotePaperKey = 116;
    QString m_ProjectInitiating;
    QString m_ProjectPlanning;
    QString m_ProjectExecuting;
    QString m_ProjectControlling;
    QString m_ProjectCloseing;
    QString m_ProjectAccomplished;
    bool m_EmailServerSet = false;
    QString m_EmailServer;
    int m_EmailPort = 25;
    QString m_EmailUserName;
    QString m_EmailPassword;
    QString m_AutoBakPath;
    QString m_OutLookFolder;
    int m_AutoBakInterval = 60;
    int m_AutoBakFileCount = 5;
    bool m_RemindClickHide = false;
    TColor m_OutTimeTask = 0;
    bool m_OutTimeIntendDT = true;
    bool m_OutTimeCompleteDT = true;
    bool m_CompleteTaskNotRemind = false;
    QString m_captions[kFieldCaptionCount];
    bool m_ShowOperatorEnterPassword = false;
};

// The process's settings object: made from the file on first use and kept
// until the process ends.
TSysSet &SysSetting();
