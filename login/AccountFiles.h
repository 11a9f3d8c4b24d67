#pragma once

#include <QString>

// The files behind the account list: the template databases a new account
// starts from, the sample account of a first start, and the rules an account
// name and folder must keep. The list itself lives in Config/UserConfig.ini
// (PublicFunc); the databases are opened through the data interface.
class AccountFiles
{
public:
    static constexpr const char *kSampleAccount = "例子帐户";

    // The share folder's Config/Data, which holds Jov.mdb and Attach.mdb.
    static QString templateFolder();
    // Where the sample account lives: <home>/Data/例子帐户/.
    static QString sampleFolder();
    // The folder proposed for a new account: <home>/Data/<name>/; empty when
    // the name is empty or cannot name an account.
    static QString proposedFolder(const QString &name);

    // Copies the two template databases into folder (made 0700 when
    // missing), owner-only. Without replace an existing database is kept and
    // the call fails; with it the copies take the existing files' place. The
    // templates themselves are never touched.
    static bool copyTemplates(const QString &folder, bool replace, QString &error);
    static bool makeFolder(const QString &folder);

    // On a first start (no account listed and none found under Data) the
    // sample account is made and listed. False only when making it failed.
    static bool ensureSampleAccount(QString &error);

    // The folder as compared between accounts: absolute, clean, links
    // resolved where they exist, without a trailing separator.
    static QString folderKey(const QString &folder);
    static QString withSeparator(const QString &folder);

    // The first reason why the name cannot name an account, empty when it
    // can: it is a key of an ini file and a folder name.
    static QString nameProblem(const QString &name);
    // The account (other than except) already listed under this name,
    // compared without letter case as the ini file does; empty for none.
    static QString accountNamed(const QString &name, const QString &except);
    // The account (other than except) whose data lives in folder; empty for none.
    static QString accountInFolder(const QString &folder, const QString &except);
    // The account (other than except) whose folder holds folder below it; empty for none.
    static QString accountAbove(const QString &folder, const QString &except);
    // Whether Jov.mdb or Attach.mdb lies in folder.
    static bool holdsDataFiles(const QString &folder);
    // Whether a deleted account's folder may go as a whole, with whatever
    // else lies in it: only below the home folder, and only when it is not
    // and does not hold one of the suite's own folders (Config, Data, the
    // backup folders, …) or another account's folder.
    static bool mayRemoveWholeFolder(const QString &folder, const QString &account);

    // Where a remembered login password of the account is kept in the
    // secret store.
    static QString secretKey(const QString &accountName);
};
