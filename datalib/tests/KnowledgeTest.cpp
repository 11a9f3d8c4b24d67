// Knowledge tree, diary and the document password.

#include "TempFiles.h"
#include "DataFixture.h"

#include "TestHome.h"
#include "account/PasswordHash.h"
#include "sql/SqlQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

class KnowledgeTest : public DataFixture
{
protected:
    QString add(const QString &title, const QString &parentId, int orderIndex, quint8 isPutup = 0)
    {
        TKnowledge k;
        dm.InitKnowledge(k);
        k.Title = title;
        k.ParentID = parentId;
        k.OrderIndex = orderIndex;
        k.IsPutup = isPutup;
        QString err;
        EXPECT_TRUE(dm.SaveKnowledge(k, err)) << qPrintable(err);
        return k.KnowledgeID;
    }

    void attach(const QString &ownerId)
    {
        TAttach a;
        dm.InitAttach(a);
        a.ForeignID = ownerId;
        a.FileName = QDir(currentTestHome()).filePath(QStringLiteral("附件.txt"));
        QString err;
        ASSERT_TRUE(dm.SaveAttach(a, err)) << qPrintable(err);
    }

    QStringList children(const QString &parentId)
    {
        TDynKnowledge list;
        dm.GetKnowledges(list, parentId);
        std::sort(list.begin(), list.end(),
                  [](const TKnowledge &a, const TKnowledge &b) { return a.OrderIndex < b.OrderIndex; });
        QStringList result;
        for (const TKnowledge &k : list)
            result << k.Title;
        return result;
    }

    QString parentOf(const QString &id)
    {
        QString parent;
        dm.GetKnowledgeParentID(id, parent);
        return parent;
    }
};

TEST_F(KnowledgeTest, MoveBecomesLastChildWithItsSubtree)
{
    const QString a = add(QStringLiteral("A"), QString(), 10);
    const QString a1 = add(QStringLiteral("A1"), a, 1);
    const QString b = add(QStringLiteral("B"), QString(), 1);
    add(QStringLiteral("B1"), b, 3);
    QString err;
    ASSERT_TRUE(dm.MoveKnowledge(a, b, err)) << qPrintable(err);
    EXPECT_EQ(children(b), (QStringList{QStringLiteral("B1"), QStringLiteral("A")}));
    TKnowledge moved;
    dm.GetKnowledge(moved, a);
    // Its own old position counts among the values compared.
    EXPECT_EQ(moved.OrderIndex, 11);
    EXPECT_EQ(parentOf(a1), a);
    EXPECT_EQ(children(QString()), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(dm.GetKnowledgeChildCount(a));
    EXPECT_FALSE(dm.GetKnowledgeChildCount(a1));

    ASSERT_TRUE(dm.MoveKnowledge(a, QString(), err));
    EXPECT_TRUE(parentOf(a).isEmpty());
    EXPECT_EQ(dm.GetNextKnowledgeOrderIndex(QString()), 13);
}

// Each expanded node asks for its children and whether they have children;
// without an index every question reads the whole table.
TEST_F(KnowledgeTest, ChildLookupsUseTheParentIndexAlsoInOlderAccounts)
{
    const QString a = add(QStringLiteral("A"), QString(), 1);
    add(QStringLiteral("A1"), a, 1);
    dm.connection().exec(QStringLiteral("DROP INDEX KnowledgeParent"));
    reopen(folder);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'KnowledgeParent'")),
              QStringLiteral("1"));
    for (const char *lookup : {"SELECT count(*) FROM Knowledge WHERE COALESCE(ParentID, '') = ?",
                               "SELECT t.Title FROM Knowledge t WHERE COALESCE(t.ParentID, '') = ?"}) {
        SqlQuery plan(dm.connection(), QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(lookup));
        plan.bindAll({a});
        QString detail;
        while (plan.next())
            detail += plan.text(3);
        EXPECT_TRUE(detail.contains(QStringLiteral("KnowledgeParent"))) << lookup << ": " << qPrintable(detail);
    }
    EXPECT_EQ(children(a), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(children(QString()), QStringList{QStringLiteral("A")});
}

TEST_F(KnowledgeTest, MoveUnderItselfOrItsSubtreeIsRefused)
{
    const QString a = add(QStringLiteral("A"), QString(), 1);
    const QString a1 = add(QStringLiteral("A1"), a, 1);
    const QString a11 = add(QStringLiteral("A11"), a1, 1);
    for (const QString &target : {a, a1, a11}) {
        QString err;
        EXPECT_FALSE(dm.MoveKnowledge(a, target, err));
        EXPECT_FALSE(err.isEmpty());
    }
    EXPECT_TRUE(parentOf(a).isEmpty());
    EXPECT_EQ(parentOf(a1), a);
}

TEST_F(KnowledgeTest, OrderSwapAndSetters)
{
    const QString a = add(QStringLiteral("A"), QString(), 1);
    const QString b = add(QStringLiteral("B"), QString(), 2);
    QString err;
    ASSERT_TRUE(dm.SetKnowledgeOrderIndex(a, 2, err));
    ASSERT_TRUE(dm.SetKnowledgeOrderIndex(b, 1, err));
    EXPECT_EQ(children(QString()), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    ASSERT_TRUE(dm.SetKnowledgeTitle(a, QStringLiteral("甲"), err));
    ASSERT_TRUE(dm.SetKnowledgeImageIndex(a, 5, err));
    ASSERT_TRUE(dm.SetKnowledgeIsPutup(a, 2, err));
    dm.SetKnowledgeEncrypt(a, true);
    TKnowledge k;
    dm.GetKnowledge(k, a);
    EXPECT_EQ(k.Title, QStringLiteral("甲"));
    EXPECT_EQ(k.ImageIndex, 5);
    EXPECT_EQ(k.IsPutup, 2);
    EXPECT_TRUE(k.Encrypt);
    EXPECT_EQ(dm.GetNextKnowledgeOrderIndex(QStringLiteral("leaf")), 1);
}

TEST_F(KnowledgeTest, DeleteRemovesThreeLevelsAndTheirAttachments)
{
    const QString a = add(QStringLiteral("A"), QString(), 1);
    const QString a1 = add(QStringLiteral("A1"), a, 1);
    const QString a11 = add(QStringLiteral("A11"), a1, 1);
    const QString keep = add(QStringLiteral("B"), QString(), 2);
    for (const QString &id : {a, a1, a11, keep})
        attach(id);
    QString err;
    ASSERT_TRUE(dm.DeleteKnowledge(a, err)) << qPrintable(err);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Knowledge")), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM att.Attach")), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT ForeignID FROM att.Attach")), keep);
}

