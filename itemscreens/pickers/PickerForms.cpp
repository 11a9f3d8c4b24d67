/*
 * Builds the shared parts of small picker dialogs: a date editor that refuses to stay empty once
 * it has held a day, and the form and panel layout around it.
 */
#include "PickerForms.h"

#include "DragPanel.h"
#include "NullableDateEdit.h"

#include <QDialog>
#include <QFormLayout>
#include <QPushButton>

#include <memory>

NullableDateEdit *MakePickerDateEdit(QWidget *parent)
{
    auto *edit = new NullableDateEdit(parent);
    edit->setMinimumWidth(140);
    edit->clearButton()->hide();
    // Shared with the handler, which keeps it alive. Until a first day has been shown it holds no
    // date, so the editor may still be empty.
    auto lastDay = std::make_shared<TDateTime>(DateTimeUtils::kNoDate);
    QObject::connect(edit, &NullableEdit::valueChanged, edit, [edit, lastDay](TDateTime value) {
        if (!DateTimeUtils::isNoDate(value))
            *lastDay = value;
        else if (!DateTimeUtils::isNoDate(*lastDay))
            edit->setDate(*lastDay);
    });
    return edit;
}

TDateTime PickerDate(const NullableDateEdit *edit)
{
    return edit->date();
}

void SetPickerDate(NullableDateEdit *edit, TDateTime value)
{
    edit->setDate(value);
}

QFormLayout *MakePickerForm()
{
    auto *form = new QFormLayout;
    form->setContentsMargins(24, 20, 24, 16);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    return form;
}

// Call it after the rows are added, since the size is fixed here: a hint of 180x120 with minWidth
// 260 gives 260x120.
void LayOutPicker(QDialog *dialog, QFormLayout *form, int minWidth)
{
    StackAbovePanel(dialog, form, MakeOkCancelPanel(dialog).panel);
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(minWidth, 0)));
}
