// Shows the calendar view or its event editor on a sample account, for looking at it:
//   xvfb-run -a build/tests/calendar_gallery month|day|editor
#include "DataInterface.h"
#include "GallerySupport.h"
#include "SchedulerControl.h"
#include "SchedulerEventModel.h"
#include "TFmCalendar.h"
#include "TFmcxCalendarEdit.h"

#include <QCheckBox>
#include <QTimer>

namespace {

// A time in the current month. The day is passed on unchecked, so callers must keep it within the
// month.
TDateTime at(int day, int hour, int minute = 0)
{
    const QDate today = QDate::currentDate();
    return DateTimeUtils::encodeDateTime(today.year(), today.month(), day, hour, minute);
}

// Stores one sample item. Here the rule is given with its "RRULE:" prefix and stored as it is.
QString addItem(IDataInterface &data, const QString &title, TDateTime begin, TDateTime end, qint8 status,
                const QString &rule = QString())
{
    TCalendar calendar;
    data.InitCalendar(calendar);
    calendar.Title = title;
    calendar.BeginDT = begin;
    calendar.EndDT = end;
    calendar.Status = status;
    calendar.Environment = QStringLiteral("办公室");
    calendar.ProjectName = QStringLiteral("年度计划");
    if (!rule.isEmpty()) {
        calendar.EventType = int(SchedulerEventType::Pattern);
        calendar.RecurrenceInfo = rule.toUtf8();
    }
    QString error;
    data.SaveCalendar(calendar, error);
    return calendar.CalendarID;
}

} // namespace

int main(int argc, char **argv)
{
    GallerySupport::Gallery gallery(argc, argv);
    // A word other than "day" or "editor" also ends up in the month view.
    const QString form = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("month");
    IDataInterface *data = GallerySupport::openSampleAccount();
    if (!data)
        return 1;
    gallery.provideSettings();
    QString error;

    // The cap leaves room for the samples on later days: on the 31st, day is 25, the review falls
    // on the 27th and the holiday on the 28th, which even February has.
    const int day = std::min(QDate::currentDate().day(), 25);
    addItem(*data, QStringLiteral("部门例会"), at(day, 9), at(day, 10, 30), ItemStatus::kInProgress,
            QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,TH"));
    addItem(*data, QStringLiteral("客户拜访：华东区"), at(day, 14), at(day, 16), ItemStatus::kNotStarted);
    addItem(*data, QStringLiteral("提交季度报告"), at(day, 11), at(day, 11, 45), ItemStatus::kComplete);
    // Midnight to the next midnight, so that the sample includes an all-day event.
    addItem(*data, QStringLiteral("年度培训"), at(day + 1, 0), at(day + 2, 0), ItemStatus::kWaiting);
    addItem(*data, QStringLiteral("项目复盘"), at(day + 2, 15), at(day + 2, 17), ItemStatus::kPaused);
    TFeastDay holiday;
    data->InitFeastDay(holiday);
    holiday.Name = QStringLiteral("公司成立日");
    holiday.Month = QDate::currentDate().month();
    holiday.Day = std::min(day + 3, 28);
    data->SaveFeastDay(holiday, error);

    TFmCalendar *view = TFmMDIChildBase::Create<TFmCalendar>(*data);
    view->resize(1300, 850);
    // Ticked before LoadCalendar, so that the first load already finds holidays wanted.
    view->chkShowFeast()->setChecked(true);
    if (form == QLatin1String("day")) {
        view->SetViewType(1);
        // The sample day can differ from today because of the cap, so the day view is sent there.
        view->shuCalendar()->goToDate(DateTimeUtils::toDate(at(day, 0)));
    } else {
        view->SetViewType(4);
    }
    view->LoadCalendar(QString());
    view->show();
    if (form == QLatin1String("editor")) {
        // The timer fires once the event loop below runs, with the view already shown. The event
        // is found by its caption, as addItem's id was not kept.
        QTimer::singleShot(300, [view] {
            const QList<SchedulerEvent> events = view->shuCalendar()->model()->events();
            for (const SchedulerEvent &event : events) {
                if (event.caption == QStringLiteral("客户拜访：华东区")) {
                    view->shuCalendar()->openEvent(event);
                    break;
                }
            }
        });
    }
    return gallery.app().exec();
}
