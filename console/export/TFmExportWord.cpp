/*
 * Writes Word documents behind a small modal progress window. The entry functions check their
 * input, derive the target name and wrap the writing in a Work closure. runExport hands that to
 * the form, starts the timer and enters exec, whose event loop fires the timer and so runs the
 * work on the GUI thread. The result decides between opening the document and showing the error,
 * and the form then closes in both cases.
 */
#include "TFmExportWord.h"

#include "AttachLauncher.h"
#include "ExportWord.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmProgress.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// The opener is created on first use and returned by reference, so setDocumentOpener can assign
// through it and the replacement holds for later exports.
TFmExportWord::DocumentOpener &documentOpener()
{
    static TFmExportWord::DocumentOpener opener = [](const QString &fileName) {
        qint64 pid = 0;
        QString error;
        AttachLauncher::system()->launch(fileName, pid, error);
    };
    return opener;
}

void runExport(QWidget *owner, const QString &fileName, TFmExportWord::Work work)
{
    TFmExportWord form(owner);
    form.FileName = fileName;
    form.setWork(std::move(work));
    // The timer can fire only in the event loop that exec runs. exec returns once the form has
    // closed, so the form can live on the stack and the work may refer to the caller's arguments.
    form.tmrExport->start();
    form.exec();
}

} // namespace

TFmExportWord::TFmExportWord(QWidget *owner)
    : TFmModal(owner)
    , pbExport(new QProgressBar(this))
    , tmrExport(new QTimer(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("TFmExportWord"));
    setFixedSize(420, 56);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlExport"));
    panel->setStyleSheet(QStringLiteral("#pnlExport { background: white; border: 1px solid #8da2c0; }"));
    pbExport->setRange(0, 100);
    pbExport->setValue(0);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->addWidget(pbExport);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    tmrExport->setInterval(100);
    // With a single shot, the events handled during the work cannot fire the timer again and start
    // the export a second time.
    tmrExport->setSingleShot(true);
    connect(tmrExport, &QTimer::timeout, this, &TFmExportWord::tmrExportTimer);
}

void TFmExportWord::setDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

void TFmExportWord::ReportProgress(int step, int total)
{
    // The work occupies this thread, so the bar repaints only when events are let through here.
    pbExport->setValue(TFmProgress::percentFor(step, total));
    QCoreApplication::processEvents();
}

void TFmExportWord::reject()
{
    // Escape can arrive through the events handled in ReportProgress; closing then would end the
    // modal window under the running work.
    if (!m_working)
        TFmModal::reject();
}

void TFmExportWord::tmrExportTimer()
{
    tmrExport->stop();
    QString error;
    bool done = false;
    m_working = true;
    try {
        // With no work set, done stays false and the failure branch below is taken. A standard
        // exception is turned into the error text here, because Qt does not support exceptions
        // passing through its event loop.
        done = m_work && m_work([this](int step, int total) { ReportProgress(step, total); }, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    m_working = false;
    if (done) {
        if (!FileName.isEmpty())
            documentOpener()(FileName);
    } else {
        ShowInfo(QStringLiteral("导出到Office失败，下列信息供参考:%1").arg(error));
    }
    accept();
}

namespace {

void exportItems(WordReport report, const ExportItemLists &lists, const QString &fileName, QWidget *owner)
{
    // The check returns the message to show; an empty text means the report can be written.
    const QString check = CheckItemReport(report, lists);
    if (!check.isEmpty()) {
        LumaroApplication::messages().info(owner, check);
        return;
    }
    const QString target = WordFileName(fileName);
    // The lists and the target are copied into the closure, while the data interface is fetched
    // only when the work runs.
    runExport(owner, target, [report, lists, target](const ExportProgress &progress, QString &error) {
        return WriteItemReport(*LumaroApplication::dataInterface(), report, lists, target, progress, error);
    });
}

} // namespace

void ExportAwaitsToWord(const QString &awaitIds, const QString &fileName, QWidget *owner)
{
    // A list that is not filled here stays empty; the report kind passed below tells the writer
    // what is wanted.
    ExportItemLists lists;
    lists.AwaitIDs = IdList(awaitIds);
    exportItems(WordReport::Awaits, lists, fileName, owner);
}

void ExportCalendarsToWord(const QString &calendarIds, const QString &fileName, QWidget *owner)
{
    ExportItemLists lists;
    lists.CalendarIDs = IdList(calendarIds);
    exportItems(WordReport::Calendars, lists, fileName, owner);
}

void ExportItemListsToWord(const QString &awaitIds, const QString &workTaskIds, const QString &delegatedIds,
                           const QString &calendarIds, const QString &fileName, QWidget *owner)
{
    ExportItemLists lists;
    lists.AwaitIDs = IdList(awaitIds);
    lists.WorkTaskIDs = IdList(workTaskIds);
    lists.DelegatedIDs = IdList(delegatedIds);
    lists.CalendarIDs = IdList(calendarIds);
    exportItems(WordReport::ItemLists, lists, fileName, owner);
}

void ExportGridToWord(const TExportJovVisual &visual, const QString &fileName, QWidget *owner)
{
    const QString check = CheckGridReport(visual);
    if (!check.isEmpty()) {
        LumaroApplication::messages().info(owner, check);
        return;
    }
    const QString target = WordFileName(fileName);
    // visual is captured by reference, which holds because runExport does not return before the
    // form has closed.
    runExport(owner, target, [&visual, target](const ExportProgress &progress, QString &error) {
        return WriteGridReport(visual, target, progress, error);
    });
}
