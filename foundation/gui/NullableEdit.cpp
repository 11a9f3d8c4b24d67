#include "NullableEdit.h"

#include "LumaroApplication.h"
#include "MessageService.h"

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
    connect(this, &QLineEdit::textEdited, this, [this] { setRefused(QString()); });
}

void NullableEdit::setValue(TDateTime value)
{
    setRefused(QString());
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

bool NullableEdit::commitText()
{
    const QString typed = text().trimmed();
    // The text shown for the value held is taken as it is; a mark stays.
    if (typed == (isEmpty() ? QString() : formatValue(m_value)))
        return true;
    if (typed.isEmpty()) {
        setValue(DateTimeUtils::kNoDate);
        return true;
    }
    TDateTime parsed = DateTimeUtils::kNoDate;
    if (parseText(typed, parsed)) {
        setValue(parsed);
        return true;
    }
    showValue();
    setRefused(typed);
    return false;
}

void NullableEdit::setRefused(const QString &text)
{
    if (text == m_refused)
        return;
    m_refused = text;
    m_refusalTold = text.isEmpty();
    if (text.isEmpty()) {
        setStyleSheet(QString());
        setToolTip(QString());
    } else {
        setStyleSheet(QStringLiteral("NullableEdit { border: 2px solid #d9363e; border-radius: 2px; }"));
        setToolTip(QStringLiteral("“%1”不是有效的%2，没有采用").arg(text, kindName()));
    }
}

bool NullableEdit::TakeTypedValues(QWidget *form)
{
    const QList<NullableEdit *> edits = form->findChildren<NullableEdit *>();
    for (NullableEdit *edit : edits)
        edit->commitText();
    for (NullableEdit *edit : edits) {
        if (edit->m_refusalTold)
            continue;
        edit->m_refusalTold = true;
        const QString back = edit->isEmpty() ? QStringLiteral("已恢复为空白")
                                             : QStringLiteral("已恢复为原来的值“%1”").arg(edit->text());
        LumaroApplication::messages().info(
            form, QStringLiteral("“%1”不是有效的%2，没有采用，%3。").arg(edit->m_refused, edit->kindName(), back));
        edit->setFocus();
        return false;
    }
    return true;
}
