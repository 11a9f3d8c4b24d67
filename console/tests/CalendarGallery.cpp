// The calendar on a sample account of Chinese items, series and holidays: its
// views, its menus, the event editor with the recurrence dialog, the holiday
// and options dialogs, and the main window with the calendar module open.
// Saves a picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/calendar_gallery <folder>
#include "ComponentTexts.h"
#include "DataInterface.h"
#include "GallerySupport.h"
#include "LumaroApplication.h"
#include "NavigationPane.h"
#include "OccurrenceQuestion.h"
#include "SchedulerControl.h"
#include "SchedulerEventModel.h"
#include "SysSet.h"
#include "TFmCalendar.h"
#include "TFmCalendarOptions.h"
#include "TFmFeastEdit.h"
#include "TFmOperatotMain.h"
#include "TFmcxCalendarEdit.h"
#include "TIM.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Set once in main, before the first call to save, which reads it for every picture. The timer
// callbacks can therefore save without being handed a folder.
QString g_folder;

void save(QWidget *widget, const QString &name)
{
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Once the next modal dialog is up: its picture, then then() (which closes it).
void snapNextModal(const QString &name, std::function<void(QWidget *)> then = {})
{
    // A modal dialog blocks its opener but runs its own event loop, so this must be called before
    // the dialog opens; the timer then fires inside that loop. The name and the callback are
    // captured by value because this function has long returned by then. If no modal is up after
    // 400 ms, nothing is saved or closed.
    QTimer::singleShot(400, [name, then] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        save(modal, name);
        // Whoever passes then takes over closing the dialog. Otherwise it is dismissed here,
        // because the call that opened it would go on waiting.
        if (then)
            then(modal);
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

TDateTime at(const QDate &day, int hour, int minute = 0)
{
    return DateTimeUtils::encodeDateTime(day.year(), day.month(), day.day(), hour, minute);
}

QString addItem(IDataInterface &data, const QString &title, TDateTime begin, TDateTime end, qint8 status,
                const QString &rule = QString())
{
    // InitCalendar fills the record first and the fields below overwrite it, so the order matters.
    // An empty rule leaves the event type as initialised; any other turns the item into a series
    // with the rule stored as UTF-8.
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

std::optional<SchedulerEvent> shownNamed(TFmCalendar &view, const QDate &day, const QString &caption)
{
    // Looks from midnight to midnight and takes the first event with that caption. The event is
    // returned as a copy, and nullopt makes the callers skip their pictures.
    for (const SchedulerEvent &event :
         view.shuCalendar()->model()->eventsIn(day.startOfDay(), day.addDays(1).startOfDay())) {
        if (event.caption == caption)
            return event;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    GallerySupport::Gallery gallery(argc, argv);
    g_folder = gallery.folder();
    // Also creates missing parent folders and accepts an existing one. Saving a pixmap does not
    // create folders itself.
    QDir().mkpath(g_folder);

    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;

    // This week's Monday: the week view shows every sample item.
    const QDate today = QDate::currentDate();
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday gives 1 - 3 = -2 days and a Sunday 1 - 7 =
    // -6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    addItem(*data, QStringLiteral("部门例会"), at(monday, 9), at(monday, 10, 30), ItemStatus::kInProgress,
            QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,TH"));
    addItem(*data, QStringLiteral("客户拜访：华东区"), at(monday.addDays(1), 14), at(monday.addDays(1), 16),
            ItemStatus::kNotStarted);
    addItem(*data, QStringLiteral("提交季度报告"), at(monday.addDays(1), 11), at(monday.addDays(1), 11, 45),
            ItemStatus::kComplete);
    // From midnight to the next midnight, so this item fills the whole of Wednesday.
    addItem(*data, QStringLiteral("年度培训"), at(monday.addDays(2), 0), at(monday.addDays(3), 0),
            ItemStatus::kWaiting);
    addItem(*data, QStringLiteral("项目复盘"), at(monday.addDays(4), 15), at(monday.addDays(4), 17),
            ItemStatus::kPaused);
    TFeastDay holiday;
    data->InitFeastDay(holiday);
    holiday.Name = QStringLiteral("公司成立日");
    // Month and day both come from the shifted date, which keeps them right across a month end:
    // Monday 30 June gives Wednesday 2 July.
    holiday.Month = monday.addDays(2).month();
    holiday.Day = monday.addDays(2).day();
    holiday.Description = QStringLiteral("全体员工聚餐");
    QString error;
    data->SaveFeastDay(holiday, error);
    TFeastDay lunar;
    data->InitFeastDay(lunar);
    lunar.Name = QStringLiteral("奶奶生日");
    lunar.Month = 8;
    lunar.Day = 15;
    // Sets this entry apart from the holiday above, so the account holds one feast day of each
    // kind.
    lunar.IsCnDate = true;
    data->SaveFeastDay(lunar, error);

    {
        TFmCalendar *view = TFmMDIChildBase::Create<TFmCalendar>(*data);
        view->resize(1300, 850);
        view->chkShowFeast()->setChecked(true);
        view->show();
        const struct
        {
            int kind;
            const char *name;
        } kinds[] = {{4, "calendar_month"}, {1, "calendar_day"}, {2, "calendar_workweek"},
                     {3, "calendar_week"},  {5, "calendar_timeline"}};
        // View type and date are set before the load, and settle runs before the grab so that the
        // picture shows the finished view. The day view goes to Tuesday, which has two timed
        // items, at 11:00 and 14:00.
        for (const auto &k : kinds) {
            view->SetViewType(k.kind);
            view->shuCalendar()->goToDate(k.kind == 1 ? monday.addDays(1) : monday);
            view->LoadCalendar(QString());
            GallerySupport::settle();
            save(view, QString::fromLatin1(k.name));
        }

        // The loop above ended on the timeline, so the week view is restored before the menus and
        // the events are used.
        view->SetViewType(3);
        view->shuCalendar()->goToDate(monday);
        GallerySupport::settle();
        const QPoint corner = view->mapToGlobal(QPoint(200, 200));
        for (QMenu *menu : {view->rpmEvent(), view->rpmScheduler(), view->shuCalendar()->timeRulerMenu()}) {
            // popup returns at once, unlike exec, which lets the loop take the picture and hide
            // the menu itself. The object name becomes the file name.
            menu->popup(corner);
            GallerySupport::settle();
            save(menu, menu->objectName());
            menu->hide();
        }

        // The event editor on one item, then on the series with its recurrence.
        if (const std::optional<SchedulerEvent> visit = shownNamed(*view, monday.addDays(1), QStringLiteral("客户拜访：华东区"))) {
            snapNextModal(QStringLiteral("event_editor"));
            view->shuCalendar()->openEvent(*visit);
        }
        if (const std::optional<SchedulerEvent> meeting = shownNamed(*view, monday, QStringLiteral("部门例会"))) {
            // The question, then the editor on the whole series, then its recurrence.
            view->setOccurrenceChoice([](const QString &caption, QWidget *owner) {
                snapNextModal(QStringLiteral("open_occurrence"), [](QWidget *question) {
                    if (auto *dialog = qobject_cast<OccurrenceQuestion *>(question))
                        dialog->seriesButton()->setChecked(true);
                    snapNextModal(QStringLiteral("event_editor_series"), [](QWidget *editor) {
                        if (auto *dialog = qobject_cast<TFmcxCalendarEdit *>(editor)) {
                            snapNextModal(QStringLiteral("recurrence"));
                            // The click returns only after the recurrence dialog has been
                            // dismissed by its own timer, so the editor is rejected last.
                            dialog->btnRecurrence()->click();
                        }
                        static_cast<QDialog *>(editor)->reject();
                    });
                    static_cast<QDialog *>(question)->accept();
                });
                return ExecuteOpenOccurrence(caption, owner);
            });
            view->shuCalendar()->openEvent(*meeting);
        }

        TFeastDay shown;
        // Read back by its id, so the editor shows the holiday as stored and not the local record.
        data->GetFeastDay(shown, holiday.FeastID);
        snapNextModal(QStringLiteral("feast_edit"));
        ExecuteFeastEdit(shown, view);
        TFeastDay fresh;
        data->InitFeastDay(fresh);
        snapNextModal(QStringLiteral("feast_new"));
        ExecuteFeastEdit(fresh, view);
        snapNextModal(QStringLiteral("calendar_options"));
        ExecuteCalendarOptions(*view->shuCalendar(), view);

        // A series stored elsewhere with a rule that would hold the calendar:
        // told once, and shown once at its start.
        addItem(*data, QStringLiteral("外部导入：每秒提醒"), at(monday.addDays(2), 8), at(monday.addDays(2), 8, 30),
                ItemStatus::kNotStarted, QStringLiteral("RRULE:FREQ=SECONDLY"));
        view->SetViewType(4);
        view->shuCalendar()->goToDate(monday);
        // Armed before the load, because the notice comes up while LoadCalendar runs.
        snapNextModal(QStringLiteral("unreadable_series"));
        view->LoadCalendar(QString());
        GallerySupport::settle();
        save(view, QStringLiteral("calendar_month_unreadable"));
        view->close();
        GallerySupport::settle();
    }

    TFmOperatotMain window(data);
    window.resize(1500, 900);
    window.show();
    GallerySupport::settle();
    // The window settles once before the group is switched and again after, so that the calendar
    // module is in place when the picture is taken.
    window.navigation()->setActiveGroup(QStringLiteral("nbpCalendar"));
    GallerySupport::settle();
    save(&window, QStringLiteral("main_calendar"));
    return 0;
}
