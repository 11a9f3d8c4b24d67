#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class IWidget;

// The host's list of its widgets, in bar order. A record holds the widget's
// form by a guarded pointer: a widget whose form is gone is never called, and
// a notice that names a widget the list does not hold finds nothing.
class WidgetRecords
{
public:
    struct Record
    {
        IWidget *widget = nullptr; // compared, called only while form lives
        QPointer<QWidget> form;
        QString modulePath;
        int page = -1;             // page of a docked widget; -1 floating
    };

    // Appends the widget; false when it is held already.
    bool add(IWidget *widget);
    // Removes the widget; false when it was not held.
    bool remove(IWidget *widget);
    // The widget's place in the list, -1 when not held or its form is gone.
    int indexOf(const IWidget *widget) const;
    int count() const { return int(m_records.size()); }
    const Record &at(int index) const { return m_records.at(index); }
    void setPage(int index, int page) { m_records[index].page = page; }
    // Moves the record at from to the place to (the host's reordering).
    void move(int from, int to) { m_records.move(from, to); }
    // The live widgets in list order.
    QList<IWidget *> widgets() const;

    // The docked place of the widget: at barLeft + 10, below the docked
    // widgets of its page that come before it, the first one at top; false
    // when the list does not hold the widget.
    bool widgetRect(const IWidget *widget, int barLeft, int top, int spacing, QRect &rect) const;

private:
    void prune() const;

    mutable QList<Record> m_records;
};
