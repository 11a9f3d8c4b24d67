#pragma once

#include "TFmItemEdit.h"

class QCheckBox;

// "日程": one calendar item. Begin and completion are kept in order while the
// user edits them, and both must be given.
class TFmCalendarEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmCalendarEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    void SetRecord(const TCalendar &record);
    void ShowRecord();
    QString CheckInput() const override;
    bool StoreRecord(QString &error) override;
    const TCalendar &record() const { return m_calendar; }

    // Ticked: today 00:00 to tomorrow 00:00. Unticking changes nothing.
    void chkAllDateClick(bool checked);
    // After a change of one of the four begin and completion edits: the other
    // side follows when begin would lie after completion. The edits it sets
    // do not run it again.
    void edtBeginDatePropertiesChange(QObject *changed);

    QCheckBox *chkAllDate() const { return m_allDay; }

    using TFmItemEdit::cbbStatusPropertiesChange;
    using TFmItemEdit::edtComPercentPropertiesChange;

protected:
    quint8 remindJovType() const override { return JovType::kCalendar; }
    QString itemId() const override { return m_calendar.CalendarID; }

private:
    TCalendar m_calendar;
    QCheckBox *m_allDay;
    bool m_ordering = false;
};

bool ExecuteCalendarEdit(TCalendar &calendar, QWidget *owner = nullptr);
