// The four Outlook dialogs with sample data, during and after a run through
// the folder store, for looking at them; the store's files are left in
// <folder>/OutLook:
//   xvfb-run -a build/tests/sync_outlook_gallery <folder>
#include "FolderOutLookStore.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "TDM.h"
#include "TFmOutLookLinkmanSyncDown.h"
#include "TFmOutLookLinkmanSyncUp.h"
#include "TFmOutLookSyncDown.h"
#include "TFmOutLookSyncUp.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set in main() before the first picture is taken; save() puts the pictures here.
QString g_folder;

void save(QWidget *w, const QString &name)
{
    // Pending show, layout and paint events are handled first, so the picture has the current
    // state. During a run this means that events are processed from inside the progress callback.
    QCoreApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

void fill(TDM &dm)
{
    const char *names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄勇", "周杰", "吴刚"};
    const char *titles[] = {"季度总结会", "拜访客户", "整理合同", "项目评审", "培训计划", "采购清单", "年度预算", "团队建设"};
    QString error;
    dm.BeginTrans();
    for (int i = 0; i < 1500; ++i) {
        TLinkman linkman;
        dm.InitLinkman(linkman);
        // The name changes each turn and the number every ten: i = 23 gives 刘洋3. No two contacts
        // share a name, and the numbers go up to 150.
        linkman.Name = QString::fromUtf8(names[i % 10]) + QString::number(i / 10 + 1);
        linkman.DisplayName = linkman.Name;
        linkman.CompanyName = QStringLiteral("华东贸易公司");
        linkman.MobilePhone = QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'));
        // The type is written as a list entry ending in a line break. Contacts 0, 3, 6 and so on
        // are 同事, the others 客户.
        linkman.TypeName = i % 3 ? QStringLiteral("客户\r\n") : QStringLiteral("同事\r\n");
        dm.SaveLinkman(linkman, error);
    }
    for (int i = 0; i < 60; ++i) {
        TNotePaper note;
        dm.InitNotePaper(false, note);
        note.Title = QStringLiteral("便笺：") + QString::fromUtf8(titles[i % 8]);
        note.Content = QStringLiteral("记得准备材料");
        note.CollectDate = DateTimeUtils::encodeDate(2024, 1 + i % 12, 1 + i % 28);
        dm.SaveNotePaper(note, error);

        TCalendar calendar;
        dm.InitCalendar(calendar);
        calendar.Title = QString::fromUtf8(titles[i % 8]);
        calendar.Environment = QStringLiteral("三楼会议室");
        // The suffix 1 picks one of the first ten contacts made above, so the name belongs to an
        // existing contact: i = 12 gives 李娜1.
        calendar.LinkmanName = QString::fromUtf8(names[i % 10]) + QStringLiteral("1\r\n");
        calendar.BeginDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 9, 0);
        calendar.EndDT = DateTimeUtils::encodeDateTime(2024, 1 + i % 12, 1 + i % 28, 10, 30);
        dm.SaveCalendar(calendar, error);

        TTask task;
        dm.InitTask(i % 2 == 0, task);
        // Shifted by three against the calendar title of the same turn: for i = 0 the calendar
        // item is 季度总结会 and the task 项目评审.
        task.Title = QString::fromUtf8(titles[(i + 3) % 8]);
        task.Status = qint8(i % 6);
        // Runs from 0 to 59 and is independent of the status, which repeats every six tasks.
        task.CompletePercent = quint8(i % 100);
        task.BeginDT = DateTimeUtils::encodeDate(2024, 1 + i % 12, 1);
        task.EndDT = DateTimeUtils::encodeDate(2024, 1 + i % 12, 28);
        dm.SaveTask(task, error);
    }
    dm.CommitTrans();
}

