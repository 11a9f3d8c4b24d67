#pragma once

// What an item made from a note paper takes over from it.

#include "DataInterface.h"

template <typename R>
void copyNote(const TNotePaper &note, R &target)
{
    target.Title = note.Title;
    target.Content = note.Content;
    target.FormatContent = note.FormatContent;
    if constexpr (requires { target.LinkmanID; }) {
        target.LinkmanID = note.LinkmanID;
        target.LinkmanName = note.LinkmanName;
    }
}
