// Shows each item editor on a sample item (title, content, contacts, an
// attachment) and saves a picture of each to the folder given:
//   xvfb-run -a build/tests/editors_gallery <folder>
#include "DataInterface.h"
#include "GallerySupport.h"
#include "TFmAutoNotePaperEdit.h"
#include "TFmAwaitEdit.h"
#include "TFmCalendarEdit.h"
#include "TFmNotandumEdit.h"
#include "TFmNotePaperEdit.h"
#include "TFmTaskEdit.h"
#include "TVkRichEdit.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace {

// The editor on one of its pages.
void snap(const GallerySupport::Gallery &gallery, QWidget *w, const QString &name, int page = 0)
{
    // Set for each picture, so leaving out the page number goes back to the first page. Other
    // widgets are pictured as they are.
    if (auto *editor = qobject_cast<TFmItemEdit *>(w))
        editor->pages()->setCurrentIndex(page);
    gallery.snap(w, name);
}

TDateTime at(int month, int day, int hour, int minute)
{
    // The year is fixed, so the pictures show the same dates whenever they are taken.
    return DateTimeUtils::encodeDateTime(2026, month, day, hour, minute);
}

// The contacts shown on the sample items. Both strings list the same people in the same order,
// each entry ended by a line break.
struct Sample
{
    QString linkmanIds;
    QString linkmanNames;
};

QString addLinkman(IDataInterface &data, const QString &name, quint8 sex)
{
    TLinkman linkman;
    data.InitLinkman(linkman);
    linkman.Name = name;
    linkman.DisplayName = name;
    linkman.Sex = sex;
    QString error;
    data.SaveLinkman(linkman, error);
    return linkman.LinkmanID;
}

QString richText(const QString &text)
{
    TVkRichEdit edit;
    edit.setPlainText(text);
    // Each call writes a file of its own, so no two records share their rich text.
    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    QString error;
    edit.SaveToFile(file, error);
    return file;
}

void addAttachment(IDataInterface &data, const QString &itemId, const QString &file)
{
    TAttach attach;
    data.InitAttach(attach);
    // This id is the one tie between an attachment and its item; the editors pass the same id to
    // their attachment list in SetRecord.
    attach.ForeignID = itemId;
    attach.FileName = file;
    // The attachment is entered as a link to the file named above.
    attach.AttachLink = AttachLink::kLink;
    QString error;
    data.SaveAttach(attach, error);
}

