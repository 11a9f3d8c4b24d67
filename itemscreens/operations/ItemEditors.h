#pragma once

#include "DataInterface.h"

#include <functional>

class QWidget;

// The modal item editors, as the edit and convert operations and the views
// open them. The editor library registers its dialogs here at start-up;
// tests register editors of their own.
//
// Every editor works on a copy of the record: OK copies the edited values
// back and returns true; cancel returns false and leaves the record alone.
// The caller stores the record.
struct ItemEditors
{
    std::function<bool(TAwait &await, QWidget *owner)> await;
    std::function<bool(TTask &task, QWidget *owner)> task;
    std::function<bool(TCalendar &calendar, QWidget *owner)> calendar;
    std::function<bool(TNotandum &notandum, QWidget *owner)> notandum;
    std::function<bool(TNotePaper &notePaper, QWidget *owner)> notePaper;
    std::function<bool(TNotePaper &notePaper, TAutoNotePaperInfo &info, QWidget *owner)> autoNotePaper;
};

// Replaces the registered editors; the previous set is returned so that a
// test can put it back.
ItemEditors SetItemEditors(ItemEditors editors);
const ItemEditors &itemEditors();
