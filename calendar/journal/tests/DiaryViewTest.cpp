/*
 * Runs the diary tree and its editor against a real account database, with the clock, locale,
 * password prompt and message boxes under the tests' control. A test usually stores entries
 * through the data module, loads the tree, acts on the frame or the editor, and then compares the
 * tree's shape, the selection, the boxes shown and the stored rows. Expected captions depend on
 * the fixed date and the Chinese locale set in SetUp.
 */
#include "wqjTools.h"
#include "JournalFixture.h"

#include "TestHome.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "RecordingViewHost.h"
#include "TFmDiary.h"
#include "TFmDiaryView.h"
#include "TRichEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

TDateTime at(int y, int m, int d)
{
    return DateTimeUtils::fromDate(QDate(y, m, d));
}

// The diary tree and editor on a real account, on the 5th of March 2024.
class DiaryViewTest : public JournalFixture
{
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // Proposed titles use the default locale's short date format; with this one the 5th of
        // March appears as 2024/3/5 on every machine.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        frame = std::make_unique<TFmDiaryView>(dm);
        // Each prompt takes the next entry of passwords. An empty list or a null string acts as
        // Cancel, so a test that expects no prompt needs no setup.
        frame->setPasswordDialog([this](QString &password, QWidget *) {
            if (passwords.isEmpty())
                return false;
            password = passwords.takeFirst();
            return !password.isNull();
        });
        view = std::make_unique<TFmDiary>(dm, frame.get(), [this](bool on) { saveEnabled = on; });
    }
    void TearDown() override
    {
        // The view was built with a pointer to the frame and is destroyed first; both go before
        // the base class closes the database they work on.
        view.reset();
        frame.reset();
        Clock::reset();
        QLocale::setDefault(m_locale);
        JournalFixture::TearDown();
    }

    QString addDiary(const QString &title, TDateTime day, const QString &text, bool encrypt = false)
    {
        TDiary entry;
        dm.InitDiary(entry);
        entry.Title = title;
        entry.DiaryDT = day;
        entry.Encrypt = encrypt;
        entry.Content = text;
        entry.FormatContent = GetTempRtf(text);
        QString error;
        EXPECT_TRUE(dm.SaveDiary(entry, error)) << error.toStdString();
        return entry.DiaryID;
    }
    QString GetTempRtf(const QString &text)
    {
        TRichEditor editor;
        editor.redtRecord()->setPlainText(text);
        // The counter gives each entry of a test its own file: d1.rtf, d2.rtf and so on.
        const QString file = GetTempDirectory() + QStringLiteral("d%1.rtf").arg(++m_files);
        QString error;
        editor.redtRecord()->SaveToFile(file, error);
        return file;
    }
    QString selected() const
    {
        const QTreeWidgetItem *node = frame->tvDiary()->currentItem();
        return node ? node->text(0) : QString();
    }
    // Titles come in the order GetDiaries returns them and are not sorted here, so the expected
    // strings also check that order.
    QString storedTitles()
    {
        TDynDiary list;
        dm.GetDiaries(list);
        QStringList titles;
        for (const TDiary &d : std::as_const(list))
            titles << d.Title;
        return titles.join(QLatin1Char(','));
    }

    std::unique_ptr<TFmDiaryView> frame;
    std::unique_ptr<TFmDiary> view;
    QStringList passwords;
    bool saveEnabled = false;

private:
    // Default constructed together with the fixture, before SetUp changes the default, so it holds
    // the locale that TearDown puts back.
    QLocale m_locale;
    int m_files = 0;
};

} // namespace

TEST_F(DiaryViewTest, FirstLoadAddsAnUnsavedEntryForToday)
{
    addDiary(QStringLiteral("旧日记"), at(2023, 12, 31), QStringLiteral("年末"));
    frame->LoadDiaryTree();
    // The only stored entry is from 2023, so the load adds a node for today under 2024 and 3 and
    // selects it.
    EXPECT_EQ(shape(frame->tvDiary()), QStringLiteral("2023(12(旧日记)),2024(3(日记2024/3/5))"));
    EXPECT_EQ(selected(), QStringLiteral("日记2024/3/5"));
    // The new node exists in the tree alone; the database still lists one entry until SaveDiary
    // runs.
    EXPECT_EQ(storedTitles(), QStringLiteral("旧日记"));

    // Renamed before its first save, it is stored with the new title.
    frame->GetSelectedNode()->setText(0, QStringLiteral("春日"));
    typeInto(view->RichEditor(), QStringLiteral("春眠不觉晓"));
    EXPECT_TRUE(saveEnabled);
    view->SaveDiary();
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(storedTitles(), QStringLiteral("春日,旧日记"));
    TDiary stored;
    dm.GetDiary(stored, frame->GetSelectedDiaryID());
    EXPECT_EQ(stored.Content, QStringLiteral("春眠不觉晓"));
}

