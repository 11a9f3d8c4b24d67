#pragma once

#include "DateTimeUtils.h"

class NullableDateEdit;
class QDialog;
class QFormLayout;
class QWidget;

// The date editor of the small pickers. All of them create, read and fill
// their date controls only through these, so that one kind of date editor
// serves every picker. A picker always hands back a day, so emptying its
// editor brings back the last day it showed.
NullableDateEdit *MakePickerDateEdit(QWidget *parent);
// The editor's day at midnight.
TDateTime PickerDate(const NullableDateEdit *edit);
// Shows the day of value; the time of day is dropped.
void SetPickerDate(NullableDateEdit *edit, TDateTime value);

// The rows of a picker, then its 确定/取消 panel; the dialog gets the fixed
// size its rows need, at least minWidth wide.
QFormLayout *MakePickerForm();
void LayOutPicker(QDialog *dialog, QFormLayout *form, int minWidth);
