/*
 * Lets the user pick two days and hands them back as a period. The free function puts both values
 * into the edits and runs the dialog; accept() holds it open until the days pass CheckRange, so
 * the values are read back only after that check.
 */
#include "TFmTimeRound.h"

#include "NullableDateEdit.h"
#include "PickerForms.h"

#include <QFormLayout>

TFmTimeRound::TFmTimeRound(QWidget *owner)
    : TFmModal(owner)
    , m_begin(MakePickerDateEdit(this))
    , m_end(MakePickerDateEdit(this))
{
    setObjectName(QStringLiteral("TFmTimeRound"));
    setWindowTitle(QStringLiteral("时间范围"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    m_begin->setObjectName(QStringLiteral("edtBegTime"));
    m_end->setObjectName(QStringLiteral("edtEndTime"));

    QFormLayout *form = MakePickerForm();
    form->addRow(QStringLiteral("起始时间"), m_begin);
    form->addRow(QStringLiteral("结束时间"), m_end);
    LayOutPicker(this, form, 300);
}

// Compares whole days, so a period that begins and ends on the same day passes whatever the times
// of day.
QString TFmTimeRound::CheckRange(TDateTime beginDay, TDateTime endDay)
{
    if (DateTimeUtils::dateOf(endDay) < DateTimeUtils::dateOf(beginDay))
        return QStringLiteral("结束时间不能早于起始时间");
    return QString();
}

TDateTime TFmTimeRound::beginDT() const
{
    return PickerDate(m_begin);
}

TDateTime TFmTimeRound::endDT() const
{
    // The last day counts in full: picking the 5th ends the period at 23:59:59 on the 5th, not at
    // its midnight.
    return DateTimeUtils::endOfDay(PickerDate(m_end));
}

void TFmTimeRound::accept()
{
    // Comes before the range check, which reads the edits; on false the dialog stays open.
    if (!NullableEdit::TakeTypedValues(this))
        return;
    const QString failure = CheckRange(PickerDate(m_begin), PickerDate(m_end));
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        m_end->setFocus();
        return;
    }
    TFmModal::accept();
}

bool ExecuteTimeRound(TDateTime &BeginDT, TDateTime &EndDT, QWidget *Owner)
{
    TFmTimeRound dialog(Owner);
    SetPickerDate(dialog.edtBegTime(), BeginDT);
    SetPickerDate(dialog.edtEndTime(), EndDT);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    BeginDT = dialog.beginDT();
    EndDT = dialog.endDT();
    return true;
}
