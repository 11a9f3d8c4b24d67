// Shows each dialog of the pickers, the diary's date dialog, the about box in
// its frame, the password dialogs and the editing widgets with data in them,
// and saves a picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/console_form_gallery <folder>
#include "ButtonEdit.h"
#include "DataInterface.h"
#include "GallerySupport.h"
#include "LumaroApplication.h"
#include "LunarMonthCalendar.h"
#include "NullableDateEdit.h"
#include "NullableTimeEdit.h"
#include "ShadowFrame.h"
#include "TFmAbout.h"
#include "TFmEditPassword.h"
#include "TFmInputLabelEnergyEnvironment.h"
#include "TFmInputPassword.h"
#include "TFmJovFind.h"
#include "TLinkmanEditor.h"
#include "TFmSelDate.h"
#include "TFmSelKnowledge.h"
#include "TFmSelProject.h"
#include "TFmSelProjectTimeGridDate.h"
#include "TFmTimeRound.h"
#include "TIM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Starts from InitProject's defaults and overrides only the three fields the pictures depend on.
// The ID is returned so that a picker can be told which project to load with.
QString addProject(IDataInterface &data, const QString &name, const QString &code, int order)
{
    TProject project;
    data.InitProject(1, project);
    project.ProjectName = name;
    project.LevelIndex = code;
    project.OrderIndex = order;
    QString error;
    data.SaveProject(project, error);
    return project.ProjectID;
}

// Returns the new document's ID so that it can serve as parentId of a later call, which is why a
// parent has to be added before its children. An empty parentId puts the document at the top
// level.
QString addDocument(IDataInterface &data, const QString &title, const QString &parentId, int order, int icon)
{
    TKnowledge k;
    data.InitKnowledge(k);
    k.Title = title;
    k.ParentID = parentId;
    k.OrderIndex = order;
    k.ImageIndex = icon;
    QString error;
    data.SaveKnowledge(k, error);
    return k.KnowledgeID;
}

TDateTime day(int y, int m, int d)
{
    return DateTimeUtils::fromDate(QDate(y, m, d));
}

} // namespace

