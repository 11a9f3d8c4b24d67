#pragma once

#include <QDialog>

#include <functional>

class IDataInterface;
class QLineEdit;
class QListWidget;
class SecretStore;

// "帐户管理": the account list with new, edit and delete. It works on the
// calling program's data interface, so it runs only while no account is in
// use (it is reached from the login dialog).
class TFmManagerUser : public QDialog
{
    Q_OBJECT
public:
    // Asks for an account's name and folder (ExecuteNewUser by default).
    using AccountEditor = std::function<bool(QString &name, QString &path, QWidget *owner, const QString &editedName)>;

    TFmManagerUser(IDataInterface *dataInterface, SecretStore *secrets, QWidget *owner = nullptr);

    void setAccountEditor(AccountEditor editor) { m_editor = std::move(editor); }

    QListWidget *lstUser() const { return m_list; }
    QLineEdit *edtUserPath() const { return m_path; }
    void LoadAccounts();

    void lstUserClick();
    void btnNewClick();
    void btnEditPathClick();
    void btnDeleteClick();

    // The work behind the buttons once name and folder are known.
    bool CreateAccount(const QString &name, const QString &folder);
    bool EditAccount(const QString &oldName, const QString &newName, const QString &newFolder);
    bool DeleteAccount(const QString &name);

private:
    QString selectedAccount() const;
    void forgetPassword(const QString &name);

    IDataInterface *m_data;
    SecretStore *m_secrets;
    AccountEditor m_editor;
    QListWidget *m_list;
    QLineEdit *m_path;
};

void ExecuteManagerUser(QWidget *owner, IDataInterface *dataInterface, SecretStore *secrets);
