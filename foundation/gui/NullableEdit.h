#pragma once

#include "DateTimeUtils.h"

#include <QLineEdit>

// A line edit holding a date or time value that may be empty. Empty stands
// for DateTimeUtils::kNoDate, the value stored for "no date". Typed text is
// taken when editing finishes; text that does not read as a value gives way
// to the last good one, and the edit is marked (red frame, tool tip) until
// the user types again, so that the refusal is never silent.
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
    // Reads what was typed, as when the edit loses the focus. False when the
    // text did not read as a value: the value held before comes back and the
    // edit is marked.
    bool commitText();
    // The text last refused, empty while the edit is not marked.
    QString refusedText() const { return m_refused; }

    // The dialogs' check before they take their values: commits every edit
    // of form; when one of them refused a text the user has not been told
    // of yet, the box says so, the focus goes there and the result is false
    // (the dialog stays open). Told once: the next check passes with the
    // value that came back.
    static bool TakeTypedValues(QWidget *form);

Q_SIGNALS:
    void valueChanged(TDateTime value);

protected:
    // The value for a text, false when it does not read as one.
    virtual bool parseText(const QString &text, TDateTime &value) const = 0;
    virtual QString formatValue(TDateTime value) const = 0;
    // Brings a value to what the edit keeps (the date or the time part).
    virtual TDateTime normalized(TDateTime value) const = 0;
    // What the edit holds, for the refusal's text: "日期" or "时间".
    virtual QString kindName() const = 0;
    void showValue();

    QAction *m_clearAction = nullptr;

private:
    void setRefused(const QString &text);

    TDateTime m_value = DateTimeUtils::kNoDate;
    QString m_refused;
    bool m_refusalTold = true;
};
