#include "ConsoleTestSupport.h"

#include "AppFolders.h"
#include "DialogHelp.h"
#include "HelpWindow.h"
#include "MainCommands.h"
#include "TFmManagerUser.h"
#include "TFmNewUser.h"
#include "TFmSysSet.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

namespace {

class HelpWindowTest : public ConsoleTest
{
protected:
    void TearDown() override
    {
        delete HelpWindow::instance();
        ConsoleTest::TearDown();
    }

    static QString helpFolder() { return AppFolders::sharePath(QStringLiteral("Help")); }
};

// The links and pictures a page names, by the relative paths written in it.
QStringList referencesOf(const QString &html)
{
    static const QRegularExpression kReference(QStringLiteral("(?:href|src)=\"([^\"#]+)[^\"]*\""));
    QStringList references;
    for (const QRegularExpressionMatch &match : kReference.globalMatch(html))
        references << match.captured(1);
    return references;
}

} // namespace

// The help that ships: the contents, a page for each module and each main
// dialog, the four pages of the collect basket's guide; each opens in the
// help window under its title, and every page and picture it names is there.
TEST_F(HelpWindowTest, EveryShippedPageOpensWithItsTitleAndItsLinksAndPicturesResolve)
{
    const struct
    {
        const char *page;
        const char *title;
    } rows[] = {
        {"index.htm", "帮助目录"},
        {"jovtoday.htm", "下一步行动清单"},
        {"project.htm", "项目管理"},
        {"inbox.htm", "工作篮"},
        {"linkman.htm", "人脉"},
        {"knowledge.htm", "知识管理"},
        {"await.htm", "待办事项"},
        {"task.htm", "工作任务和委托任务"},
        {"calendar.htm", "日程安排"},
        {"notandum.htm", "备忘信息"},
        {"diary.htm", "日记"},
        {"remind.htm", "提醒"},
        {"recyclebin.htm", "回收站"},
        {"album.htm", "相册"},
        {"map.htm", "地图"},
        {"itemedit.htm", "事项的编辑窗口"},
        {"find.htm", "查询"},
        {"settings.htm", "设置"},
        {"data.htm", "备份、还原和数据交换"},
        {"linkmanedit.htm", "人脉资料和联系记录"},
        {"remindedit.htm", "设置提醒"},
        {"export.htm", "导出和打印"},
        {"login.htm", "登录"},
        {"account.htm", "帐户管理"},
        {"docshow.htm", "推荐资料"},
        {"skins.htm", "界面风格和皮肤"},
        {"tools.htm", "计算器、自动更新和操作演示"},
        {"calendaroptions.htm", "日程选项"},
        {"sidebar.htm", "侧边栏"},
        {"restreminder.htm", "健康提醒"},
        {"updater.htm", "自动升级"},
        {"html_files/无压工作(Jov)/工作篮的作用.htm", "工作篮的作用"},
        {"html_files/无压工作(Jov)/工作压力为什么会越来越高.htm", "工作压力为什么会越来越高"},
        {"html_files/无压工作(Jov)/为什么传统的时间管理法已显得力不从心.htm", "为什么传统的时间管理法已显得力不从心"},
        {"html_files/无压工作(Jov)/Jov高效的五个步骤/组织.htm", "工作篮在处理的时候应如何分类"},
    };
    const QDir help(helpFolder());
    int pictures = 0;
    for (const auto &row : rows) {
        const QString page = QString::fromUtf8(row.page);
        const QString path = help.filePath(page);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.page;
        const QString html = QString::fromUtf8(file.readAll());

        HelpWindow *window = HelpWindow::showPage(nullptr, helpFolder(), page);
        EXPECT_EQ(window->browser()->documentTitle(), QString::fromUtf8(row.title)) << row.page;
        EXPECT_EQ(window->browser()->source(), QUrl::fromLocalFile(path)) << row.page;
        EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8(row.title))) << row.page;

        const QDir here = QFileInfo(path).absoluteDir();
        for (const QString &reference : referencesOf(html)) {
            const QString target = here.filePath(reference);
            EXPECT_TRUE(QFileInfo(target).isFile()) << row.page << " → " << qPrintable(reference);
            if (reference.endsWith(QLatin1String(".png"))) {
                EXPECT_FALSE(QImage(target).isNull()) << qPrintable(reference);
                ++pictures;
            }
        }
    }
    // The guide pages show the workflow picture.
    EXPECT_GE(pictures, 4);
}

// Every module the main window opens has a page of its own in the shipped help.
TEST_F(HelpWindowTest, EveryModuleHasItsPage)
{
    for (const char *group : {"nbpJovToday", "nbpProject", "nbpInBox", "nbpContact", "nbpKnowledge", "nbpAwait",
                              "nbpTask", "nbpDelegation", "nbpCalendar", "nbpNotandum", "nbpDiary", "nbpRemind",
                              "nbpRecycleBin", "nbpAlbum", "nbpEarth"}) {
        const QString page = MainCommands::helpPageOf(QLatin1String(group));
        EXPECT_NE(page, QStringLiteral("index.htm")) << group;
        EXPECT_TRUE(QFileInfo(QDir(helpFolder()).filePath(page)).isFile()) << group;
    }
}

