/*
 * Drives the 3.1 upgrade dialog and the account exchange dialog as a user would: a file name is
 * typed, OK is clicked, and the message texts, the dialog result and both progress bars are read
 * back. Tests that need no import use a fake data interface, while the others run on real accounts
 * made for the test. These count the account's rows before and after and compare the differences.
 * A watch hooked to the progress bars looks into the dialog in the middle of a run.
 */
#include "ConsoleTestSupport.h"

#include "ButtonEdit.h"
#include "ScriptedMessageService.h"
#include "TFmSyncData.h"
#include "TFmUpdate31Database.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The build has to define the macro as a string literal holding the path of the 3.1 sample file,
// or this does not compile.
QString legacyFixture()
{
    return QStringLiteral(LUMARO_LEGACY31_FIXTURE);
}

// What the open account holds of the kinds the imports bring.
struct AccountCounts
{
    qsizetype knowledgeRoots = 0;
    qsizetype workTasks = 0;
    qsizetype awaits = 0;
};

// Queries the account afresh on each call, so a count taken before an import stays a valid
// baseline. Compare differences rather than totals, since a new account need not be empty.
AccountCounts countsOf(IDataInterface &data)
{
    AccountCounts counts;
    TDynKnowledge roots;
    data.GetKnowledges(roots, QString());
    counts.knowledgeRoots = roots.size();
    TDynTask tasks;
    data.GetTasks(tasks, QString(), false, 0, 0, false, true);
    counts.workTasks = tasks.size();
    TDynAwait awaits;
    data.GetAwaits(awaits, QString());
    counts.awaits = awaits.size();
    return counts;
}

class DataImportDialogTest : public ConsoleTest
{
protected:
    // A new account, opened.
    IDataInterface &openAccount(const QString &name)
    {
        IDataInterface &data = realData();
        // The interface may still hold the account of an earlier call, as when a test opens two in
        // turn, so that one is closed first.
        if (data.IsConnected())
            data.CloseDatabase();
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(data.OpenDataFolder(makeAccount(name)));
        return data;
    }

    // Watches the dialog while its import runs: every progress value seen,
    // and whether anything could close it or use its controls meanwhile.
    struct RunWatch
    {
        QList<int> steps;
        QList<int> records;
        // Both flags stay true once set, so a single moment in which the dialog could be closed or
        // used is enough to fail the test.
        bool closable = false;
        bool controlsEnabled = false;
    };
    // Must be connected before OK is clicked. The signal arrives in the middle of the import,
    // which is what lets the handler try to close the dialog during the run. The watch is held by
    // reference and has to stay alive as long as the bars can change. QProgressBar signals changes
    // only, so a repeated value is recorded once.
    static void watchRun(DataImportDialog &dialog, RunWatch &watch)
    {
        QObject::connect(dialog.pgb1(), &QProgressBar::valueChanged, &dialog, [&dialog, &watch](int value) {
            watch.steps << value;
            // Outside a run the dialog may be closed, so trying it then would prove nothing and
            // would shut the dialog.
            if (!dialog.IsRunning())
                return;
            // The close box and Escape during the run.
            watch.closable = watch.closable || dialog.close();
            // QDialog calls reject() for Escape. It returns nothing, so visibility tells whether
            // it worked; the dialog must therefore be shown before the run, or it would count as
            // closed.
            dialog.reject();
            watch.closable = watch.closable || !dialog.isVisible();
            watch.controlsEnabled = watch.controlsEnabled || dialog.btnOk()->isEnabled()
                                    || dialog.btnCancel()->isEnabled() || dialog.btnSelDBFile()->isEnabled();
        });
        QObject::connect(dialog.pgb2(), &QProgressBar::valueChanged, &dialog,
                         [&watch](int value) { watch.records << value; });
    }
    // Also true for an empty list, so a test that needs progress to have been reported must check
    // that separately.
    static bool within0To100(const QList<int> &values)
    {
        return std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 100; });
    }

    // Collects the message texts, so no box waits for a user. Texts pile up until clear(), which
    // loops call at the end of each round.
    ScriptedMessageService messages;
};

} // namespace