TEST_F(KnowledgeTest, FindAndRandomPick)
{
    add(QStringLiteral("xaby"), QString(), 1, 2);
    const QString byText = add(QStringLiteral("其他"), QString(), 2, 2);
    QString err;
    TKnowledge k;
    dm.GetKnowledge(k, byText);
    k.Content = QStringLiteral("内容里有ab");
    ASSERT_TRUE(dm.SaveKnowledge(k, err));
    add(QStringLiteral("无关"), QString(), 3);

    TDynKnowledge found;
    dm.FindKnowledges(found, QStringLiteral("ab"), false, true);
    EXPECT_EQ(found.size(), 2);
    dm.FindKnowledges(found, QStringLiteral("ab"), true, true);
    EXPECT_EQ(found.size(), 1);
    dm.FindKnowledges(found, QStringLiteral("xaby"), true, false);
    EXPECT_EQ(found.size(), 1);

    TKnowledge pick;
    EXPECT_TRUE(dm.GetRandomKnowledge(pick, 2));
    EXPECT_NE(pick.Title, QStringLiteral("无关"));
    EXPECT_FALSE(dm.GetRandomKnowledge(pick, 7));
}

using DiaryTest = DataFixture;

TEST_F(DiaryTest, NewestFirstAndSaveNeedsItsFile)
{
    QString err;
    TDiary entry;
    dm.InitDiary(entry);
    entry.Title = QStringLiteral("无文件");
    entry.FormatContent = QDir(currentTestHome()).filePath(QStringLiteral("没有.rtf"));
    EXPECT_FALSE(dm.SaveDiary(entry, err));
    EXPECT_FALSE(err.isEmpty());

    // Each save takes its own file: the store removes the file it has read.
    const QString rtf = QDir(TempFiles::folder()).filePath(QStringLiteral("日记.rtf"));
    for (int day : {3, 9, 5}) {
        writeFile(rtf, "{\\rtf1 a}");
        dm.InitDiary(entry);
        entry.DiaryDT = DateTimeUtils::encodeDateTime(2024, 3, day, 0, 0);
        entry.Title = QString::number(day);
        entry.FormatContent = rtf;
        ASSERT_TRUE(dm.SaveDiary(entry, err)) << qPrintable(err);
    }
    TDynDiary list;
    dm.GetDiaries(list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).Title, QStringLiteral("9"));
    EXPECT_EQ(list.at(2).Title, QStringLiteral("3"));
    TDiary read;
    dm.GetDiary(read, list.at(0).DiaryID);
    EXPECT_EQ(readFile(read.FormatContent), QByteArray("{\\rtf1 a}"));
    ASSERT_TRUE(dm.DeleteDiary(read.DiaryID, err));
    dm.GetDiaries(list);
    EXPECT_EQ(list.size(), 2);
}

