#pragma once

#include "NullableEdit.h"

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
};
