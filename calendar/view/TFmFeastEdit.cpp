/*
 * Edits one TFeastDay in a modal form: ExecuteFeastEdit copies it into the controls, runs the
 * dialog and copies the controls back only after OK. Month and day are chosen from lists whose
 * index is the number minus one, with -1 for no choice. accept() refuses to close while either is
 * unchosen, which is what lets readFeast turn the indexes straight into numbers.
 */
#include "TFmFeastEdit.h"

#include "DragPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fills the list with 1 to count in order, so entry n sits at index n - 1; readFeast depends on
// that.
QComboBox *NumberList(QWidget *parent, int count, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int i = 1; i <= count; ++i)
        box->addItem(QString::number(i));
    // A combo box selects its first item when filled, so the selection is cleared to keep January
    // or day 1 from passing as the user's choice.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

TFmFeastEdit::TFmFeastEdit(QWidget *owner)
    : TFmModal(owner)
    , m_name(new QLineEdit(this))
    , m_month(NumberList(this, 12, "cbbMonth"))
    , m_day(NumberList(this, 31, "cbbDay"))
    , m_lunar(new QCheckBox(QStringLiteral("农历"), this))
    , m_description(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TFmFeastEdit"));
    setWindowTitle(QStringLiteral("节日"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_lunar->setObjectName(QStringLiteral("chkLanur"));
    m_description->setObjectName(QStringLiteral("mmoDescription"));

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_month);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    dateRow->addWidget(m_day);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    dateRow->addSpacing(12);
    dateRow->addWidget(m_lunar);
    dateRow->addStretch();

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QString(), dateRow);
    form->addRow(QStringLiteral("描述"), m_description);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 16, 16, 12);
    rows->addLayout(form);

    const OkCancelPanel panel = MakeOkCancelPanel(this);
    m_ok = panel.ok;
    m_cancel = panel.cancel;
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    StackAbovePanel(this, rows, panel.panel);
    // Needs the complete layout for its size hint; 380 by 260 is the minimum.
    setFixedSize(sizeHint().expandedTo(QSize(380, 260)));
}

// Takes list indexes, not calendar numbers: 0 is a valid choice and -1 means none. An empty result
// means both are chosen; if neither is, the month is reported first.
QString TFmFeastEdit::CheckFeast(int monthIndex, int dayIndex)
{
    if (monthIndex < 0)
        return QStringLiteral("请选择月份");
    if (dayIndex < 0)
        return QStringLiteral("请选择日期");
    return QString();
}

void TFmFeastEdit::setFeast(const TFeastDay &holiday)
{
    m_name->setText(holiday.Name);
    // findText gives -1 for a number not in the list, so a holiday with Month 0 opens with no
    // month selected.
    m_month->setCurrentIndex(m_month->findText(QString::number(holiday.Month)));
    m_day->setCurrentIndex(m_day->findText(QString::number(holiday.Day)));
    m_lunar->setChecked(holiday.IsCnDate);
    m_description->setPlainText(holiday.Description);
}

// Overwrites just the five fields shown and leaves the rest of holiday alone. Index 11 becomes
// month 12; an unselected list would give 0, so call it after accept() has let the dialog close.
void TFmFeastEdit::readFeast(TFeastDay &holiday) const
{
    holiday.Name = m_name->text();
    holiday.Month = m_month->currentIndex() + 1;
    holiday.Day = m_day->currentIndex() + 1;
    holiday.IsCnDate = m_lunar->isChecked();
    holiday.Description = m_description->toPlainText();
}

void TFmFeastEdit::accept()
{
    const QString failure = CheckFeast(m_month->currentIndex(), m_day->currentIndex());
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        // Returning without the base call keeps the dialog open with everything entered so far.
        return;
    }
    TFmModal::accept();
}

// Returns false on cancel with Holiday untouched, since the controls are read back only on
// acceptance.
bool ExecuteFeastEdit(TFeastDay &Holiday, QWidget *Owner)
{
    TFmFeastEdit dialog(Owner);
    dialog.setFeast(Holiday);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.readFeast(Holiday);
    return true;
}
