// Shows the reminder dialogs as a user sees them, filled, and saves a picture
// of each to the folder given on the command line.
#include "ComponentTexts.h"
#include "DataInterfaceStub.h"
#include "LumaroApplication.h"
#include "SysSet.h"
#include "TFmKindRemind.h"
#include "TFmNewRemind.h"

#include <QDir>
#include <QTimer>

#include <type_traits>

#include <cstdio>

namespace {

// Set once in main before the first picture is taken; snap builds each target path from it.
QString g_folder;

// Shows the widget without running a modal loop, so the caller gets control back and can destroy
// the dialog right after the picture.
void snap(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    // Lets pending show, layout and paint events run before the grab, so that the picture holds
    // the dialog in its laid-out state.
    QCoreApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Builds one filled record for whichever reminder type is asked for; the fields shared by the
// types are set here, and the callers add what is special to a kind, such as weekdays or a month.
template <typename R>
R sample(const QString &title)
{
    R r{};
    r.RemindID = QStringLiteral("{R}");
    r.Title = title;
    r.Content = QStringLiteral("带上季度报表，三楼会议室");
    r.IsFrm = true;
    r.IsMusic = true;
    r.IsEmail = true;
    r.MP3FileName = QStringLiteral("铃声.mp3");
    r.RemindCount = 3;
    r.RemindInterval = 10;
    // The branch not taken is discarded at compile time, so a one-time reminder needs no hour,
    // minute or begin date, and the periodic ones no combined start date.
    if constexpr (!std::is_same_v<R, TTimeRemind>) {
        r.StartHour = 8;
        r.StartMinute = 30;
        r.BeginDT = 46000;
    } else {
        // Date and time share one number: day 46000 plus 0.375 of a day, and 0.375 × 24 = 9, so
        // nine o'clock.
        r.StartDate = 46000.375;
    }
    return r;
}

// Answers the Init calls with filled samples instead of blank records. The titles stay empty here,
// because a caller that wants one passes it to sample itself.
class GalleryData : public DataInterfaceStub
{
public:
    void InitTimeRemind(TTimeRemind &r) override { r = sample<TTimeRemind>(QString()); }
    void InitDayRemind(TDayRemind &r) override { r = sample<TDayRemind>(QString()); }
    void InitWeekRemind(TWeekRemind &r) override { r = sample<TWeekRemind>(QString()); r.Mon = r.Thurs = true; }
    void InitMonthRemind(TMonthRemind &r) override { r = sample<TMonthRemind>(QString()); r.StartDay = 15; }
    void InitYearRemind(TYearRemind &r) override
    {
        r = sample<TYearRemind>(QString());
        r.StartMonth = 3;
        r.StartDay = 3;
    }
    void GetEmailSetting(TEmail &email) override
    {
        email = TEmail();
        email.EmailAddress = QStringLiteral("me@example.cn");
    }
};

} // namespace

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    ComponentTexts::install(&app);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    GalleryData data;
    // Registered before the first dialog is built and withdrawn at the end of main, since data is
    // a local object that dies before app does.
    LumaroApplication::setDataInterface(&data);

    {
        TFmKindRemind d(RemindType::kTime, data);
        d.LoadRemind(sample<TTimeRemind>(QStringLiteral("季度会议")));
        snap(&d, QStringLiteral("time_remind"));
    }
    {
        // A mail server of the user's own, but the account's switch is off.
        TSysSet *const before = LumaroApplication::settings();
        // Declared before the dialog, so it outlives it; the former settings are put back before
        // either is destroyed.
        TSysSet settings(nullptr);
        settings.SetEmailServerSet(true);
        settings.SetEmailServer(QStringLiteral("smtp.example.cn"));
        LumaroApplication::setSettings(&settings);
        TFmKindRemind d(RemindType::kTime, data);
        d.LoadRemind(sample<TTimeRemind>(QStringLiteral("季度会议")));
        snap(&d, QStringLiteral("time_remind_mail_off"));
        LumaroApplication::setSettings(before);
    }
    {
        TFmKindRemind d(RemindType::kDay, data);
        d.LoadRemind(sample<TDayRemind>(QStringLiteral("每日站会")));
        snap(&d, QStringLiteral("day_remind"));
    }
    {
        TFmKindRemind d(RemindType::kWeek, data);
        TWeekRemind r = sample<TWeekRemind>(QStringLiteral("周报"));
        r.Mon = r.Friday = true;
        d.LoadRemind(r);
        snap(&d, QStringLiteral("week_remind"));
    }
    {
        TFmKindRemind d(RemindType::kMonth, data);
        TMonthRemind r = sample<TMonthRemind>(QStringLiteral("交房租"));
        r.StartDay = 5;
        r.PreDays = 2;
        r.IsCnDate = true;
        d.LoadRemind(r);
        snap(&d, QStringLiteral("month_remind"));
    }
    {
        TFmKindRemind d(RemindType::kYear, data);
        TYearRemind r = sample<TYearRemind>(QStringLiteral("结婚纪念日"));
        r.StartMonth = 3;
        r.StartDay = 3;
        r.PreDays = 7;
        d.LoadRemind(r);
        snap(&d, QStringLiteral("year_remind"));
    }
    // Takes one picture per kind, "no reminder" included. A new dialog for each pass keeps choices
    // made for one kind out of the next picture.
    for (quint8 kind = RemindType::kNone; kind <= RemindType::kYear; ++kind) {
        TFmNewRemind d(data);
        d.LoadReminders(RemindType::kNone, QString(), JovType::kAwait, {QStringLiteral("ITEM")}, QString(), QString());
        d.checkKind(kind);
        snap(&d, QStringLiteral("item_remind_%1").arg(kind));
    }
    {
        // A contact in place of a to-do item, this time with a title and content handed in for the
        // dialog to show.
        TFmNewRemind d(data);
        d.LoadReminders(RemindType::kNone, QString(), JovType::kLinkman, {QStringLiteral("ITEM")},
                        QStringLiteral("张三生日"), QStringLiteral("记得打电话"));
        d.checkKind(RemindType::kYear);
        snap(&d, QStringLiteral("contact_remind"));
    }
    LumaroApplication::setDataInterface(nullptr);
    return 0;
}
