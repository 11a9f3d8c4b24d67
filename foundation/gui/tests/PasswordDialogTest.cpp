#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TFmEditPassword.h"
#include "TFmInputPassword.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PasswordDialog, ChecksGiveTheFirstFailure)
{
    const QString mismatch = QStringLiteral("新密码和确认密码不一致，请重新输入");
    const QString tooLong = QStringLiteral("密码长度最长为50位，请重输");
    const QString wrongOld = QStringLiteral("旧密码不正确，请重新输入");
    const QString fifty(50, QLatin1Char('x'));
    const QString fiftyOne(51, QLatin1Char('x'));
    struct Case { QString old, fresh, confirm, failure; };
    const Case cases[] = {
        {"Secret", "new1", "new1", QString()},
        {"secret", "new1", "new1", wrongOld},       // case matters
        {"Secret", "New1", "new1", mismatch},       // case matters
        {"wrong", "a", "b", mismatch},              // the confirmation is checked first
        {"Secret", fifty, fifty, QString()},
        {"Secret", fiftyOne, fiftyOne, tooLong},
        {"wrong", fiftyOne, fiftyOne, tooLong},
        {"Secret", "", "", QString()},
    };
    const auto isCurrent = [](const QString &typed) { return typed == QStringLiteral("Secret"); };
    for (const Case &c : cases)
        EXPECT_EQ(TFmEditPassword::CheckPasswords(isCurrent, c.old, c.fresh, c.confirm), c.failure)
            << c.old.toStdString() << " " << c.fresh.toStdString();
}

TEST(PasswordDialog, OkReturnsTheNewPasswordAFailureKeepsTheDialogOpen)
{
    ScriptedMessageService script;
    QTimer::singleShot(0, [&script] {
        auto *dialog = qobject_cast<TFmEditPassword *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改密码"));
        EXPECT_EQ(dialog->edtOld()->echoMode(), QLineEdit::Password);
        dialog->edtOld()->setText(QStringLiteral("ABC"));
        dialog->edtNew()->setText(QStringLiteral("xyz"));
        dialog->edtConfirm()->setText(QStringLiteral("xyz"));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("旧密码不正确，请重新输入")});
        EXPECT_EQ(dialog->edtNew()->text(), QStringLiteral("xyz")); // entries kept
        dialog->edtOld()->setText(QStringLiteral("abc"));
        dialog->accept();
    });
    QString password = QStringLiteral("abc");
    EXPECT_TRUE(ExecuteEditPassword(password));
    EXPECT_EQ(password, QStringLiteral("xyz"));

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(ExecuteEditPassword(password));
    EXPECT_EQ(password, QStringLiteral("xyz"));
}

TEST(InputPasswordDialog, ShowsAMaskedPasswordBoxWithOkAndCancel)
{
    TFmInputPassword dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("输入密码"));
    dialog.edtPassword()->setText(QStringLiteral("ab c"));
    EXPECT_EQ(dialog.edtPassword()->displayText(), QStringLiteral("****"));
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList{QStringLiteral("密码")});
    EXPECT_EQ(dialog.btnOk()->text(), QStringLiteral("确定"));
    EXPECT_TRUE(dialog.btnOk()->isDefault());
    EXPECT_EQ(dialog.btnCancel()->text(), QStringLiteral("取消"));
}

TEST(InputPasswordDialog, OkHandsBackWhatWasTypedAnythingElseLeavesThePasswordAlone)
{
    enum Close { Ok, Enter, Cancel, Escape };
    const struct
    {
        QString typed;
        Close close;
        bool accepted;
        QString password;
    } cases[] = {
        {QStringLiteral(" Geheim "), Ok, true, QStringLiteral(" Geheim ")}, // the caller compares, not the dialog
        {QString(), Ok, true, QString()},
        {QStringLiteral("abc"), Enter, true, QStringLiteral("abc")},
        {QStringLiteral("abc"), Cancel, false, QStringLiteral("before")},
        {QStringLiteral("abc"), Escape, false, QStringLiteral("before")},
    };
    for (const bool onDesktop : {false, true}) {
        for (const auto &c : cases) {
            QTimer::singleShot(0, [&c] {
                auto *dialog = qobject_cast<TFmInputPassword *>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->edtPassword()->setText(c.typed);
                switch (c.close) {
                case Ok: dialog->btnOk()->click(); break;
                case Enter: QTest::keyClick(dialog->edtPassword(), Qt::Key_Return); break;
                case Cancel: dialog->btnCancel()->click(); break;
                case Escape: QTest::keyClick(dialog->edtPassword(), Qt::Key_Escape); break;
                }
            });
            QString password = QStringLiteral("before");
            const bool accepted = onDesktop ? ExecuteInputPasswordOnDesktop(password)
                                            : ExecuteInputPassword(password, nullptr);
            EXPECT_EQ(accepted, c.accepted) << c.typed.toStdString() << " " << c.close << " " << onDesktop;
            EXPECT_EQ(password, c.password) << c.typed.toStdString() << " " << c.close << " " << onDesktop;
        }
    }
}

TEST(InputPasswordDialog, OnTheDesktopItHangsOnNoWindow)
{
    QWidget mainWindow;
    RecordingViewHost host(&mainWindow);
    const auto owner = [](bool onDesktop) {
        QWidget *parent = reinterpret_cast<QWidget *>(-1);
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            parent = dialog->parentWidget();
            dialog->close();
        });
        QString password;
        if (onDesktop)
            ExecuteInputPasswordOnDesktop(password);
        else
            ExecuteInputPassword(password, nullptr);
        return parent;
    };
    EXPECT_EQ(owner(false), &mainWindow);
    EXPECT_EQ(owner(true), nullptr);
}
