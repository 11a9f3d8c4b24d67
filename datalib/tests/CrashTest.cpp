#include "DataFixture.h"

#include <QProcess>
#include <QSet>

#include <random>

namespace {

QSet<QString> column(TDM &dm, const QString &sql)
{
    QSet<QString> values;
    std::unique_ptr<SqlQuery> q = dm.OpenQuery(sql);
    EXPECT_TRUE(q);
    while (q && q->next())
        values.insert(q->text(0));
    return values;
}

} // namespace

using CrashTest = DataFixture;

// A writer killed at any moment loses nothing it saw committed, never leaves
// one file of a transaction without the other, and leaves both files sound.
TEST_F(CrashTest, KilledWriterLosesNoCommittedRow)
{
    dm.CloseDatabase();
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> linesBeforeKill(0, 6);

    QSet<QString> committed;
    for (int run = 0; run < 50; ++run) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(LUMARO_CRASH_WRITER), {folder, QString::number(run)});
        ASSERT_TRUE(writer.waitForStarted()) << qPrintable(writer.errorString());
        const int wanted = linesBeforeKill(random);
        for (int lines = 0; lines < wanted;) {
            if (writer.canReadLine()) {
                committed.insert(QString::fromUtf8(writer.readLine()).trimmed());
                ++lines;
            } else {
                ASSERT_TRUE(writer.waitForReadyRead(30000)) << "writer stopped early, run " << run;
            }
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << "run " << run;
        // Lines that arrived before the kill are commits too.
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                committed.insert(QString::fromUtf8(line).trimmed());
        }

        reopen(folder);
        ASSERT_EQ(value(QStringLiteral("PRAGMA main.integrity_check")), QStringLiteral("ok")) << "run " << run;
        ASSERT_EQ(value(QStringLiteral("PRAGMA att.integrity_check")), QStringLiteral("ok")) << "run " << run;
        const QSet<QString> items = column(dm, QStringLiteral("SELECT AwaitID FROM Await"));
        const QSet<QString> attachments = column(dm, QStringLiteral("SELECT ForeignID FROM att.Attach"));
        ASSERT_TRUE(items.contains(committed)) << "run " << run;
        ASSERT_EQ(items, attachments) << "run " << run;
        dm.CloseDatabase();
    }
    EXPECT_GT(committed.size(), 50);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}
