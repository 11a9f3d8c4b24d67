// The main window with the knowledge, the diary and the reminder module open
// on an account with Chinese documents, entries and reminders of every kind;
// saves a picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/journal_gallery <folder>
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "DiaryModule.h"
#include "GallerySupport.h"
#include "KnowledgeModule.h"
#include "NavigationPane.h"
#include "RemindModule.h"
#include "TFmDiary.h"
#include "TFmKnowledge.h"
#include "TFmOperatotMain.h"
#include "TFmRemind.h"
#include "TRichEditor.h"
#include "wqjTools.h"

#include <QTimer>

namespace {

// Passes plain text through a TRichEditor and saves it to a uniquely named .rtf file, so a record
// can carry a formatted version beside its plain one. The file is left on disk when this returns,
// because the callers put its path into FormatContent and save the record afterwards.
QString richFile(const QString &text)
{
    TRichEditor editor;
    editor.redtRecord()->setPlainText(text);
    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    QString error;
    editor.redtRecord()->SaveToFile(file, error);
    return file;
}

// Fills the record with InitKnowledge first and then overwrites the sample fields, so that call
// has to stay ahead of the assignments. The returned ID is what a child document passes as parent,
// which means a parent must be added before its children. An empty parent is used for the
// top-level documents, and order restarts at 1 under each parent.
QString addDocument(IDataInterface &data, const QString &title, const QString &parent, int order, const QString &text)
{
    TKnowledge k;
    data.InitKnowledge(k);
    k.Title = title;
    k.ParentID = parent;
    k.OrderIndex = order;
    k.Content = text;
    k.FormatContent = richFile(text);
    QString error;
    data.SaveKnowledge(k, error);
    return k.KnowledgeID;
}

void addDiary(IDataInterface &data, const QString &title, const QDate &day, const QString &text)
{
    TDiary d;
    data.InitDiary(d);
    d.Title = title;
    d.DiaryDT = DateTimeUtils::fromDate(day);
    d.Content = text;
    d.FormatContent = richFile(text);
    QString error;
    data.SaveDiary(d, error);
}

// A plain reminder (no item) or one of a calendar item, with the fields all kinds share.
template <typename R>
R &describe(R &r, const QString &title, bool linked, bool music, bool email)
{
    r.Title = title;
    r.Content = title;
    r.IsMusic = music;
    r.MP3FileName = music ? QStringLiteral("铃声.wav") : QString();
    r.IsEmail = email;
    if (linked) {
        r.JovType = JovType::kCalendar;
        r.JovID = QStringLiteral("{CAL-1}");
    }
    return r;
}

void addReminders(IDataInterface &data)
{
    QString error;
    const TDateTime today = DateTimeUtils::fromDate(QDate::currentDate());
    // The first element spells out std::pair so the type of the list can be deduced; the second is
    // then converted to it. Each pass saves one reminder of all five kinds, giving ten in total,
    // half plain and half tied to the calendar item.
    for (const auto &[title, linked] : {std::pair{QStringLiteral("交房租"), false}, {QStringLiteral("体检"), true}}) {
        TTimeRemind t;
        data.InitTimeRemind(t);
        // Date-times count in days, so the fraction is the time of day: 0.625 * 24 = 15, which
        // gives 15:00 three days from today.
        t.StartDate = today + 3 + 0.625;
        data.SaveTimeRemind(describe(t, title, linked, true, false), error);
        TDayRemind d;
        data.InitDayRemind(d);
        d.StartHour = 8;
        d.StartMinute = 5;
        data.SaveDayRemind(describe(d, title + QStringLiteral("（每天）"), linked, false, true), error);
        TWeekRemind w;
        data.InitWeekRemind(w);
        w.Mon = w.Wed = w.Friday = true;
        data.SaveWeekRemind(describe(w, title + QStringLiteral("（每周）"), linked, false, false), error);
        TMonthRemind m;
        data.InitMonthRemind(m);
        m.StartDay = 15;
        data.SaveMonthRemind(describe(m, title + QStringLiteral("（每月）"), linked, true, true), error);
        TYearRemind y;
        data.InitYearRemind(y);
        y.StartMonth = 3;
        y.StartDay = 3;
        // The flag follows linked, so month 3, day 3 is saved once with it off and once with it
        // on.
        y.IsCnDate = linked;
        data.SaveYearRemind(describe(y, title + QStringLiteral("（每年）"), linked, false, true), error);
    }
}

} // namespace

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = openSampleAccount();
    if (!data)
        return 1;
    gallery.provideIcons();

    // IDs are kept only where needed later: book and history become parents, and ming, three
    // levels down, is the document selected for the picture.
    const QString book = addDocument(*data, QStringLiteral("读书笔记"), QString(), 1, QStringLiteral("每月读两本书。"));
    addDocument(*data, QStringLiteral("工作经验"), QString(), 2, QStringLiteral("先做最重要的事。"));
    addDocument(*data, QStringLiteral("名人名言"), QString(), 3, QStringLiteral("天行健，君子以自强不息。"));
    const QString history = addDocument(*data, QStringLiteral("历史"), book, 1, QStringLiteral("以史为镜，可以知兴替。"));
    addDocument(*data, QStringLiteral("管理学"), book, 2, QStringLiteral("管理就是决策。"));
    const QString ming = addDocument(*data, QStringLiteral("明朝那些事儿"), history, 1,
                QStringLiteral("洪武元年，朱元璋在应天称帝，国号大明。\n读后感：成事在人，也在时势。"));
    const QDate today = QDate::currentDate();
    addDiary(*data, QStringLiteral("日记") + QLocale().toString(today, QLocale::ShortFormat), today,
             QStringLiteral("今天整理了知识库，把读书笔记分了类。\n明天继续写周报。"));
    addDiary(*data, QStringLiteral("第10周周报"), today.addDays(-3), QStringLiteral("本周完成了三个任务。"));
    // December 31 of last year, so the entries span two calendar years whatever day the program
    // runs.
    addDiary(*data, QStringLiteral("年终总结"), QDate(today.year() - 1, 12, 31), QStringLiteral("一年的收获。"));

    addReminders(*data);

    // Built only after the sample records are saved, so the window opens on a filled account.
    TFmOperatotMain window(data);
    window.resize(1500, 850);
    window.show();
    settle();

    window.navigation()->setActiveGroup(QStringLiteral("nbpKnowledge"));
    settle();
    window.knowledgeModule()->SelectKnowledge(ming);
    settle();
    gallery.save(window.grab(), QStringLiteral("knowledge_main"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpDiary"));
    settle();
    gallery.save(window.grab(), QStringLiteral("diary_main"));

    window.navigation()->setActiveGroup(QStringLiteral("nbpRemind"));
    settle();
    // Indexed directly by the RemindType value, so the blank entry fills slot 0 and "week" at
    // index 3 yields remind_week. Names must stay in step with the enum values, and a new kind
    // needs its own entry here before the loop reaches it.
    static const char *const kinds[] = {"", "time", "day", "week", "month", "year"};
    for (quint8 kind = RemindType::kTime; kind <= RemindType::kYear; ++kind) {
        window.remindModule()->view()->ShowKind(kind);
        settle();
        gallery.save(window.grab(), QStringLiteral("remind_%1").arg(QLatin1String(kinds[kind])));
    }
    return 0;
}
