#include "PickerDateEdit.h"

#include <QDateEdit>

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
