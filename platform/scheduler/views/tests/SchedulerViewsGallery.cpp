// Shows the day, week and month views and the time line with events, the
// date navigator beside them, and saves a picture of each.
#include "SchedulerControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Posts one event. An empty rule leaves the type at its default, while a non-empty one turns the
// event into a recurring pattern.
void add(SchedulerEventModel &model, const QString &caption, const QDateTime &start, const QDateTime &finish,
         const QString &rule = {}, bool allDay = false, int state = 0)
{
    SchedulerEvent e;
    e.caption = caption;
    e.start = start;
    e.finish = finish;
    e.allDay = allDay;
    e.state = state;
    if (!rule.isEmpty()) {
        e.type = SchedulerEventType::Pattern;
        e.recurrenceInfo = rule;
    }
    model.post(e);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QDate day(2024, 2, 15);
    // Builds a time relative to the 15th, a Thursday: at(-10, 8, 30) is Monday 5 February, 08:30.
    auto at = [&](int offset, int h, int m = 0) { return QDateTime(day.addDays(offset), QTime(h, m)); };

    SchedulerControl control;
    control.setWindowTitle(QStringLiteral("日程"));
    control.resize(1400, 860);
    control.setNavigatorVisible(true);
    auto *box = new QGroupBox;
    auto *boxRows = new QVBoxLayout(box);
    boxRows->addWidget(new QCheckBox(QStringLiteral("在日程中显示节日")));
    control.setControlBoxWidget(box);
    SchedulerEventModel &model = *control.model();
    add(model, QStringLiteral("晨会"), at(-10, 8, 30), at(-10, 9), QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR,TH"));
    add(model, QStringLiteral("项目评审会议"), at(0, 10), at(0, 11, 30));
    // Lies inside the 10:00 to 11:30 event above, so the pictures include two events that overlap.
    add(model, QStringLiteral("与客户电话沟通"), at(0, 10, 30), at(0, 11));
    // State 4 is the value the hooks below test for, so this event alone is drawn grey and struck
    // out.
    add(model, QStringLiteral("午餐"), at(0, 12), at(0, 13), {}, false, 4);
    add(model, QStringLiteral("编写季度报告"), at(0, 14), at(0, 16, 30));
    add(model, QStringLiteral("元宵节"), at(9, 0), at(10, 0), {}, true);
    // All-day events here finish at midnight after their last day: this one runs from the 13th to
    // 00:00 on the 16th, three days.
    add(model, QStringLiteral("出差上海"), at(-2, 0), at(1, 0), {}, true);
    add(model, QStringLiteral("健身"), at(1, 18), at(1, 19, 30));
    add(model, QStringLiteral("部门例会"), at(-3, 15), at(-3, 16));
    SchedulerDrawHooks hooks;
    hooks.eventTextColor = [](const SchedulerEvent &e, bool) { return e.state == 4 ? QColor(Qt::gray) : QColor(Qt::black); };
    hooks.strikeOut = [](const SchedulerEvent &e, bool) { return e.state == 4; };
    hooks.headerText = [](const QDate &, const QString &text) -> QString { return text + QStringLiteral(",正月初六"); };
    // The 10th of any month gets one suffix and the other days get the other; the date is not
    // converted in any way.
    hooks.monthCellText = [](const QDate &d, const QString &text) -> QString {
        return text + QStringLiteral(",") + (d.day() == 10 ? QStringLiteral("正月") : QStringLiteral("初六"));
    };
    control.setDrawHooks(hooks);
    SchedulerOptions options;
    options.showRulerMinutes = true;
    control.setOptions(options);
    control.goToDate(day);
    control.show();

    struct Shot
    {
        SchedulerViewKind kind;
        const char *name;
    };
    static const Shot shots[] = {{SchedulerViewKind::Day, "day.png"},
                                 {SchedulerViewKind::WorkWeek, "workweek.png"},
                                 {SchedulerViewKind::Week, "week.png"},
                                 {SchedulerViewKind::Month, "month.png"},
                                 {SchedulerViewKind::TimeGrid, "timegrid.png"}};
    int next = 0;
    QTimer timer;
    // Each tick saves the view chosen by the tick before, then switches to the next, so a view has
    // one interval of the event loop to lay itself out and paint before it is grabbed. The first
    // tick saves nothing, the second saves day.png, and the sixth saves timegrid.png and quits.
    // The lambda captures locals of main by reference, which works because they live until exec
    // returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next > 0)
            control.grab().save(folder + QLatin1Char('/') + QLatin1String(shots[next - 1].name));
        // Must come after the save, or the last picture would be lost, and before shots[next] is
        // read, since next is then one past the end.
        if (next == int(std::size(shots))) {
            app.quit();
            return;
        }
        control.setViewKind(shots[next].kind);
        control.goToDate(day);
        // Only the day picture gets a selection set, 16:30 to 17:30, which starts where the last
        // timed event of that day ends.
        if (shots[next].kind == SchedulerViewKind::Day)
            control.setSelectedRange({at(0, 16, 30), at(0, 17, 30), false});
        ++next;
    });
    timer.start(400);
    return app.exec();
}
