#include "NullableEdit.h"

#include <QAction>
#include <QStyle>

NullableEdit::NullableEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_clearAction = new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                QStringLiteral("清除"), this);
    m_clearAction->setToolTip(QStringLiteral("清除"));
    connect(m_clearAction, &QAction::triggered, this, &NullableEdit::clearValue);
    connect(this, &QLineEdit::editingFinished, this, &NullableEdit::commitText);
}

void NullableEdit::setValue(TDateTime value)
{
    // Anything read as "no date" stays exactly the stored no-date value.
    const TDateTime kept = DateTimeUtils::isNoDate(value) ? DateTimeUtils::kNoDate : normalized(value);
    const bool changed = kept != m_value;
    m_value = kept;
    showValue();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void NullableEdit::showValue()
{
    setText(isEmpty() ? QString() : formatValue(m_value));
}

void NullableEdit::commitText()
{
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        setValue(DateTimeUtils::kNoDate);
        return;
    }
    TDateTime parsed = DateTimeUtils::kNoDate;
    if (parseText(typed, parsed))
        setValue(parsed);
    else
        showValue();
}
