#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Puts an account's files back from a backup zip so that the account is
// never left half restored. prepare() checks the zip, extracts it into a
// staging folder beside the account and readies the databases there (Access
// files of the Windows program converted, both checked for damage, then
// upgraded to the current layout); the account is
// not touched. swapIn() then moves the staged files into the account and the
// files they replace aside, by rename; swapBack() moves everything back,
// for an account that does not open afterwards. Files of the account that
// the zip does not hold stay as they are. The staging folder goes with the
// object.
class AccountRestore
{
public:
    explicit AccountRestore(const QString &accountFolder);
    ~AccountRestore();
    AccountRestore(const AccountRestore &) = delete;
    AccountRestore &operator=(const AccountRestore &) = delete;

    bool prepare(const QString &zipFile, const QString &encryptPassword, QString &error);
    // Undoes its own moves when one of them fails.
    bool swapIn(QString &error);
    bool swapBack(QString &error);

private:
    struct Move
    {
        QString from;
        QString to;
    };

    bool makeStagingFolder(QString &error);
    bool checkDatabases(const QString &encryptPassword, QString &error);
    bool moveFile(const QString &from, const QString &to, QString &error);
    bool makeParent(const QString &path, QString &error);
    bool undoMoves(QString &error);

    QString m_account;   // with a trailing "/"
    QString m_staging;   // the staging root beside the account
    QString m_new;       // the extracted backup
    QString m_old;       // the account's files it replaced
    QList<Move> m_moves; // in the order made
    QStringList m_createdFolders;
    bool m_keepStaging = false;
};