using namespace GallerySupport;

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    // An account of its own with a few projects and documents.
    IDataInterface *data = openSampleAccount();
    // Without an account there is nothing to show, so the run ends with exit code 1 before the
    // first picture.
    if (!data)
        return 1;
    QString error;
    const QString yearPlan = addProject(*data, QStringLiteral("年度计划"), QStringLiteral("00010001"), 1);
    addProject(*data, QStringLiteral("新产品上市"), QStringLiteral("00010002"), 2);
    addProject(*data, QStringLiteral("装修新家"), QStringLiteral("00010003"), 3);
    // The IDs of this document and of its child 历史 are kept to build three levels: 读书笔记, then 历史,
    // then 明朝那些事儿.
    const QString book = addDocument(*data, QStringLiteral("读书笔记"), QString(), 1, 0);
    addDocument(*data, QStringLiteral("工作经验"), QString(), 2, 9);
    addDocument(*data, QStringLiteral("名人名言"), QString(), 3, 26);
    const QString history = addDocument(*data, QStringLiteral("历史"), book, 1, 0);
    addDocument(*data, QStringLiteral("管理学"), book, 2, 9);
    addDocument(*data, QStringLiteral("明朝那些事儿"), history, 1, 0);

    TIM *icons = LumaroApplication::icons();
    TFmSelProject projects(data, icons);
    projects.LoadTree(yearPlan);
    projects.tree()->expandAll();
    gallery.snap(&projects, QStringLiteral("project_picker"));
    projects.close();

    // The icon set may be null, so the address of its image list is taken only when there is one.
    TFmSelKnowledge knowledge(data, icons ? &icons->ilAll() : nullptr);
    knowledge.LoadTree();
    knowledge.tvKnowledge()->expandItem(knowledge.tvKnowledge()->topLevelItem(0));
    // A nested row shows only when each item above it is expanded, hence one call per level.
    // QTreeWidget returns null for an index past the end, so this line needs a first top-level
    // item with at least one child.
    knowledge.tvKnowledge()->expandItem(knowledge.tvKnowledge()->topLevelItem(0)->child(0));
    gallery.snap(&knowledge, QStringLiteral("knowledge_picker"));
    knowledge.close();

    TFmTimeRound range;
    range.edtBegTime()->setDate(day(2024, 3, 1));
    range.edtEndTime()->setDate(day(2024, 3, 31));
    gallery.snap(&range, QStringLiteral("time_range"));
    range.close();

    TFmSelProjectTimeGridDate gridDate;
    gridDate.de1()->setDate(day(2033, 12, 22));
    gallery.snap(&gridDate, QStringLiteral("time_line_date"));
    gridDate.de1()->showPopup();
    // The popup is a window of its own, outside the dialog's picture. The screen is therefore
    // photographed over the smallest rectangle holding both windows, which can only be worked out
    // while the popup is open.
    gallery.snapScreen(gridDate.frameGeometry().united(gridDate.de1()->popup()->frameGeometry()),
               QStringLiteral("time_line_date_popup"));
    gridDate.de1()->hidePopup();
    gridDate.close();

    TFmInputLabelEnergyEnvironment label;
    // PrepareKind takes no argument, so the kind has to be set before it is called. The combo
    // filled afterwards must be the one of the same kind.
    label.setKind(TFmInputLabelEnergyEnvironment::Kind::Environment);
    label.PrepareKind();
    label.combo(TFmInputLabelEnergyEnvironment::Kind::Environment)->setEditText(QStringLiteral("办公室"));
    gallery.snap(&label, QStringLiteral("environment_picker"));
    label.close();

    TFmJovFind find;
    using C = TFmJovFind::Criterion;
    // Answers the project choice at once with an ID and a name, so that SelectProject below fills
    // the criterion without a picker waiting for a user.
    find.setProjectPicker([](QString &id, QString &name, QWidget *) {
        id = QStringLiteral("P");
        name = QStringLiteral("新产品上市");
        return true;
    });
    find.edtText()->setText(QStringLiteral("季度会议"));
    find.checkBox(C::LabelTag)->setChecked(true);
    find.combo(C::LabelTag)->setEditText(QStringLiteral("电话"));
    find.checkBox(C::Status)->setChecked(true);
    // Combo indexes count from 0, so 3 picks the fourth status and 1 below the second degree
    // level. Each combo needs at least that many entries for the picture to show a choice.
    find.combo(C::Status)->setCurrentIndex(3);
    find.checkBox(C::DegreeLevel)->setChecked(true);
    find.combo(C::DegreeLevel)->setCurrentIndex(1);
    find.checkBox(C::Project)->setChecked(true);
    find.SelectProject();
    gallery.snap(&find, QStringLiteral("find_dialog"));
    QStringList linkmanIds;
    // The contacts are saved first and their IDs collected, because the editor is given IDs and
    // not names. It takes them as one string with a CR LF between them: three contacts give two
    // separators.
    for (const char *name : {"张三", "李四", "王小明"}) {
        TLinkman linkman;
        data->InitLinkman(linkman);
        linkman.Name = linkman.DisplayName = QString::fromUtf8(name);
        linkman.Sex = 1;
        data->SaveLinkman(linkman, error);
        linkmanIds << linkman.LinkmanID;
    }
    find.linkmanEditor()->SetLinkmanIDs(linkmanIds.join(QStringLiteral("\r\n")));
    // Pages count from 0, so this turns to the second one. The same dialog is photographed twice,
    // with the criteria set above still in place.
    find.pages()->setCurrentIndex(1);
    gallery.snap(&find, QStringLiteral("find_dialog_contacts"));
    find.close();

    TFmSelDate selDate;
    // 1 January 2021 was a Friday, so its week begins in December 2020 and the week display has to
    // cope with two years.
    selDate.setDate(day(2021, 1, 1));
    selDate.setKind(TFmSelDate::Week);
    gallery.snap(&selDate, QStringLiteral("diary_date"));
    selDate.close();

    TFmEditPassword editPassword(UserPasswordVerifier(*data));
    // The boxes are only filled for the picture; OK is not pressed, so no password change is
    // started.
    editPassword.edtOld()->setText(QStringLiteral("secret"));
    editPassword.edtNew()->setText(QStringLiteral("better"));
    gallery.snap(&editPassword, QStringLiteral("password_change"));
    editPassword.close();

    TFmInputPassword askPassword;
    askPassword.edtPassword()->setText(QStringLiteral("secret"));
    gallery.snap(&askPassword, QStringLiteral("password_input"));
    askPassword.close();

    QWidget editors;
    editors.setWindowTitle(QStringLiteral("编辑控件"));
    // The edits below are created without a parent. Adding them to this layout makes them children
    // of the window, which then deletes them.
    auto *form = new QFormLayout(&editors);
    auto *dateEdit = new NullableDateEdit;
    dateEdit->setDate(day(2034, 1, 5));
    auto *timeEdit = new NullableTimeEdit;
    // 30 December 1899 is day zero of a TDateTime, so the value is a bare time of day: 14:30 is
    // 14.5 / 24, about 0.604.
    timeEdit->setTime(DateTimeUtils::encodeDateTime(1899, 12, 30, 14, 30, 0));
    // Gets no date on purpose, to show how the edit looks when it is empty.
    auto *emptyDate = new NullableDateEdit;
    auto *buttonEdit = new ButtonEdit;
    buttonEdit->setText(QStringLiteral("新产品上市"));
    form->addRow(QStringLiteral("日期"), dateEdit);
    form->addRow(QStringLiteral("时间"), timeEdit);
    form->addRow(QStringLiteral("空日期"), emptyDate);
    form->addRow(QStringLiteral("项目"), buttonEdit);
    editors.resize(320, 160);
    editors.move(200, 100);
    gallery.snap(&editors, QStringLiteral("editing_widgets"));
    dateEdit->showPopup();
    gallery.snapScreen(editors.frameGeometry().united(dateEdit->popup()->frameGeometry()), QStringLiteral("date_edit_popup"));
    dateEdit->hidePopup();
    editors.close();

    // These two pages show the leap eleventh lunar month that begins on 22 December 2033 and runs
    // into January 2034, a rare case that lunar calendars easily get wrong.
    const QPair<int, int> months[] = {{2033, 12}, {2034, 1}};
    for (const auto &[year, month] : months) {
        LunarMonthCalendar calendar;
        calendar.setWindowTitle(QStringLiteral("农历月历"));
        calendar.setSelectedDate(QDate(year, month, 1));
        calendar.setCurrentPage(year, month);
        calendar.resize(460, 340);
        gallery.snap(&calendar, QStringLiteral("lunar_calendar_%1_%2").arg(year).arg(month));
        calendar.close();
    }

    TFmAbout *about = ShowAbout();
    about->move(400, 250);
    settle();
    gallery.snap(about, QStringLiteral("about_box"));
    // The frame is a separate window and may be absent, in which case this picture is left out.
    // The margin adds 20 pixels on each side, so a 400 x 300 frame gives a 440 x 340 picture.
    if (about->shadow())
        gallery.snapScreen(about->shadow()->geometry().adjusted(-20, -20, 20, 20), QStringLiteral("about_box_with_frame"));
    // The frame's image is computed from the box's size alone and saved directly, without
    // photographing a window.
    gallery.save(QPixmap::fromImage(ShadowFrame::Picture(about->size())), QStringLiteral("about_frame_picture"));
    about->close();

    // The dialogs above are closed but live until main returns, so their destructors run after the
    // account is gone and must not need it.
    data->CloseDatabase();
    LumaroApplication::setDataInterface(nullptr);
    return 0;
}
