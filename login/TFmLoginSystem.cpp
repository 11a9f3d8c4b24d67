/*
 * Runs the login: choosing an account, checking its password and leaving its database open for the
 * program. ExecuteLogin makes sure an account exists, then calls PrepareLogin, which fills the
 * window and may log in by itself before the window is shown. Button, Enter key and automatic
 * login all end in ImgOkClick, which opens the folder, checks the password, upgrades and compacts
 * the data and then accepts. The data interface and the secret store are borrowed and must outlive
 * the dialog; the store may be null.
 */
#include "TFmLoginSystem.h"

#include "AccountFiles.h"
#include "AppFolders.h"
#include "DataInterface.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "SecretServiceStore.h"
#include "SecretStore.h"
#include "TFmManagerUser.h"
#include "TPNGButton.h"
#include "wqjGuiTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QStyle>

namespace {

// This entry sits at index 0 of the account box, so real accounts start at 1. That is why the code
// below tests for an index above 0: 0 is this command and -1 means nothing is chosen.
const QString kManageAccounts = QStringLiteral("管理帐户...");

QLabel *makeLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TFmLoginSystem::TFmLoginSystem(IDataInterface *dataInterface, SecretStore *secrets, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_data(dataInterface)
    , m_secrets(secrets)
    , m_user(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_remember(new QCheckBox(QStringLiteral("记住密码"), this))
    , m_sampleNote(new QLabel(QStringLiteral("例子帐户密码为空"), this))
    , m_secretNote(new QLabel(this))
    , m_ok(new TPNGButton(this))
    , m_cancel(new TPNGButton(this))
{
    setObjectName(QStringLiteral("TFmLoginSystem"));
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(400, 240);
    // Centred from the start: the boxes of an automatic login come before the
    // window is shown, and are centred on it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
    // cbbUserChange opens the account manager through this call.
    m_manager = [this](QWidget *owner) { ExecuteManagerUser(owner, m_data, m_secrets); };

    makeLabel(QStringLiteral("帐户"), this, QRect(64, 84, 40, 24))->setObjectName(QStringLiteral("lblUser"));
    m_user->setObjectName(QStringLiteral("cbbUser"));
    m_user->setGeometry(110, 82, 226, 28);
    makeLabel(QStringLiteral("密码"), this, QRect(64, 122, 40, 24))->setObjectName(QStringLiteral("lblPassword"));
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(110, 120, 226, 28);
    m_remember->setObjectName(QStringLiteral("chkRemPassword"));
    m_remember->setGeometry(110, 154, 100, 22);
    m_sampleNote->setObjectName(QStringLiteral("lblSampleNote"));
    m_sampleNote->setGeometry(214, 154, 122, 22);
    m_sampleNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_secretNote->setObjectName(QStringLiteral("lblSecretNote"));
    m_secretNote->setGeometry(110, 176, 240, 16);
    QFont small = m_secretNote->font();
    small.setPixelSize(11);
    m_secretNote->setFont(small);

    const QString normal = AppFolders::sharePath(QStringLiteral("SKIN/WidgetLib/btType.png"));
    const QString over = AppFolders::sharePath(QStringLiteral("SKIN/WidgetLib/btTypeOver.png"));
    const struct
    {
        TPNGButton *button;
        const char *name;
        const char *caption;
        int x;
    } kButtons[] = {{m_ok, "ImgOk", "登录", 176}, {m_cancel, "ImgCancel", "关闭", 262}};
    for (const auto &b : kButtons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setCaption(QString::fromUtf8(b.caption));
        b.button->setStringAlignment(TPNGButton::StringAlignmentCenter);
        b.button->setDrawIamge(true);
        b.button->setImageNormal(normal);
        b.button->setImageOver(over);
        b.button->setGeometry(b.x, 198, 74, 28);
        b.button->setCursor(Qt::PointingHandCursor);
        QPalette text = b.button->palette();
        text.setColor(QPalette::WindowText, Qt::white);
        b.button->setPalette(text);
        b.button->setFontOverColor(Qt::white);
    }
    setStyleSheet(QStringLiteral("QLabel { color: #1f3b5c; } QLabel#lblSampleNote, QLabel#lblSecretNote { color: #6b7f95; }"));

    connect(m_ok, &TPNGButton::clicked, this, &TFmLoginSystem::ImgOkClick);
    connect(m_cancel, &TPNGButton::clicked, this, &TFmLoginSystem::reject);
    // activated comes from the user's choice alone, so selecting an account in code never opens
    // the manager. It also comes when the same entry is picked again, which lets the manager be
    // opened twice in a row.
    connect(m_user, &QComboBox::activated, this, &TFmLoginSystem::cbbUserChange);
    // The note speaks of the sample account only.
    connect(m_user, &QComboBox::currentIndexChanged, this, &TFmLoginSystem::showSampleNote);
    // No index change has been signalled yet, so the note's first state is set by hand.
    showSampleNote();
    connect(m_password, &QLineEdit::returnPressed, this, &TFmLoginSystem::ImgOkClick);
}

// Refills the box and leaves nothing selected; the caller picks the account. The list returned
// lacks the manager entry, so its item i is the box's entry i + 1.
QStringList TFmLoginSystem::fillAccounts()
{
    QStringList accounts;
    {
        // Clearing and adding would signal a changed index along the way. The block ends with the
        // inner scope, and the note is then brought up to date once.
        const QSignalBlocker blocker(m_user);
        GetUserList(accounts);
        m_user->clear();
        m_user->addItem(kManageAccounts);
        m_user->addItems(accounts);
        m_user->setCurrentIndex(-1);
    }
    showSampleNote();
    return accounts;
}

void TFmLoginSystem::showSampleNote()
{
    m_sampleNote->setVisible(m_user->currentIndex() > 0
                             && m_user->currentText() == QString::fromUtf8(AccountFiles::kSampleAccount));
}

// The order matters: the accounts must be listed before the last one can be selected, and a
// remembered password belongs to the selected account. The automatic login comes last because it
// uses both.
void TFmLoginSystem::PrepareLogin()
{
    m_background = QPixmap(AppFolders::sharePath(QStringLiteral("SKIN/Operator/Login.png")));
    fillAccounts();
    m_password->clear();

    const bool canRemember = m_secrets != nullptr;
    m_remember->setEnabled(canRemember);
    m_remember->setChecked(canRemember && GetRememberPassword());
    m_secretNote->setText(canRemember ? QString()
                                      : QStringLiteral("未检测到系统密钥环服务，不能记住密码。"));

    // The match ignores letter case. A result of -1 means the last account is gone, and 0 would be
    // the manager entry; both leave the box without a selection.
    const int last = m_user->findText(GetLastUserName(), Qt::MatchFixedString);
    if (last > 0) {
        m_user->setCurrentIndex(last);
        setTabOrder(m_password, m_user);
        m_password->setFocus();
    } else {
        m_user->setFocus();
    }

    // A ticked box implies a secret store, since it is ticked above only when there is one. When
    // the lookup fails or finds nothing, the field stays empty for the user to fill.
    if (m_remember->isChecked() && m_user->currentIndex() > 0) {
        QString secret;
        bool found = false;
        QString error;
        if (m_secrets->lookup(AccountFiles::secretKey(m_user->currentText()), secret, found, error) && found)
            m_password->setText(secret);
    }

    // A refusal here leaves the window to be shown by ExecuteLogin, so the user can go on by hand.
    if (GetAutoLogin())
        ImgOkClick();
}

void TFmLoginSystem::setInputEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_user), static_cast<QWidget *>(m_password),
                       static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel)})
        w->setEnabled(enabled);
}