TEST(DataImportPercent, IsTheCeilingAndNeverLeaves0To100)
{
    // Fractions round up: 1 of 24 is 4.17 and gives 5, 2 of 3 is 66.7 and gives 67. Positions
    // outside the count are held at 0 or 100, and a count of zero or less gives -1, meaning no
    // percentage. In the last case position times 100 no longer fits 32 bits.
    struct Case
    {
        qint64 position;
        qint64 count;
        int percent;
    } const cases[] = {
        {0, 24, 0},   {1, 24, 5},     {1, 3, 34},    {2, 3, 67},      {24, 24, 100},
        {25, 24, 100}, {1000, 3, 100}, {-2, 10, 0},  {7, 0, -1},      {7, -5, -1},
        {1999999999, 2000000000, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataImportDialog::PercentOf(c.position, c.count), c.percent) << c.position << "/" << c.count;
}

TEST_F(DataImportDialogTest, ProgressReportsMoveOnlyTheirOwnBar)
{
    FakeDataInterface data;
    TFmUpdate31Database dialog(data);
    QString text = QStringLiteral("导入待办事项");
    // The count comes before the position in each pair: 6 of 24 is 25 percent. The record pair has
    // count 0, so its bar stays put.
    dialog.ReportProgress(24, 6, 0, 0, text);
    EXPECT_EQ(dialog.pgb1()->value(), 25);
    EXPECT_EQ(dialog.pgb2()->value(), 0);
    EXPECT_EQ(dialog.lbl2()->text(), text);
    // A record report leaves the step bar where it was, and the other way round.
    dialog.ReportProgress(0, 0, 7, 3, text);
    EXPECT_EQ(dialog.pgb1()->value(), 25);
    // 3 of 7 is 42.86, rounded up to 43.
    EXPECT_EQ(dialog.pgb2()->value(), 43);
    // A report beyond its count shows a full bar, not more.
    dialog.ReportProgress(24, 30, 7, 9, text);
    EXPECT_EQ(dialog.pgb1()->value(), 100);
    EXPECT_EQ(dialog.pgb2()->value(), 100);
}

TEST_F(DataImportDialogTest, AFileThatIsNotThereIsRefusedAndTheDialogStays)
{
    FakeDataInterface data;
    const QString missing = QDir(currentTestHome()).filePath(QStringLiteral("没有这个文件.bjd"));
    // Nothing typed, blanks only, a path that does not exist, and a folder. The folder does exist,
    // so the check has to ask for a file and not merely for an existing path.
    for (const QString &typed : {QString(), QStringLiteral("   "), missing, currentTestHome()}) {
        TFmUpdate31Database dialog(data);
        dialog.show();
        dialog.btnSelDBFile()->setText(typed);
        dialog.btnOk()->click();
        // value(0) gives an empty text when no message came, so the test then fails cleanly
        // instead of reading past the end.
        EXPECT_EQ(messages.texts().value(0), QStringLiteral("文件不存在，请重新选择文件")) << typed.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        // Rejected is 0 as well, so this counts only together with the visibility check above. The
        // hidden group below shows that no run was started.
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(dialog.grp3()->isHidden());
        messages.clear();
    }
}

TEST_F(DataImportDialogTest, TheEllipsisPutsTheChosenFileIntoTheBox)
{
    FakeDataInterface data;
    TFmSyncData dialog(data);
    QStringList filters;
    QString answer;
    // The answer is captured by reference, so changing the variable changes what the next click
    // returns. Empty, as at first, stands for a cancelled choice.
    dialog.setFileChooser([&](QWidget *, const QString &filter) {
        filters << filter;
        return answer;
    });
    dialog.btnSelDBFile()->setText(QStringLiteral("旧的.zip"));
    Q_EMIT dialog.btnSelDBFile()->buttonClicked(); // cancelled: the box keeps its text
    EXPECT_EQ(dialog.btnSelDBFile()->text(), QStringLiteral("旧的.zip"));
    answer = QStringLiteral("/tmp/家里.zip");
    Q_EMIT dialog.btnSelDBFile()->buttonClicked();
    EXPECT_EQ(dialog.btnSelDBFile()->text(), answer);
    // One entry per click: the same filter has to be passed both times.
    EXPECT_EQ(filters, QStringList(2, QStringLiteral("帐户数据同步文件(*.zip)")));
    EXPECT_TRUE(dialog.rbSyncAll()->isChecked());
}

TEST_F(DataImportDialogTest, The31FileIsImportedWithProgressAndTheDialogClosesWithOk)
{
    IDataInterface &data = openAccount(QStringLiteral("升级"));
    const AccountCounts before = countsOf(data);
    TFmUpdate31Database dialog(data);
    RunWatch watch;
    watchRun(dialog, watch);
    dialog.show();
    // Taken before the run reveals the progress group, so that the larger size hint afterwards
    // shows the dialog made room for it.
    const int heightBefore = dialog.height();
    dialog.btnSelDBFile()->setText(legacyFixture());
    // The import runs inside this call, so the outcome can be checked on the next line.
    dialog.btnOk()->click();

    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("升级数据库完成")});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog.grp3()->isHidden());
    EXPECT_GT(dialog.sizeHint().height(), heightBefore);
    EXPECT_FALSE(dialog.lbl2()->isHidden());
    EXPECT_FALSE(dialog.lbl2()->text().isEmpty());
    EXPECT_EQ(dialog.pgb1()->value(), 100);
    // Needed because the range checks and both flags below would also pass if the watch had seen
    // nothing.
    EXPECT_FALSE(watch.steps.isEmpty());
    EXPECT_TRUE(within0To100(watch.steps));
    EXPECT_TRUE(within0To100(watch.records));
    EXPECT_FALSE(watch.closable);
    EXPECT_FALSE(watch.controlsEnabled);
    // After the run the controls are usable again.
    EXPECT_TRUE(dialog.btnCancel()->isEnabled());
    EXPECT_TRUE(dialog.btnOk()->isEnabled());

    const AccountCounts after = countsOf(data);
    // The 3.1 sample brings two top-level documents, three work tasks and three awaits.
    EXPECT_EQ(after.knowledgeRoots, before.knowledgeRoots + 2);
    EXPECT_EQ(after.workTasks, before.workTasks + 3);
    EXPECT_EQ(after.awaits, before.awaits + 3);
}

