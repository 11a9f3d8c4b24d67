#pragma once

#include <QList>
#include <QString>

// One album of the album tree: a name and the folder of its pictures.
struct TPicPath
{
    QString Name;
    QString Path;
    bool operator==(const TPicPath &other) const = default;
};

// The album list file "AlbulPath.txt" in the home folder: one album a line,
// the name, a backslash and the folder. A line splits at its first
// backslash, so a name can hold none; a line without one is an album with an
// empty name. Files the Windows program wrote are in its code page and read
// as such; the list is written in UTF-8.
class AlbumList
{
public:
    static QString FilePath();

    static TPicPath ParseLine(const QString &line);
    static QString FormatLine(const TPicPath &album);

    // The albums of the file in its order; none when there is no file.
    static QList<TPicPath> Read(const QString &path);
    // Replaces the file; false with the reason when it could not be written.
    static bool Write(const QString &path, const QList<TPicPath> &albums, QString &error);
};
