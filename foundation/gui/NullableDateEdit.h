#pragma once

#include "NullableEdit.h"

class LunarMonthCalendar;
class QFrame;
class QPushButton;

// A date as "yyyy-MM-dd"; empty for no date. Typing accepts "2026-3-5",
// "2026/3/5", "2026.3.5" and "20260305". The drop-down opens a lunar month
// calendar with "今天" and "清除"; Alt+Down and F4 open it from the keyboard.
class NullableDateEdit : public NullableEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    // The date (no time part), or kNoDate when empty.
    TDateTime date() const { return value(); }
    void setDate(TDateTime date) { setValue(date); }
    // The suite's today, from its clock.
    void setToday();

    void showPopup();
    void hidePopup();
    QFrame *popup() const { return m_popup; }
    LunarMonthCalendar *calendar() const { return m_calendar; }
    QPushButton *todayButton() const { return m_todayButton; }
    QPushButton *clearButton() const { return m_clearButton; }

protected:
    bool parseText(const QString &text, TDateTime &value) const override;
    QString formatValue(TDateTime value) const override;
    TDateTime normalized(TDateTime value) const override;
    QString kindName() const override { return QStringLiteral("日期"); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFrame *m_popup = nullptr;
    LunarMonthCalendar *m_calendar = nullptr;
    QPushButton *m_todayButton = nullptr;
    QPushButton *m_clearButton = nullptr;
};
