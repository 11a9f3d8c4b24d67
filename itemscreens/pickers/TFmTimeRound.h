#pragma once

#include "DateTimeUtils.h"
#include "TFmModal.h"

class NullableDateEdit;

// "时间范围": the first and the last day of a period.
class TFmTimeRound : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmTimeRound(QWidget *owner = nullptr);

    // The first failure text for the chosen days, empty when they can be taken.
    static QString CheckRange(TDateTime beginDay, TDateTime endDay);

    NullableDateEdit *edtBegTime() const { return m_begin; }
    NullableDateEdit *edtEndTime() const { return m_end; }

    // The chosen period: the begin day at 00:00:00, the end day at 23:59:59.
    TDateTime beginDT() const;
    TDateTime endDT() const;

    void accept() override;

private:
    NullableDateEdit *m_begin;
    NullableDateEdit *m_end;
};

// Shows the days of BeginDT and EndDT; on OK both hold the chosen period and
// the result is true, otherwise both keep their values.
bool ExecuteTimeRound(TDateTime &BeginDT, TDateTime &EndDT, QWidget *Owner);