void TFmLoginSystem::ImgOkClick()
{
    // Once a login is accepted, a further click or Enter must not open and compact the database a
    // second time.
    if (m_accepted)
        return;
    setInputEnabled(false);
    // The destructor enables the input again on every way out of the method, early returns
    // included.
    struct Enable
    {
        TFmLoginSystem *dialog;
        ~Enable() { dialog->setInputEnabled(true); }
    } enableAgain{this};

    MessageService &messages = LumaroApplication::messages();
    const QString account = m_user->currentIndex() > 0 ? m_user->currentText().trimmed() : QString();
    if (account.isEmpty()) {
        messages.info(this, QStringLiteral("请选择帐户"));
        return;
    }
    QString folder;
    GetUserDataPath(account, folder);
    if (!m_data->OpenDataFolder(folder)) {
        messages.info(this, QStringLiteral("连接数据库失败，请确认帐户[%1]是否存在").arg(account));
        return;
    }
    // Counts the tries whose folder could be opened; a missing account or folder costs none.
    // kMaxAttempts tries are checked, and the next one is turned away before its password is
    // looked at, even a right one.
    if (++m_attempts > kMaxAttempts) {
        m_data->CloseDatabase();
        messages.info(this, QStringLiteral("你的登录次数大于3次，为保护系统免受非法使用，系统将关闭！"));
        reject();
        return;
    }
    bool matched = false;
    // A check that could not be carried out is refused just like a wrong password.
    if (!m_data->CheckUserPassword(m_password->text(), matched) || !matched) {
        // A refused account stays closed: nothing may be written to it.
        m_data->CloseDatabase();
        messages.info(this, QStringLiteral("密码错误"));
        return;
    }
    // The upgrade changes the database, so it waits until the password has been accepted.
    m_data->UpgradeSchema();
    // Lets pending repaints through before the long work below, but no clicks or keys, which could
    // start another login in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Compacting works on the closed folder; the reopening afterwards is what the program goes on
    // with.
    m_data->CloseDatabase();
    QString error;
    const bool compacted = m_data->compactDatabaseIfWorthwhile(folder, error);
    const bool reopened = m_data->OpenDataFolder(folder);
    // Restored before any message, so that the box does not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    // The reopening decides. A failed compaction alone does not stop the login; its error is shown
    // only when the folder cannot be opened afterwards either.
    if (!reopened) {
        messages.info(this, compacted ? QStringLiteral("连接数据库失败，请确认帐户[%1]是否存在").arg(account)
                                      : QStringLiteral("压缩数据库失败，请用帐户目录下的[压缩数据库备份.zip]备份文件来还原,"
                                                       "下列失败信息供参考: %1")
                                            .arg(error));
        return;
    }
    // The settings below are written after acceptance, so a refused try changes neither the last
    // account nor a stored password.
    finishAccepted();
    SetLastUserName(account);
    SetRememberPassword(m_remember->isChecked());
    // With the box unticked an empty text is passed, which removes a password stored earlier.
    rememberPassword(account, m_remember->isChecked() ? m_password->text() : QString());
}

