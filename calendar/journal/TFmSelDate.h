#pragma once

#include "DateTimeUtils.h"
#include "TFmModal.h"

class LunarMonthCalendar;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "选择日期": the day and the kind of a new diary entry, with a title
// proposed by the kind.
class TFmSelDate : public TFmModal
{
    Q_OBJECT
public:
    enum Kind { NoKind = -1, Day, Week, Month, Season, Year };

    explicit TFmSelDate(QWidget *owner = nullptr);

    // The title proposed for an entry of kind on day; empty for NoKind.
    static QString ProposedTitle(Kind kind, const QDate &day);
    // The first failure text for the checked kind, empty when it can be taken.
    static QString CheckKind(Kind kind);

    Kind checkedKind() const;
    void setKind(Kind kind);
    // The proposed title of the checked kind for the calendar's day replaces
    // the title; with no kind checked the title stays.
    void ApplyTitleRule();

    TDateTime date() const;
    void setDate(TDateTime date);

    LunarMonthCalendar *cncar1() const { return m_calendar; }
    QLineEdit *edtTitle() const { return m_title; }
    QRadioButton *kindButton(Kind kind) const;
    QButtonGroup *kindGroup() const { return m_kinds; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void accept() override;

private:
    LunarMonthCalendar *m_calendar;
    QLineEdit *m_title;
    QButtonGroup *m_kinds;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows Date and Title, then the title proposed for the checked kind; on OK
// both hold what the user chose and the result is true, otherwise both stay.
// The kind chosen last is checked again at the next call.
bool ExecuteSelDate(TDateTime &Date, QString &Title);
