#pragma once

#include <QRect>
#include <QString>

// What the galleries of the sidebar and the widgets share: letting the event
// loop catch up, and saving what the screen shows (layered windows are
// composed on the screen, so they are taken from there).
namespace ScreenSnap {

// Runs the event loop for at least milliseconds.
void settle(int milliseconds = 0);
// The folder pictures go to: the first argument, else the current folder.
void setFolder(const QString &folder);
// Saves the screen over rect as <folder>/<name>.png and prints the path.
void snapScreen(const QRect &rect, const QString &name);

} // namespace ScreenSnap
