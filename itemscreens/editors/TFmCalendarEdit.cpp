/*
 * Edits a calendar record through the shared item editor, adding an all-day tick box and live
 * ordering of begin and completion. Changes in the four date and time edits go to
 * edtBeginDatePropertiesChange(), and m_ordering mutes it while code sets those edits. On OK,
 * CheckInput() demands both dates before StoreRecord() copies the controls into m_calendar,
 * widening an empty span.
 */
#include "TFmCalendarEdit.h"

#include "Clock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScopedValueRollback>

TFmCalendarEdit::TFmCalendarEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kDates | kProgress | kQualities | kProject | kRemind, parentWindow)
    , m_allDay(new QCheckBox(QStringLiteral("全天日程")))
{
    setWindowTitle(QStringLiteral("日程"));
    // Beside the percentage.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // addField() put the percentage in column 1, so column 3 of its row is free. This relies on
    // kProgress, without which the spin box is null.
    fieldRows()->getItemPosition(fieldRows()->indexOf(edtComPercent()), &row, &column, &rowSpan, &columnSpan);
    fieldRows()->addWidget(m_allDay, row, 3);
    // clicked, unlike toggled, is not emitted by setChecked(), so ShowRecord() can set the tick
    // without overwriting the dates.
    connect(m_allDay, &QCheckBox::clicked, this, &TFmCalendarEdit::chkAllDateClick);
    for (NullableEdit *edit : {static_cast<NullableEdit *>(edtBeginDate()), static_cast<NullableEdit *>(edtBeginTime()),
                               static_cast<NullableEdit *>(edtCompleteDate()),
                               static_cast<NullableEdit *>(edtCompleteTime())}) {
        connect(edit, &NullableEdit::valueChanged, this, [this, edit] { edtBeginDatePropertiesChange(edit); });
    }
}

void TFmCalendarEdit::SetRecord(const TCalendar &record)
{
    m_calendar = record;
    AttachEditor()->SetForeignID(m_calendar.CalendarID);
    ShowRecord();
}

void TFmCalendarEdit::ShowRecord()
{
    {
        // The record is shown as it is, also when its begin lies after its completion.
        const QScopedValueRollback<bool> showing(m_ordering, true);
        showShared(m_calendar);
    }
    // The tick is derived from the span, counted in days: 45000.0 to 45001.0 shows it ticked.
    m_allDay->setChecked(m_calendar.BeginDT + 1 == m_calendar.EndDT);
}

void TFmCalendarEdit::chkAllDateClick(bool checked)
{
    if (!checked)
        return;
    // Without the guard, the ordering rule would run between these calls, on a half-set span.
    const QScopedValueRollback<bool> setting(m_ordering, true);
    const TDateTime today = DateTimeUtils::dateOf(Clock::nowDateTime());
    edtBeginDate()->setDate(today);
    edtBeginTime()->setTime(0);
    edtCompleteDate()->setDate(today + 1);
    edtCompleteTime()->setTime(0);
}

void TFmCalendarEdit::edtBeginDatePropertiesChange(QObject *changed)
{
    if (m_ordering)
        return;
    const QScopedValueRollback<bool> setting(m_ordering, true);
    const TDateTime begin = beginValue();
    const TDateTime complete = completeValue();
    if (!(begin > complete))
        return;
    // Begin leads: with begin at 14:00 and completion at 09:00 on the same day, completion moves
    // to 14:00, an empty span that StoreRecord() widens.
    if (changed == edtBeginDate() || changed == edtBeginTime()) {
        const TDateTime now = Clock::nowDateTime();
        if (!edtBeginDate()->isEmpty() && edtBeginDate()->date() != 0) {
            edtCompleteDate()->setDate(edtBeginDate()->date());
        } else {
            edtBeginDate()->setDate(DateTimeUtils::dateOf(now));
            edtCompleteDate()->setDate(DateTimeUtils::dateOf(now));
        }
        if (edtBeginTime()->isEmpty() || edtBeginTime()->time() == 0) {
            edtBeginTime()->setTime(DateTimeUtils::timeOf(now));
            edtCompleteTime()->setTime(DateTimeUtils::timeOf(now));
        } else {
            edtCompleteTime()->setTime(edtBeginTime()->time());
        }
    } else if (changed == edtCompleteDate() || changed == edtCompleteTime()) {
        // Completion leads: clearing its date makes completeValue() negative, so a given begin
        // lies after it and takes the empty date too.
        edtBeginDate()->setValue(edtCompleteDate()->value());
        edtBeginTime()->setValue(edtCompleteTime()->value());
    }
}

QString TFmCalendarEdit::CheckInput() const
{
    // An empty date edit stands for the negative no-date value, so it fails too.
    const TDateTime begin = beginValue();
    const TDateTime complete = completeValue();
    if (!(begin >= 0 && complete >= 0 && begin <= complete))
        return QStringLiteral("完成时间不能在开始时间之后");
    return QString();
}

bool TFmCalendarEdit::StoreRecord(QString &error)
{
    TCalendar stored = m_calendar;
    if (!storeShared(stored, error))
        return false;
    // An empty span is widened by a second at its end.
    if (stored.BeginDT == stored.EndDT) {
        // At 09:00:00.000 begin stays and the end becomes 09:00:01.
        if (DateTimeUtils::toTime(stored.BeginDT).msec() > 0)
            stored.BeginDT = DateTimeUtils::addSeconds(stored.BeginDT, -1);
        if (DateTimeUtils::toTime(stored.EndDT).msec() < 999)
            stored.EndDT = DateTimeUtils::addSeconds(stored.EndDT, 1);
    }
    m_calendar = stored;
    return true;
}

bool ExecuteCalendarEdit(TCalendar &calendar, QWidget *owner)
{
    return ExecuteItemEditor<TFmCalendarEdit>(calendar, owner);
}
