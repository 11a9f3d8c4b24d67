#pragma once

#include <QDialog>

#include <functional>

class IDataInterface;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class SecretStore;
class TPNGButton;

// The login: picks an account, checks its password and leaves its databases
// open on the data interface. At most three passwords are checked per dialog.
//
// A remembered password is kept in the desktop's secret store, never in a
// settings file; without a secret store nothing is remembered and the dialog
// says so.
class TFmLoginSystem : public QDialog
{
    Q_OBJECT
public:
    // Runs the account manager; ExecuteManagerUser by default.
    using ManagerRunner = std::function<void(QWidget *owner)>;

    static constexpr int kMaxAttempts = 3;

    // secrets may be nullptr: no secret store runs.
    TFmLoginSystem(IDataInterface *dataInterface, SecretStore *secrets, QWidget *parent = nullptr);

    void setManagerRunner(ManagerRunner runner) { m_manager = std::move(runner); }

    // Fills the form before it is shown; with automatic login this may
    // already end the dialog (isAccepted()).
    void PrepareLogin();
    void ImgOkClick();
    void cbbUserChange(int index);

    bool isAccepted() const { return m_accepted; }
    int attempts() const { return m_attempts; }

    QComboBox *cbbUser() const { return m_user; }
    QLineEdit *edtPassword() const { return m_password; }
    QCheckBox *chkRemPassword() const { return m_remember; }
    QLabel *secretStoreNote() const { return m_secretNote; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The account list behind "管理帐户..."; nothing chosen. The names listed.
    QStringList fillAccounts();
    void showSampleNote();
    void setInputEnabled(bool enabled);
    void rememberPassword(const QString &account, const QString &password);
    void finishAccepted();

    IDataInterface *m_data;
    SecretStore *m_secrets;
    ManagerRunner m_manager;
    QPixmap m_background;
    QComboBox *m_user;
    QLineEdit *m_password;
    QCheckBox *m_remember;
    QLabel *m_sampleNote;
    QLabel *m_secretNote;
    TPNGButton *m_ok;
    TPNGButton *m_cancel;
    int m_attempts = 0;
    bool m_accepted = false;
};

// Shows the login (after making the sample account on a first start); true
// when an account was logged in, whose databases are then open. On false no
// account is left open.
bool ExecuteLogin(IDataInterface *dataInterface, SecretStore *secrets);

// How a program of the suite attaches its data: the process's data interface
// (CreateDM) and the login with the desktop's secret store.
IDataInterface *CreateProgramDataInterface();
bool ExecuteProgramLogin(IDataInterface &dataInterface);
