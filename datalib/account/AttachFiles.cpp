#include "account/AttachFiles.h"

#include "AppFolders.h"
#include "account/DataFolders.h"

#include <QDir>
#include <QRegularExpression>

QStringList AttachFiles::safeParts(const QString &fileName)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString name = fileName.trimmed();
    name.remove(drive);
    QStringList parts;
    for (const QString &part : name.split(separators, Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts << part;
    }
    return parts;
}

QString AttachFiles::bareName(const QString &path)
{
    const QStringList parts = safeParts(path);
    return parts.isEmpty() ? QString() : parts.last();
}

QString AttachFiles::storedName(quint8 attachLink, const QString &fileName)
{
    switch (attachLink) {
    case AttachLink::kAccountCopy:
    case AttachLink::kInDatabase:
        return bareName(fileName);
    case AttachLink::kFilesFolderCopy: {
        const QString clean = safeParts(fileName).join(QLatin1Char('/'));
        QString given = fileName;
        given.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return given == clean ? fileName : clean;
    }
    default:
        return fileName;
    }
}

QString AttachFiles::folderPart(const QString &fileName)
{
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.left(cut + 1);
}

QString AttachFiles::filesFolder(const QString &accountFolder)
{
    return DataFolders::withSeparator(accountFolder) + QString::fromUtf8(DataFolders::kFilesFolder);
}

QString AttachFiles::filePath(const QString &accountFolder, const TAttach &attach)
{
    switch (attach.AttachLink) {
    case AttachLink::kLink:
        return AppFolders::resolveStoredPath(attach.FileName);
    case AttachLink::kAccountCopy:
    case AttachLink::kFilesFolderCopy: {
        const QString name = storedName(attach.AttachLink, attach.FileName);
        if (name.isEmpty() || accountFolder.isEmpty())
            return QString();
        return QDir(filesFolder(accountFolder)).filePath(safeParts(name).join(QLatin1Char('/')));
    }
    default:
        return QString();
    }
}
