/*
 * Builds the settings dialog in code, fills its controls from several stores and writes them back
 * when OK is pressed. LoadSettings reads the settings object, the open account, the proxy and the
 * login options. SaveSettings checks the entries first, then writes those stores one after another
 * and stops at the first that fails. m_data is null without a connected account, and the account's
 * parts are then skipped both ways. A new encryption password waits in m_newEncryptPassword
 * between its own dialog and OK. The constructor only builds the pages, so LoadSettings has to run
 * before the dialog is shown, as ExecuteSysSet does.
 */
#include "TFmSysSet.h"

#include "ColorDropButton.h"
#include "DataInterface.h"
#include "DefaultMailAccount.h"
#include "DragPanel.h"
#include "GCalendarClient.h"
#include "HttpExchange.h"
#include "LumaroApplication.h"
#include "PublicFunc.h"
#include "SysSet.h"
#include "TFmEditPassword.h"
#include "TUniversalEmailSender.h"
#include "WaitCursor.h"
#include "wqjGuiTools.h"
#include "wqjTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also the first line of the message when the login gives an error text of its own;
// btnTestLoginClick appends that text below it.
const QString kLoginFailed = QStringLiteral("登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码");
// More than a caption: updateEnabled compares the button's text with it to tell whether a test
// mail is still under way.
const QString kTestMailText = QStringLiteral("发送测试邮件");
// A fixed text, so the label tells nothing about the length of the password or whether one is set.
const QString kMaskedPassword = QStringLiteral("******");

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression. The object name is what findChild looks for.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The style sheet takes the mask character as a code number; 42 is the asterisk, which matches
// kMaskedPassword.
QLineEdit *passwordEdit(const char *name)
{
    auto *edit = named(new QLineEdit, name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return edit;
}

// Accepts 1 to 65535 with blanks around the number. Empty text and "25a" fail in toInt; "0" and
// "70000" convert but fail the range test.
bool isPort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

// Closes the settings file object however the save ends.
class UpdateScope
{
public:
    // BeginUpdate and EndUpdate stay paired even when a setter throws or a return is added between
    // them. The settings object is held by reference and must outlive the scope.
    explicit UpdateScope(TSysSet &settings)
        : m_settings(settings)
    {
        m_settings.BeginUpdate();
    }
    ~UpdateScope() { m_settings.EndUpdate(); }

private:
    TSysSet &m_settings;
};

} // namespace

// The pointer is dereferenced only when it is set. The result is bound as a reference, so the
// dialog works on the live settings object and OK changes what the rest of the application reads.
TFmSysSet::TFmSysSet(QWidget *parentWindow)
    : TFmSysSet(LumaroApplication::settings() ? *LumaroApplication::settings() : SysSetting(),
                LumaroApplication::dataInterface(), parentWindow)
{
}

