#include "TFmInputPassword.h"

#include "DragPanel.h"
#include "wqjGuiTools.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFmInputPassword::TFmInputPassword(QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("输入密码"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    SetPasswordMask(m_password);
    m_password->setMinimumWidth(200);

    auto *form = new QFormLayout;
    form->setContentsMargins(24, 20, 24, 16);
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("密码"), m_password);

    const OkCancelPanel buttons = MakeOkCancelPanel(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    StackAbovePanel(this, form, buttons.panel);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    m_password->setFocus();
}

QString TFmInputPassword::password() const
{
    return m_password->text();
}

namespace {

bool runPasswordDialog(TFmInputPassword &dialog, QString &password)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.password();
    return true;
}

} // namespace

bool ExecuteInputPassword(QString &password, QWidget *owner)
{
    TFmInputPassword dialog(owner);
    return runPasswordDialog(dialog, password);
}

bool ExecuteInputPasswordOnDesktop(QString &password)
{
    TFmInputPassword dialog;
    // A hidden main window cannot hold the dialog: it stands on its own.
    dialog.setParent(nullptr, dialog.windowFlags());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ForceForegroundWindow(&dialog);
    return runPasswordDialog(dialog, password);
}
