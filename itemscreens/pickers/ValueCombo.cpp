/*
 * Runs the callback before the base class drops the list; NoInsert keeps typed text out of the
 * items.
 */
#include "ValueCombo.h"

ValueCombo::ValueCombo(std::function<void()> aboutToDrop, QWidget *parent)
    : QComboBox(parent)
    , m_aboutToDrop(std::move(aboutToDrop))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(200);
}

void ValueCombo::showPopup()
{
    m_aboutToDrop();
    QComboBox::showPopup();
}