// The connection is tested once, here. Everywhere else a non-null m_data alone means that an
// account is open, so code that needs the account has to test m_data first. The login and the
// password editor are held as functions, which lets a caller replace them before the dialog is
// used.
TFmSysSet::TFmSysSet(TSysSet &settings, IDataInterface *data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_settings(settings)
    , m_data(data && data->IsConnected() ? data : nullptr)
    , m_login(LoginGCalendar)
    , m_editPassword([](const std::function<bool(const QString &)> &isCurrent, QString &newPassword) {
        return ExecuteEditPassword(isCurrent, newPassword);
    })
    , m_sender(std::make_unique<TUniversalEmailSender>())
{
    setWindowTitle(QStringLiteral("系统设置"));
    buildPages();
    connect(m_sender.get(), &TUniversalEmailSender::EmailFinished, this, &TFmSysSet::testMailFinished);
}

// Defined here because the header only declares TUniversalEmailSender, and unique_ptr needs the
// complete type to delete it.
TFmSysSet::~TFmSysSet() = default;

// Most widgets are created without a parent and get one when their layout or tab takes them in, so
// one that is left out of every layout would be neither shown nor deleted with the dialog. The
// signals of most controls are connected at the end, when the controls they touch exist.
void TFmSysSet::buildPages()
{
    pgcPageBar = named(new QTabWidget, "pgcPageBar");

    // 项目
    auto *project = new QWidget;
    auto *projectLayout = new QVBoxLayout(project);
    chkHideProject = named(new QCheckBox(QStringLiteral("隐藏已经完成的项目")), "chkHideProject");
    auto *phases = new QGroupBox(QStringLiteral("项目状态设置"));
    auto *phaseForm = new QFormLayout(phases);
    edtInitiating = named(new QLineEdit, "edtInitiating");
    edtPlanning = named(new QLineEdit, "edtPlanning");
    edtExecuting = named(new QLineEdit, "edtExecuting");
    edtControlling = named(new QLineEdit, "edtControlling");
    edtCloseing = named(new QLineEdit, "edtCloseing");
    edtAccomplished = named(new QLineEdit, "edtAccomplished");
    phaseForm->addRow(QStringLiteral("启动阶段"), edtInitiating);
    phaseForm->addRow(QStringLiteral("规划阶段"), edtPlanning);
    phaseForm->addRow(QStringLiteral("执行阶段"), edtExecuting);
    phaseForm->addRow(QStringLiteral("控制阶段"), edtControlling);
    phaseForm->addRow(QStringLiteral("收尾阶段"), edtCloseing);
    phaseForm->addRow(QStringLiteral("已完成"), edtAccomplished);
    chkRemindClick = named(new QCheckBox(QStringLiteral("提醒必须点才隐藏")), "chkRemindClick");
    projectLayout->addWidget(chkHideProject);
    projectLayout->addWidget(phases);
    projectLayout->addWidget(chkRemindClick);
    projectLayout->addStretch(1);
    pgcPageBar->addTab(project, QStringLiteral("项目"));

    // 工作篮
    auto *basket = new QWidget;
    auto *basketLayout = new QVBoxLayout(basket);
    auto *hotKey = new QGroupBox(QStringLiteral("工作篮快捷键(一键呼出新增工作篮)"));
    auto *hotKeyLayout = new QHBoxLayout(hotKey);
    cbbNotepaperkey = named(new QComboBox, "cbbNotepaperkey");
    // The entries stand in key order, so an index plus kFirstKey gives the key code that is
    // stored. Inserting or sorting entries would break the conversion in LoadSettings and
    // SaveSettings.
    for (int n = 1; n <= 12; ++n)
        cbbNotepaperkey->addItem(QStringLiteral("F%1").arg(n));
    hotKeyLayout->addWidget(cbbNotepaperkey);
    hotKeyLayout->addStretch(1);
    basketLayout->addWidget(hotKey);
    basketLayout->addStretch(1);
    pgcPageBar->addTab(basket, QStringLiteral("工作篮"));

    // 事务
    auto *items = new QWidget;
    auto *itemsLayout = new QVBoxLayout(items);
    auto *statusColours = new QGroupBox(QStringLiteral("事务状态显示颜色"));
    auto *colourGrid = new QGridLayout(statusColours);
    btnNoBegin = named(new ColorDropButton(QStringLiteral("未开始"), 0x808000), "btnNoBegin");
    btnDoing = named(new ColorDropButton(QStringLiteral("进行中"), 0x800080), "btnDoing");
    btnPaus = named(new ColorDropButton(QStringLiteral("暂停"), 0x800000), "btnPaus");
    btnWait = named(new ColorDropButton(QStringLiteral("等待别人"), 0x008000), "btnWait");
    btnComplete = named(new ColorDropButton(QStringLiteral("完成"), 0), "btnComplete");
    btnGiveup = named(new ColorDropButton(QStringLiteral("挂起"), 0xA4A0A0), "btnGiveup");
    const QList<ColorDropButton *> statusButtons = {btnNoBegin, btnDoing, btnPaus, btnWait, btnComplete, btnGiveup};
    // Three buttons to a row: btnComplete has i = 4 and lands in row 1, column 1.
    for (int i = 0; i < statusButtons.size(); ++i)
        colourGrid->addWidget(statusButtons[i], i / 3, i % 3);
    chkJovTodayULine = named(new QCheckBox(QStringLiteral("在Jov今日中对已完成事务加上栅格线")), "chkJovTodayULine");
    auto *overdue = new QGroupBox(QStringLiteral("过期事务显示颜色"));
    auto *overdueLayout = new QVBoxLayout(overdue);
    btnOutTimeTask = named(new ColorDropButton(QStringLiteral("颜色"), 255), "btnOutTimeTask");
    auto *rules = new QGroupBox(QStringLiteral("过期事务判断规则"));
    auto *rulesLayout = new QHBoxLayout(rules);
    chkOutTimeIntendDT = named(new QCheckBox(QStringLiteral("预计完成时间")), "chkOutTimeIntendDT");
    chkOutTimeCompleteDT = named(new QCheckBox(QStringLiteral("完成时间")), "chkOutTimeCompleteDT");
    rulesLayout->addWidget(chkOutTimeIntendDT);
    rulesLayout->addWidget(chkOutTimeCompleteDT);
    rulesLayout->addStretch(1);
    overdueLayout->addWidget(btnOutTimeTask, 0, Qt::AlignLeft);
    overdueLayout->addWidget(rules);
    chkCompleteTaskNotRemind = named(new QCheckBox(QStringLiteral("已完成的事务不再提醒")), "chkCompleteTaskNotRemind");
    itemsLayout->addWidget(statusColours);
    itemsLayout->addWidget(chkJovTodayULine);
    itemsLayout->addWidget(overdue);
    itemsLayout->addWidget(chkCompleteTaskNotRemind);
    itemsLayout->addStretch(1);
    pgcPageBar->addTab(items, QStringLiteral("事务"));

    // 人脉
    grdCaption = named(new QTableWidget(TSysSet::kFieldCaptionCount, 2), "grdCaption");
    grdCaption->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("显示名称")});
    grdCaption->verticalHeader()->hide();
    grdCaption->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < TSysSet::kFieldCaptionCount; ++row) {
        auto *field = new QTableWidgetItem(TSysSet::DefaultFieldCaption(row));
        // Clears only the editable flag; the cell can still be selected.
        field->setFlags(field->flags() & ~Qt::ItemIsEditable);
        grdCaption->setItem(row, 0, field);
        // QTableWidget::item returns null for a cell without an item, and LoadSettings and
        // SaveSettings use the result unchecked, so each row needs this empty one.
        grdCaption->setItem(row, 1, new QTableWidgetItem);
    }
    pgcPageBar->addTab(grdCaption, QStringLiteral("人脉"));

    // 谷歌日历
    auto *calendar = new QWidget;
    auto *calendarLayout = new QVBoxLayout(calendar);
    auto *account = new QGroupBox(QStringLiteral("Google日历用户名密码"));
    auto *accountForm = new QFormLayout(account);
    edtGoogleUser = named(new QLineEdit, "edtGoogleUser");
    edtGooglePassword = passwordEdit("edtGooglePassword");
    btnTestLogin = named(new QPushButton(QStringLiteral("测试登陆是否成功")), "btnTestLogin");
    accountForm->addRow(QStringLiteral("用户名"), edtGoogleUser);
    accountForm->addRow(QStringLiteral("密  码"), edtGooglePassword);
    accountForm->addRow(QString(), btnTestLogin);
    calendarLayout->addWidget(account);
    calendarLayout->addStretch(1);
    pgcPageBar->addTab(calendar, QStringLiteral("谷歌日历"));

    // The folder the Outlook synchronisation keeps its item files in.
    auto *outLookPage = new QWidget;
    auto *outLookLayout = new QVBoxLayout(outLookPage);
    auto *outLook = new QGroupBox(QStringLiteral("OutLook同步"));
    auto *outLookForm = new QFormLayout(outLook);
    edtOutLookFolder = named(new QLineEdit, "edtOutLookFolder");
    auto *outLookBrowse = named(new QToolButton, "btnOutLookFolder");
    outLookBrowse->setText(QStringLiteral("..."));
    auto *outLookRow = new QHBoxLayout;
    outLookRow->addWidget(edtOutLookFolder, 1);
    outLookRow->addWidget(outLookBrowse);
    outLookForm->addRow(QStringLiteral("同步文件夹"), outLookRow);
    connect(outLookBrowse, &QToolButton::clicked, this, &TFmSysSet::btnOutLookFolderClick);
    outLookLayout->addWidget(outLook);
    auto *outLookNote = new QLabel(
        QStringLiteral("文件夹中每个便笺、日程、任务和人脉各存为一个日历文件(.ics)或名片文件(.vcf)，其他日历和通讯录程序也能读取。"));
    outLookNote->setWordWrap(true);
    outLookLayout->addWidget(outLookNote);
    outLookLayout->addStretch(1);
    pgcPageBar->addTab(outLookPage, QStringLiteral("OutLook同步"));

    // 邮件提醒
    auto *mail = new QWidget;
    auto *mailLayout = new QVBoxLayout(mail);
    auto *remind = new QGroupBox(QStringLiteral("邮件提醒设置"));
    auto *remindForm = new QFormLayout(remind);
    chkEmailRemind = named(new QCheckBox(QStringLiteral("启用邮件提醒")), "chkEmailRemind");
    edtEmailAddress = named(new QLineEdit, "edtEmailAddress");
    btnSendTestMail = named(new QPushButton(kTestMailText), "btnSendTestMail");
    remindForm->addRow(chkEmailRemind);
    remindForm->addRow(QStringLiteral("邮箱地址"), edtEmailAddress);
    remindForm->addRow(QString(), btnSendTestMail);
    auto *server = new QGroupBox(QStringLiteral("邮件服务器"));
    auto *serverForm = new QFormLayout(server);
    chkEmailServer = named(new QCheckBox(QStringLiteral("设置邮件发送服务器")), "chkEmailServer");
    edtEmailServer = named(new QLineEdit, "edtEmailServer");
    edtEmailPort = named(new QLineEdit, "edtEmailPort");
    edtEmailUserName = named(new QLineEdit, "edtEmailUserName");
    edtEmailPassword = passwordEdit("edtEmailPassword");
    serverForm->addRow(chkEmailServer);
    serverForm->addRow(QStringLiteral("服务器"), edtEmailServer);
    serverForm->addRow(QStringLiteral("端口"), edtEmailPort);
    serverForm->addRow(QStringLiteral("用户名"), edtEmailUserName);
    serverForm->addRow(QStringLiteral("密码"), edtEmailPassword);
    mailLayout->addWidget(remind);
    mailLayout->addWidget(server);
    mailLayout->addStretch(1);
    pgcPageBar->addTab(mail, QStringLiteral("邮件提醒"));

    // 网络设置
    auto *network = new QWidget;
    auto *networkLayout = new QVBoxLayout(network);
    auto *proxy = new QGroupBox(QStringLiteral("网络代理设置"));
    auto *proxyLayout = new QVBoxLayout(proxy);
    // Radio buttons with the same parent exclude each other. All three end up in the proxy group
    // box, so no QButtonGroup is needed; moving one to another container would take it out of the
    // choice.
    rbNoProxy = named(new QRadioButton(QStringLiteral("不使用代理")), "rbNoProxy");
    rbSystemProxy = named(new QRadioButton(QStringLiteral("使用和IE相同的设置")), "rbSystemProxy");
    rbProxyServer = named(new QRadioButton(QStringLiteral("代理服务器")), "rbProxyServer");
    edtServer = named(new QLineEdit, "edtServer");
    edtPort = named(new QLineEdit, "edtPort");
    auto *proxyForm = new QFormLayout;
    proxyForm->addRow(QStringLiteral("服务器"), edtServer);
    proxyForm->addRow(QStringLiteral("端口"), edtPort);
    proxyLayout->addWidget(rbNoProxy);
    proxyLayout->addWidget(rbSystemProxy);
    proxyLayout->addWidget(rbProxyServer);
    proxyLayout->addLayout(proxyForm);
    networkLayout->addWidget(proxy);
    networkLayout->addStretch(1);
    pgcPageBar->addTab(network, QStringLiteral("网络设置"));

    // 密码
    auto *passwords = new QWidget;
    auto *passwordsLayout = new QVBoxLayout(passwords);
    auto *encrypt = new QGroupBox(QStringLiteral("日记资料加密密码"));
    auto *encryptLayout = new QHBoxLayout(encrypt);
    lblEncryptPassword = named(new QLabel(kMaskedPassword), "lblEncryptPassword");
    btnEditEncrypt = named(new QPushButton(QStringLiteral("修改")), "btnEditEncrypt");
    encryptLayout->addWidget(new QLabel(QStringLiteral("默认加密密码")));
    encryptLayout->addWidget(lblEncryptPassword, 1);
    encryptLayout->addWidget(btnEditEncrypt);
    chkAutoLoad = named(new QCheckBox(QStringLiteral("自动登录")), "chkAutoLoad");
    chkRemPassword = named(new QCheckBox(QStringLiteral("记住密码")), "chkRemPassword");
    chkShowOperatorEnterPassword =
        named(new QCheckBox(QStringLiteral("显示操作台需要输入密码")), "chkShowOperatorEnterPassword");
    passwordsLayout->addWidget(encrypt);
    passwordsLayout->addWidget(chkAutoLoad);
    passwordsLayout->addWidget(chkRemPassword);
    passwordsLayout->addWidget(chkShowOperatorEnterPassword);
    passwordsLayout->addStretch(1);
    pgcPageBar->addTab(passwords, QStringLiteral("密码"));

    // 自动备份
    auto *backup = new QWidget;
    auto *backupLayout = new QVBoxLayout(backup);
    auto *backupGroup = new QGroupBox(QStringLiteral("自动备份设置"));
    auto *backupForm = new QFormLayout(backupGroup);
    btnAutoBakPath = named(new QLineEdit, "btnAutoBakPath");
    auto *browse = named(new QToolButton, "btnAutoBakPathBrowse");
    browse->setText(QStringLiteral("..."));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(btnAutoBakPath, 1);
    pathRow->addWidget(browse);
    // The upper limit is one week in minutes, 7 * 24 * 60 = 10080. A spin box clamps what setValue
    // gives it, so a stored 20000 would show as 10080 and be saved as that on OK.
    edtAutoBakInterval = named(new QSpinBox, "edtAutoBakInterval");
    // 0 switches the automatic backup off.
    edtAutoBakInterval->setRange(0, 7 * 24 * 60);
    edtAutoBakFileCount = named(new QSpinBox, "edtAutoBakFileCount");
    // At least one file is kept: a stored 0 shows as 1.
    edtAutoBakFileCount->setRange(1, 999);
    backupForm->addRow(QStringLiteral("自动备份数据存放路径"), pathRow);
    backupForm->addRow(QStringLiteral("自动备份间隔(分)"), edtAutoBakInterval);
    backupForm->addRow(QStringLiteral("保留备份文件个数"), edtAutoBakFileCount);
    backupLayout->addWidget(backupGroup);
    backupLayout->addStretch(1);
    pgcPageBar->addTab(backup, QStringLiteral("自动备份"));

    auto *panel = new DragPanel(this);
    btnOk = named(new QPushButton(QStringLiteral("确定")), "btnOk");
    btnCancel = named(new QPushButton(QStringLiteral("取消")), "btnCancel");
    // Enter presses OK while no other button has taken over as the default.
    btnOk->setDefault(true);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(12, 8, 12, 8);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(pgcPageBar, 1);
    layout->addWidget(panel);
    resize(640, 480);

    connect(btnOk, &QPushButton::clicked, this, &TFmSysSet::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFmSysSet::reject);
    connect(btnTestLogin, &QPushButton::clicked, this, &TFmSysSet::btnTestLoginClick);
    connect(btnSendTestMail, &QPushButton::clicked, this, &TFmSysSet::btnSendTestMailClick);
    connect(browse, &QToolButton::clicked, this, &TFmSysSet::btnAutoBakPathClick);
    connect(btnEditEncrypt, &QPushButton::clicked, this, &TFmSysSet::btnEditEncryptClick);
    // These are the controls that other controls depend on. Check boxes and radio buttons share
    // the list through QAbstractButton, which declares toggled. The signal also comes when code
    // changes the state, so updateEnabled runs during LoadSettings too; a new dependent control
    // needs its switch added here.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{chkEmailRemind, chkEmailServer, rbNoProxy,
                                                                       rbSystemProxy, rbProxyServer})
        connect(b, &QAbstractButton::toggled, this, &TFmSysSet::updateEnabled);
}

