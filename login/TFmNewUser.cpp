/*
 * Asks for an account's name and folder and closes with OK once CheckInput finds nothing wrong.
 * ExecuteNewUser fills both fields, runs the dialog and hands the texts back. While a new
 * account's name is typed, nameChanged keeps the folder in step with it; m_proposing records
 * whether that still applies, and picking a folder ends it.
 */
#include "TFmNewUser.h"

#include "AccountFiles.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "wqjGuiTools.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFmNewUser::TFmNewUser(const QString &editedName, QWidget *owner)
    : QDialog(owner)
    , m_editedName(editedName)
    , m_name(new QLineEdit(this))
    , m_path(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFmNewUser"));
    setWindowTitle(QStringLiteral("帐户属性"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_path->setObjectName(QStringLiteral("edtPath"));
    // Read-only, so the folder comes from the caller, the proposal or the browse button, never
    // from typing.
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(280);

    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnBrower"));
    browse->setFixedWidth(32);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(QStringLiteral("帐户名称"), m_name);
    form->addRow(QStringLiteral("帐户路径"), pathRow);

    auto *panel = new DragPanel(this);
    panel->setObjectName(QStringLiteral("pnl1"));
    auto *ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(panel);

    connect(browse, &QPushButton::clicked, this, &TFmNewUser::btnBrowerClick);
    // textEdited reports typing but not setText, so the name filled in by ExecuteNewUser doesn't
    // set off a folder proposal.
    connect(m_name, &QLineEdit::textEdited, this, &TFmNewUser::nameChanged);
    connect(ok, &QPushButton::clicked, this, &TFmNewUser::accept);
    connect(cancel, &QPushButton::clicked, this, &TFmNewUser::reject);
}

// The order decides which message is shown when several things are wrong. The checks for empty
// input come before the account lookups that use the same text, so those never get a blank name or
// path.
QString TFmNewUser::CheckInput(const QString &name, const QString &path, const QString &editedName)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入帐户名称");
    if (const QString problem = AccountFiles::nameProblem(name); !problem.isEmpty())
        return problem;
    if (path.trimmed().isEmpty())
        return QStringLiteral("请输入帐户存放路径");
    if (const QString other = AccountFiles::accountNamed(name, editedName); !other.isEmpty())
        return QStringLiteral("帐户[%1]已经存在").arg(other);
    if (const QString other = AccountFiles::accountInFolder(path.trimmed(), editedName); !other.isEmpty())
        return QStringLiteral("帐户目录已被帐户[%1]使用").arg(other);
    // Two accounts never share files: not inside another account's folder,
    // and not where an account no longer listed left its databases.
    if (const QString other = AccountFiles::accountAbove(path.trimmed(), editedName); !other.isEmpty())
        return QStringLiteral("帐户目录在帐户[%1]的目录中，请选择其他目录").arg(other);
    // The second lookup leaves nobody out, unlike the ones above. An account edited without
    // changing its folder is found there as the owner of the data files and passes; files that
    // belong to no listed account are refused.
    if (AccountFiles::holdsDataFiles(path.trimmed()) && AccountFiles::accountInFolder(path.trimmed(), QString()).isEmpty())
        return QStringLiteral("帐户目录中已有其他帐户的数据文件，请选择其他目录");
    return QString();
}

void TFmNewUser::nameChanged(const QString &name)
{
    // A new account's folder is proposed from its name while the user has
    // chosen none, or only the one proposed.
    if (!m_editedName.isEmpty())
        return;
    const QString path = m_path->text().trimmed();
    // Typing "A" into an empty form proposes the folder for "A" and sets m_proposing, so going on
    // to "Ab" replaces it. After browsing the flag is false and the path is filled, so further
    // typing leaves the folder alone.
    if (path.isEmpty() || m_proposing) {
        m_path->setText(AccountFiles::proposedFolder(name));
        m_proposing = true;
    }
}

void TFmNewUser::btnBrowerClick()
{
    QString folder = m_path->text().trimmed();
    // Cancelling the selection changes neither the path nor m_proposing, so a proposed folder goes
    // on following the name.
    if (SelectOrCreateFolder(folder, QStringLiteral("请选择帐户存放路径"))) {
        m_path->setText(folder);
        m_proposing = false;
    }
}

void TFmNewUser::accept()
{
    const QString failure = CheckInput(m_name->text(), m_path->text(), m_editedName);
    if (failure.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The field to focus is worked out from the message text. The three folder messages of
    // CheckInput begin with "帐户目录", while "帐户[%1]已经存在" doesn't and leads to the name; rewording
    // them there means adapting this test.
    LumaroApplication::messages().info(this, failure);
    if (failure == QStringLiteral("请输入帐户存放路径") || failure.startsWith(QStringLiteral("帐户目录")))
        m_path->setFocus();
    else
        m_name->setFocus();
}

// On cancel name and path keep the values the caller passed in.
bool ExecuteNewUser(QString &name, QString &path, QWidget *owner, const QString &editedName)
{
    TFmNewUser dialog(editedName, owner);
    dialog.edtName()->setText(name);
    dialog.edtPath()->setText(path);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.edtName()->text().trimmed();
    path = dialog.edtPath()->text().trimmed();
    return true;
}
