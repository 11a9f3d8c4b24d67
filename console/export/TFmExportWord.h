#pragma once

#include "TExportJovVisual.h"
#include "TExportWord.h"
#include "TFmModal.h"

#include <functional>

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
    // Shows a written document to the user.
    using DocumentOpener = std::function<void(const QString &fileName)>;

    explicit TFmExportWord(QWidget *owner = nullptr);

    void setWork(Work work) { m_work = std::move(work); }
    // The document shown to the user once the work has written it.
    QString FileName;

    // Bar position := Step × 100 / Total, rounded; pending events run.
    void ReportProgress(int step, int total);

    QProgressBar *pbExport;
    QTimer *tmrExport;

    // The desktop's default application for the file unless replaced (tests).
    static void setDocumentOpener(DocumentOpener opener);

    // Escape does not close the window while the work runs.
    void reject() override;

private:
    void tmrExportTimer();

    Work m_work;
    bool m_working = false;
};

// The entry procedures of the views. Each takes the name chosen in the
// view's save dialog, makes it a .docx name, shows the progress window owned
// by owner while the document is written, and then shows the document. An
// empty list is answered with a message instead of an empty document.
// Ids are given one per line.
void ExportAwaitsToWord(const QString &awaitIds, const QString &fileName, QWidget *owner);
void ExportCalendarsToWord(const QString &calendarIds, const QString &fileName, QWidget *owner);
void ExportItemListsToWord(const QString &awaitIds, const QString &workTaskIds, const QString &delegatedIds,
                           const QString &calendarIds, const QString &fileName, QWidget *owner);
void ExportGridToWord(const TExportJovVisual &visual, const QString &fileName, QWidget *owner);