// Works out each state afresh from the controls and m_data instead of from the button that was
// toggled, so it can be called at any moment and in any order.
void TFmSysSet::updateEnabled()
{
    const bool remind = m_data && chkEmailRemind->isChecked();
    edtEmailAddress->setEnabled(remind);
    // While a test mail is on its way the button carries another text, which keeps it disabled
    // even if the reminder box is switched off and on again.
    btnSendTestMail->setEnabled(remind && btnSendTestMail->text() == kTestMailText);
    const bool ownServer = chkEmailServer->isChecked();
    for (QLineEdit *edit : {edtEmailServer, edtEmailPort, edtEmailUserName, edtEmailPassword})
        edit->setEnabled(ownServer);
    // Disabling leaves the typed text in place. SaveSettings stores both fields whatever the proxy
    // mode is.
    edtServer->setEnabled(rbProxyServer->isChecked());
    edtPort->setEnabled(rbProxyServer->isChecked());
}

// Fills every page and can be called again to go back to the stored values; a new encryption
// password that OK has not stored is then dropped.
void TFmSysSet::LoadSettings()
{
    const TSysSet &s = m_settings;
    chkHideProject->setChecked(s.HideProject());
    edtInitiating->setText(s.ProjectInitiating());
    edtPlanning->setText(s.ProjectPlanning());
    edtExecuting->setText(s.ProjectExecuting());
    edtControlling->setText(s.ProjectControlling());
    edtCloseing->setText(s.ProjectCloseing());
    edtAccomplished->setText(s.ProjectAccomplished());
    chkRemindClick->setChecked(s.RemindClickHide());
    // Turns the key code into a list index and forces it into the list: 116 gives 4, which is F5;
    // a code below 112 shows F1 and one above 123 shows F12.
    cbbNotepaperkey->setCurrentIndex(qBound(0, s.NotePaperKey() - kFirstKey, 11));
    btnNoBegin->setColor(s.NoBegin());
    btnDoing->setColor(s.Doing());
    btnPaus->setColor(s.Paus());
    btnWait->setColor(s.Wait());
    btnComplete->setColor(s.Complete());
    btnGiveup->setColor(s.GiveUp());
    chkJovTodayULine->setChecked(s.JovTodayULine());
    btnOutTimeTask->setColor(s.OutTimeTask());
    chkOutTimeIntendDT->setChecked(s.OutTimeIntendDT());
    chkOutTimeCompleteDT->setChecked(s.OutTimeCompleteDT());
    chkCompleteTaskNotRemind->setChecked(s.CompleteTaskNotRemind());
    for (int row = 0; row < TSysSet::kFieldCaptionCount; ++row)
        grdCaption->item(row, 1)->setText(s.FieldCaption(row));
    edtGoogleUser->setText(s.GCalendarUser());
    edtGooglePassword->setText(s.GCalendarPassword());

    chkEmailServer->setChecked(s.EmailServerSet());
    edtEmailServer->setText(s.EmailServer());
    // A stored port outside the range is shown as an empty field rather than as a number that
    // isPort would refuse. With the own server switched on, CheckEntries then asks for one.
    edtEmailPort->setText(s.EmailPort() >= 1 && s.EmailPort() <= 65535 ? QString::number(s.EmailPort()) : QString());
    edtEmailUserName->setText(s.EmailUserName());
    edtEmailPassword->setText(s.EmailPassword());

    // 2 is the proxy server, 1 the system's settings, and every other value counts as no proxy.
    // SaveSettings writes the same numbers.
    const quint8 mode = GetProxyMode();
    (mode == 2 ? rbProxyServer : mode == 1 ? rbSystemProxy : rbNoProxy)->setChecked(true);
    QString proxyHost, proxyPort;
    // Asks for the server of mode 2 even when another mode is in use, so the fields show the
    // stored server and OK does not replace it with blanks.
    GetProxyForMode(2, proxyHost, proxyPort);
    edtServer->setText(proxyHost);
    edtPort->setText(proxyPort);

    // Without an account the controls show the values a new TEmail starts with, and the box is
    // disabled below.
    TEmail email;
    if (m_data)
        m_data->GetEmailSetting(email);
    chkEmailRemind->setEnabled(m_data != nullptr);
    chkEmailRemind->setChecked(email.Email);
    edtEmailAddress->setText(email.EmailAddress);
    // Has to go together with the reload: a leftover value would be stored on the next OK and
    // would be taken as the current password in btnEditEncryptClick.
    m_newEncryptPassword.reset();
    btnEditEncrypt->setEnabled(m_data != nullptr);
    lblEncryptPassword->setText(kMaskedPassword);

    chkAutoLoad->setChecked(GetAutoLogin());
    chkRemPassword->setChecked(GetRememberPassword());
    chkShowOperatorEnterPassword->setChecked(s.ShowOperatorEnterPassword());
    btnAutoBakPath->setText(s.AutoBakPath());
    edtOutLookFolder->setText(s.OutLookFolder());
    edtAutoBakInterval->setValue(s.AutoBakInterval());
    edtAutoBakFileCount->setValue(s.AutoBakFileCount());
    pgcPageBar->setCurrentIndex(0);
    // Needed although the boxes call it themselves: toggled comes only on a change, so a box that
    // already had the loaded state sends nothing.
    updateEnabled();
}

