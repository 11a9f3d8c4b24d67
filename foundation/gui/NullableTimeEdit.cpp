#include "NullableTimeEdit.h"

#include "NullableDateEdit.h"

#include <QAction>
#include <QTime>

#include <cmath>

NullableTimeEdit::NullableTimeEdit(QWidget *parent)
    : NullableEdit(parent)
{
    addAction(m_clearAction, QLineEdit::TrailingPosition);
    setPlaceholderText(QString());
}

bool NullableTimeEdit::parseText(const QString &text, TDateTime &value) const
{
    static const char *const formats[] = {"H:mm", "H:mm:ss", "HHmm", "H:m"};
    for (const char *format : formats) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid()) {
            value = DateTimeUtils::fromTime(time);
            return true;
        }
    }
    return false;
}

QString NullableTimeEdit::formatValue(TDateTime value) const
{
    const QTime time = DateTimeUtils::toTime(value);
    return time.toString(time.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

TDateTime NullableTimeEdit::normalized(TDateTime value) const
{
    // Through QTime, so that equal times of day compare equal as doubles.
    return DateTimeUtils::fromTime(DateTimeUtils::toTime(value));
}

void ShowDateAndTime(NullableDateEdit *date, NullableTimeEdit *time, TDateTime value)
{
    if (value > 0) {
        date->setDate(std::floor(value));
        time->setTime(value - std::floor(value));
    } else {
        date->clearValue();
        time->clearValue();
    }
}

TDateTime DateAndTime(const NullableDateEdit *date, const NullableTimeEdit *time, TDateTime none)
{
    if (date->isEmpty())
        return none;
    return date->date() + (time->isEmpty() ? 0.0 : time->time());
}
