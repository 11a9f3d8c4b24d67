// Shows the scheduler's dialogs as a user sees them and saves a picture of
// each to the folder given on the command line.
#include "LumaroApplication.h"
#include "OccurrenceQuestion.h"
#include "RecurrenceDialog.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

QString g_folder;

void snapNextModal(const QString &name)
{
    QTimer::singleShot(300, [name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
        modal->grab().save(path);
        std::printf("%s\n", qPrintable(path));
        modal->close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    const QDate start(2024, 1, 9);
    const char *rules[][2] = {
        {"recurrence_daily", "FREQ=DAILY;INTERVAL=2"},
        {"recurrence_weekly", "FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10"},
        {"recurrence_monthly", "FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20241231T235959"},
        {"recurrence_yearly", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"},
    };
    for (const auto &rule : rules) {
        RecurrencePattern pattern = RecurrencePattern::defaultFor(start);
        RecurrencePattern::fromRule(QLatin1String(rule[1]), start, pattern);
        snapNextModal(QLatin1String(rule[0]));
        ExecuteRecurrence(pattern, start, nullptr);
    }
    snapNextModal(QStringLiteral("open_occurrence"));
    ExecuteOpenOccurrence(QStringLiteral("项目周会"), nullptr);
    return 0;
}
