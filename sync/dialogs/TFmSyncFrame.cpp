/*
 * Builds the common synchronisation dialog and drives a run through it. The OK button checks the
 * input and calls RunSync(), which locks the controls, then calls the subclass's Connect(), Run()
 * and Disconnect() in that order and shows the resulting message. While a run goes on it calls
 * reportProgress(), which also handles waiting events; m_running keeps those events from starting
 * a second run or closing the dialog.
 */
#include "TFmSyncFrame.h"

#include "Clock.h"
#include "WaitCursor.h"
#include "wqjGuiTools.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFmSyncFrame::TFmSyncFrame(const Layout &layout, QWidget *parentWindow)
    : TFmModal(parentWindow)
{
    setWindowTitle(layout.caption);
    auto *main = new QVBoxLayout(this);
    // Ties the window to its size hint, so it grows and shrinks as the progress group and status
    // line come and go.
    main->setSizeConstraint(QLayout::SetFixedSize);

    if (layout.dateRange) {
        grp1 = new QGroupBox(QStringLiteral("选项"));
        grp1->setObjectName(QStringLiteral("grp1"));
        auto *grid = new QGridLayout(grp1);
        rbAll = new QRadioButton(QStringLiteral("同步所有数据"));
        rbAll->setObjectName(QStringLiteral("rbAll"));
        rbAll->setChecked(true);
        rbSpeDate = new QRadioButton(QStringLiteral("同步指定日期额数据"));
        rbSpeDate->setObjectName(QStringLiteral("rbSpeDate"));
        const auto dateEdit = [](const char *name) {
            auto *edit = new QDateEdit(Clock::today());
            edit->setObjectName(QLatin1String(name));
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            edit->setEnabled(false);
            return edit;
        };
        edtBeg = dateEdit("edtBeg");
        edtEnd = dateEdit("edtEnd");
        grid->addWidget(rbAll, 0, 0, 1, 4);
        grid->addWidget(rbSpeDate, 1, 0, 1, 4);
        grid->addWidget(new QLabel(QStringLiteral("开始日期")), 2, 0);
        grid->addWidget(edtBeg, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("结束日期")), 2, 2);
        grid->addWidget(edtEnd, 2, 3);
        // One switch toggles both buttons and so calls the slot twice. The slot reads just
        // rbSpeDate, so the last call leaves the date fields right.
        connect(rbAll, &QRadioButton::toggled, this, &TFmSyncFrame::rbSpeDateClick);
        connect(rbSpeDate, &QRadioButton::toggled, this, &TFmSyncFrame::rbSpeDateClick);
        main->addWidget(grp1);
    }

    grp2 = new QGroupBox;
    grp2->setObjectName(QStringLiteral("grp2"));
    auto *buttons = new QHBoxLayout(grp2);
    chkOptions = new QCheckBox(layout.recreateCaption);
    chkOptions->setObjectName(QStringLiteral("chkOptions"));
    btnOk = new QPushButton(QStringLiteral("开始同步"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("关闭"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(chkOptions, 1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &TFmSyncFrame::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFmSyncFrame::btnCancelClick);
    main->addWidget(grp2);
    grp2->installEventFilter(this);

    grp3 = new QGroupBox;
    grp3->setObjectName(QStringLiteral("grp3"));
    auto *bars = new QVBoxLayout(grp3);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setVisible(false);
    bars->addWidget(lblStatus);
    pgb1 = new QProgressBar;
    pgb1->setObjectName(QStringLiteral("pgb1"));
    bars->addWidget(pgb1);
    if (layout.passBar) {
        pgb2 = new QProgressBar;
        pgb2->setObjectName(QStringLiteral("pgb2"));
        bars->addWidget(pgb2);
    }
    main->addWidget(grp3);
    // The bars show only while a run goes on; without a date range there is
    // nothing else to look at, so they stay.
    grp3->setVisible(!layout.dateRange);
}

// An empty text means the input is fine. The same day at both ends passes, and the dates are not
// looked at when everything is synchronised.
QString TFmSyncFrame::CheckInput() const
{
    if (!syncAll() && beginDate() > endDate())
        return QStringLiteral("开始日期不能晚于结束日期");
    return QString();
}

bool TFmSyncFrame::syncAll() const
{
    // Without a date range there is no such button, and everything counts as chosen.
    return !rbSpeDate || !rbSpeDate->isChecked();
}

QDate TFmSyncFrame::beginDate() const
{
    return edtBeg ? edtBeg->date() : QDate();
}

QDate TFmSyncFrame::endDate() const
{
    return edtEnd ? edtEnd->date() : QDate();
}

bool TFmSyncFrame::recreate() const
{
    return chkOptions->isChecked();
}

void TFmSyncFrame::rbSpeDateClick()
{
    const bool byDate = rbSpeDate->isChecked();
    edtBeg->setEnabled(byDate);
    edtEnd->setEnabled(byDate);
}

void TFmSyncFrame::setRunning(bool running)
{
    m_running = running;
    btnOk->setEnabled(!running);
    // Where the run can be cancelled, the close button stays usable and serves as the cancel
    // button.
    btnCancel->setEnabled(!running || CanCancel());
    if (CanCancel())
        btnCancel->setText(running ? QStringLiteral("取消") : QStringLiteral("关闭"));
    if (grp1)
        grp1->setEnabled(!running);
    chkOptions->setEnabled(!running);
}

bool TFmSyncFrame::RunSync()
{
    bool ok = false;
    QString message;
    {
        WaitCursor wait;
        setRunning(true);
        if (!Connect(message)) {
            setRunning(false);
            // Disconnect() runs here too, so that a subclass can drop what a failed Connect() left
            // behind.
            Disconnect();
            ShowInfo(message);
            return false;
        }
        pgb1->setValue(0);
        if (pgb2)
            pgb2->setValue(0);
        grp3->setVisible(true);
        // Lets the bars be drawn before Run() takes over the thread.
        QCoreApplication::processEvents();
        ok = Run(message);
        Disconnect();
    }
    // Shown after the block, so that the wait cursor's scope has ended.
    ShowInfo(message);
    reportStatus(QString());
    // Back to the state the constructor set: the bars are hidden only in a dialog with a date
    // range.
    if (grp1)
        grp3->setVisible(false);
    setRunning(false);
    return ok;
}

void TFmSyncFrame::reportStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

// A negative value leaves its bar as it is: (40, -1) moves pgb1 to 40 and does not touch pgb2.
// onProgress receives both values unchanged.
void TFmSyncFrame::reportProgress(int overall, int pass)
{
    if (overall >= 0)
        pgb1->setValue(overall);
    if (pass >= 0 && pgb2)
        pgb2->setValue(pass);
    if (onProgress)
        onProgress(overall, pass);
    // Gives clicks, among them the one on cancel, a chance to be handled during the run.
    QCoreApplication::processEvents();
}

void TFmSyncFrame::btnOkClick()
{
    if (m_running)
        return;
    const QString failure = CheckInput();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    // The result is not used: a failed run was already reported, and the dialog closes after it as
    // well unless keepsOpenAfterRun() says otherwise.
    RunSync();
    if (!keepsOpenAfterRun())
        accept();
}

void TFmSyncFrame::btnCancelClick()
{
    if (!m_running) {
        reject();
        return;
    }
    if (!CanCancel())
        return;
    // Allows one cancel per run; setRunning(false) enables the button again. The dialog stays open
    // here, because the run ends only when Run() returns.
    btnCancel->setEnabled(false);
    reportStatus(QStringLiteral("正在取消…"));
    CancelRun();
}

void TFmSyncFrame::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    TFmModal::closeEvent(event);
}

void TFmSyncFrame::reject()
{
    // Escape and the window's close button alike wait for the run.
    if (!m_running)
        TFmModal::reject();
}

bool TFmSyncFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The buttons' group serves as a handle for moving the window; the result of StartWindowDrag()
    // decides whether the press goes on to the group.
    if (watched == grp2 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        return StartWindowDrag(this);
    return TFmModal::eventFilter(watched, event);
}