// On the 1st of a month the year and month nodes made for this month's
// entries carry today's date too; the day's entry is selected all the same,
// or today's new one when the month's entries lie on other days.
TEST_F(DiaryViewTest, OnTheFirstOfAMonthTheDaysEntryIsSelected)
{
    // Both cases store one April entry and one of 20 March. In the first the April entry lies on
    // today's date and is selected with its text. In the second it lies on the 20th, so an empty
    // entry for the 1st is added after it and selected instead.
    const struct
    {
        const char *what;
        TDateTime entryDay;
        QString tree;
        QString selected;
        QString text;
    } cases[] = {
        {"an entry of the day", at(2024, 4, 1), QStringLiteral("2024(4(愚人节),3(三月))"), QStringLiteral("愚人节"),
         QStringLiteral("正文")},
        {"an entry later in the month", at(2024, 4, 20), QStringLiteral("2024(4(愚人节,日记2024/4/1),3(三月))"),
         QStringLiteral("日记2024/4/1"), QString()},
    };
    // Replaces the 5th of March from SetUp; it has to happen before LoadDiaryTree, which takes
    // today from the clock.
    Clock::setNow(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = addDiary(QStringLiteral("愚人节"), c.entryDay, QStringLiteral("正文"));
        const QString march = addDiary(QStringLiteral("三月"), at(2024, 3, 20), QStringLiteral("三"));
        frame->LoadDiaryTree();
        EXPECT_EQ(shape(frame->tvDiary()), c.tree);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_TRUE(view->isEnabled());
        // Trimming removes white space at both ends, so only the wording of the loaded text is
        // compared.
        EXPECT_EQ(view->RichEditor()->redtRecord()->toPlainText().trimmed(), c.text);
        QString error;
        // The rows are removed so that the next case starts from an empty table; leftovers would
        // show up in its tree.
        ASSERT_TRUE(dm.DeleteDiary(id, error)) << error.toStdString();
        ASSERT_TRUE(dm.DeleteDiary(march, error)) << error.toStdString();
    }
}

