#pragma once

#include <QString>

// What a widget library says about itself, read from its plug-in metadata
// without loading it: none of its code runs.
struct WidgetMetadata
{
    QString fileName;  // the library
    QString iid;       // the interface it was built against
    QString name;
    QString icon;      // full path of the icon picture
    QString version;
    QString description;
    int type = 0;
    QString author;
    QString url;
    QString updateHistory;
    QString logo;

    // False when the file is no Qt plug-in at all.
    bool isPlugin() const { return !iid.isEmpty(); }
    // Built against the widget interface this host speaks.
    bool isWidget() const;

    static WidgetMetadata read(const QString &libraryPath);
};
