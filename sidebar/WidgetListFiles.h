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
//
// A list is read only when it is a regular file of at most kMaxFileSize
// bytes (not a link, a pipe or a device; opened without waiting), and only
// its first kMaxWidgets widget lines count.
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
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    static constexpr int kMaxWidgets = 200;

    // One reading of a list: the widgets, and what was left out.
    struct Reading
    {
        QList<Entry> entries;
        // Why the file was not read at all; empty when it was (or is absent).
        QString refused;
        // Lines refused or naming a missing library, and lines past the cap.
        int skippedLines = 0;
        int linesOverCap = 0;
        // What the user is told, empty when nothing was left out but missing
        // or refused lines (those go to the log only).
        QString message() const;
    };

    // widgetsFolder: the installation's Widgets folder; listFolder: where the two files are.
    WidgetListFiles(const QString &widgetsFolder, const QString &listFolder);

    // The widgets a list names, in order; refused lines and missing libraries are left out.
    QList<Entry> read(bool docked) const { return readList(docked).entries; }
    Reading readList(bool docked) const;
    // Rewrites both files from the bar's widgets, in list order.
    bool save(const QList<Widget> &widgets) const;
    // Rewrites only the docked list, or only the floating one.
    bool saveDocked(const QList<Widget> &widgets) const;
    bool saveFloating(const QList<Widget> &widgets) const;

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
