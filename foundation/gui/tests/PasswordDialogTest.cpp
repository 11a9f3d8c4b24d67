#include "ScriptedMessageService.h"
#include "TFmEditPassword.h"

#include <QApplication>
#include <QLineEdit>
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
