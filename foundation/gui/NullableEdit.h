#pragma once

#include "DateTimeUtils.h"

#include <QLineEdit>

// A line edit holding a date or time value that may be empty. Empty stands
// for DateTimeUtils::kNoDate, the value stored for "no date". Typed text is
// taken when editing finishes; text that does not read as a value gives way
// to the last good one.
class NullableEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NullableEdit(QWidget *parent = nullptr);

    TDateTime value() const { return m_value; }
    void setValue(TDateTime value);
    bool isEmpty() const { return DateTimeUtils::isNoDate(m_value); }
    // Empties the edit; the clear action does the same.
    void clearValue() { setValue(DateTimeUtils::kNoDate); }
    // Reads what was typed, as when the edit loses the focus.
    void commitText();

Q_SIGNALS:
    void valueChanged(TDateTime value);

protected:
    // The value for a text, false when it does not read as one.
    virtual bool parseText(const QString &text, TDateTime &value) const = 0;
    virtual QString formatValue(TDateTime value) const = 0;
    // Brings a value to what the edit keeps (the date or the time part).
    virtual TDateTime normalized(TDateTime value) const = 0;
    void showValue();

    QAction *m_clearAction = nullptr;

private:
    TDateTime m_value = DateTimeUtils::kNoDate;
};