// Works for any record type with these four fields, which lets to-dos, tasks, calendar items,
// memos and note papers share it. Call it after the Init function, so that the starting values
// don't replace the texts.
template <typename R>
void fill(R &record, const Sample &sample, const QString &title, const QString &content)
{
    record.Title = title;
    record.LinkmanID = sample.linkmanIds;
    record.LinkmanName = sample.linkmanNames;
    record.FormatContent = richText(content);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before anything that makes a widget, richText included, as widgets need a running
    // application object.
    GallerySupport::Gallery gallery(argc, argv);
    IDataInterface *data = GallerySupport::openSampleAccount();
    // Without the sample account there is nothing to show, and the exit code 1 tells a calling
    // script so.
    if (!data)
        return 1;

    Sample sample;
    const QString zhang = addLinkman(*data, QStringLiteral("张伟"), LinkmanSex::kMale);
    const QString li = addLinkman(*data, QStringLiteral("李娜"), LinkmanSex::kFemale);
    // The names below must stay in this order, as an id and its name are matched by their place in
    // the list.
    sample.linkmanIds = zhang + QStringLiteral("\r\n") + li + QStringLiteral("\r\n");
    sample.linkmanNames = QStringLiteral("张伟\r\n李娜\r\n");
    const QString document = QDir(gallery.homePath()).filePath(QStringLiteral("预算草案.xlsx"));
    {
        // The block closes the file at its end, so the six bytes are on disk before an attachment
        // refers to it. The content is plain text despite the suffix.
        QFile file(document);
        file.open(QIODevice::WriteOnly);
        file.write("budget");
    }

    TAwait await;
    // The item itself is never saved: the editor gets it straight from memory. Only the contacts
    // and the attachments go into the database.
    data->InitAwait(await);
    fill(await, sample, QStringLiteral("整理第三季度报销单据"), QStringLiteral("带上所有发票原件，周五前交财务部。"));
    await.BeginDT = at(7, 1, 9, 30);
    await.EndDT = at(7, 3, 17, 0);
    await.Environment = QStringLiteral("办公室");
    await.Energy = QStringLiteral("集中");
    await.DegreeLevel = DegreeLevel::kImportantNotUrgent;
    await.LabelTag = QStringLiteral("电话");
    await.ProjectName = QStringLiteral("年度计划");
    await.RemindType = RemindType::kWeek;
    // Stored before SetRecord, so the row is there when the editor's attachment list is given the
    // item's id.
    addAttachment(*data, await.AwaitID, document);
    TFmAwaitEdit awaitEdit(data);
    awaitEdit.SetRecord(await);
    snap(gallery, &awaitEdit, QStringLiteral("await_edit"));
    // Page 1 holds the contacts and page 2 the attachments, as the picture names say.
    snap(gallery, &awaitEdit, QStringLiteral("await_edit_contacts"), 1);
    snap(gallery, &awaitEdit, QStringLiteral("await_edit_attachments"), 2);
    // Takes the finished editor off the screen before the next one is shown; the object itself
    // lives until main returns.
    awaitEdit.hide();

    TTask task;
    // The true asks for a delegated task, for which the editor changes its title and the caption
    // of page 1.
    data->InitTask(true, task);
    fill(task, sample, QStringLiteral("新产品发布会筹备"), QStringLiteral("联系场地、邀请媒体、准备演示样机。"));
    task.BeginDT = at(7, 6, 9, 0);
    task.IntendDT = at(7, 20, 18, 0);
    task.Status = ItemStatus::kInProgress;
    task.CompletePercent = 40;
    task.Environment = QStringLiteral("外出");
    task.DegreeLevel = DegreeLevel::kImportantUrgent;
    task.ProjectName = QStringLiteral("新产品上市");
    addAttachment(*data, task.TaskID, document);
    TFmTaskEdit taskEdit(data);
    taskEdit.SetRecord(task);
    snap(gallery, &taskEdit, QStringLiteral("task_edit_delegated"));
    snap(gallery, &taskEdit, QStringLiteral("task_edit_delegated_people"), 1);
    taskEdit.hide();

    TCalendar calendar;
    data->InitCalendar(calendar);
    fill(calendar, sample, QStringLiteral("部门季度例会"), QStringLiteral("议程：回顾上季度目标，安排下季度工作。"));
    // Midnight to midnight of the next day is a span of exactly one day, so the editor shows the
    // all-day box ticked.
    calendar.BeginDT = at(7, 8, 0, 0);
    calendar.EndDT = at(7, 9, 0, 0);
    calendar.Energy = QStringLiteral("一般");
    calendar.LabelTag = QStringLiteral("蓝色类别");
    calendar.RemindType = RemindType::kTime;
    addAttachment(*data, calendar.CalendarID, document);
    TFmCalendarEdit calendarEdit(data);
    calendarEdit.SetRecord(calendar);
    snap(gallery, &calendarEdit, QStringLiteral("calendar_edit"));
    calendarEdit.hide();

    TNotandum memo;
    data->InitNotandum(memo);
    fill(memo, sample, QStringLiteral("保险箱密码提示"), QStringLiteral("提示：女儿的生日加门牌号。"));
    memo.ProjectName = QStringLiteral("装修新家");
    memo.RemindType = RemindType::kYear;
    addAttachment(*data, memo.NotandumID, document);
    TFmNotandumEdit memoEdit(data);
    memoEdit.SetRecord(memo);
    snap(gallery, &memoEdit, QStringLiteral("notandum_edit"));
    memoEdit.hide();

    TNotePaper paper;
    // The false asks for an ordinary note paper; the automatic one further down passes true.
    data->InitNotePaper(false, paper);
    fill(paper, sample, QStringLiteral("周末去看房"), QStringLiteral("看三套：东城两套，西城一套。"));
    addAttachment(*data, paper.NotePaperID, document);
    TFmNotePaperEdit paperEdit(data);
    paperEdit.SetRecord(paper);
    snap(gallery, &paperEdit, QStringLiteral("notepaper_edit"));
    snap(gallery, &paperEdit, QStringLiteral("notepaper_edit_attachments"), 2);
    paperEdit.hide();

    TNotePaper autoPaper;
    data->InitNotePaper(true, autoPaper);
    fill(autoPaper, sample, QStringLiteral("每月提交工作报告"), QStringLiteral("报告发给部门经理和人事部。"));
    // Here the days and the times of day are held apart: the first two fields span the year, the
    // next two run from 09:00 to 11:00.
    autoPaper.BeginDT = DateTimeUtils::encodeDate(2026, 1, 1);
    autoPaper.EndDT = DateTimeUtils::encodeDate(2026, 12, 31);
    autoPaper.TimeBegin = DateTimeUtils::encodeTime(9, 0);
    autoPaper.TimeEnd = DateTimeUtils::encodeTime(11, 0);
    autoPaper.AutoType = 3;
    autoPaper.Environment = QStringLiteral("电脑");
    autoPaper.ProjectName = QStringLiteral("年度计划");
    addAttachment(*data, autoPaper.NotePaperID, document);
    // The rule is a record of its own beside the note paper and carries the same id. It is not
    // saved either, but handed to SetRecord together with the paper.
    TAutoNotePaperInfo rule;
    rule.NotePaperID = autoPaper.NotePaperID;
    rule.AutoKind = AutoKind::kMonth;
    rule.MonthInv = 1;
    // With this off, the month is described by the week number and weekday below and not by a day
    // of the month.
    rule.MonthIsDay = false;
    rule.MonthWeekNo = 5;
    rule.MonthWeekDay = 6;
    TFmAutoNotePaperEdit autoEdit(data);
    autoEdit.SetRecord(autoPaper, rule);
    snap(gallery, &autoEdit, QStringLiteral("autonotepaper_edit_monthly"));
    // A real click, so that the editor reacts as it would to a user. The same dialog serves all
    // three pictures and keeps its other fields.
    autoEdit.rbKind(AutoKind::kWeek)->click();
    snap(gallery, &autoEdit, QStringLiteral("autonotepaper_edit_weekly"));
    autoEdit.rbKind(AutoKind::kYear)->click();
    // Chosen after the yearly kind, as it is one of the choices within that kind.
    autoEdit.rbYearDay()->click();
    snap(gallery, &autoEdit, QStringLiteral("autonotepaper_edit_yearly"));
    autoEdit.hide();

    // The editors are hidden but still exist at this point; they are destroyed on return, with the
    // database already closed.
    data->CloseDatabase();
    return 0;
}
