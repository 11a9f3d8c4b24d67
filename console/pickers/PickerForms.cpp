#include "PickerForms.h"

#include "DragPanel.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>

QDateEdit *MakePickerDateEdit(QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumWidth(140);
    return edit;
}

TDateTime PickerDate(const QDateEdit *edit)
{
    return DateTimeUtils::fromDate(edit->date());
}

void SetPickerDate(QDateEdit *edit, TDateTime value)
{
    edit->setDate(DateTimeUtils::toDate(value));
}

QFormLayout *MakePickerForm()
{
    auto *form = new QFormLayout;
    form->setContentsMargins(24, 20, 24, 16);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    return form;
}

void LayOutPicker(QDialog *dialog, QFormLayout *form, int minWidth)
{
    StackAbovePanel(dialog, form, MakeOkCancelPanel(dialog).panel);
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(minWidth, 0)));
}
