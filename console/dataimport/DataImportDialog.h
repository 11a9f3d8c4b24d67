#pragma once

#include "DataInterface.h"
#include "TFmModal.h"

#include <functional>

class ButtonEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The layout and the run of the two dialogs that bring outside data into the
// open account, on a white panel from top to bottom: the explanation and the
// file box (grp1), the buttons (grp2), and the two progress bars (grp3) that
// show only while an import runs. A subclass names the file kind and does the
// import itself.
class DataImportDialog : public TFmModal
{
    Q_OBJECT
public:
    // Shows the open dialog for filter; the chosen file, empty on cancel.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The first failure text for the file in the box; empty when it can be imported.
    static QString CheckFile(const QString &fileName);

    // ceiling(position / count × 100), never below 0 nor above 100; -1 when
    // count is not above 0 (the bar is then left where it is).
    static int PercentOf(qint64 position, qint64 count);

    // The progress handler handed to the data library: step reports move
    // pgb1, record reports pgb2.
    void ReportProgress(int stepCount, int step, int recordCount, int recordNo, QString &text);
    TDataProgressEvent progressHandler();

    bool IsRunning() const { return m_running; }

    QLabel *lbl1() const { return m_lbl1; }
    ButtonEdit *btnSelDBFile() const { return m_file; }
    QWidget *grp3() const { return m_grp3; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    QProgressBar *pgb1() const { return m_pgb1; }
    QProgressBar *pgb2() const { return m_pgb2; }

    // "开始同步": a file that exists is imported and the dialog closes with
    // OK, whatever the outcome; else the box, and the dialog stays.
    void StartImport();

    void reject() override;

protected:
    DataImportDialog(const QString &caption, const QString &explanation, const QString &filter,
                     QWidget *parentWindow);

    // Runs the import of fileName with ReportProgress as its handler and
    // gives the outcome's text for the information box.
    virtual QString RunImport(const QString &fileName) = 0;
    // The text of a step while it runs; nothing by default.
    virtual void ShowStepText(const QString &text);

    // grp1 below the file box, and grp2 before the buttons.
    QVBoxLayout *fileGroupLayout() const { return m_grp1Layout; }
    void addStatusWidget(QWidget *widget);

    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFile();
    void setRunning(bool running);

    QString m_filter;
    FileChooser m_chooseFile;
    bool m_running = false;
    QLabel *m_lbl1;
    ButtonEdit *m_file;
    QVBoxLayout *m_grp1Layout;
    QWidget *m_grp2;
    QWidget *m_grp3;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QProgressBar *m_pgb1;
    QProgressBar *m_pgb2;
};
