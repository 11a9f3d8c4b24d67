/*
 * Keeps the widget list and works out docked places from it. Records of vanished forms are dropped
 * lazily, when a lookup calls prune, so an index can shift between calls.
 */
#include "WidgetRecords.h"

#include "WidgetInterface.h"

void WidgetRecords::prune() const
{
    m_records.removeIf([](const Record &record) { return record.form.isNull(); });
}

bool WidgetRecords::add(IWidget *widget)
{
    // indexOf prunes first, so a dead record cannot block a new widget at the same address.
    if (!widget || indexOf(widget) >= 0)
        return false;
    m_records.append({widget, widget->GetHandle(), widget->GetModulePath(), -1});
    return true;
}

bool WidgetRecords::remove(IWidget *widget)
{
    // Matched before pruning, so a widget whose form is already gone still counts as removed.
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).widget == widget) {
            m_records.removeAt(i);
            prune();
            return true;
        }
    }
    return false;
}

int WidgetRecords::indexOf(const IWidget *widget) const
{
    prune();
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).widget == widget)
            return i;
    }
    return -1;
}

QList<IWidget *> WidgetRecords::widgets() const
{
    prune();
    QList<IWidget *> all;
    for (const Record &record : std::as_const(m_records))
        all << record.widget;
    return all;
}

bool WidgetRecords::widgetRect(const IWidget *widget, int barLeft, int top, int spacing, QRect &rect) const
{
    const int index = indexOf(widget);
    if (index < 0)
        return false;
    const Record &own = m_records.at(index);
    int y = top;
    for (int i = 0; i < index; ++i) {
        const Record &before = m_records.at(i);
        // With top 10, spacing 5 and docked heights 100 and 50 before it, y becomes 170.
        if (before.page == own.page && before.widget->GetLocked())
            y += before.widget->GetHeight() + spacing;
    }
    rect = QRect(barLeft + 10, y, own.widget->GetWidth(), own.widget->GetHeight());
    return true;
}