// Static and fed with plain values, so the rules can be checked without a dialog. The tests run in
// a fixed order and the first failure wins: with a blank address and a missing port, only the
// address is reported.
QString TFmSysSet::CheckEntries(const TSysSetEntries &e)
{
    if (e.emailRemind && IsBlank(e.emailAddress))
        return QStringLiteral("请输入邮件地址");
    // Only the presence of "@" is tested, so "a@" passes.
    if (e.emailRemind && !e.emailAddress.contains(QLatin1Char('@')))
        return QStringLiteral("邮件地址输入错误");
    // With the own server switched off these fields are not looked at, and SaveSettings does not
    // store them either.
    if (e.emailServer) {
        if (IsBlank(e.server))
            return QStringLiteral("请输入邮件发送服务器地址");
        // A missing port and an impossible one, such as 70000, give the same text.
        if (IsBlank(e.port) || !isPort(e.port))
            return QStringLiteral("请输入邮件发送服务器端口");
        if (IsBlank(e.userName))
            return QStringLiteral("请输入邮件发送用户名");
        if (IsBlank(e.password))
            return QStringLiteral("请输入邮件发送用户密码");
    }
    // At least one date must decide what counts as overdue; both may be chosen.
    if (!e.outTimeIntendDT && !e.outTimeCompleteDT)
        return QStringLiteral("过期事务判断规则必须选择一种判断标准");
    return QString();
}

