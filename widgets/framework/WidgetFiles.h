#pragma once

#include <QString>

// Where one widget keeps its files. The library's folder in the share folder
// is read-only: its Seting.ini and pictures are only the defaults. What the
// user changes is kept per user and per widget in the home folder, under
// Widgets/<library folder> for the first widget of a library and
// Widgets/<library folder>-<n> for the n-th, so that two widgets of one
// library never share a settings file or a picture.
class WidgetFiles
{
public:
    WidgetFiles(const QString &modulePath, int instance);

    QString modulePath() const { return m_modulePath; }
    int instance() const { return m_instance; }
    // The library's own folder (defaults).
    QString libraryFolder() const { return m_libraryFolder; }
    // This widget's folder in the home folder.
    QString userFolder() const;

    // relative ("Images/Dravel.jpeg") below the user folder: where a change is written.
    QString userFile(const QString &relative) const;
    // The same below the library's folder: the shipped default.
    QString defaultFile(const QString &relative) const;
    // The user's file when there is one, else the shipped default.
    QString readableFile(const QString &relative) const;

    // The folder that holds SKIN/: the module path cut before its last
    // "Widgets" folder (an installation path may itself hold one), or the
    // share folder when the path has none.
    static QString skinRoot(const QString &modulePath);
    QString skinFile(const QString &relative) const;

    // The file the code at address was loaded from (a library or the program).
    static QString libraryPathOf(const void *address);

    static constexpr const char *kSettingsFile = "Seting.ini";

private:
    QString m_modulePath;
    QString m_libraryFolder;
    int m_instance;
};
