#pragma once

#include <QString>

#include <functional>
#include <span>

class QWidget;

// F1 in a window of the suite opens that window's page of the help in the
// help window. The pages are named here, by the window's class; a class's
// page serves the classes made from it. One watcher on the application
// serves every window, whatever its base class.
namespace DialogHelp {

struct Page
{
    const char *windowClass;
    // A path inside the help folder.
    const char *page;
};

// Every window class that has a page.
std::span<const Page> pages();
// The page of window (or of the class it is made from), empty when it has none.
QString pageOf(const QWidget *window);

// Shows page for window. The help window unless a test sets another opener
// (nullptr: the help window again).
using Opener = std::function<void(QWidget *window, const QString &page)>;
void setOpener(Opener opener);
// Opens window's page; false when it has none.
bool openFor(QWidget *window);

// Watches F1 for every window of the application; once is enough.
void install();

} // namespace DialogHelp
