#include "AutoStartEntry.h"
#include "PublicFunc.h"
#include "RuntimeFolderTest.h"
#include "TFmWidgetSet.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class RecordingBar : public ISidebarSettingsTarget
{
public:
    QStringList calls;
    void ChangeWindowStyle(int style) override { calls << QStringLiteral("style %1").arg(style); }
    void SetPosition(int monitor, int align) override { calls << QStringLiteral("position %1 %2").arg(monitor).arg(align); }
    void SetBackground(const QString &) override { calls << QStringLiteral("background"); }
    void SetAutoStart(bool value) override { calls << QStringLiteral("autostart %1").arg(value); }
    void SetWidgetSpacing(int value) override { calls << QStringLiteral("spacing %1").arg(value); }
    void SetAutoHide(bool value) override { calls << QStringLiteral("autohide %1").arg(value); }
};

using SidebarSettingsDialogTest = RuntimeFolderTest;

TEST_F(SidebarSettingsDialogTest, ApplyPutsTheDialogIntoEffectAndCancelAfterItKeepsIt)
{
    RecordingBar bar;
    TFmWidgetSet dialog(bar, 2);
    QList<QPair<int, int>> sent;
    dialog.sendRestTimes = [&](int work, int rest) { sent << qMakePair(work, rest); };
    SidebarSettingsValues values;
    values.windowStyle = 2;
    values.monitor = 1;
    values.align = 1;
    dialog.Fill(values);
    EXPECT_TRUE(dialog.rbDesk->isChecked());
    EXPECT_EQ(dialog.cbbMoniter->count(), 2);
    EXPECT_FALSE(dialog.edtServer->isEnabled()) << "no own proxy server";

    dialog.rbTop->setChecked(true);
    dialog.seWidgetInv->setValue(25);
    dialog.seWorkTime->setValue(90);
    dialog.seRestTime->setValue(15);
    dialog.rbProxy->click();
    EXPECT_TRUE(dialog.edtServer->isEnabled());
    EXPECT_TRUE(dialog.edtPort->isEnabled());
    dialog.edtServer->setText(QStringLiteral(" 127.0.0.1 "));
    dialog.edtPort->setText(QStringLiteral("8080"));
    dialog.btnApply->click();
    dialog.btnCancel->click();

    EXPECT_EQ(bar.calls, (QStringList{"style 1", "position 1 1", "background", "autostart 0", "spacing 25", "autohide 0"}));
    EXPECT_EQ(sent, (QList<QPair<int, int>>{{90, 15}}));
    EXPECT_EQ(ReadIniString(QStringLiteral("ClockSet"), QStringLiteral("WorkTimeRemind")), QStringLiteral("90"));
    QString host, port;
    ASSERT_TRUE(GetProxy(host, port));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, QStringLiteral("8080"));
    dialog.rbIE->click();
    EXPECT_FALSE(dialog.edtServer->isEnabled());
}

TEST_F(SidebarSettingsDialogTest, AutoStartIsADesktopEntryWhoseExecNamesThisProgram)
{
    qputenv("XDG_CONFIG_HOME", (currentTestHome() + QStringLiteral("/config")).toLocal8Bit());
    const AutoStartEntry entry(QStringLiteral("/opt/Lumaro 2/bin/Sivane"));
    EXPECT_EQ(entry.entryPath(), currentTestHome() + QStringLiteral("/config/autostart/Sivane.desktop"));
    EXPECT_FALSE(entry.isSet());
    ASSERT_TRUE(entry.set(true));
    EXPECT_TRUE(entry.isSet());
    QFile file(entry.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumaro 2/bin/Sivane\"\n")) << text.constData();
    EXPECT_FALSE(AutoStartEntry(QStringLiteral("/usr/bin/Sivane")).isSet()) << "another program's entry";
    ASSERT_TRUE(entry.set(false));
    EXPECT_FALSE(QFile::exists(entry.entryPath()));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