// Takes the texts as typed, without trimming.
TSysSetEntries TFmSysSet::Entries() const
{
    TSysSetEntries e;
    // False without an account, whatever the disabled box shows, so an address that cannot be
    // edited cannot block OK.
    e.emailRemind = m_data && chkEmailRemind->isChecked();
    e.emailAddress = edtEmailAddress->text();
    e.emailServer = chkEmailServer->isChecked();
    e.server = edtEmailServer->text();
    e.port = edtEmailPort->text();
    e.userName = edtEmailUserName->text();
    e.password = edtEmailPassword->text();
    e.outTimeIntendDT = chkOutTimeIntendDT->isChecked();
    e.outTimeCompleteDT = chkOutTimeCompleteDT->isChecked();
    return e;
}

// Works in stages: the checks, the settings object, the account, then proxy and login options.
// Each stage returns on failure, so the later ones are not reached, while what earlier stages
// stored stays stored. A further OK runs through all stages again.
bool TFmSysSet::SaveSettings()
{
    const QString failure = CheckEntries(Entries());
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return false;
    }
    TSysSet &s = m_settings;
    // The results are gathered with &=, which unlike && still calls the next setter after a
    // failure; one value that cannot be stored does not hold back the others.
    bool ok = true;
    {
        // The inner block ends the update before ok is looked at, so no message box opens while
        // the update is still running.
        const UpdateScope scope(s);
        ok &= s.SetNoBegin(btnNoBegin->color());
        ok &= s.SetDoing(btnDoing->color());
        ok &= s.SetPaus(btnPaus->color());
        ok &= s.SetWait(btnWait->color());
        ok &= s.SetComplete(btnComplete->color());
        ok &= s.SetGiveUp(btnGiveup->color());
        ok &= s.SetHideProject(chkHideProject->isChecked());
        ok &= s.SetGCalendarUser(edtGoogleUser->text());
        ok &= s.SetGCalendarPassword(edtGooglePassword->text());
        ok &= s.SetJovTodayULine(chkJovTodayULine->isChecked());
        // The reverse of LoadSettings: index 4 is stored as 116.
        ok &= s.SetNotePaperKey(cbbNotepaperkey->currentIndex() + kFirstKey);
        ok &= s.SetProjectInitiating(edtInitiating->text());
        ok &= s.SetProjectPlanning(edtPlanning->text());
        ok &= s.SetProjectExecuting(edtExecuting->text());
        ok &= s.SetProjectControlling(edtControlling->text());
        ok &= s.SetProjectCloseing(edtCloseing->text());
        ok &= s.SetProjectAccomplished(edtAccomplished->text());
        ok &= s.SetEmailServerSet(chkEmailServer->isChecked());
        // With the switch off, the server data stored earlier is left alone and is there again
        // when the switch is turned back on.
        if (chkEmailServer->isChecked()) {
            ok &= s.SetEmailServer(edtEmailServer->text().trimmed());
            bool isNumber = false;
            const int port = edtEmailPort->text().trimmed().toInt(&isNumber);
            // CheckEntries has already refused anything that is not a port, so the fallback to 25,
            // the standard SMTP port, only matters if that check changes.
            ok &= s.SetEmailPort(isNumber ? port : 25);
            ok &= s.SetEmailUserName(edtEmailUserName->text().trimmed());
            // Not trimmed, unlike server and user name, because blanks can be part of a password.
            ok &= s.SetEmailPassword(edtEmailPassword->text());
        }
        ok &= s.SetAutoBakPath(btnAutoBakPath->text().trimmed());
        // A blank folder leaves the stored one in force, whereas a blank backup path is stored as
        // blank.
        if (!edtOutLookFolder->text().trimmed().isEmpty())
            ok &= s.SetOutLookFolder(edtOutLookFolder->text().trimmed());
        ok &= s.SetAutoBakInterval(edtAutoBakInterval->value());
        ok &= s.SetAutoBakFileCount(edtAutoBakFileCount->value());
        ok &= s.SetRemindClickHide(chkRemindClick->isChecked());
        ok &= s.SetOutTimeTask(btnOutTimeTask->color());
        ok &= s.SetOutTimeIntendDT(chkOutTimeIntendDT->isChecked());
        ok &= s.SetOutTimeCompleteDT(chkOutTimeCompleteDT->isChecked());
        ok &= s.SetCompleteTaskNotRemind(chkCompleteTaskNotRemind->isChecked());
        for (int row = 0; row < TSysSet::kFieldCaptionCount; ++row)
            ok &= s.SetFieldCaption(row, grdCaption->item(row, 1)->text());
        ok &= s.SetShowOperatorEnterPassword(chkShowOperatorEnterPassword->isChecked());
    }
    // LastError is asked once, after all setters have run, so the message shows one text even if
    // several failed.
    if (!ok) {
        ShowInfo(QStringLiteral("保存系统设置失败：%1").arg(s.LastError()));
        return false;
    }

    if (m_data) {
        TEmail email;
        email.Email = chkEmailRemind->isChecked();
        email.EmailAddress = edtEmailAddress->text().trimmed();
        // This call reports failure by exception. It is turned into a message here so that the
        // dialog stays open with the entries intact.
        try {
            m_data->SaveEmailSetting(email);
        } catch (const std::exception &e) {
            ShowInfo(QStringLiteral("保存邮件提醒设置失败：%1").arg(QString::fromUtf8(e.what())));
            return false;
        }
        // Empty unless the password was changed in this dialog, so an ordinary OK does not touch
        // the encryption password.
        if (m_newEncryptPassword) {
            m_data->SetEncryptPassword(*m_newEncryptPassword);
            // SetEncryptPassword's outcome is confirmed by checking the new password against the
            // account. Both the call and the match must succeed; otherwise the password stays
            // pending and the next OK tries again.
            bool matched = false;
            if (!m_data->CheckEncryptPassword(*m_newEncryptPassword, matched) || !matched) {
                ShowInfo(QStringLiteral("保存加密密码失败"));
                return false;
            }
            // Cleared once stored: if the proxy stage below fails and OK is pressed again, the
            // password is not set a second time, and btnEditEncryptClick compares with the
            // account's again.
            m_newEncryptPassword.reset();
        }
    }
    ok = SetProxyMode(rbProxyServer->isChecked() ? 2 : rbSystemProxy->isChecked() ? 1 : 0);
    // Stored in every mode, so the server is still known when the user returns to it later.
    ok &= SetProxyServer(edtServer->text().trimmed(), edtPort->text().trimmed());
    ok &= SetAutoLogin(chkAutoLoad->isChecked());
    ok &= SetRememberPassword(chkRemPassword->isChecked());
    if (!ok) {
        ShowInfo(QStringLiteral("保存网络和登录设置失败"));
        return false;
    }
    return true;
}

