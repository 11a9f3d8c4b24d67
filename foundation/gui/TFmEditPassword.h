#pragma once

#include "TFmModal.h"

#include <functional>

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
// The same for a password the caller can only verify.
bool ExecuteEditPassword(const TFmEditPassword::Verifier &isCurrent, QString &newPassword);