using EncryptPasswordTest = DataFixture;

TEST_F(EncryptPasswordTest, StoredAsHashAndChecked)
{
    dm.SetEncryptPassword(QStringLiteral("机密123"));
    QString stored;
    dm.GetEncryptPassword(stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("机密123")));
    bool matched = false;
    ASSERT_TRUE(dm.CheckEncryptPassword(QStringLiteral("机密123"), matched));
    EXPECT_TRUE(matched);
    ASSERT_TRUE(dm.CheckEncryptPassword(QStringLiteral("别的"), matched));
    EXPECT_FALSE(matched);

    // A clear text left by an older version still opens, and is hashed then.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE UserInfo SET EncryptPassword = 'old'")));
    ASSERT_TRUE(dm.CheckEncryptPassword(QStringLiteral("old"), matched));
    EXPECT_TRUE(matched);
    dm.GetEncryptPassword(stored);
    EXPECT_NE(stored, QStringLiteral("old"));
}

// The document password is compared exactly as typed: blanks and letter case
// count (unlike the login password). That holds for a password set now, for
// a clear text left by an older version, and, once it has been typed
// correctly, for a hash that an older version made without blanks and case.
TEST_F(EncryptPasswordTest, ComparedExactlyAsTyped)
{
    enum class Stored { Set, ClearText, OldHash };
    const struct
    {
        const char *name;
        Stored how;
        QString password;
        QString typed;
        bool matched;
    } cases[] = {
        {"same", Stored::Set, QStringLiteral("Abc 机密"), QStringLiteral("Abc 机密"), true},
        {"other case", Stored::Set, QStringLiteral("Abc 机密"), QStringLiteral("abc 机密"), false},
        {"leading blank", Stored::Set, QStringLiteral("Abc 机密"), QStringLiteral(" Abc 机密"), false},
        {"trailing blank", Stored::Set, QStringLiteral("Abc 机密"), QStringLiteral("Abc 机密 "), false},
        {"blanks only", Stored::Set, QStringLiteral("  "), QStringLiteral("  "), true},
        {"blanks only, typed empty", Stored::Set, QStringLiteral("  "), QString(), false},
        {"none", Stored::Set, QString(), QString(), true},
        {"none, typed blank", Stored::Set, QString(), QStringLiteral(" "), false},
        {"clear text", Stored::ClearText, QStringLiteral("Old"), QStringLiteral("Old"), true},
        {"clear text, other case", Stored::ClearText, QStringLiteral("Old"), QStringLiteral("old"), false},
        {"clear text, blank", Stored::ClearText, QStringLiteral("Old"), QStringLiteral("Old "), false},
        {"old hash, then other case", Stored::OldHash, QStringLiteral("Old"), QStringLiteral("OLD"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool matched = !c.matched;
        switch (c.how) {
        case Stored::Set:
            dm.SetEncryptPassword(c.password);
            break;
        case Stored::ClearText:
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE UserInfo SET EncryptPassword = ?"), {c.password}));
            break;
        case Stored::OldHash:
            ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE UserInfo SET EncryptPassword = ?"),
                                            {PasswordHash::hash(c.password)}));
            ASSERT_TRUE(dm.CheckEncryptPassword(c.password, matched));
            EXPECT_TRUE(matched) << "typed as it was set";
            break;
        }
        ASSERT_TRUE(dm.CheckEncryptPassword(c.typed, matched));
        EXPECT_EQ(matched, c.matched);
        // What was typed wrong never replaces what is stored.
        if (!c.matched) {
            ASSERT_TRUE(dm.CheckEncryptPassword(c.password, matched));
            EXPECT_TRUE(matched);
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// The editors start a new entry from what a read by id gives for an id that
// no row has: empty fields (dates as no date) and a fresh, empty rich-text
// file of the caller's own.
using DocumentReadTest = DataFixture;

TEST_F(DocumentReadTest, AnUnknownIdGivesEmptyFieldsAndAFreshEmptyFile)
{
    struct Read
    {
        QString id;
        QString title;
        QString content;
        TDateTime date;
        bool flag;
        QString file;
    };
    const QString kUnknown = QStringLiteral("{00000000-0000-0000-0000-0000000000AA}");
    const TDateTime day = DateTimeUtils::encodeDate(2024, 3, 1);
    const struct
    {
        const char *name;
        std::function<Read(const QString &oldFile)> read;
    } cases[] = {
        {"diary",
         [&](const QString &oldFile) {
             TDiary d{QStringLiteral("{OLD}"), day, QStringLiteral("旧标题"), QStringLiteral("旧内容"), oldFile, true};
             dm.GetDiary(d, kUnknown);
             return Read{d.DiaryID, d.Title, d.Content, d.DiaryDT, d.Encrypt, d.FormatContent};
         }},
        {"knowledge",
         [&](const QString &oldFile) {
             TKnowledge k{QStringLiteral("{OLD}"), QStringLiteral("{PARENT}"), QStringLiteral("旧标题"), 3, 4,
                          QStringLiteral("旧内容"), oldFile, 1, 2, true};
             dm.GetKnowledge(k, kUnknown);
             EXPECT_EQ(k.ParentID, QString());
             EXPECT_EQ(k.ImageIndex + k.OrderIndex + k.DocType + k.IsPutup, 0);
             return Read{k.KnowledgeID, k.Title, k.Content, DateTimeUtils::kNoDate, k.Encrypt, k.FormatContent};
         }},
        {"note paper",
         [&](const QString &oldFile) {
             TNotePaper n;
             n.NotePaperID = QStringLiteral("{OLD}");
             n.Title = QStringLiteral("旧标题");
             n.Content = QStringLiteral("旧内容");
             n.FormatContent = oldFile;
             n.CollectDate = day;
             n.AutoCirle = true;
             n.BeginDT = day;
             n.EndDT = day;
             n.ProjectName = QStringLiteral("旧项目");
             n.OrderIndex = 5;
             dm.GetNotePaper(kUnknown, n);
             EXPECT_EQ(n.BeginDT, DateTimeUtils::kNoDate);
             EXPECT_EQ(n.EndDT, DateTimeUtils::kNoDate);
             EXPECT_EQ(n.ProjectName, QString());
             EXPECT_EQ(n.OrderIndex, 0);
             return Read{n.NotePaperID, n.Title, n.Content, n.CollectDate, n.AutoCirle, n.FormatContent};
         }},
    };
    const QString oldFile = QDir(currentTestHome()).filePath(QStringLiteral("old.rtf"));
    writeFile(oldFile, "{\\rtf1 old}");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = c.read(oldFile);
        EXPECT_EQ(r.id, QString());
        EXPECT_EQ(r.title, QString());
        EXPECT_EQ(r.content, QString());
        EXPECT_EQ(r.date, DateTimeUtils::kNoDate);
        EXPECT_FALSE(r.flag);
        EXPECT_NE(r.file, oldFile);
        EXPECT_TRUE(r.file.endsWith(QLatin1String(".rtf"))) << qPrintable(r.file);
        EXPECT_TRUE(QFileInfo(r.file).isFile()) << qPrintable(r.file);
        EXPECT_EQ(QFileInfo(r.file).size(), 0);
        QFile::remove(r.file);
    }
    EXPECT_EQ(readFile(oldFile), QByteArray("{\\rtf1 old}"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

} // namespace
