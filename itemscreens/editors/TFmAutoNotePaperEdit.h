/*
 * Declares the dialog that edits a recurring note paper and its rule, and the function that runs
 * it modally. The dialog holds its own copies of the two records: SetRecord fills them,
 * StoreRecord replaces them from the controls, and record() and info() read the result. The
 * accessors hand out the controls themselves, which the dialog keeps owning.
 */
#pragma once

#include "TFmItemEdit.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QStackedWidget;

// "自动工作篮": a recurring note paper and its rule, from which the data
// library makes due items. Only the rule of the chosen kind is stored; the
// other kinds keep their values.
class TFmAutoNotePaperEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmAutoNotePaperEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    // Call before the dialog is shown; it copies both records and ends in ShowRecord.
    void SetRecord(const TNotePaper &record, const TAutoNotePaperInfo &info);
    void ShowRecord();
    // The first failure of the rule and the range, in the order the user is told.
    QString CheckInput() const override;
    // False, with the reason in error, when the shared fields cannot be stored; both records are
    // then unchanged.
    bool StoreRecord(QString &error) override;
    const TNotePaper &record() const { return m_notePaper; }
    // Refers to the dialog's own copy, so it has to be copied before the dialog goes away.
    const TAutoNotePaperInfo &info() const { return m_info; }

    // Click rules.
    void rbKindClick(int kind);
    // Enables only the lists that belong to the ticked option; with none ticked, all are disabled.
    void rbMonthOptionClick();
    void rbYearOptionClick();

    NullableTimeEdit *teTimeBegin() const { return m_timeBegin; }
    NullableTimeEdit *teTimeEnd() const { return m_timeEnd; }
    QComboBox *cbbAutoType() const { return m_autoType; }
    // kind runs from 0 to 3, daily, weekly, monthly, yearly; it is not range checked.
    QRadioButton *rbKind(int kind) const { return m_kinds[kind]; }
    QStackedWidget *kindGroups() const { return m_kindGroups; }
    NullableDateEdit *deBeginDT() const { return m_beginDT; }
    NullableDateEdit *deEndDT() const { return m_endDT; }
    QSpinBox *edtDayInv() const { return m_dayInv; }
    QSpinBox *edtWeekInv() const { return m_weekInv; }
    // Monday (0) to Sunday (6), as the boxes stand.
    QCheckBox *chkWeekDay(int index) const { return m_weekDays[index]; }
    QWidget *grpWeekDays() const { return m_weekDayGroup; }
    QSpinBox *edtMonthInv() const { return m_monthInv; }
    QRadioButton *rbMonthDay() const { return m_monthDay; }
    QRadioButton *rbMonthWeek() const { return m_monthWeek; }
    QRadioButton *rbMonthLastDay() const { return m_monthLastDay; }
    QComboBox *cbbMonthDay() const { return m_monthDays; }
    QComboBox *cbbMonthWeekNo() const { return m_monthWeekNo; }
    QComboBox *cbbMonthWeekDay() const { return m_monthWeekDay; }
    QComboBox *cbbMonth() const { return m_month; }
    QRadioButton *rbYearDay() const { return m_yearDay; }
    QRadioButton *rbYearWeek() const { return m_yearWeek; }
    QRadioButton *rbYearLastDay() const { return m_yearLastDay; }
    QComboBox *cbbYearDay() const { return m_yearDays; }
    QCheckBox *chkCnDate() const { return m_cnDate; }
    QComboBox *cbbYearWeekNo() const { return m_yearWeekNo; }
    QComboBox *cbbYearWeekDay() const { return m_yearWeekDay; }

protected:
    void focusFailure() override;
    QString itemId() const override { return m_notePaper.NotePaperID; }

private:
    // Shared by CheckInput, which needs only the text and passes nullptr, and focusFailure, which
    // needs only the control.
    QString checkRule(QWidget **focus) const;
    int checkedKind() const;
    QWidget *buildRule();

    TNotePaper m_notePaper;
    // Holds the fields of all four kinds side by side; its AutoKind says which of them apply.
    TAutoNotePaperInfo m_info;

    NullableTimeEdit *m_timeBegin;
    NullableTimeEdit *m_timeEnd;
    QComboBox *m_autoType;
    // Null until buildRule runs in the constructor, like the other members set to nullptr or {}
    // here.
    QButtonGroup *m_kindButtons = nullptr;
    QRadioButton *m_kinds[4] = {};
    QStackedWidget *m_kindGroups = nullptr;
    NullableDateEdit *m_beginDT = nullptr;
    NullableDateEdit *m_endDT = nullptr;
    QSpinBox *m_dayInv = nullptr;
    QSpinBox *m_weekInv = nullptr;
    // Indexed from Monday, whereas the weekday lists of the monthly and yearly rules start with
    // Sunday.
    QCheckBox *m_weekDays[7] = {};
    QWidget *m_weekDayGroup = nullptr;
    QSpinBox *m_monthInv = nullptr;
    QRadioButton *m_monthDay = nullptr;
    QRadioButton *m_monthWeek = nullptr;
    QRadioButton *m_monthLastDay = nullptr;
    QComboBox *m_monthDays = nullptr;
    QComboBox *m_monthWeekNo = nullptr;
    QComboBox *m_monthWeekDay = nullptr;
    QComboBox *m_month = nullptr;
    QRadioButton *m_yearDay = nullptr;
    QRadioButton *m_yearWeek = nullptr;
    QRadioButton *m_yearLastDay = nullptr;
    QComboBox *m_yearDays = nullptr;
    QCheckBox *m_cnDate = nullptr;
    QComboBox *m_yearWeekNo = nullptr;
    QComboBox *m_yearWeekDay = nullptr;
};

// Both records are read for the start values and written only when the function returns true.
bool ExecuteAutoNotePaperEdit(TNotePaper &notePaper, TAutoNotePaperInfo &info, QWidget *owner = nullptr);
