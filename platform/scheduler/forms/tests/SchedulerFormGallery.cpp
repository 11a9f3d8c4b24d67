// Shows the scheduler's dialogs as a user sees them and saves a picture of
// each to the folder given on the command line.
#include "GoToDateDialog.h"
#include "LumaroApplication.h"
#include "OccurrenceQuestion.h"
#include "RecurrenceDialog.h"
#include "SchedulerControl.h"
#include "SchedulerOptionsDialog.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <tuple>

namespace {

// Set in main before the first picture is queued, as the timer callback reads it when it fires.
QString g_folder;

// Must be called before the modal dialog is opened: that call blocks, and the timer fires inside
// the dialog's own event loop. The 300 ms give the dialog time to appear and paint. The name is
// captured by value because the callback runs after this function has returned.
void snapNextModal(const QString &name)
{
    QTimer::singleShot(300, [name] {
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal window up when the timer fires, no picture is saved and no path is
        // printed.
        if (!modal)
            return;
        const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
        modal->grab().save(path);
        std::printf("%s\n", qPrintable(path));
        // Ends the dialog's event loop, so that the blocked call in main returns and the next
        // picture can follow.
        modal->close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders too, and does no harm if the folder exists.
    QDir().mkpath(g_folder);
    const QDate start(2024, 1, 9);
    // The file name without its ending, then the rule to show; the four rules cover the four
    // frequencies.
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
        ExecuteRecurrence(pattern, start, true, nullptr);
    }
    snapNextModal(QStringLiteral("open_occurrence"));
    ExecuteOpenOccurrence(QStringLiteral("项目周会"), nullptr);
    QDate date(2024, 2, 15);
    SchedulerViewKind kind = SchedulerViewKind::WorkWeek;
    snapNextModal(QStringLiteral("go_to_date"));
    ExecuteGoToDate(date, kind, nullptr);
    SchedulerOptions options;
    options.timeScale = 15;
    options.workTimeOnly = true;
    options.workStart = QTime(8, 30);
    options.workFinish = QTime(17, 30);
    snapNextModal(QStringLiteral("options"));
    ExecuteSchedulerOptions(options, nullptr);

    SchedulerControl control;
    control.resize(1200, 800);
    // The numbers are days after Monday 12 February 2024 and the starting hour: 3 and 9 give
    // Thursday the 15th from 9:00 to 10:30, with the 90 minutes added below.
    for (const auto &[caption, day, hour] : {std::tuple{"项目评审会议", 0, 10}, std::tuple{"编写季度报告", 1, 14},
                                             std::tuple{"与客户电话沟通", 3, 9}}) {
        SchedulerEvent event;
        event.caption = QString::fromUtf8(caption);
        event.start = QDateTime(QDate(2024, 2, 12).addDays(day), QTime(hour, 0));
        event.finish = event.start.addSecs(90 * 60);
        control.model()->post(event);
    }
    control.setViewKind(SchedulerViewKind::Week);
    // A day in the same week as the three events, so that the week view has them in range.
    control.goToDate(QDate(2024, 2, 15));
    control.show();
    snapNextModal(QStringLiteral("print_preview"));
    control.printPreview();
    // No exec() on the application is needed, as the modal windows run event loops of their own.
    return 0;
}
