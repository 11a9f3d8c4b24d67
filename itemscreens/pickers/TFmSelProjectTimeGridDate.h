#pragma once

#include "DateTimeUtils.h"
#include "TFmModal.h"

class NullableDateEdit;

// "选择日期": the day the project time line jumps to.
class TFmSelProjectTimeGridDate : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmSelProjectTimeGridDate(QWidget *owner = nullptr);

    NullableDateEdit *de1() const { return m_date; }

private:
    NullableDateEdit *m_date;
};

// Shows Date; on OK Date holds the chosen day and the result is true,
// otherwise Date is left alone.
bool ExecuteSelProjectTimeGridDate(TDateTime &Date, QWidget *Owner);
