/*
 * Runs the settings dialog and the auto-start entry against a recording bar, with ini values and
 * desktop entries kept in the test's own home. A dialog is filled from SidebarSettingsValues,
 * changed through its controls and applied, and then the calls to the bar, the ini values and the
 * rest times sent are compared. The tests of the entry point XDG_CONFIG_HOME at that home before
 * asking for a path, and unset it at the end so that later tests do not inherit it.
 */
#include "AutoStartEntry.h"
#include "PublicFunc.h"
#include "RuntimeFolderTest.h"
#include "ScriptedMessageService.h"
#include "TFmWidgetSet.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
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
    bool SetAutoStart(bool value) override
    {
        calls << QStringLiteral("autostart %1").arg(value);
        return autoStartWrites;
    }
    // Set to false, it makes the dialog see a failed write, which Apply has to report.
    bool autoStartWrites = true;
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
    // click() emits clicked, which setChecked() does not. The server and port fields are expected
    // to be enabled after it.
    dialog.rbProxy->click();
    EXPECT_TRUE(dialog.edtServer->isEnabled());
    EXPECT_TRUE(dialog.edtPort->isEnabled());
    dialog.edtServer->setText(QStringLiteral(" 127.0.0.1 "));
    dialog.edtPort->setText(QStringLiteral("8080"));
    dialog.btnApply->click();
    dialog.btnCancel->click();

    // There is one set of calls although Cancel followed Apply, so Cancel neither repeats nor
    // undoes them. Style 1 comes from rbTop and replaces the 2 filled in. The server is stored
    // without the spaces typed around it.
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
    // The folder has a space in its name, so the path has to stand in quotes in the Exec line.
    const AutoStartEntry entry(QStringLiteral("/opt/Lumaro 2/bin/Sivane"));
    EXPECT_EQ(entry.entryPath(), currentTestHome() + QStringLiteral("/config/autostart/Sivane.desktop"));
    EXPECT_FALSE(entry.isSet());
    ASSERT_TRUE(entry.set(true));
    EXPECT_TRUE(entry.isSet());
    QFile file(entry.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumaro 2/bin/Sivane\"\n")) << text.constData();
    // The entry file exists at this point, but its Exec line names a program in another folder.
    // isSet goes by that path and not by the file alone.
    EXPECT_FALSE(AutoStartEntry(QStringLiteral("/usr/bin/Sivane")).isSet()) << "another program's entry";
    ASSERT_TRUE(entry.set(false));
    EXPECT_FALSE(QFile::exists(entry.entryPath()));
    qunsetenv("XDG_CONFIG_HOME");
}

// What the dialog cannot do is told: an auto-start entry that cannot be
// written, and a desktop without idle time, where no rest notice will come.
TEST_F(SidebarSettingsDialogTest, AFailedAutoStartWriteAndAMissingIdleSourceAreTold)
{
    RecordingBar bar;
    bar.autoStartWrites = false;
    ScriptedMessageService boxes;
    {
        TFmWidgetSet dialog(bar, 1);
        dialog.sendRestTimes = nullptr;
        EXPECT_EQ(dialog.rbIE->text(), QStringLiteral("使用系统的代理设置（环境变量）"));
        // isVisibleTo asks whether the label would show along with the dialog, which itself is not
        // shown in this test.
        EXPECT_FALSE(dialog.lblNoIdleSource->isVisibleTo(&dialog)) << "the rest reminder has not said yet";
        SidebarSettingsValues values;
        values.autoStart = true;
        dialog.Fill(values);
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("无法设置开机时自动启动侧边栏：自动启动项不能写入")});
    }
    // A missing IdleSource means that nothing has been reported yet, an empty one that no source
    // was found, and a name that there is one. Each state is checked on a new dialog, made after
    // the value is in place.
    WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("IdleSource"), QString());
    TFmWidgetSet dialog(bar, 1);
    EXPECT_TRUE(dialog.lblNoIdleSource->isVisibleTo(&dialog));
    WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("IdleSource"), QStringLiteral("X screen saver"));
    TFmWidgetSet found(bar, 1);
    EXPECT_FALSE(found.lblNoIdleSource->isVisibleTo(&found));
}

// The entry is this program's whatever the letter case of its Exec line.
TEST_F(SidebarSettingsDialogTest, TheAutoStartEntryIsComparedWithoutRegardToCase)
{
    qputenv("XDG_CONFIG_HOME", (currentTestHome() + QStringLiteral("/config")).toLocal8Bit());
    const AutoStartEntry entry(QStringLiteral("/opt/Lumaro/bin/Sivane"));
    ASSERT_TRUE(entry.set(true));
    EXPECT_TRUE(AutoStartEntry(QStringLiteral("/OPT/lumaro/BIN/Sivane")).isSet());
    EXPECT_FALSE(AutoStartEntry(QStringLiteral("/opt/Lumaro/bin/Sivane2")).isSet());
    // A folder where the entry should be makes writing it fail, and says so.
    ASSERT_TRUE(entry.set(false));
    // The entry file had to go first, since mkpath cannot make a folder where a file of the same
    // name stands.
    ASSERT_TRUE(QDir().mkpath(entry.entryPath()));
    EXPECT_FALSE(entry.set(true));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
