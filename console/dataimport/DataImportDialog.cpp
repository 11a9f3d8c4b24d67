/*
 * Builds the import window and drives one import through it on the GUI thread. The start button
 * leads to StartImport, which checks the file, locks the controls and calls the subclass's
 * RunImport. While that call runs, progress comes back through the handler from progressHandler,
 * which moves the bars and lets pending events run. Since events are handled in the middle of an
 * import, m_running is the shared guard that holds off a second start, Escape and the window's
 * close button until the run is over.
 */
#include "DataImportDialog.h"

#include "ButtonEdit.h"
#include "DragPanel.h"
#include "FileDialogs.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 520;

QProgressBar *percentBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}

} // namespace

// Members are initialised in the header's declaration order, and both bars take m_grp3 as their
// parent, so m_grp3 has to stay declared before them. The label, the file box and the buttons
// start without a parent; the layouts below give them one.
DataImportDialog::DataImportDialog(const QString &caption, const QString &explanation, const QString &filter,
                                   QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_filter(filter)
    , m_chooseFile([](QWidget *parent, const QString &filter) { return FileDialogs::openFile(parent, QString(), filter); })
    , m_lbl1(new QLabel(explanation))
    , m_file(new ButtonEdit)
    , m_grp1Layout(nullptr)
    , m_grp2(new DragPanel(this))
    , m_grp3(new QWidget(this))
    , m_ok(new QPushButton(QStringLiteral("开始同步")))
    , m_cancel(new QPushButton(QStringLiteral("关闭")))
    , m_pgb1(percentBar(QStringLiteral("pgb1"), m_grp3))
    , m_pgb2(percentBar(QStringLiteral("pgb2"), m_grp3))
{
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *grp1 = new QWidget(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    m_lbl1->setWordWrap(true);
    m_file->setObjectName(QStringLiteral("btnSelDBFile"));
    m_grp1Layout = new QVBoxLayout(grp1);
    m_grp1Layout->setContentsMargins(16, 16, 16, 12);
    m_grp1Layout->setSpacing(10);
    m_grp1Layout->addWidget(m_lbl1);
    m_grp1Layout->addWidget(m_file);
    connect(m_file, &ButtonEdit::buttonClicked, this, &DataImportDialog::chooseFile);

    m_grp2->setObjectName(QStringLiteral("grp2"));
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout(m_grp2);
    buttons->setContentsMargins(16, 8, 16, 8);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &DataImportDialog::StartImport);
    connect(m_cancel, &QPushButton::clicked, this, &DataImportDialog::reject);

    m_grp3->setObjectName(QStringLiteral("grp3"));
    auto *bars = new QVBoxLayout(m_grp3);
    bars->setContentsMargins(16, 4, 16, 12);
    bars->addWidget(m_pgb1);
    bars->addWidget(m_pgb2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grp1);
    layout->addWidget(m_grp2);
    layout->addWidget(m_grp3);
    // The dialog takes the height of what shows: without the bars until an
    // import starts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog's size follows the layout's hint, so this width settles the width of the whole
    // dialog and gives the word-wrapped explanation a definite line length.
    grp1->setFixedWidth(kDialogWidth);
    m_grp3->hide();
}

void DataImportDialog::addStatusWidget(QWidget *widget)
{
    // The cast relies on the constructor having installed a QHBoxLayout on m_grp2. Index 0 puts
    // the widget left of the stretch, and its factor of 1 shares the spare width with it.
    auto *row = static_cast<QHBoxLayout *>(m_grp2->layout());
    row->insertWidget(0, widget, 1);
}

QString DataImportDialog::CheckFile(const QString &fileName)
{
    // A folder is refused too, since isFile holds only for files and links to files.
    if (fileName.trimmed().isEmpty() || !QFileInfo(fileName).isFile())
        return QStringLiteral("文件不存在，请重新选择文件");
    return QString();
}

int DataImportDialog::PercentOf(qint64 position, qint64 count)
{
    if (count <= 0)
        return -1;
    if (position <= 0)
        return 0;
    if (position >= count)
        return 100;
    // Adding count - 1 makes the integer division round up: 1 of 3 gives (100 + 2) / 3 = 34, and 1
    // of 1000 already shows 1. The 64-bit type keeps the product of int arguments from
    // overflowing.
    return int((position * 100 + count - 1) / count);
}

void DataImportDialog::ReportProgress(int stepCount, int step, int recordCount, int recordNo, QString &text)
{
    // The two pairs are judged separately: a report with stepCount 0 and record 5 of 20 leaves
    // pgb1 alone and sets pgb2 to 25.
    if (const int percent = PercentOf(step, stepCount); percent >= 0)
        m_pgb1->setValue(percent);
    if (const int percent = PercentOf(recordNo, recordCount); percent >= 0)
        m_pgb2->setValue(percent);
    ShowStepText(text);
    // The window keeps painting while the import runs on this thread.
    QCoreApplication::processEvents();
}

TDataProgressEvent DataImportDialog::progressHandler()
{
    // The handler captures this, so it must not be called after the dialog is gone.
    return [this](int stepCount, int step, int recordCount, int recordNo, QString &text) {
        ReportProgress(stepCount, step, recordCount, recordNo, text);
    };
}

void DataImportDialog::ShowStepText(const QString &)
{
}

void DataImportDialog::chooseFile()
{
    // An unset chooser counts as a cancel, and a cancel keeps the path already in the box.
    const QString file = m_chooseFile ? m_chooseFile(this, m_filter) : QString();
    if (!file.isEmpty())
        m_file->setText(file);
}

// The flag and the controls change together: disabled buttons stop clicks, while m_running covers
// what needs no button, such as Escape or a direct call of StartImport.
void DataImportDialog::setRunning(bool running)
{
    m_running = running;
    m_ok->setEnabled(!running);
    m_cancel->setEnabled(!running);
    m_file->setEnabled(!running);
}

void DataImportDialog::StartImport()
{
    if (m_running)
        return;
    const QString fileName = m_file->text().trimmed();
    if (const QString failure = CheckFile(fileName); !failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    {
        WaitCursor wait;
        setRunning(true);
        // Enabled again however the import ends.
        struct Resume
        {
            DataImportDialog *dialog;
            ~Resume() { dialog->setRunning(false); }
        } resume{this};
        m_pgb1->setValue(0);
        m_pgb2->setValue(0);
        m_grp3->show();
        // Progress reports arrive from inside this call. The controls stay locked until the block
        // ends, after the outcome has been shown.
        const QString outcome = RunImport(fileName);
        ShowInfo(outcome);
    }
    accept();
}

void DataImportDialog::reject()
{
    // Escape and "关闭" alike: nothing closes the dialog during an import.
    if (m_running)
        return;
    TFmModal::reject();
}

void DataImportDialog::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open, so the bars still exist for the next progress
    // report.
    if (m_running) {
        event->ignore();
        return;
    }
    TFmModal::closeEvent(event);
}
