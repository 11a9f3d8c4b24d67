/*
 * Converts between the album list's text form and TPicPath records. Read decodes the whole file at
 * once, cuts it into lines and passes each to ParseLine; Write joins the FormatLine results and
 * replaces the file in one step.
 */
#include "AlbumList.h"

#include "AppFolders.h"
#include "LegacyCodec.h"

#include <QFile>
#include <QSaveFile>

QString AlbumList::FilePath()
{
    return AppFolders::homePath(QStringLiteral("AlbulPath.txt"));
}

TPicPath AlbumList::ParseLine(const QString &line)
{
    const qsizetype split = line.indexOf(QLatin1Char('\\'));
    // "Trip\C:\Pics" gives the name "Trip" and the folder "C:\Pics": later backslashes stay in the
    // folder.
    if (split < 0)
        return {QString(), line};
    return {line.left(split), line.mid(split + 1)};
}

QString AlbumList::FormatLine(const TPicPath &album)
{
    return album.Name + QLatin1Char('\\') + album.Path;
}

QList<TPicPath> AlbumList::Read(const QString &path)
{
    QList<TPicPath> albums;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return albums;
    const QString text = LegacyCodec::decodeAuto(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        albums << ParseLine(line);
    }
    return albums;
}

bool AlbumList::Write(const QString &path, const QList<TPicPath> &albums, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QString text;
    for (const TPicPath &album : albums)
        text += FormatLine(album) + QLatin1Char('\n');
    // The result is not looked at here: after a failed write commit() returns false and the old
    // file stays.
    file.write(text.toUtf8());
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    error.clear();
    return true;
}
