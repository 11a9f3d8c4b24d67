#include "TDM.h"

#include "account/StoredSecret.h"

void TDM::GetEmailSetting(TEmail &email)
{
    email.Email = false;
    std::unique_ptr<SqlQuery> q =
        OpenQuery(QStringLiteral("SELECT Email, EmailAddress, EmailPassword, EmailSMTPSvr, EmailSMTPPrt FROM UserInfo"));
    if (!q)
        return;
    QString stored;
    try {
        if (!q->next())
            return;
        TEmail read;
        read.Email = q->integer(0) != 0;
        read.EmailAddress = q->text(1);
        stored = q->text(2);
        read.EmailSMTPSvr = q->text(3);
        read.EmailSMTPPrt = int(q->integer(4));
        if (q->next())
            return;
        bool wasClear = false;
        if (!StoredSecret::decrypt(stored, read.EmailPassword, &wasClear))
            reportError(DatabaseError(QStringLiteral("提醒邮件的密码无法在这台电脑上解密，请在系统设置中重新输入。")));
        email = read;
        q.reset();
        // Written in clear by an older version: kept encrypted from now on.
        QString encrypted;
        QString error;
        if (wasClear && StoredSecret::encrypt(stored, encrypted, error))
            ExecuteStatement(QStringLiteral("UPDATE UserInfo SET EmailPassword = ? WHERE EmailPassword = ?"),
                             {encrypted, stored});
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

void TDM::SaveEmailSetting(const TEmail &email)
{
    QString password;
    QString error;
    if (!StoredSecret::encrypt(email.EmailPassword, password, error))
        throw DatabaseError(QStringLiteral("提醒邮件设置未保存：") + error);
    // Only the account's one row is written; none or several: nothing.
    if (QueryValue(QStringLiteral("SELECT COUNT(*) FROM UserInfo")) != QLatin1String("1"))
        return;
    SqlQuery q(m_conn, QStringLiteral("UPDATE UserInfo SET Email = ?, EmailAddress = ?, EmailPassword = ?, "
                                      "EmailSMTPSvr = ?, EmailSMTPPrt = ?"));
    q.bindAll({email.Email, email.EmailAddress, password, email.EmailSMTPSvr, email.EmailSMTPPrt});
    q.exec();
}
