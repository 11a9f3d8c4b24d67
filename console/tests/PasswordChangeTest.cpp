#include "DataInterfaceStub.h"
#include "ScriptedMessageService.h"
#include "TFmEditPassword.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Keeps the two passwords the way the account does: it answers whether a
// typed one matches and records every question; reading one back is recorded
// as a fault.
class PasswordData : public DataInterfaceStub
{
public:
    QStringList calls;

    bool CheckUserPassword(const QString &typed, bool &matched) override
    {
        calls << QStringLiteral("CheckUserPassword:") + typed;
        matched = typed == QStringLiteral("登录");
        return true;
    }
    bool CheckEncryptPassword(const QString &typed, bool &matched) override
    {
        calls << QStringLiteral("CheckEncryptPassword:") + typed;
        matched = typed == QStringLiteral("文档");
        return true;
    }
    void GetUserPassword(QString &) override { calls << QStringLiteral("GetUserPassword"); }
    void GetEncryptPassword(QString &) override { calls << QStringLiteral("GetEncryptPassword"); }
};

} // namespace

TEST(PasswordChange, TheOldPasswordIsCheckedByTheAccountNeverReadBack)
{
    using Execute = bool (*)(IDataInterface &, QString &, QWidget *);
    const struct
    {
        Execute execute;
        QString check;
        QString right;
    } cases[] = {
        {ExecuteEditUserPassword, QStringLiteral("CheckUserPassword:"), QStringLiteral("登录")},
        {ExecuteEditEncryptPassword, QStringLiteral("CheckEncryptPassword:"), QStringLiteral("文档")},
    };
    for (const auto &c : cases) {
        PasswordData data;
        ScriptedMessageService script;
        QTimer::singleShot(0, [&c, &script] {
            auto *dialog = qobject_cast<TFmEditPassword *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->edtNew()->setText(QStringLiteral("新的"));
            dialog->edtConfirm()->setText(QStringLiteral("新的"));
            dialog->edtOld()->setText(QStringLiteral("错的"));
            dialog->accept();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("旧密码不正确，请重新输入")});
            dialog->edtOld()->setText(c.right);
            dialog->accept();
        });
        QString fresh;
        EXPECT_TRUE(c.execute(data, fresh, nullptr));
        EXPECT_EQ(fresh, QStringLiteral("新的"));
        EXPECT_EQ(data.calls, (QStringList{c.check + QStringLiteral("错的"), c.check + c.right}));

        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        fresh = QStringLiteral("不变");
        EXPECT_FALSE(c.execute(data, fresh, nullptr));
        EXPECT_EQ(fresh, QStringLiteral("不变"));
    }
}
