/*
 * Builds the two-tab settings dialog and carries its state to and from a SidebarSettingsValues.
 * Fill puts such a record into the controls and Values reads one back out, so both must agree on
 * what each radio button and combo index stands for. Nothing reaches the bar until Apply passes
 * the record to its own apply, which answers with a problem text or an empty string.
 * ExecuteWidgetSet gathers the present state from the bar, the proxy functions and the stored rest
 * times, calls Fill once, then runs the dialog modally.
 */
#include "TFmWidgetSet.h"

#include "AppFolders.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "TFmSidebar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The range also limits setValue: a stored spacing of 0 shows as 1 in a box of 1 to 100, and
// Values then returns 1. The box has no parent until a form layout takes it in.
QSpinBox *spin(int minimum, int maximum)
{
    QSpinBox *box = new QSpinBox;
    box->setRange(minimum, maximum);
    return box;
}
} // namespace

// The bar is held by reference and must outlive the dialog. Controls are made without a parent;
// each gets one, and with it an owner, when its layout is installed on a group box, a tab page or
// the dialog.
TFmWidgetSet::TFmWidgetSet(ISidebarSettingsTarget &bar, int screenCount, QWidget *ownerWindow)
    : TFmWidgetSetParent(ownerWindow)
    , m_bar(bar)
{
    setObjectName(QStringLiteral("TFmWidgetSet"));
    setWindowTitle(QStringLiteral("侧边栏设置"));
    pgcSet = new QTabWidget;

    QWidget *tsBaseSet = new QWidget;
    QGroupBox *grp1 = new QGroupBox(QStringLiteral("显示风格"));
    rbNormal = new QRadioButton(QStringLiteral("普通"));
    rbTop = new QRadioButton(QStringLiteral("总在最前"));
    rbDesk = new QRadioButton(QStringLiteral("嵌入桌面"));
    // Radio buttons exclude one another among siblings of one parent. Laying these out in their
    // own group box keeps the choice of style independent of the proxy choice on the other tab.
    QHBoxLayout *styles = new QHBoxLayout(grp1);
    styles->addWidget(rbNormal);
    styles->addWidget(rbTop);
    styles->addWidget(rbDesk);

    QGroupBox *GroupBox1 = new QGroupBox(QStringLiteral("显示位置"));
    cbbMoniter = new QComboBox;
    // At least one entry is added even for a screen count of 0, because Fill clamps to count() - 1
    // and std::clamp needs an upper bound that is not below 0.
    for (int i = 0; i < std::max(screenCount, 1); ++i)
        cbbMoniter->addItem(QString::number(i));
    cbbAlign = new QComboBox;
    // The index itself is the stored value, 0 for left and 1 for right, so the order of these two
    // items must not change.
    cbbAlign->addItems({QStringLiteral("左"), QStringLiteral("右")});
    cbbSidebar = new QComboBox;
    // The folder is listed once, here; a skin added while the dialog exists does not appear in it.
    cbbSidebar->addItems(Skins());
    chkStartWithWin = new QCheckBox(QStringLiteral("系统启动时运行程序"));
    seWidgetInv = spin(1, 100);
    chkAutoHide = new QCheckBox(QStringLiteral("自动隐藏侧边栏"));
    QFormLayout *place = new QFormLayout(GroupBox1);
    place->addRow(QStringLiteral("监视器"), cbbMoniter);
    place->addRow(QStringLiteral("位置"), cbbAlign);
    place->addRow(QStringLiteral("侧边栏皮肤"), cbbSidebar);
    place->addRow(QStringLiteral("小工具间隔距离"), seWidgetInv);
    place->addRow(chkStartWithWin);
    place->addRow(chkAutoHide);

    QGroupBox *grp4 = new QGroupBox(QStringLiteral("健康提醒"));
    seWorkTime = spin(1, 200);
    seRestTime = spin(1, 20);
    QFormLayout *health = new QFormLayout(grp4);
    health->addRow(QStringLiteral("工作时间提醒(分)"), seWorkTime);
    health->addRow(QStringLiteral("休息时间间隔(分)"), seRestTime);
    lblNoIdleSource = new QLabel(QStringLiteral("没有找到桌面的空闲时间，无法判断何时离开电脑，不会出现休息提醒"));
    lblNoIdleSource->setObjectName(QStringLiteral("lblNoIdleSource"));
    lblNoIdleSource->setWordWrap(true);
    lblNoIdleSource->setVisible(SidebarSettingsValues::idleSourceMissing());
    health->addRow(lblNoIdleSource);

    QVBoxLayout *base = new QVBoxLayout(tsBaseSet);
    base->addWidget(grp1);
    base->addWidget(GroupBox1);
    base->addWidget(grp4);
    base->addStretch();
    pgcSet->addTab(tsBaseSet, QStringLiteral("基本设置"));

    QWidget *tsNetSet = new QWidget;
    QGroupBox *grp2 = new QGroupBox(QStringLiteral("网络代理设置"));
    rbNoProxy = new QRadioButton(QStringLiteral("不使用代理"));
    rbIE = new QRadioButton(QStringLiteral("使用系统的代理设置（环境变量）"));
    rbProxy = new QRadioButton(QStringLiteral("代理服务器"));
    QGroupBox *grp3 = new QGroupBox;
    edtServer = new QLineEdit;
    edtPort = new QLineEdit;
    QFormLayout *server = new QFormLayout(grp3);
    server->addRow(QStringLiteral("服务器"), edtServer);
    server->addRow(QStringLiteral("端口"), edtPort);
    QVBoxLayout *proxy = new QVBoxLayout(grp2);
    proxy->addWidget(rbNoProxy);
    proxy->addWidget(rbIE);
    proxy->addWidget(rbProxy);
    proxy->addWidget(grp3);
    QVBoxLayout *net = new QVBoxLayout(tsNetSet);
    net->addWidget(grp2);
    net->addStretch();
    pgcSet->addTab(tsNetSet, QStringLiteral("网络设置"));
    // The clicked signal comes from the user's clicks and not from setChecked, which is why Fill
    // calls proxyClicked itself.
    for (QRadioButton *radio : {rbNoProxy, rbIE, rbProxy})
        connect(radio, &QRadioButton::clicked, this, &TFmWidgetSet::proxyClicked);

    btnApply = new QPushButton(QStringLiteral("应用"));
    btnOk = new QPushButton(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnOk->setDefault(true);
    connect(btnApply, &QPushButton::clicked, this, &TFmWidgetSet::Apply);
    // The dialog closes only after a successful Apply; on a problem it stays open with the entries
    // as they were typed.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(pgcSet);
    layout->addLayout(buttons);
}

QStringList TFmWidgetSet::Skins()
{
    const QDir folder(AppFolders::sharePath(QStringLiteral("SKIN/sidebar/background")));
    QStringList names;
    // The whole name before ".png", so that a name with a further dot is found again.
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        names << file.completeBaseName();
    return names;
}

// Reverses Skins: a name listed there becomes the full path again. It does not check that the
// picture exists.
QString TFmWidgetSet::SkinPath(const QString &name)
{
    return AppFolders::sharePath(QStringLiteral("SKIN/sidebar/background/") + name + QStringLiteral(".png"));
}

// Codes outside the known ones fall back instead of failing: a window style or proxy mode other
// than 1 or 2 selects the first button of its group, and a non-zero align selects the right side.
void TFmWidgetSet::Fill(const SidebarSettingsValues &values)
{
    (values.windowStyle == 1 ? rbTop : values.windowStyle == 2 ? rbDesk : rbNormal)->setChecked(true);
    // A monitor that is no longer connected moves to the last one present: 3 with two screens
    // gives index 1.
    cbbMoniter->setCurrentIndex(std::clamp(values.monitor, 0, cbbMoniter->count() - 1));
    cbbAlign->setCurrentIndex(values.align == 0 ? 0 : 1);
    // The record holds a full path while the box lists bare names, so the folder and ".png" are
    // cut off first. A skin that is not in the list gives -1, which leaves nothing selected.
    cbbSidebar->setCurrentIndex(cbbSidebar->findText(QFileInfo(values.background).completeBaseName()));
    chkStartWithWin->setChecked(values.autoStart);
    seWidgetInv->setValue(values.spacing);
    chkAutoHide->setChecked(values.autoHide);
    (values.proxyMode == 1 ? rbIE : values.proxyMode == 2 ? rbProxy : rbNoProxy)->setChecked(true);
    edtServer->setText(values.proxyServer);
    edtPort->setText(values.proxyPort);
    // Must follow the setting of the proxy buttons, since it reads rbProxy to enable or disable
    // the two fields.
    proxyClicked();
    seWorkTime->setValue(values.workMinutes);
    seRestTime->setValue(values.restMinutes);
    pgcSet->setCurrentIndex(0);
}

SidebarSettingsValues TFmWidgetSet::Values() const
{
    SidebarSettingsValues values;
    values.windowStyle = rbTop->isChecked() ? 1 : rbDesk->isChecked() ? 2 : 0;
    values.monitor = cbbMoniter->currentIndex();
    values.align = cbbAlign->currentIndex();
    values.background = SkinPath(cbbSidebar->currentText());
    values.autoStart = chkStartWithWin->isChecked();
    values.spacing = seWidgetInv->value();
    values.autoHide = chkAutoHide->isChecked();
    values.proxyMode = rbIE->isChecked() ? 1 : rbProxy->isChecked() ? 2 : 0;
    values.proxyServer = edtServer->text().trimmed();
    values.proxyPort = edtPort->text().trimmed();
    values.workMinutes = seWorkTime->value();
    values.restMinutes = seRestTime->value();
    return values;
}

bool TFmWidgetSet::Apply()
{
    // The sender is a public member, so a caller can replace how the rest times are delivered
    // before Apply runs.
    const QString problem = Values().apply(m_bar, sendRestTimes);
    if (problem.isEmpty())
        return true;
    LumaroApplication::messages().info(this, problem);
    return false;
}

// Disabling the fields keeps their text, so Values still returns the server and port when another
// proxy mode is chosen.
void TFmWidgetSet::proxyClicked()
{
    edtServer->setEnabled(rbProxy->isChecked());
    edtPort->setEnabled(rbProxy->isChecked());
}

bool ExecuteWidgetSet(TFmSidebar *bar)
{
    TFmWidgetSet dialog(*bar, int(QGuiApplication::screens().size()), bar);
    SidebarSettingsValues values;
    values.windowStyle = bar->windowStyle();
    values.monitor = bar->GetMonitor();
    values.align = bar->Align();
    values.background = bar->Background();
    values.autoStart = bar->GetAutoStart();
    values.spacing = bar->Spacing();
    values.autoHide = bar->AutoHide();
    values.proxyMode = GetProxyMode();
    // Asks for mode 2, the proxy server, whatever mode is current, so that its fields are filled
    // even while that mode is off.
    GetProxyForMode(2, values.proxyServer, values.proxyPort);
    values.workMinutes = SidebarSettingsValues::storedWorkMinutes();
    values.restMinutes = SidebarSettingsValues::storedRestMinutes();
    dialog.Fill(values);
    // Apply followed by Cancel returns false although the applied changes remain in effect.
    return dialog.exec() == QDialog::Accepted;
}