TEST_F(DiaryViewTest, SelectionGoesOnlyToEntriesAndAsksForPasswordsLast)
{
    dm.SetEncryptPassword(QStringLiteral("芝麻开门"));
    addDiary(QStringLiteral("今天"), at(2024, 3, 5), QStringLiteral("今"));
    addDiary(QStringLiteral("秘密"), at(2024, 3, 1), QStringLiteral("密"), true);
    // Each case starts on 今天 and tries to select target. typed feeds the password prompt, answers
    // feeds the message boxes, and boxes lists the texts that must have appeared. A null string in
    // typed means the prompt was cancelled.
    const struct
    {
        const char *what;
        QString target;
        bool modified;
        QList<QMessageBox::StandardButton> answers;
        QStringList typed;
        QString selected;
        QStringList boxes;
    } cases[] = {
        {"a month node", QStringLiteral("3"), false, {}, {}, QStringLiteral("今天"), {}},
        {"a year node", QStringLiteral("2024"), false, {}, {}, QStringLiteral("今天"), {}},
        {"password cancelled", QStringLiteral("秘密"), false, {}, {QString()}, QStringLiteral("今天"), {}},
        {"wrong password", QStringLiteral("秘密"), false, {}, {QStringLiteral("芝麻")}, QStringLiteral("今天"),
         {QStringLiteral("密码错误")}},
        {"right password", QStringLiteral("秘密"), false, {}, {QStringLiteral("芝麻开门")}, QStringLiteral("秘密"), {}},
        // The right password never overrides keeping unsaved text.
        {"unsaved text kept", QStringLiteral("秘密"), true, {QMessageBox::Cancel}, {QStringLiteral("芝麻开门")},
         QStringLiteral("今天"), {QStringLiteral("是否保存正在修改的信息")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        frame->LoadDiaryTree();
        ASSERT_EQ(selected(), QStringLiteral("今天"));
        if (c.modified)
            typeInto(view->RichEditor(), QStringLiteral("未保存"));
        // Drops what the previous case left behind, so that boxTexts() below holds this case's
        // boxes alone.
        boxes.clear();
        for (const auto answer : c.answers)
            boxes.answer(answer);
        passwords = c.typed;
        // The frame may refuse the move, so the selection is read back afterwards. Captions are
        // matched exactly: "3" finds the month node and not an entry with a 3 in its title.
        frame->tvDiary()->setCurrentItem(find(frame->tvDiary(), c.target));
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(boxTexts(), c.boxes);
        // The last case leaves typed text behind; resetting the flag keeps it from counting as
        // unsaved in teardown or in a case added later.
        view->RichEditor()->redtRecord()->document()->setModified(false);
    }
}

TEST_F(DiaryViewTest, SaveAndDeleteFailuresKeepTheEntry)
{
    const QString id = addDiary(QStringLiteral("今天"), at(2024, 3, 5), QStringLiteral("原文"));
    frame->LoadDiaryTree();
    // UPDATE and INSERT are both blocked so that the save fails whichever statement it uses. The
    // triggers stay active until they are dropped further down.
    failNext(QStringLiteral("Diary"), QStringLiteral("UPDATE"), QStringLiteral("DiaryID"), id);
    failNext(QStringLiteral("Diary"), QStringLiteral("INSERT"), QStringLiteral("DiaryID"), id);
    failNext(QStringLiteral("Diary"), QStringLiteral("DELETE"), QStringLiteral("DiaryID"), id);
    typeInto(view->RichEditor(), QStringLiteral("新文"));
    view->SaveDiary();
    // A failed save must leave the text marked as modified and the save command enabled, so the
    // user can try again.
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(saveEnabled);
    boxes.answer(QMessageBox::Yes);
    view->DeleteDiary();
    // The order matters: the failed save reports first, then the delete question takes the queued
    // Yes, then the failed delete reports. boxTexts() has cut the database's own wording after the
    // colon.
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("修改失败，下列信息供参考:"),
                                          QStringLiteral("是否删除选中的信息"),
                                          QStringLiteral("删除失败，下列信息供参考:")}));
    EXPECT_EQ(selected(), QStringLiteral("今天"));
    TDiary stored;
    dm.GetDiary(stored, id);
    EXPECT_EQ(stored.Content, QStringLiteral("原文"));

    // With the triggers gone the same delete can succeed, which shows that the earlier failure
    // left the entry usable.
    for (const char *kind : {"UPDATE", "INSERT", "DELETE"})
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TRIGGER fail_%1").arg(QLatin1String(kind))));
    view->RichEditor()->redtRecord()->document()->setModified(false);
    boxes.answer(QMessageBox::Yes);
    view->DeleteDiary();
    EXPECT_EQ(storedTitles(), QString());
    // The month folder stays although its last entry is gone. No entry is selected any more, so
    // the editor is disabled.
    EXPECT_EQ(shape(frame->tvDiary()), QStringLiteral("2024(3)"));
    EXPECT_FALSE(view->isEnabled());
}

// The status bar counts the entries the tree shows (the unsaved one of today
// too), never its year and month folders, and follows new and removed entries.
TEST_F(DiaryViewTest, StatusBarCountsTheEntriesOfTheTree)
{
    RecordingViewHost host;
    addDiary(QStringLiteral("旧日记"), at(2023, 12, 31), QStringLiteral("年末"));
    addDiary(QStringLiteral("周报"), at(2024, 2, 2), QStringLiteral("二月"));
    frame->LoadDiaryTree();
    view->PostLoadView();
    // Delivers queued calls without running an event loop; a recount posted by TreeItemCount would
    // otherwise not have run before the comparison.
    QCoreApplication::sendPostedEvents();
    // Two stored entries and the unsaved one for today make 3; the folders for the years and
    // months are left out.
    EXPECT_EQ(host.statusText, QStringLiteral("记录数：3   "));

    // The steps build on each other: 3 entries become 4 with the new one and 3 again after its
    // removal. The reload then reads the two stored entries and adds today's unsaved one, which is
    // 3 once more.
    const struct
    {
        const char *step;
        std::function<void()> change;
        QString status;
    } steps[] = {
        {"new entry", [this] {
             // Stands in for the date dialog and accepts at once with a fixed day and title, so
             // NewDiary does not wait for a user.
             frame->setDateDialog([](TDateTime &date, QString &title) {
                 date = at(2024, 3, 1);
                 title = QStringLiteral("三月");
                 return true;
             });
             frame->NewDiary();
         }, QStringLiteral("记录数：4   ")},
        {"removed entry", [this] { frame->RemoveNode(frame->GetSelectedNode()); }, QStringLiteral("记录数：3   ")},
        {"reloaded", [this] { frame->LoadDiaryTree(); }, QStringLiteral("记录数：3   ")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(host.statusText, s.status);
    }
}
