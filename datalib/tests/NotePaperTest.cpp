// Note papers of the collect basket and their conversion into each kind.

#include "TempFiles.h"
#include "ItemFixture.h"
#include "TestHome.h"

#include <QDir>

namespace {

// Saves notes through dm and counts rows with direct SQL, so the tests check what is really in the
// tables and not what dm reports about itself.
class NotePaperTest : public ItemFixture
{
protected:
    // A note with rich text, a contact and one attachment.
    QString addNote(const QString &title)
    {
        TNotePaper note;
        dm.InitNotePaper(false, note);
        note.Title = title;
        note.Content = QStringLiteral("正文");
        // Contact id and name end in CRLF. The conversion test compares the id with the CRLF still
        // on it, so trimming on the way would fail there.
        note.LinkmanID = QStringLiteral("L1\r\n");
        note.LinkmanName = QStringLiteral("张三\r\n");
        // Filled so that an empty Energy after conversion proves the value was dropped, not that
        // it was never there.
        note.Energy = QStringLiteral("高");
        // FormatContent holds the path of a file, not the rich text itself. The file has to exist
        // before SaveNotePaper reads it.
        note.FormatContent = QDir(TempFiles::folder()).filePath(QStringLiteral("收集.rtf"));
        writeFile(note.FormatContent, "{\\rtf1 note}");
        QString err;
        // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile
        // in a function returning QString.
        EXPECT_TRUE(dm.SaveNotePaper(note, err)) << qPrintable(err);
        TAttach a;
        dm.InitAttach(a);
        a.ForeignID = note.NotePaperID;
        a.FileName = QDir(currentTestHome()).filePath(QStringLiteral("附件.txt"));
        EXPECT_TRUE(dm.SaveAttach(a, err)) << qPrintable(err);
        return note.NotePaperID;
    }

