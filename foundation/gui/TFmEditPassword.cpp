#include "TFmEditPassword.h"

#include "DataInterface.h"
#include "DragPanel.h"
#include "wqjGuiTools.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

QLineEdit *passwordEditor(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    SetPasswordMask(edit);
    edit->setMinimumWidth(200);
    return edit;
}

} // namespace

TFmEditPassword::TFmEditPassword(Verifier isCurrent, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_isCurrent(std::move(isCurrent))
    , m_old(passwordEditor(this))
    , m_new(passwordEditor(this))
    , m_confirm(passwordEditor(this))
{
    setWindowTitle(QStringLiteral("修改密码"));

    auto *form = new QFormLayout;
    form->setContentsMargins(24, 20, 24, 16);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("旧密码"), m_old);
    form->addRow(QStringLiteral("新密码"), m_new);
    form->addRow(QStringLiteral("确认密码"), m_confirm);

    StackAbovePanel(this, form, MakeOkCancelPanel(this).panel);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

QString TFmEditPassword::CheckPasswords(const Verifier &isCurrent, const QString &oldPassword,
                                        const QString &newPassword, const QString &confirmPassword)
{
    if (confirmPassword != newPassword)
        return QStringLiteral("新密码和确认密码不一致，请重新输入");
    if (newPassword.size() > kMaxLength)
        return QStringLiteral("密码长度最长为50位，请重输");
    if (!isCurrent || !isCurrent(oldPassword))
        return QStringLiteral("旧密码不正确，请重新输入");
    return QString();
}

QString TFmEditPassword::newPassword() const
{
    return m_new->text();
}

void TFmEditPassword::accept()
{
    const QString failure = CheckPasswords(m_isCurrent, m_old->text(), m_new->text(), m_confirm->text());
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

bool ExecuteEditPassword(const TFmEditPassword::Verifier &isCurrent, QString &newPassword, QWidget *owner)
{
    TFmEditPassword dialog(isCurrent, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newPassword = dialog.newPassword();
    return true;
}

bool ExecuteEditPassword(QString &password)
{
    const QString current = password;
    return ExecuteEditPassword([current](const QString &typed) { return typed == current; }, password);
}

TFmEditPassword::Verifier UserPasswordVerifier(IDataInterface &data)
{
    return [&data](const QString &typed) {
        bool matched = false;
        return data.CheckUserPassword(typed, matched) && matched;
    };
}

TFmEditPassword::Verifier EncryptPasswordVerifier(IDataInterface &data)
{
    return [&data](const QString &typed) {
        bool matched = false;
        return data.CheckEncryptPassword(typed, matched) && matched;
    };
}

bool ExecuteEditUserPassword(IDataInterface &data, QString &newPassword, QWidget *owner)
{
    return ExecuteEditPassword(UserPasswordVerifier(data), newPassword, owner);
}

bool ExecuteEditEncryptPassword(IDataInterface &data, QString &newPassword, QWidget *owner)
{
    return ExecuteEditPassword(EncryptPasswordVerifier(data), newPassword, owner);
}
