#pragma once

#include "TFmModal.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The frame every synchronisation dialog shares: an optional date range
// ("选项"), 开始同步 and 关闭 with a re-create option, and the progress group
// with an overall bar and, optionally, a bar for the pass at hand. The
// progress group shows only during a run, and the dialog cannot be closed
// while one goes on. A dialog supplies the connection and the run; the run
// reports its progress through reportProgress, which lets pending events run
// so that the bars repaint (never call it with a transaction open), and what
// it is doing through reportStatus. A dialog whose run can stop half-way
// turns 关闭 into 取消 while it goes on (CanCancel, CancelRun).
class TFmSyncFrame : public TFmModal
{
    Q_OBJECT
public:
    struct Layout
    {
        QString caption;
        QString recreateCaption;
        bool dateRange = true;
        bool passBar = true;
    };
    TFmSyncFrame(const Layout &layout, QWidget *parentWindow = nullptr);

    // The first failure of the input; empty when it can run.
    QString CheckInput() const;
    // Connects, runs and tells the user how it went; true when the run ended
    // without error. The input is checked before (CheckInput).
    bool RunSync();
    bool running() const { return m_running; }

    bool syncAll() const;
    QDate beginDate() const;
    QDate endDate() const;
    bool recreate() const;

    QGroupBox *grp1 = nullptr;
    QRadioButton *rbAll = nullptr;
    QRadioButton *rbSpeDate = nullptr;
    QDateEdit *edtBeg = nullptr;
    QDateEdit *edtEnd = nullptr;
    QGroupBox *grp2 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QCheckBox *chkOptions = nullptr;
    QGroupBox *grp3 = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *pgb1 = nullptr;
    QProgressBar *pgb2 = nullptr;

    // Called at each progress step of a run, after the bars are set; a test
    // or a gallery looks at the dialog here.
    std::function<void(int overall, int pass)> onProgress;

protected:
    // False, with the text to show, when the other side cannot be reached.
    virtual bool Connect(QString &message) = 0;
    // The run; false with the text to show when it stopped, else the summary.
    virtual bool Run(QString &message) = 0;
    virtual void Disconnect() {}
    // Whether the dialog stays open after the run that just ended; it
    // closes with OK by default.
    virtual bool keepsOpenAfterRun() const { return false; }

    // -1 leaves a bar as it is.
    void reportProgress(int overall, int pass);
    // The line above the bars; empty hides it.
    void reportStatus(const QString &text);
    virtual bool CanCancel() const { return false; }
    // Asks the run to stop; called while it waits, from the 取消 button.
    virtual void CancelRun() {}

    void closeEvent(QCloseEvent *event) override;
    // The button group drags the window.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void reject() override;

protected:

private:
    void rbSpeDateClick();
    void btnOkClick();
    void btnCancelClick();
    void setRunning(bool running);

    bool m_running = false;
};
