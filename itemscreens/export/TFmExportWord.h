#pragma once

#include "TExportJovVisual.h"
#include "TExportWord.h"
#include "TFmModal.h"

#include <functional>

class ExportPrompts;
class QProgressBar;
class QTimer;

// The small window behind every Office export: a bar from 0 to 100 on a
// white panel. Shown modally, it starts its work from a timer once it is up,
// so the user sees the bar from the first item, and closes itself when the
// work ends; a failure is shown before it closes.
class TFmExportWord : public TFmModal
{
    Q_OBJECT
public:
    // The export itself; false with the reason in error.
    using Work = std::function<bool(const ExportProgress &progress, QString &error)>;

    explicit TFmExportWord(QWidget *owner = nullptr);

    void setWork(Work work) { m_work = std::move(work); }
    // Whether the work ended writing its file; the caller tells the user
    // where once the window is gone.
    bool written() const { return m_written; }

    // Bar position := Step × 100 / Total, rounded; pending events run.
    void ReportProgress(int step, int total);

    QProgressBar *pbExport;
    QTimer *tmrExport;

    // Escape does not close the window while the work runs.
    void reject() override;

private:
    void tmrExportTimer();

    Work m_work;
    bool m_working = false;
    bool m_written = false;
};

// The entry procedures of the views. Each says so when there is nothing to
// export, else asks for the file through ExportTarget (without prompts: the
// suite's save dialog and replace question), writes it behind the progress
// window owned by owner and then shows it. Ids are given one per line.
void ExportAwaitsToWord(const QString &awaitIds, QWidget *owner, ExportPrompts *prompts = nullptr);
void ExportCalendarsToWord(const QString &calendarIds, QWidget *owner, ExportPrompts *prompts = nullptr);
void ExportItemListsToWord(const QString &awaitIds, const QString &workTaskIds, const QString &delegatedIds,
                           const QString &calendarIds, QWidget *owner, ExportPrompts *prompts = nullptr);
void ExportGridToWord(const TExportJovVisual &visual, QWidget *owner, ExportPrompts *prompts = nullptr);
void ExportGridToExcel(const TExportJovVisual &visual, QWidget *owner, ExportPrompts *prompts = nullptr);