// Only collects the new password; SaveSettings hands it to the account. The editor gets a function
// to test the typed current password with, so the dialog does not have to give it the password
// itself.
void TFmSysSet::btnEditEncryptClick()
{
    if (!m_data || !m_editPassword)
        return;
    // Until OK the password to change is the one typed here before.
    const auto isCurrent = [this, stored = EncryptPasswordVerifier(*m_data)](const QString &typed) {
        // After a change from "a" to "b" the account still holds "a" until OK, yet a second change
        // must be confirmed with "b".
        if (m_newEncryptPassword)
            return typed == *m_newEncryptPassword;
        return stored(typed);
    };
    QString newPassword;
    // Cancelling the editor leaves an earlier pending password as it was.
    if (m_editPassword(isCurrent, newPassword))
        m_newEncryptPassword = newPassword;
}

void TFmSysSet::btnOkClick()
{
    if (SaveSettings())
        accept();
}

// Tries the name and password as typed, so they can be tested before OK stores them. The token is
// only looked at for the result and is not kept.
void TFmSysSet::btnTestLoginClick()
{
    // The login's requests wait on a worker while the dialog's events keep
    // turning; the button stays disabled until the answer is in.
    if (!btnTestLogin->isEnabled())
        return;
    // Copies and locals only, because events run during the login and the dialog may be deleted
    // meanwhile; the call must not depend on members that could go with it.
    const CalendarLogin login = m_login;
    const QString user = edtGoogleUser->text();
    const QString password = edtGooglePassword->text();
    const QPointer<TFmSysSet> alive(this);
    QString token;
    QString error;
    bool ok = false;
    btnTestLogin->setEnabled(false);
    {
        // The block ends the wait cursor and the session before any message is shown.
        const WaitCursor wait;
        const HttpSession session(HttpSession::Limits{});
        // An empty function counts as a failed login instead of being called.
        ok = login && login(user, password, token, &error);
    }
    // QPointer turns null when the dialog is deleted. From here on members are used, so this test
    // must stay directly behind the login.
    if (!alive)
        return;
    btnTestLogin->setEnabled(true);
    // A login that reports success but brings no token is shown as failed.
    if (ok && !IsBlank(token))
        ShowInfo(QStringLiteral("谷歌日历登陆成功"));
    else
        ShowInfo(error.isEmpty() ? kLoginFailed : kLoginFailed + QStringLiteral("\n") + error);
}