// Runs the dialog; a picture once the overall bar has passed the half, one
// of the dialog after the run and one of the summary box.
void runAndSnap(TFmSyncFrame &dialog, const QString &name, ScriptedMessageService &boxes)
{
    dialog.show();
    dialog.raise();
    save(&dialog, name + QStringLiteral("-1-开始前"));
    bool snapped = false;
    dialog.onProgress = [&](int overall, int) {
        // The bar moves in steps, so the first value from 50 to 99 is taken: a data download going
        // 0, 33, 67, 100 is caught at 67. The flag is set before save(), because save() processes
        // events and must not lead to a second picture.
        if (!snapped && dialog.pgb1->value() >= 50 && dialog.pgb1->value() < 100) {
            snapped = true;
            save(&dialog, name + QStringLiteral("-2-同步中"));
        }
        (void)overall;
    };
    // The message service is shared by the four dialogs; emptied here, its first text is the one
    // from this run.
    boxes.clear();
    // Returns when the run is over, so the callback's references to the local variables hold for
    // as long as it is called.
    dialog.RunSync();
    save(&dialog, name + QStringLiteral("-3-同步后"));
    // The service records the text of a message, so a real box is built from it for the picture.
    // It is shown with show() and not exec(), which would wait for a click.
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), boxes.texts().value(0), QMessageBox::Ok, &dialog);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.show();
    save(&box, name + QStringLiteral("-4-结果"));
    box.close();
    dialog.close();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object and the account are made, so that whatever reads it finds
    // the temporary folder. That folder is declared first and therefore removed last, after the
    // application object is gone.
    qputenv("LUMARO_HOME", home.path().toUtf8());
    LumaroApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);

    TDM &dm = TDM::instance();
    const QString account = QDir(home.path()).filePath(QStringLiteral("示例"));
    QString error;
    // Stops at the first step that fails, as each needs the one before: the folder, the databases
    // in it, then opening them.
    if (!DataFolders::makeFolder(account) || !AccountSchema::createDatabases(account, error)
        || !dm.OpenDataFolder(account + QLatin1Char('/'))) {
        std::fprintf(stderr, "no account: %s\n", qPrintable(error));
        return 1;
    }
    LumaroApplication::setDataInterface(&dm);
    fill(dm);
    // The item files stay beside the pictures, to be looked at too.
    const QString store = QDir(g_folder).filePath(QStringLiteral("OutLook"));
    // The account is new on each start and has no map rows, so item files left by an earlier start
    // would be strangers and the uploads would add second copies beside them.
    QDir(store).removeRecursively();
    // Each session is a new store object on the same folder; what one dialog wrote reaches the
    // next through the files.
    TFmOutLookSyncBase::setSessionFactory([store] { return std::make_shared<FolderOutLookStore>(store); });

    ScriptedMessageService boxes;
    {
        // Contacts go up first, so the calendar items sent next can find the people they link to.
        // Both uploads come before the downloads, which need a filled store.
        TFmOutLookLinkmanSyncUp dialog;
        runAndSnap(dialog, QStringLiteral("人脉上传"), boxes);
    }
    {
        TFmOutLookSyncUp dialog;
        runAndSnap(dialog, QStringLiteral("数据上传"), boxes);
    }
    {
        // A file another program left broken: the summary names it.
        QFile broken(QDir(store).filePath(QStringLiteral("notes/损坏的便笺.ics")));
        // The text opens a calendar and never closes it. It is written after the uploads, so the
        // download is the run that meets it, and the end of the block closes the file before that
        // dialog starts.
        if (broken.open(QIODevice::WriteOnly))
            broken.write("BEGIN:VCALENDAR\r\n");
    }
    {
        TFmOutLookSyncDown dialog;
        dialog.rbSpeDate->setChecked(true);
        // March to September: with months given by i % 12, 35 of the 60 sample notes have dates in
        // this range.
        dialog.edtBeg->setDate(QDate(2024, 3, 1));
        dialog.edtEnd->setDate(QDate(2024, 9, 30));
        runAndSnap(dialog, QStringLiteral("数据下载"), boxes);
    }
    {
        TFmOutLookLinkmanSyncDown dialog;
        dialog.chkOptions->setChecked(true);
        runAndSnap(dialog, QStringLiteral("人脉下载"), boxes);
    }
    // The application lets go of the database before it is closed.
    LumaroApplication::setDataInterface(nullptr);
    dm.CloseDatabase();
    return 0;
}
