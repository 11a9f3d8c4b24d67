#pragma once

#include "SchedulerControl.h"
#include "TFmModal.h"

class NullableDateEdit;
class QComboBox;

// "转到日期": a day and the view to show it in.
class GoToDateDialog : public TFmModal
{
    Q_OBJECT
public:
    explicit GoToDateDialog(QWidget *owner = nullptr);

    // The first failure text, empty when the date can be taken.
    static QString CheckDate(const QDate &date);

    // A kind the list does not hold (the time line) is offered as well.
    void setChoice(const QDate &date, SchedulerViewKind kind);
    QDate date() const;
    SchedulerViewKind kind() const;

    NullableDateEdit *dateEdit() const { return m_date; }
    QComboBox *kindCombo() const { return m_kind; }

    void accept() override;

private:
    NullableDateEdit *m_date;
    QComboBox *m_kind;
};

// On OK date and kind hold the choice and the result is true; otherwise
// both are left alone.
bool ExecuteGoToDate(QDate &date, SchedulerViewKind &kind, QWidget *owner);
