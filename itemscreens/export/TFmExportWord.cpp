/*
 * Runs the Word exports and the grid exports behind a small modal progress window. An entry
 * function collects its ids or takes its grid; runExport then checks it, asks for the path, hands
 * the window a closure that writes the file and starts the timer before exec. The timer fires
 * inside the modal loop, tmrExportTimer runs the work on that same thread, and ReportProgress
 * moves the bar. The outcome comes back through written(), not through the result of exec.
 */
#include "TFmExportWord.h"

#include "ExportFileDialog.h"
#include "ExportTexts.h"
#include "ExportWord.h"
#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TExportExcel.h"
#include "TFmProgress.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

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
    tmrExport->setSingleShot(true);
    connect(tmrExport, &QTimer::timeout, this, &TFmExportWord::tmrExportTimer);
}

void TFmExportWord::ReportProgress(int step, int total)
{
    pbExport->setValue(TFmProgress::percentFor(step, total));
    // The work blocks this thread, so without this call the bar would not repaint until the end.
    // It also lets key presses in, which is why reject has to check m_working.
    QCoreApplication::processEvents();
}

void TFmExportWord::reject()
{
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
        // A window without work counts as failed, with an empty reason. A standard exception from
        // the work becomes the same kind of error text and so does not leave the timer slot.
        done = m_work && m_work([this](int step, int total) { ReportProgress(step, total); }, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    m_working = false;
    m_written = done;
    if (!done)
        ShowInfo(ExportTexts::kOfficeFailed.arg(error));
    // Closes with accept after a failure as well, so a caller has to ask written().
    accept();
}

namespace {

using Writer = std::function<bool(const QString &path, const ExportProgress &progress, QString &error)>;

// The path every entry shares: nothing to export is said before any dialog,
// a cancelled dialog ends quietly, the file is written behind the window.
void runExport(QWidget *owner, ExportPrompts *given, const QString &check, ExportFormat format, const Writer &write)
{
    if (!check.isEmpty()) {
        LumaroApplication::messages().info(owner, check);
        return;
    }
    ExportFileDialog dialog(owner);
    // The local dialog is used only when the caller passes no prompts of its own.
    ExportPrompts &prompts = given ? *given : dialog;
    const QString path
        = ExportTarget::choose(prompts, format, FileDialogs::proposedExportPath(owner, ExportTarget::ending(format)));
    if (path.isEmpty())
        return;
    TFmExportWord form(owner);
    // The closure refers to path and write of this call, which outlive the form because they exist
    // before it.
    form.setWork([&](const ExportProgress &progress, QString &error) { return write(path, progress, error); });
    form.tmrExport->start();
    form.exec();
    // Also false when the window was closed before the timer fired; the work has then not run.
    if (form.written())
        ExportTarget::finished(prompts, path);
}

void exportItems(WordReport report, const ExportItemLists &lists, QWidget *owner, ExportPrompts *prompts)
{
    // The check is evaluated before runExport is entered, while the data interface is fetched only
    // once the work starts.
    runExport(owner, prompts, CheckItemReport(report, lists), ExportFormat::Word,
              [&](const QString &path, const ExportProgress &progress, QString &error) {
                  return WriteItemReport(*LumaroApplication::dataInterface(), report, lists, path, progress, error);
              });
}

} // namespace

void ExportAwaitsToWord(const QString &awaitIds, QWidget *owner, ExportPrompts *prompts)
{
    // Fills only the list its report uses; the other three stay empty.
    ExportItemLists lists;
    lists.AwaitIDs = IdList(awaitIds);
    exportItems(WordReport::Awaits, lists, owner, prompts);
}

void ExportCalendarsToWord(const QString &calendarIds, QWidget *owner, ExportPrompts *prompts)
{
    ExportItemLists lists;
    lists.CalendarIDs = IdList(calendarIds);
    exportItems(WordReport::Calendars, lists, owner, prompts);
}

void ExportItemListsToWord(const QString &awaitIds, const QString &workTaskIds, const QString &delegatedIds,
                           const QString &calendarIds, QWidget *owner, ExportPrompts *prompts)
{
    ExportItemLists lists;
    lists.AwaitIDs = IdList(awaitIds);
    lists.WorkTaskIDs = IdList(workTaskIds);
    lists.DelegatedIDs = IdList(delegatedIds);
    lists.CalendarIDs = IdList(calendarIds);
    exportItems(WordReport::ItemLists, lists, owner, prompts);
}

void ExportGridToWord(const TExportJovVisual &visual, QWidget *owner, ExportPrompts *prompts)
{
    runExport(owner, prompts, CheckGridReport(visual), ExportFormat::Word,
              [&](const QString &path, const ExportProgress &progress, QString &error) {
                  return WriteGridReport(visual, path, progress, error);
              });
}

void ExportGridToExcel(const TExportJovVisual &visual, QWidget *owner, ExportPrompts *prompts)
{
    // Takes the same grid check as the Word export; the format decides the ending of the proposed
    // file.
    runExport(owner, prompts, CheckGridReport(visual), ExportFormat::Excel,
              [&](const QString &path, const ExportProgress &progress, QString &error) {
                  return WriteGridWorkbook(visual, path, progress, error);
              });
}