// Queues one mail to the typed address and returns; testMailFinished shows the outcome. The
// sending account comes from DefaultMailAccount::Load, and without one nothing is queued.
void TFmSysSet::btnSendTestMailClick()
{
    const QString address = edtEmailAddress->text().trimmed();
    if (address.isEmpty()) {
        ShowInfo(QStringLiteral("请输入邮件地址"));
        return;
    }
    TSMTPServerParam param;
    if (!DefaultMailAccount::Load(param)) {
        ShowInfo(DefaultMailAccount::NotConfiguredText());
        return;
    }
    m_sender->SetSMTPServerParam(param);
    auto mail = std::make_unique<TEmailEntity>();
    mail->Recipients = address.split(QLatin1Char('\n'));
    mail->Body = {QStringLiteral("恭喜您，邮件提醒设置成功。")};
    mail->Subject = QStringLiteral("Lumaro时间管理测试邮件");
    // The sender takes over the mail, so mail is empty afterwards and must not be used.
    m_sender->AddEmail(std::move(mail));
    // The outcome is told when the server has answered.
    btnSendTestMail->setText(QStringLiteral("正在发送..."));
    // Together with the changed text this blocks a second mail until testMailFinished has run.
    btnSendTestMail->setEnabled(false);
}

// The text must be put back before updateEnabled runs, since that enables the button only when it
// carries kTestMailText. If the reminder box was switched off meanwhile, the button stays
// disabled.
void TFmSysSet::testMailFinished(const QString &, const QString &error)
{
    btnSendTestMail->setText(kTestMailText);
    updateEnabled();
    if (error.isEmpty())
        ShowInfo(QStringLiteral("邮件已发送，请到邮箱查看"));
    else
        ShowInfo(QStringLiteral("测试邮件发送失败：%1").arg(error));
}

// The chooser is given the current path, and the field changes only when a folder was confirmed.
// Nothing is stored before OK.
void TFmSysSet::btnAutoBakPathClick()
{
    QString path = btnAutoBakPath->text();
    if (SelectFolder(path, QStringLiteral("选择路径")))
        btnAutoBakPath->setText(path);
}

// Works like btnAutoBakPathClick, but for the folder that SaveSettings stores only when it is not
// blank.
void TFmSysSet::btnOutLookFolderClick()
{
    QString path = edtOutLookFolder->text();
    if (SelectFolder(path, QStringLiteral("选择路径")))
        edtOutLookFolder->setText(path);
}

// The dialog lives for this call only, so a pending encryption password is gone after Cancel.
// LoadSettings comes first because a new dialog does not yet hold the stored values, and OK would
// write whatever the controls show.
bool ExecuteSysSet(QWidget *owner)
{
    TFmSysSet dialog(owner);
    dialog.LoadSettings();
    return dialog.exec() == QDialog::Accepted;
}