// One window serves every request; back, forward and the contents page move
// through what the user has read.
TEST_F(HelpWindowTest, OneWindowWithBackForwardAndContents)
{
    HelpWindow *window = HelpWindow::showPage(nullptr, helpFolder(), QStringLiteral("await.htm"));
    EXPECT_EQ(HelpWindow::showPage(nullptr, helpFolder(), QStringLiteral("inbox.htm")), window);
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("工作篮"));
    const auto act = [window](const char *name) { return window->findChild<QAction *>(QLatin1String(name)); };
    ASSERT_TRUE(act("actHelpBack") && act("actHelpForward") && act("actHelpContents"));
    EXPECT_EQ(act("actHelpBack")->text(), QStringLiteral("后退"));
    EXPECT_EQ(act("actHelpForward")->text(), QStringLiteral("前进"));
    EXPECT_EQ(act("actHelpContents")->text(), QStringLiteral("目录"));

    act("actHelpContents")->trigger();
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("帮助目录"));
    ASSERT_TRUE(act("actHelpBack")->isEnabled());
    act("actHelpBack")->trigger();
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("工作篮"));
    ASSERT_TRUE(act("actHelpForward")->isEnabled());
    act("actHelpForward")->trigger();
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("帮助目录"));
}

namespace {

// F1 as the keyboard sends it: the shortcut check first, then the key.
// Returns whether the check was taken from the shortcuts.
bool pressF1(QWidget *target)
{
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    override.ignore();
    QCoreApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    return override.isAccepted();
}

} // namespace

// Every page a window's F1 names is a page of the shipped help with a title,
// and what it links to is there too.
TEST_F(HelpWindowTest, EveryPageNamedByADialogsF1Exists)
{
    const QDir help(helpFolder());
    ASSERT_FALSE(DialogHelp::pages().empty());
    for (const DialogHelp::Page &entry : DialogHelp::pages()) {
        const QString path = help.filePath(QString::fromUtf8(entry.page));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.windowClass << " → " << entry.page;
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>")))) << entry.page;
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"index.htm\""))) << entry.page << " leads back to the contents";
        for (const QString &reference : referencesOf(html))
            EXPECT_TRUE(QFileInfo(QFileInfo(path).absoluteDir().filePath(reference)).isFile())
                << entry.page << " → " << qPrintable(reference);
        // The contents lead to it as well.
        QFile contents(help.filePath(QStringLiteral("index.htm")));
        ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(contents.readAll()).contains(QStringLiteral("href=\"%1\"").arg(entry.page)))
            << entry.page;
    }
}

// F1 anywhere in a dialog that has a page opens that page, before any
// shortcut of another window; in a window without one F1 is left alone.
TEST_F(HelpWindowTest, F1InADialogOpensItsPage)
{
    DialogHelp::install();
    QStringList opened;
    DialogHelp::setOpener([&opened](QWidget *window, const QString &page) {
        opened << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + page;
    });
    TFmNewUser properties{QString()};
    TFmManagerUser manager(nullptr, nullptr);
    TFmSysSet settings;
    QDialog plain;
    auto *plainEdit = new QLineEdit(&plain);
    const struct
    {
        const char *name;
        QWidget *target;
        QString expected;
    } cases[] = {
        {"the name box of 帐户属性", properties.edtName(), QStringLiteral("TFmNewUser account.htm")},
        {"帐户管理 itself", &manager, QStringLiteral("TFmManagerUser account.htm")},
        {"设置", &settings, QStringLiteral("TFmSysSet settings.htm")},
        {"a dialog without a page", plainEdit, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        const bool taken = pressF1(c.target);
        EXPECT_EQ(taken, !c.expected.isEmpty());
        EXPECT_EQ(opened, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
    DialogHelp::setOpener(nullptr);
}

// Help opened from a dialog belongs to it while it is open (a modal dialog
// leaves no other window usable) and stays open when the dialog closes.
TEST_F(HelpWindowTest, HelpFromADialogOutlivesIt)
{
    DialogHelp::install();
    QWidget owner;
    auto *dialog = new TFmNewUser(QString(), &owner);
    dialog->show();
    pressF1(dialog->edtName());
    QPointer<HelpWindow> help = HelpWindow::instance();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->parentWidget(), dialog);
    EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("帐户管理"));
    EXPECT_EQ(help->browser()->source(), QUrl::fromLocalFile(QDir(helpFolder()).filePath(QStringLiteral("account.htm"))));

    dialog->reject();
    delete dialog;
    ASSERT_TRUE(help) << "the help window stays";
    EXPECT_EQ(help->parentWidget(), &owner);
    EXPECT_TRUE(help->isVisible());
    delete help;
}
