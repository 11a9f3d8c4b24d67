#pragma once

#include "TFmModal.h"

#include <functional>

class IDataInterface;
class QLineEdit;

// "修改密码": the current password, then the new one twice.
class TFmEditPassword : public TFmModal
{
    Q_OBJECT
public:
    // Tells whether a typed text is the current password. A caller that keeps
    // only a hash of the password checks against the hash here.
    using Verifier = std::function<bool(const QString &typed)>;

    explicit TFmEditPassword(Verifier isCurrent, QWidget *parentWindow = nullptr);

    // The first failure text for the entered texts, empty when they can be
    // taken. Passwords compare exactly, letter case included.
    static QString CheckPasswords(const Verifier &isCurrent, const QString &oldPassword,
                                  const QString &newPassword, const QString &confirmPassword);
    static constexpr int kMaxLength = 50;

    QString newPassword() const;

    QLineEdit *edtOld() const { return m_old; }
    QLineEdit *edtNew() const { return m_new; }
    QLineEdit *edtConfirm() const { return m_confirm; }

    void accept() override;

private:
    Verifier m_isCurrent;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

// Shows the dialog for the password; true with the new one in password on OK,
// password unchanged otherwise.
bool ExecuteEditPassword(QString &password);
// The same for a password the caller can only verify; owned by owner (the
// main window when nullptr).
bool ExecuteEditPassword(const TFmEditPassword::Verifier &isCurrent, QString &newPassword,
                         QWidget *owner = nullptr);

// The account's login and document passwords are kept as hashes: these ask
// the data interface whether a typed text matches and never read one back.
TFmEditPassword::Verifier UserPasswordVerifier(IDataInterface &data);
TFmEditPassword::Verifier EncryptPasswordVerifier(IDataInterface &data);
// The dialog for the login or the document password; the caller stores the
// new one given back on OK.
bool ExecuteEditUserPassword(IDataInterface &data, QString &newPassword, QWidget *owner = nullptr);
bool ExecuteEditEncryptPassword(IDataInterface &data, QString &newPassword, QWidget *owner = nullptr);
