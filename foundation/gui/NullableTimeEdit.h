#pragma once

#include "NullableEdit.h"

class NullableDateEdit;

// A time of day as "HH:mm"; empty for no time. Typing accepts "9:05",
// "09:05:30" and "0905".
class NullableTimeEdit : public NullableEdit
{
    Q_OBJECT
public:
    explicit NullableTimeEdit(QWidget *parent = nullptr);

    // The time part (0 ≤ value < 1), or kNoDate when empty.
    TDateTime time() const { return value(); }
    void setTime(TDateTime time) { setValue(time); }

protected:
    bool parseText(const QString &text, TDateTime &value) const override;
    QString formatValue(TDateTime value) const override;
    TDateTime normalized(TDateTime value) const override;
    QString kindName() const override { return QStringLiteral("时间"); }
};

// A moment shown in a date edit beside a time edit: a value of 0 or below
// leaves both empty.
void ShowDateAndTime(NullableDateEdit *date, NullableTimeEdit *time, TDateTime value);
// The moment the pair shows; an empty date edit stands for none, whatever the
// time edit holds.
TDateTime DateAndTime(const NullableDateEdit *date, const NullableTimeEdit *time, TDateTime none);
