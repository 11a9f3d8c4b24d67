#pragma once

#include <QString>

class ISidebar;
class IWidget;
class IWidgetLibrary;

// The host's way to widget libraries. A library is loaded only when its
// metadata names the widget interface of this host, so a library built for
// another version is refused before any of its code runs. A loaded library
// stays loaded until the host ends.
class WidgetLoader
{
public:
    // The library's root, loaded on first use; nullptr, and why in error, when it cannot serve.
    static IWidgetLibrary *library(const QString &libraryPath, QString *error = nullptr);
    // One more widget of the library for the host; nullptr when the library cannot serve.
    static IWidget *createWidget(const QString &libraryPath, ISidebar *sidebar, int instance, QString *error = nullptr);
};
