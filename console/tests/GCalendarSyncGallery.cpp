// The two calendar service dialogs, each at the end of a run against the
// calendar service on 127.0.0.1 and with the summary box it closes with;
// saves a picture of each to the folder given on the command line:
//   xvfb-run -a build/tests/gcalendar_sync_gallery <folder>
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "GCalendarEndpoints.h"
#include "GCalendarTestServer.h"
#include "GallerySupport.h"
#include "SysSet.h"
#include "TFmGCalendarSyncDown.h"
#include "TFmGCalendarSyncUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

using Event = GCalendarTestServer::Event;

// Takes a picture of each box the run shows and closes it.
QTimer *snapBoxes(GallerySupport::Gallery &gallery, const QString &name)
{
    // The box is shown while btnOk's click() has not yet returned, so no code after the click
    // could close it. A timer polling every 100 ms still fires in the event loop that runs
    // meanwhile. The caller owns the returned timer and must delete it.
    auto *timer = new QTimer;
    // The counter is shared with the lambda, since it has to outlive this function. The first box
    // is saved as name-box1, the next as name-box2.
    auto count = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [&gallery, name, count] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box that is not on the screen yet is left for the next tick, as its picture would be
        // missing or half drawn.
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        GallerySupport::settle();
        gallery.snapScreen(box->frameGeometry().adjusted(-2, -2, 2, 2),
                           name + QStringLiteral("-box%1").arg(++*count));
        // Closing the box lets the run that opened it go on; otherwise click() would wait for a
        // user.
        box->accept();
    });
    timer->start(100);
    return timer;
}

// Works for a dialog type that has btnOk and an onProgress callback taking two ints.
template <typename Dialog>
void runAndSnap(GallerySupport::Gallery &gallery, Dialog &dialog, const QString &name)
{
    dialog.move(80, 80);
    dialog.show();
    GallerySupport::settle();
    bool snapped = false;
    // The callback refers to locals of this function, so the dialog must not report progress after
    // it returns; main destroys each dialog straight afterwards.
    dialog.onProgress = [&](int overall, int) {
        if (overall == 100 && !snapped) {
            // Set before settle(), which processes events and could bring another report of 100
            // while the picture is pending.
            snapped = true;
            GallerySupport::settle();
            gallery.snapScreen(dialog.frameGeometry().adjusted(-2, -2, 2, 2), name);
        }
    };
    // Must be running before the click, because the boxes appear during it.
    QTimer *boxes = snapBoxes(gallery, name);
    dialog.btnOk->click();
    delete boxes;
}

} // namespace

int main(int argc, char **argv)
{
    GallerySupport::Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;

    GCalendarTestServer server;
    const QString user = QStringLiteral("zhang.wei@example.com");
    server.addAccount(user, QStringLiteral("示例密码"), {user, QStringLiteral("家庭日历")});
    server.addEvent(user, {{}, QStringLiteral("项目周会"), QStringLiteral("讨论本周进度"), QStringLiteral("三楼会议室"),
                           QStringLiteral("2009-03-02T09:30:00.000+08:00"), QStringLiteral("2009-03-02T10:30:00.000+08:00"), {}, 1});
    // A whole-day event: the end date is exclusive, so 12 to 13 March covers the 12th alone.
    server.addEvent(user, {{}, QStringLiteral("植树节"), {}, {}, QStringLiteral("2009-03-12"), QStringLiteral("2009-03-13"), {}, 1});
    server.addEvent(QStringLiteral("家庭日历"), {{}, QStringLiteral("买菜"), {}, QStringLiteral("菜市场"), {}, {}, {}, 1});
    // Start and end stay empty because the recurrence text carries the time: Tuesdays at 19:00
    // from 3 March 2009, itself a Tuesday.
    server.addEvent(QStringLiteral("家庭日历"), {{}, QStringLiteral("每周健身"), {}, QStringLiteral("体育馆"), {}, {},
                                                 QStringLiteral("DTSTART:20090303T190000\nRRULE:FREQ=WEEKLY;BYDAY=TU"), 1});
    // The service's addresses come from a share folder of this run.
    QTemporaryDir share;
    // The folder is deleted with this object, so it has to live until both dialogs have run.
    qputenv("LUMARO_SHARE_DIR", share.path().toUtf8());
    server.pointClientHere(GCalendarEndpoints::FileName());

    TSysSet &settings = SysSetting();
    settings.BeginUpdate();
    settings.SetGCalendarUser(user);
    // User and password repeat those given to addAccount above and must be changed together with
    // them.
    settings.SetGCalendarPassword(QStringLiteral("示例密码"));
    settings.EndUpdate();

    {
        TFmGCalendarSyncDown down;
        down.chkReCreate->setChecked(true);
        runAndSnap(gallery, down, QStringLiteral("gcalendar-sync-down"));
    }

    QString error;
    // These items are saved only after the download run, so they are there for the upload but play
    // no part in the first picture.
    for (const char *title : {"整理季度报告", "联系供应商"}) {
        TTask task;
        data->InitTask(false, task);
        task.Title = QString::fromUtf8(title);
        data->SaveTask(task, error);
    }
    TTask consign;
    data->InitTask(true, consign);
    consign.Title = QStringLiteral("请李明准备演示稿");
    data->SaveTask(consign, error);
    TCalendar meeting;
    data->InitCalendar(meeting);
    meeting.Title = QStringLiteral("客户拜访");
    meeting.BeginDT = DateTimeUtils::encodeDateTime(2009, 3, 5, 14, 0);
    meeting.EndDT = DateTimeUtils::encodeDateTime(2009, 3, 5, 16, 0);
    data->SaveCalendar(meeting, error);
    {
        TFmGCalendarSyncUp up;
        runAndSnap(gallery, up, QStringLiteral("gcalendar-sync-up"));
    }
    return 0;
}