TEST_F(DataImportDialogTest, AFailedImportIsReportedAndStillClosesWithOk)
{
    IDataInterface &data = openAccount(QStringLiteral("失败"));
    const QString notLegacy = QDir(currentTestHome()).filePath(QStringLiteral("随便.bjd"));
    QFile file(notLegacy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists, so it passes the dialog's file check and the failure comes from the import
    // itself.
    file.write("this is no data file of the old version");
    file.close();
    const AccountCounts before = countsOf(data);

    TFmUpdate31Database dialog(data);
    dialog.btnSelDBFile()->setText(notLegacy);
    dialog.btnOk()->click();
    // Has to stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("升级数据库发生失败，下列信息供参考：")))
        << messages.texts().first().toStdString();
    // Longer than the fixed opening, so some detail about the failure must follow it.
    EXPECT_GT(messages.texts().first().size(), QStringLiteral("升级数据库发生失败，下列信息供参考：").size());
    // Accepted means that the run is over, not that it succeeded; only the message tells the two
    // apart.
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const AccountCounts after = countsOf(data);
    EXPECT_EQ(after.workTasks, before.workTasks);
    EXPECT_EQ(after.awaits, before.awaits);
}

TEST_F(DataImportDialogTest, TheExchangeFileMergesTheKnowledgeBaseOrEverything)
{
    // The exchange file: another account's backup, with the 3.1 sample in it.
    const QString exchange = QDir(currentTestHome()).filePath(QStringLiteral("公司.zip"));
    {
        IDataInterface &work = openAccount(QStringLiteral("公司"));
        QString error;
        ASSERT_TRUE(work.Upgrade31Data(legacyFixture(), error, {})) << error.toStdString();
        ASSERT_TRUE(work.BackupData(exchange, error)) << error.toStdString();
        // Closed once the backup is written, before the receiving account is opened.
        work.CloseDatabase();
    }
    IDataInterface &home = openAccount(QStringLiteral("家里"));
    const AccountCounts empty = countsOf(home);

    // Both cases run on the same account, in this order, and are measured against the same
    // baseline. After the second there must still be only two added top-level documents, so a
    // repeated merge may not duplicate them, while the three tasks arrive only with the full
    // exchange.
    struct Case
    {
        bool knowledgeOnly;
        const char *outcome;
        qsizetype addedKnowledgeRoots;
        qsizetype addedWorkTasks;
    } const cases[] = {
        {true, "帐户数据同步完成", 2, 0},
        {false, "帐户数据同步完成", 2, 3},
    };
    for (const Case &c : cases) {
        TFmSyncData dialog(home);
        RunWatch watch;
        watchRun(dialog, watch);
        dialog.show();
        dialog.btnSelDBFile()->setText(exchange);
        (c.knowledgeOnly ? dialog.rbSyncKnowledge() : dialog.rbSyncAll())->setChecked(true);
        dialog.btnOk()->click();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.outcome)}) << c.knowledgeOnly;
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.pgb1()->value(), 100);
        EXPECT_TRUE(within0To100(watch.steps));
        EXPECT_TRUE(within0To100(watch.records));
        EXPECT_FALSE(watch.closable);
        EXPECT_FALSE(watch.controlsEnabled);
        const AccountCounts now = countsOf(home);
        EXPECT_EQ(now.knowledgeRoots, empty.knowledgeRoots + c.addedKnowledgeRoots) << c.knowledgeOnly;
        EXPECT_EQ(now.workTasks, empty.workTasks + c.addedWorkTasks) << c.knowledgeOnly;
        messages.clear();
    }

    // A zip that is no backup fails with the data library's text.
    const QString notBackup = QDir(currentTestHome()).filePath(QStringLiteral("坏的.zip"));
    QFile file(notBackup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins with the letters PK like a real zip, but no archive follows.
    file.write("PK not really");
    file.close();
    TFmSyncData dialog(home);
    dialog.btnSelDBFile()->setText(notBackup);
    dialog.btnOk()->click();
    // The loop cleared the messages, so exactly one text from this run is expected.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("帐户数据同步失败，下列信息供参考: ")));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}
