#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// Opens one record for editing and saves it. The id names the record, host is
// the window that asks. True when saved; false with an empty text when the
// user cancelled, false with the error text when saving failed.
using RecordEditHandler = std::function<bool(const QString &id, QWidget *host, QString &errorText)>;

// Edit handlers by a kind number. The editors are registered by the modules
// that own them; a kind with no handler opens nothing.
class RecordEditHandlers
{
public:
    void set(int kind, RecordEditHandler handler);
    void remove(int kind) { m_handlers.remove(kind); }
    void clear() { m_handlers.clear(); }
    // nullptr when the kind has none.
    const RecordEditHandler *find(int kind) const;

private:
    QHash<int, RecordEditHandler> m_handlers;
};

// What a click on the text of a reminder pop-up opens.
struct RemindClickHandlers
{
    // By the owner's JovType: 2 an existing to-do item, 3 and 4 a task, 5 a
    // calendar item, 6 a contact, 9 a memo, 10 a contact-log entry; the
    // handler gets the owner's JovID.
    RecordEditHandlers items;
    // Reminders that belong to no item (JovType 255), by reminder kind 1 to
    // 5: the kind's own dialog and save; the handler gets the RemindID.
    RecordEditHandlers reminds;

    // The process's handlers, which every display host uses unless told otherwise.
    static RemindClickHandlers &standard();
};