// The flag is set before the dialog closes. An automatic login comes here before exec() has
// started, when accept() has no running loop to end.
void TFmLoginSystem::finishAccepted()
{
    m_accepted = true;
    accept();
}

// An empty password is removed rather than stored; the next PrepareLogin then finds nothing and
// leaves the field empty, which is the same password. The store's result does not affect the
// login, which is already accepted.
void TFmLoginSystem::rememberPassword(const QString &account, const QString &password)
{
    if (!m_secrets)
        return;
    QString error;
    const QString key = AccountFiles::secretKey(account);
    if (password.isEmpty())
        m_secrets->remove(key, error);
    else
        m_secrets->store(key, QStringLiteral("Lumaro时间管理 帐户[%1]的登录密码").arg(account), password, error);
}

void TFmLoginSystem::cbbUserChange(int index)
{
    if (index != 0)
        return;
    // The manager may delete or move the account that was open.
    if (m_data->IsConnected())
        m_data->CloseDatabase();
    // Taken before the manager runs, so that a new account shows up as a name missing from this
    // list.
    QStringList before;
    GetUserList(before);
    m_manager(this);
    const QStringList after = fillAccounts();
    // An account made in the manager is the one to log in to next.
    for (int i = after.size() - 1; i >= 0; --i) {
        if (!before.contains(after.at(i), Qt::CaseInsensitive)) {
            m_user->setCurrentIndex(i + 1);
            m_password->clear();
            m_password->setFocus();
            break;
        }
    }
}

void TFmLoginSystem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_password->hasFocus()) {
        ImgOkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window has no title bar, so its bare background serves for dragging. A press on a child,
// labels included, does not start a drag.
void TFmLoginSystem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        StartWindowDrag(this);
    QDialog::mousePressEvent(event);
}

void TFmLoginSystem::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A frameless window has square corners; the mask cuts them to a radius of 10 pixels. It is
    // built from the current size and so belongs in the resize event.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void TFmLoginSystem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_background.isNull()) {
        painter.drawPixmap(rect(), m_background);
    } else {
        // Stands in when the picture could not be loaded. The stops at 0.28 and 0.29 lie so close
        // that they form an edge: at a height of 240 the blue band ends near pixel 67, below the
        // white title, which reaches to 56.
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
        fill.setColorAt(0.28, QColor(0x2f, 0x6d, 0xb5));
        fill.setColorAt(0.29, QColor(0xee, 0xf4, 0xfb));
        fill.setColorAt(1, QColor(0xd6, 0xe6, 0xf6));
        painter.fillRect(rect(), fill);
    }
    QFont title = font();
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(24, 12, width() - 48, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumaro时间管理"));
}

// Returns true with the account's database open, and false with it closed. A sample account that
// cannot be made is reported, but the login goes on, as the manager can still make one.
bool ExecuteLogin(IDataInterface *dataInterface, SecretStore *secrets)
{
    QString error;
    if (!AccountFiles::ensureSampleAccount(error))
        LumaroApplication::messages().info(nullptr, QStringLiteral("无法建立例子帐户：%1").arg(error));
    TFmLoginSystem dialog(dataInterface, secrets);
    dialog.PrepareLogin();
    // An automatic login may have succeeded inside PrepareLogin; the window is then never shown.
    if (!dialog.isAccepted())
        dialog.exec();
    if (dialog.isAccepted())
        return true;
    // Cancelling can leave a database open, for instance after the account manager was used.
    if (dataInterface->IsConnected())
        dataInterface->CloseDatabase();
    return false;
}

IDataInterface *CreateProgramDataInterface()
{
    // Starts as null, so the caller gets a null pointer if CreateDM sets nothing.
    IDataInterface *dataInterface = nullptr;
    CreateDM(dataInterface);
    return dataInterface;
}

bool ExecuteProgramLogin(IDataInterface &dataInterface)
{
    // Without a session store the login still works; the box for remembering the password is then
    // disabled.
    return ExecuteLogin(&dataInterface, SecretServiceStore::session());
}
