#pragma once

#include "TFmModal.h"

class QLineEdit;
class QPushButton;

// "输入密码": asks for a password before an encrypted entry is opened or the
// hidden main window is shown again. It does not judge what was typed; the
// caller compares it with what it keeps.
class TFmInputPassword : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmInputPassword(QWidget *parentWindow = nullptr);

    QString password() const;

    QLineEdit *edtPassword() const { return m_password; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    QLineEdit *m_password;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Owned by owner (the main window when nullptr). True on OK with the typed
// text, which may be empty, in password; password unchanged otherwise.
bool ExecuteInputPassword(QString &password, QWidget *owner);
// The same, owned by no window and brought to the front: for when the main
// window itself is hidden.
bool ExecuteInputPasswordOnDesktop(QString &password);