    // Counting by owner tells a move from a copy: after a conversion the note's id must give 0 and
    // the new item's id 1.
    int attachCount(const QString &owner)
    {
        return value(QStringLiteral("SELECT count(*) FROM att.Attach WHERE ForeignID = ?"), {owner}).toInt();
    }
    // Counts recycled rows too, so 0 means the row is gone and not just flagged as deleted.
    int noteCount() { return value(QStringLiteral("SELECT count(*) FROM NotePaper")).toInt(); }
};

enum class Target { Await, Task, ConsignTask, Calendar, Notandum };

class NotePaperConvertTest : public NotePaperTest, public ::testing::WithParamInterface<Target>
{
};

TEST_P(NotePaperConvertTest, SavedInTheCallersTransaction)
{
    const Target target = GetParam();
    const QString noteId = addNote(QStringLiteral("收集的事"));
    dm.BeginTrans();
    QString err, newId, title, linkmanId, rtf;
    QByteArray rtfBytes; // as the conversion hands it to the store
    // Starts non-empty, so the isEmpty check at the end passes only if a case has assigned it.
    QString energy = QStringLiteral("unset");
    bool done = false;
    switch (target) {
    case Target::Await: {
        TAwait r;
        done = dm.ConvertNotePaperToAwait(noteId, r, err);
        // The file must be read between conversion and save, because saving removes it. The && in
        // the next line skips the save after a failed conversion and so keeps its err.
        rtfBytes = readFile(r.FormatContent);
        done = done && dm.SaveAwait(r, err);
        newId = r.AwaitID, title = r.Title, linkmanId = r.LinkmanID, rtf = r.FormatContent, energy = r.Energy;
        break;
    }
    case Target::Task:
    // Both kinds of task share one conversion. The flag is false for Task and true for
    // ConsignTask, and IsConsign must still match it after the save.
    case Target::ConsignTask: {
        TTask r;
        done = dm.ConvertNotePaperToTask(noteId, r, target == Target::ConsignTask, err);
        rtfBytes = readFile(r.FormatContent);
        done = done && dm.SaveTask(r, err);
        EXPECT_EQ(r.IsConsign, target == Target::ConsignTask);
        newId = r.TaskID, title = r.Title, linkmanId = r.LinkmanID, rtf = r.FormatContent, energy = r.Energy;
        break;
    }
    case Target::Calendar: {
        TCalendar r;
        done = dm.ConvertNotePaperToCalendar(noteId, r, err);
        rtfBytes = readFile(r.FormatContent);
        done = done && dm.SaveCalendar(r, err);
        newId = r.CalendarID, title = r.Title, linkmanId = r.LinkmanID, rtf = r.FormatContent, energy = r.Energy;
        break;
    }
    case Target::Notandum: {
        TNotandum r;
        done = dm.ConvertNotePaperToNotandum(noteId, r, err);
        rtfBytes = readFile(r.FormatContent);
        done = done && dm.SaveNotandum(r, err);
        // This case supplies the empty energy itself, so the shared Energy check tells nothing
        // about TNotandum.
        newId = r.NotandumID, title = r.Title, linkmanId = r.LinkmanID, rtf = r.FormatContent, energy = QString();
        break;
    }
    }
    ASSERT_TRUE(done) << qPrintable(err);
    dm.CommitTrans();
    EXPECT_EQ(title, QStringLiteral("收集的事"));
    EXPECT_EQ(linkmanId, QStringLiteral("L1\r\n"));
    EXPECT_EQ(rtfBytes, QByteArray("{\\rtf1 note}"));
    EXPECT_FALSE(QFile::exists(rtf)) << "the store removes the file it has read";
    // The note's planning fields stay behind.
    EXPECT_TRUE(energy.isEmpty());
    EXPECT_EQ(noteCount(), 0);
    EXPECT_EQ(attachCount(noteId), 0);
    EXPECT_EQ(attachCount(newId), 1);
}

// A new Target needs a value here and a case in the switch; without the case, done stays false and
// the test fails.
INSTANTIATE_TEST_SUITE_P(Targets, NotePaperConvertTest,
                         ::testing::Values(Target::Await, Target::Task, Target::ConsignTask, Target::Calendar,
                                           Target::Notandum));

TEST_F(NotePaperTest, RolledBackConversionKeepsTheNote)
{
    const QString noteId = addNote(QStringLiteral("留下"));
    dm.BeginTrans();
    TTask task;
    QString err;
    ASSERT_TRUE(dm.ConvertNotePaperToTask(noteId, task, false, err)) << qPrintable(err);
    // The task is never saved. The rollback has to undo what the conversion alone did to the note
    // and its attachment.
    dm.RollbackTrans();
    EXPECT_EQ(noteCount(), 1);
    EXPECT_EQ(attachCount(noteId), 1);
}

TEST_F(NotePaperTest, KnowledgePageIsStoredAsLastChild)
{
    TKnowledge parent;
    dm.InitKnowledge(parent);
    QString err;
    ASSERT_TRUE(dm.SaveKnowledge(parent, err));
    // The gap matters: the page must get 7 + 1 = 8, whereas numbering by the count of children
    // would give 2 or 3.
    for (int order : {2, 7}) {
        TKnowledge child;
        dm.InitKnowledge(child);
        child.ParentID = parent.KnowledgeID;
        child.OrderIndex = order;
        ASSERT_TRUE(dm.SaveKnowledge(child, err));
    }
    const QString noteId = addNote(QStringLiteral("知识"));
    QString knowledgeId;
    // Unlike the other conversions this one stores the new record itself and returns just its id,
    // with no transaction opened by the caller. The depth checks below make sure none is left
    // open, on success or on failure.
    ASSERT_TRUE(dm.ConvertNotePaperToKnowledge(noteId, parent.KnowledgeID, knowledgeId, err)) << qPrintable(err);
    TKnowledge read;
    dm.GetKnowledge(read, knowledgeId);
    EXPECT_EQ(read.Title, QStringLiteral("知识"));
    EXPECT_EQ(read.ParentID, parent.KnowledgeID);
    EXPECT_EQ(read.OrderIndex, 8);
    EXPECT_EQ(readFile(read.FormatContent), QByteArray("{\\rtf1 note}"));
    EXPECT_EQ(noteCount(), 0);
    EXPECT_EQ(attachCount(knowledgeId), 1);
    EXPECT_EQ(dm.transactionDepth(), 0);

    // The note was used up by the first conversion, so a second one with the same id must fail.
    EXPECT_FALSE(dm.ConvertNotePaperToKnowledge(noteId, parent.KnowledgeID, knowledgeId, err));
    EXPECT_EQ(dm.transactionDepth(), 0);
}

TEST_F(NotePaperTest, ListHoldsLiveOneOffNotesByCollectDate)
{
    addNote(QStringLiteral("一"));
    TNotePaper note;
    QString err;
    dm.InitNotePaper(true, note);
    note.Title = QStringLiteral("循环");
    ASSERT_TRUE(dm.SaveNotePaper(note, err));
    dm.InitNotePaper(false, note);
    note.Title = QStringLiteral("已删");
    note.DeleteFlag = true;
    ASSERT_TRUE(dm.SaveNotePaper(note, err));
    // Initialising again clears the DeleteFlag set for the previous note; otherwise this one would
    // be missing from the list too.
    dm.InitNotePaper(false, note);
    note.Title = QStringLiteral("更早");
    // Saved last but expected first, which shows that the order follows CollectDate and not the
    // order of saving.
    note.CollectDate -= 1;
    ASSERT_TRUE(dm.SaveNotePaper(note, err));
    TDynNotePaper list;
    dm.GetNotePapers(list);
    ASSERT_EQ(list.size(), 2) << qPrintable(titles(list).join(QLatin1Char(',')));
    EXPECT_EQ(list.at(0).Title, QStringLiteral("更早"));
    EXPECT_EQ(list.at(1).Title, QStringLiteral("一"));
}

} // namespace
