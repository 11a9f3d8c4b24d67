#include "PublicFunc.h"
#include "TestHome.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

TEST(ApplicationException, ThrownInEventHandlerIsLoggedAndShownWithoutCrashing)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMARO_HOME"), currentTestHome());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(GUI_EXCEPTION_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);

    const QStringList shown = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("提示|事件处理出错"), QStringLiteral("提示|未知错误")}));

    QFile log(SettingsFilePath(QString::fromLatin1(SettingsFiles::kExceptionLog)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("事件处理出错"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("未知错误")));
}
