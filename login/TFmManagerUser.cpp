/*
 * Shows the accounts with their data folders and carries out creating, changing and deleting them.
 * A button handler collects what is needed and hands over to CreateAccount, EditAccount or
 * DeleteAccount, which work on the files first and on the stored account entry afterwards. When a
 * file step reports failure while creating or editing, the method returns before any stored entry
 * is changed. The data interface belongs to the caller, so DeleteAccount closes the databases it
 * opened for its password check.
 */
#include "TFmManagerUser.h"

#include "AccountFiles.h"
#include "DataInterface.h"
#include "DragPanel.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PasswordPrompt.h"
#include "PublicFunc.h"
#include "SecretStore.h"
#include "TFmNewUser.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by two cases: in CreateAccount a yes puts the templates over the files found, in
// EditAccount a yes replaces them with the account's own data. A no keeps the files found, and the
// account then uses them.
const QString kReplaceQuestion = QStringLiteral("帐户目录下存在数据文件，是否替换？单击是替换，单击否不替换");
// The account's attachment copies live in this sub-folder of its data folder.
const char *const kAttachFolder = "文件";

} // namespace

// The data interface and secret store are kept as plain pointers and must outlive the dialog;
// secrets may be null, which forgetPassword checks. The list stays empty until LoadAccounts runs.
TFmManagerUser::TFmManagerUser(IDataInterface *dataInterface, SecretStore *secrets, QWidget *owner)
    : QDialog(owner)
    , m_data(dataInterface)
    , m_secrets(secrets)
    , m_editor(&ExecuteNewUser)
    , m_list(new QListWidget(this))
    , m_path(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFmManagerUser"));
    setWindowTitle(QStringLiteral("帐户管理"));
    m_list->setObjectName(QStringLiteral("lstUser"));
    m_path->setObjectName(QStringLiteral("edtUserPath"));
    m_path->setReadOnly(true);

    auto *buttons = new QVBoxLayout;
    const struct
    {
        const char *name;
        const char *caption;
        void (TFmManagerUser::*handler)();
    } kButtons[] = {{"btnNew", "新建帐户", &TFmManagerUser::btnNewClick},
                    {"btnEditPath", "修改帐户", &TFmManagerUser::btnEditPathClick},
                    {"btnDelete", "删除帐户", &TFmManagerUser::btnDeleteClick}};
    for (const auto &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could set off
        // an action such as deleting.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(buttons);
    auto *pathRow = new QFormLayout;
    pathRow->addRow(QStringLiteral("帐户路径"), m_path);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->addLayout(top, 1);
    body->addLayout(pathRow);

    auto *panel = new DragPanel(this);
    panel->setObjectName(QStringLiteral("pnl1"));
    panel->setMinimumHeight(24);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    layout->addWidget(panel);
    resize(460, 320);

    // Both signals are needed: clicking the row that is already current changes no row, and moving
    // with the arrow keys sends no click.
    connect(m_list, &QListWidget::itemClicked, this, &TFmManagerUser::lstUserClick);
    connect(m_list, &QListWidget::currentRowChanged, this, &TFmManagerUser::lstUserClick);
}

void TFmManagerUser::LoadAccounts()
{
    QStringList accounts;
    GetUserList(accounts);
    m_list->clear();
    m_list->addItems(accounts);
    m_path->clear();
}

// A current item need not be selected, for example after Ctrl+click takes the selection off it.
// Such an item counts as no choice and gives an empty name, so the handlers don't act on a row
// that isn't highlighted.
QString TFmManagerUser::selectedAccount() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Without a selected account the lookup is skipped and path stays empty, which clears the field.
void TFmManagerUser::lstUserClick()
{
    QString path;
    const QString name = selectedAccount();
    if (!name.isEmpty())
        GetUserDataPath(name, path);
    m_path->setText(path);
}

void TFmManagerUser::btnNewClick()
{
    QString name;
    QString folder;
    if (m_editor(name, folder, this, QString()))
        CreateAccount(name, folder);
}

void TFmManagerUser::btnEditPathClick()
{
    const QString oldName = selectedAccount();
    if (oldName.isEmpty()) {
        LumaroApplication::messages().info(this, QStringLiteral("请选择帐户"));
        return;
    }
    // The editor overwrites name, so oldName is kept apart: EditAccount needs both, and the editor
    // needs the old one to tell the account's own name and folder from taken ones.
    QString name = oldName;
    QString folder;
    GetUserDataPath(oldName, folder);
    if (m_editor(name, folder, this, oldName))
        EditAccount(oldName, name, folder);
}

void TFmManagerUser::btnDeleteClick()
{
    const QString name = selectedAccount();
    if (!name.isEmpty())
        DeleteAccount(name);
}

// Prepares the folder, then registers the name, then adds it to the list. The name isn't checked
// for duplicates here; with the default editor, TFmNewUser::CheckInput has done that before.
bool TFmManagerUser::CreateAccount(const QString &name, const QString &folderText)
{
    MessageService &messages = LumaroApplication::messages();
    const QString failure = QStringLiteral("新增用户[%1]失败").arg(name);
    const QString folder = AccountFiles::withSeparator(folderText);
    // Whether the account starts from the templates, whose password is empty.
    bool fresh = true;
    {
        WaitCursor wait;
        QString error;
        if (!AccountFiles::makeFolder(folder)) {
            messages.info(this, failure);
            return false;
        }
        if (m_data->DataFilesExist(folder)) {
            // A no leaves the databases as they are and still registers the account. fresh is then
            // false, and the message about an empty password is left out because those databases
            // bring their own password.
            fresh = messages.question(this, kReplaceQuestion);
            if (fresh && !AccountFiles::copyTemplates(folder, true, error)) {
                messages.info(this, failure);
                return false;
            }
        } else if (!AccountFiles::copyTemplates(folder, false, error)) {
            messages.info(this, failure);
            return false;
        }
        // Registered after the files are in place, so a failed copy leaves no account entry
        // pointing at an unfinished folder.
        if (!SetUserDataPath(name, folder)) {
            messages.info(this, failure);
            return false;
        }
    }
    m_list->addItem(name);
    if (fresh)
        messages.info(this, QStringLiteral("帐户[%1]已建立，密码为空。登录后可以用“修改密码”设置密码。").arg(name));
    return true;
}

// Handles a new name, a new folder or both. Renaming "A" to "B" in the same folder skips the file
// work and replaces just the stored entry, the last user name if it was "A", and the list text.
bool TFmManagerUser::EditAccount(const QString &oldName, const QString &newName, const QString &newFolderText)
{
    MessageService &messages = LumaroApplication::messages();
    const QString failure = QStringLiteral("修改用户[%1]失败").arg(newName);
    QString oldFolder;
    GetUserDataPath(oldName, oldFolder);
    const QString newFolder = AccountFiles::withSeparator(newFolderText);
    {
        WaitCursor wait;
        // Folder names differ by letter case on this system: only the same
        // folder counts as unchanged.
        if (AccountFiles::folderKey(newFolder) != AccountFiles::folderKey(oldFolder)) {
            if (!AccountFiles::makeFolder(newFolder)) {
                messages.info(this, failure);
                return false;
            }
            // Three outcomes: a folder without data files receives the move at once; after a yes
            // its data files are deleted and the move follows; after a no nothing is moved, and
            // the account's entry is pointed at the databases already there.
            if (!m_data->DataFilesExist(newFolder)) {
                if (!m_data->MoveDataFolder(oldFolder, newFolder)) {
                    messages.info(this, failure);
                    return false;
                }
            } else if (messages.question(this, kReplaceQuestion)) {
                // The account's own data replaces what lies there; the move
                // never touches the old folder until the copy is complete.
                m_data->DeleteDataFolder(newFolder);
                if (!m_data->MoveDataFolder(oldFolder, newFolder)) {
                    messages.info(this, failure);
                    return false;
                }
            }
        }
        // The old entry must go first: when just the folder changes, both names are equal, and
        // deleting afterwards would remove the entry just written.
        DeleteUserEntry(oldName);
        SetUserDataPath(newName, newFolder);
        // The login looks the last user up without letter case.
        if (GetLastUserName().compare(oldName, Qt::CaseInsensitive) == 0)
            SetLastUserName(newName);
    }
    // Changing "Work" to "work" keeps the remembered password. Any other rename removes the one
    // stored under the old name; it isn't carried over to the new name here.
    if (oldName.compare(newName, Qt::CaseInsensitive) != 0)
        forgetPassword(oldName);
    const QList<QListWidgetItem *> items = m_list->findItems(oldName, Qt::MatchExactly);
    if (!items.isEmpty())
        items.first()->setText(newName);
    else
        m_list->addItem(newName);
    // The folder is read back from the stored entry, so the field shows what was recorded and not
    // the text passed in.
    QString shown;
    GetUserDataPath(newName, shown);
    m_path->setText(shown);
    return true;
}

// Goes through lookup, password and confirmation before anything is removed; a return of false
// means that the files, the entry and the list are unchanged.
bool TFmManagerUser::DeleteAccount(const QString &name)
{
    MessageService &messages = LumaroApplication::messages();
    QString folder;
    // A blank name is refused even if the lookup succeeds, since the folder found here is what
    // gets deleted below.
    if (!GetUserDataPath(name, folder) || name.trimmed().isEmpty()) {
        messages.info(this, QStringLiteral("账户 [%1] 不存在").arg(name));
        return false;
    }
    QString typed;
    if (!PasswordPrompt::ask(this, QStringLiteral("帐户密码"), QStringLiteral("请输入账户密码"), typed))
        return false;
    if (m_data->OpenDataFolder(folder)) {
        bool matched = false;
        const bool read = m_data->CheckUserPassword(typed, matched);
        // Closed before the result is looked at, so a wrong password leaves no account open. A
        // password that can't be read counts as a wrong one.
        m_data->CloseDatabase();
        if (!read || !matched) {
            messages.info(this, QStringLiteral("密码错误"));
            return false;
        }
    }
    if (!messages.question(this, QStringLiteral("是否确认要删除[%1]").arg(name)))
        return false;
    bool folderKept = false;
    {
        WaitCursor wait;
        m_data->CloseDatabase();
        // A folder outside the home folder may be one the user keeps other
        // things in: there only what the account brought goes.
        const bool whole = AccountFiles::mayRemoveWholeFolder(folder, name);
        // The separator has to come before the sub-folder's name: "/d/Bob" must lead to
        // "/d/Bob/文件", not to "/d/Bob文件" beside it.
        if (!whole)
            DeleteFolder(AccountFiles::withSeparator(folder) + QString::fromUtf8(kAttachFolder));
        m_data->DeleteDataFolder(folder);
        if (whole)
            DeleteFolder(folder);
        // Looked up on disk after the deletions, so the closing message depends on what is really
        // left.
        folderKept = QFileInfo(folder).isDir();
        // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
        // needed.
        qDeleteAll(m_list->findItems(name, Qt::MatchExactly));
        m_path->clear();
        DeleteUserEntry(name);
    }
    // The key is made from the name, so a password left behind could be found again by a later
    // account of the same name.
    forgetPassword(name);
    if (folderKept)
        messages.info(this, QStringLiteral("帐户[%1]的数据文件已删除，目录[%2]中还有其他文件，该目录已保留").arg(name, folder));
    return true;
}

// Does nothing without a secret store. The error text is dropped: the account has already been
// renamed or deleted by the time this runs, and that result stands either way.
void TFmManagerUser::forgetPassword(const QString &name)
{
    QString error;
    if (m_secrets)
        m_secrets->remove(AccountFiles::secretKey(name), error);
}

void ExecuteManagerUser(QWidget *owner, IDataInterface *dataInterface, SecretStore *secrets)
{
    TFmManagerUser dialog(dataInterface, secrets, owner);
    dialog.LoadAccounts();
    dialog.exec();
}
