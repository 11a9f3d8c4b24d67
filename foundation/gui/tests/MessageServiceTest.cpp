#include "AppFolders.h"
#include "DialogMessageService.h"
#include "InputBoxDialog.h"
#include "ScriptedMessageService.h"
#include "TFmBase.h"
#include "wqjGuiTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Runs check on the modal box that the next call puts up, then lets it answer.
void onNextModal(std::function<void(QWidget *)> check)
{
    QTimer::singleShot(0, [check] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        check(modal);
    });
}

} // namespace

TEST(MessageService, BoxesOfTheFormBaseAndTheRoutinesAskWhatTheyShould)
{
    ScriptedMessageService script;
    TFmBase form;

    form.ShowInfo(QStringLiteral("保存成功"));
    script.answer(QMessageBox::Yes);
    EXPECT_TRUE(form.ShowQuestion(QStringLiteral("是否删除?")));
    EXPECT_FALSE(form.ShowQuestion(QStringLiteral("是否保存?"))); // no answer queued: the default button
    EXPECT_TRUE(ShowQuestionBox(QStringLiteral("继续?"), QStringLiteral("同步"), true));
    ShowErrorBox(QStringLiteral("出错了"));

    const QList<MessageRequest> &asked = script.requests();
    ASSERT_EQ(asked.size(), 5);
    struct Expected { QString caption; QMessageBox::Icon icon; QMessageBox::StandardButtons buttons; QMessageBox::StandardButton def; };
    const Expected expected[] = {
        {QStringLiteral("提示"), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
        {QStringLiteral("提示"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QStringLiteral("提示"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QStringLiteral("同步"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {QStringLiteral("错误"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].caption, expected[i].caption);
        EXPECT_EQ(asked[i].icon, expected[i].icon);
        EXPECT_EQ(asked[i].buttons, expected[i].buttons);
        EXPECT_EQ(asked[i].defaultButton, expected[i].def);
    }
    EXPECT_EQ(asked[0].owner, &form);
}

TEST(MessageService, RealQuestionBoxHasChineseButtonsAndNoAsDefault)
{
    TFmBase form;
    onNextModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("提示"));
        EXPECT_EQ(box->text(), QStringLiteral("是否删除?"));
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(form.ShowQuestion(QStringLiteral("是否删除?")));

    onNextModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        box->button(QMessageBox::Ok)->click();
    });
    form.ShowInfo(QStringLiteral("完成"));
}

TEST(MessageService, InputBoxEnterConfirmsCtrlEnterBreaksTheLineEscapeCancels)
{
    onNextModal([](QWidget *modal) {
        auto *box = qobject_cast<InputBoxDialog *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("标签"));
        EXPECT_EQ(box->value(), QStringLiteral("旧值"));
        box->valueEditor()->setPlainText(QStringLiteral("第一行"));
        box->valueEditor()->moveCursor(QTextCursor::End);
        QTest::keyClick(box->valueEditor(), Qt::Key_Return, Qt::ControlModifier);
        box->valueEditor()->insertPlainText(QStringLiteral("第二行"));
        QTest::keyClick(box->valueEditor(), Qt::Key_Return);
    });
    QString value = QStringLiteral("stale");
    EXPECT_TRUE(ShowInputBox(QStringLiteral("标签"), QStringLiteral("请输入标签"), QStringLiteral("旧值"), value));
    EXPECT_EQ(value, QStringLiteral("第一行\n第二行"));

    onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(ShowInputBox(QStringLiteral("标签"), QStringLiteral("请输入标签"), QStringLiteral("旧值"), value));
    EXPECT_TRUE(value.isEmpty());
}

TEST(MessageService, SelectFolderTakesOnlyAcceptableFoldersAndEndsWithSeparator)
{
    ScriptedMessageService script;
    QDir home(QDir::tempPath());
    const QString existing = QDir::tempPath();

    QString path = QStringLiteral("/start");
    script.answerFolder(existing);
    EXPECT_TRUE(SelectFolder(path, QStringLiteral("选择文件夹")));
    EXPECT_EQ(path, existing + QLatin1Char('/'));
    EXPECT_EQ(script.requests().constLast().value, QStringLiteral("/start"));

    path = QStringLiteral("/start");
    script.answerFolder(existing);
    EXPECT_FALSE(SelectFolder(path, QString(), QString(), {}, QStringLiteral("Jov.mdb")));
    EXPECT_EQ(path, QStringLiteral("/start"));

    script.answerFolder(std::nullopt);
    EXPECT_FALSE(SelectFolder(path, QString()));
    EXPECT_EQ(path, QStringLiteral("/start"));
}

// The browser of a folder that is to hold the suite's data: it starts in the
// home folder, and a typed folder that does not exist yet is taken and made
// owner-only, its missing parents too.
TEST(MessageService, SelectOrCreateFolderStartsAtHomeAndMakesTypedFoldersPrivate)
{
    const QString home = AppFolders::homeFolder();
    QFile plain(home + QStringLiteral("/plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case
    {
        const char *what;
        QString start;
        QString typed;
        bool chosen;
        QString expectedStart;
    };
    const Case cases[] = {
        {"existing folder", QString(), home, true, home},
        {"new folder", QString(), home + QStringLiteral("/帐户/新"), true, home},
        {"starts at the given folder", home + QStringLiteral("/帐户/"), home + QStringLiteral("/另一个"), true,
         home + QStringLiteral("/帐户/")},
        {"relative name", QString(), QStringLiteral("相对"), false, home},
        {"below a file", QString(), home + QStringLiteral("/plain.txt/子"), false, home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageService script;
        script.answerFolder(c.typed);
        QString path = c.start;
        EXPECT_EQ(SelectOrCreateFolder(path, QStringLiteral("请选择帐户")), c.chosen);
        ASSERT_EQ(script.requests().size(), 1);
        EXPECT_EQ(script.requests()[0].value, c.expectedStart);
        EXPECT_EQ(script.requests()[0].caption, QStringLiteral("请选择帐户"));
        if (!c.chosen) {
            EXPECT_EQ(path, c.start);
            EXPECT_FALSE(QFileInfo::exists(c.typed));
            continue;
        }
        EXPECT_EQ(path, QDir::cleanPath(c.typed) + QLatin1Char('/'));
        EXPECT_TRUE(QFileInfo(c.typed).isDir());
    }
    for (const QString &made : {QString(home + QStringLiteral("/帐户")), QString(home + QStringLiteral("/帐户/新"))}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made.toStdString();
    }
}

// Qt's own folder dialog takes only folders that exist; the browser takes a
// typed new one too and offers no "new folder" of its own (that would make
// the folder readable by everyone).
TEST(MessageService, RealFolderBrowserTakesATypedNewFolder)
{
    const QString home = AppFolders::homeFolder();
    bool sawBrowser = false;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        sawBrowser = true;
        QPointer<QFileDialog> guard(dialog);
        // Whatever happens below, the browser does not stay open.
        QTimer::singleShot(0, [guard] {
            if (guard && guard->isVisible())
                guard->reject();
        });
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home).canonicalPath());
        auto *newFolder = dialog->findChild<QWidget *>(QStringLiteral("newFolderButton"));
        EXPECT_TRUE(!newFolder || newFolder->isHidden());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("新帐户"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                ok = button;
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    QString path;
    EXPECT_TRUE(SelectOrCreateFolder(path, QStringLiteral("请选择帐户")));
    EXPECT_TRUE(sawBrowser);
    const QString made = home + QStringLiteral("/新帐户");
    EXPECT_EQ(path, made + QLatin1Char('/'));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(MessageService, RoundEditRegionFollowsTheSize)
{
    QLineEdit edit;
    edit.resize(120, 30);
    SetRoundEditRegion(&edit);
    EXPECT_FALSE(edit.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(edit.mask().contains(QPoint(60, 15)));
    edit.show();
    edit.resize(300, 40);
    EXPECT_TRUE(edit.mask().contains(QPoint(250, 20)));
    EXPECT_EQ(edit.textMargins(), QMargins(5, 5, 5, 5));
}
