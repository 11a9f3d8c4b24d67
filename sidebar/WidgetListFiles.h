#pragma once

#include <QList>
#include <QString>

// The bar's two list files in the home folder, LockWidgets.txt (docked
// widgets) and UnLockWidgets.txt (floating ones): one widget a line, in the
// bar's order, its library named relative to the installation's Widgets
// folder ("Dravel/Widget.so"), then a tab and the widget's instance number
// when it is not the first of its library.
//
// A line may only name a file called Widget.so inside that folder: a line
// that leaves it (an absolute path, "../", a link out of it) or names another
// file is refused, so nothing but an installed widget is ever loaded.
class WidgetListFiles
{
public:
    struct Entry
    {
        QString libraryPath; // full path inside the Widgets folder
        int instance = 1;
        bool operator==(const Entry &) const = default;
    };

    struct Widget
    {
        QString modulePath;
        int instance = 1;
        bool docked = false;
    };

    static constexpr const char *kLockedFile = "LockWidgets.txt";
    static constexpr const char *kUnlockedFile = "UnLockWidgets.txt";
    static constexpr const char *kLibraryName = "Widget.so";

    // widgetsFolder: the installation's Widgets folder; listFolder: where the two files are.
    WidgetListFiles(const QString &widgetsFolder, const QString &listFolder);

    // The widgets a list names, in order; refused lines and missing libraries are left out.
    QList<Entry> read(bool docked) const;
    // Rewrites both files from the bar's widgets, in list order.
    bool save(const QList<Widget> &widgets) const;
    // Rewrites only the docked list.
    bool saveDocked(const QList<Widget> &widgets) const;

    // The library a line names, or an empty path when the line is refused.
    Entry parseLine(const QString &line) const;
    // The line for a widget; empty when its library is not in the Widgets folder.
    QString lineFor(const QString &modulePath, int instance) const;

    QString listPath(bool docked) const;
    QString widgetsFolder() const { return m_widgetsFolder; }

private:
    bool write(bool docked, const QList<Widget> &widgets) const;

    QString m_widgetsFolder; // canonical, without a trailing "/"
    QString m_listFolder;
};
