/*
 * Builds a modal dialog around one date edit; the free function fills it, runs it and writes the
 * day back only when the result is Accepted.
 */
#include "TFmSelProjectTimeGridDate.h"

#include "NullableDateEdit.h"
#include "PickerForms.h"

#include <QFormLayout>

TFmSelProjectTimeGridDate::TFmSelProjectTimeGridDate(QWidget *owner)
    : TFmModal(owner)
    , m_date(MakePickerDateEdit(this))
{
    setObjectName(QStringLiteral("TFmSelProjectTimeGridDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    m_date->setObjectName(QStringLiteral("de1"));

    QFormLayout *form = MakePickerForm();
    form->addRow(QStringLiteral("日期"), m_date);
    LayOutPicker(this, form, 280);
}

bool ExecuteSelProjectTimeGridDate(TDateTime &Date, QWidget *Owner)
{
    TFmSelProjectTimeGridDate dialog(Owner);
    SetPickerDate(dialog.de1(), Date);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is a local object, so its edit is read before the function returns.
    Date = PickerDate(dialog.de1());
    return true;
}
