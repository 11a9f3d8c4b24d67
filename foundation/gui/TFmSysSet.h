#pragma once

#include "TFmModal.h"

#include <functional>
#include <memory>
#include <optional>

class IDataInterface;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class ColorDropButton;
class TSysSet;
class TUniversalEmailSender;

// What the OK checks look at.
struct TSysSetEntries
{
    bool emailRemind = false;
    QString emailAddress;
    bool emailServer = false;
    QString server;
    QString port;
    QString userName;
    QString password;
    bool outTimeIntendDT = true;
    bool outTimeCompleteDT = true;
};

// "系统设置": the settings object's values plus the account's reminder mail,
// the proxy, the login options and the account's encryption password. Only
// OK stores anything; Cancel leaves every setting as it was.
//
// Controls carry their names as object names (chkEmailRemind, edtEmailPort …).
class TFmSysSet : public TFmModal
{
    Q_OBJECT
public:
    using CalendarLogin =
        std::function<bool(const QString &user, const QString &password, QString &token, QString *error)>;

    // settings and data default to the application's (SysSetting() when the
    // application holds no settings object); data may be nullptr
    // (no account open): the account's parts are then shown disabled.
    explicit TFmSysSet(QWidget *parentWindow = nullptr);
    TFmSysSet(TSysSet &settings, IDataInterface *data, QWidget *parentWindow = nullptr);
    ~TFmSysSet() override;

    // The first failure text for the entries, empty when they can be stored.
    static QString CheckEntries(const TSysSetEntries &entries);
    TSysSetEntries Entries() const;

    void LoadSettings();
    // Checks, then stores everything; false (dialog stays open) on a failed
    // check or when something could not be stored.
    bool SaveSettings();

    void setCalendarLogin(CalendarLogin login) { m_login = std::move(login); }
    // Asks for the current and a new password ("修改密码"); true with the new
    // one on OK.
    using PasswordEditor =
        std::function<bool(const std::function<bool(const QString &typed)> &isCurrent, QString &newPassword)>;
    void setPasswordEditor(PasswordEditor editor) { m_editPassword = std::move(editor); }
    TUniversalEmailSender &testMailSender() const { return *m_sender; }

    void btnOkClick();
    void btnTestLoginClick();
    void btnSendTestMailClick();
    void btnAutoBakPathClick();
    void btnOutLookFolderClick();
    // The new encryption password is held until OK stores it.
    void btnEditEncryptClick();

    static constexpr int kFirstKey = 112; // F1

private:
    void buildPages();
    void updateEnabled();
    void testMailFinished(const QString &subject, const QString &error);

    TSysSet &m_settings;
    IDataInterface *m_data;
    CalendarLogin m_login;
    PasswordEditor m_editPassword;
    std::optional<QString> m_newEncryptPassword;
    std::unique_ptr<TUniversalEmailSender> m_sender;

    QTabWidget *pgcPageBar;
    QCheckBox *chkHideProject;
    QLineEdit *edtInitiating;
    QLineEdit *edtPlanning;
    QLineEdit *edtExecuting;
    QLineEdit *edtControlling;
    QLineEdit *edtCloseing;
    QLineEdit *edtAccomplished;
    QCheckBox *chkRemindClick;
    QComboBox *cbbNotepaperkey;
    ColorDropButton *btnNoBegin;
    ColorDropButton *btnDoing;
    ColorDropButton *btnPaus;
    ColorDropButton *btnWait;
    ColorDropButton *btnComplete;
    ColorDropButton *btnGiveup;
    QCheckBox *chkJovTodayULine;
    ColorDropButton *btnOutTimeTask;
    QCheckBox *chkOutTimeIntendDT;
    QCheckBox *chkOutTimeCompleteDT;
    QCheckBox *chkCompleteTaskNotRemind;
    QTableWidget *grdCaption;
    QLineEdit *edtGoogleUser;
    QLineEdit *edtGooglePassword;
    QPushButton *btnTestLogin;
    QCheckBox *chkEmailRemind;
    QLineEdit *edtEmailAddress;
    QPushButton *btnSendTestMail;
    QCheckBox *chkEmailServer;
    QLineEdit *edtEmailServer;
    QLineEdit *edtEmailPort;
    QLineEdit *edtEmailUserName;
    QLineEdit *edtEmailPassword;
    QRadioButton *rbNoProxy;
    QRadioButton *rbSystemProxy;
    QRadioButton *rbProxyServer;
    QLineEdit *edtServer;
    QLineEdit *edtPort;
    QLabel *lblEncryptPassword;
    QPushButton *btnEditEncrypt;
    QCheckBox *chkAutoLoad;
    QCheckBox *chkRemPassword;
    QCheckBox *chkShowOperatorEnterPassword;
    QLineEdit *btnAutoBakPath;
    QLineEdit *edtOutLookFolder;
    QSpinBox *edtAutoBakInterval;
    QSpinBox *edtAutoBakFileCount;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

// Shows the settings dialog; true when the user confirmed with OK (the
// settings are then stored and the caller applies them again).
bool ExecuteSysSet(QWidget *owner = nullptr);
