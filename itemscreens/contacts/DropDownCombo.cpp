/*
 * Runs an owner's fill step just before a combo box drops down, and adds helpers that append
 * stored values to its list. The helpers and replaceItems put the box's text back after changing
 * the list.
 */
#include "DropDownCombo.h"

#include "WaitCursor.h"
#include "items/LineList.h"

#include <QSignalBlocker>

DropDownCombo::DropDownCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Without this, pressing Enter would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

void DropDownCombo::showPopup()
{
    if (m_beforeDropDown)
        m_beforeDropDown();
    if (count() > 0)
        QComboBox::showPopup();
}

void DropDownCombo::replaceItems(const QStringList &items)
{
    const QString text = currentText();
    // clear() also empties the text; unblocked signals would report that blank to listeners as a
    // change.
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setEditText(text);
}

void AppendStoredValues(QComboBox *combo, const QString &values)
{
    const QString text = combo->currentText();
    const QSignalBlocker blocker(combo);
    for (const QString &value : LineList::split(values)) {
        if (combo->findText(value, Qt::MatchFixedString) < 0) // MatchFixedString ignores case
            combo->addItem(value);
    }
    // Adding to an empty list selects its first item, which would replace the text.
    combo->setEditText(text);
}

void FillOnFirstDropDown(DropDownCombo *combo, std::function<void(QString &values)> read)
{
    combo->setBeforeDropDown([combo, read = std::move(read)] {
        if (combo->filled())
            return;
        WaitCursor wait;
        QString values;
        read(values);
        AppendStoredValues(combo, values);
        // Set even when nothing was read, so an empty result is not read again.
        combo->setFilled(true);
    });
}
