#include "TIM.h"

#include "AppFolders.h"
#include "LastCondition.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextStream>

namespace {

const QStringList kEndings = {QStringLiteral(".ico"), QStringLiteral(".bmp"), QStringLiteral(".png")};

QString sectionOf(int kind)
{
    switch (kind) {
    case TIM::ProjectKind: return QStringLiteral("Project");
    case TIM::DocManagerKind: return QStringLiteral("DocManager");
    case TIM::LinkmanKind: return QStringLiteral("Linkman");
    default: return QString();
    }
}

QIcon loadPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Relative paths ("sub/c.bmp") of every picture below the folder, grouped by
// ending and sorted case-insensitively.
QStringList listPictures(const QString &folder)
{
    const QDir root(folder);
    QStringList result;
    for (const QString &ending : kEndings) {
        QStringList group;
        FindFiles(group, folder, QStringLiteral("*") + ending, true);
        for (QString &path : group)
            path = root.relativeFilePath(path);
        std::sort(group.begin(), group.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        result << group;
    }
    return result;
}

QStringList readIndex(const QString &folder, bool &found)
{
    QStringList names;
    QFile file(QDir(folder).filePath(QStringLiteral("index.txt")));
    found = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!found)
        return names;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QLatin1Char('#')))
            names << QDir::cleanPath(QString(line).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    return names;
}

} // namespace

TIM::TIM(QObject *parent)
    : TIM(defaultIconFolder(), defaultImageFolder(), parent)
{
}

TIM::TIM(const QString &iconFolder, const QString &imageFolder, QObject *parent)
    : QObject(parent)
{
    LoadIcons(iconFolder);
    loadFixedPictures(imageFolder);
}

QString TIM::defaultIconFolder()
{
    return AppFolders::sharePath(QStringLiteral("ICON"));
}

QString TIM::defaultImageFolder()
{
    return AppFolders::sharePath(QStringLiteral("images"));
}

void TIM::LoadIcons(const QString &folder)
{
    m_all.clear();
    if (!QFileInfo(folder).isDir())
        return;
    const QDir root(folder);
    bool hasIndex = false;
    const QStringList indexed = readIndex(folder, hasIndex);
    QStringList order = indexed;
    const QStringList listed = listPictures(folder);
    for (const QString &name : listed) {
        const bool known = std::any_of(indexed.begin(), indexed.end(), [&name](const QString &entry) {
            return entry.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            order << name;
    }
    // A blank or unreadable entry stays as an empty picture, so later positions do not move.
    for (const QString &name : std::as_const(order))
        m_all.add(name.isEmpty() || name == QLatin1String(".") ? QIcon() : loadPicture(root.filePath(name)));
}

void TIM::loadFixedPictures(const QString &folder)
{
    const QDir dir(folder);
    auto fill = [&dir](ImageList &list, const QString &pattern, int first, int count) {
        list.clear();
        for (int i = 0; i < count; ++i)
            list.add(loadPicture(dir.filePath(pattern.arg(first + i))));
    };
    fill(m_linkman, QStringLiteral("linkman%1.png"), 0, 3);
    fill(m_level, QStringLiteral("level%1.png"), 0, 6);
    fill(m_star, QStringLiteral("star%1.png"), 1, 5);
}

int TIM::GetDefaultIcon(int kind) const
{
    const QString section = sectionOf(kind);
    if (section.isEmpty())
        return -1;
    return lastConditionFile().readInteger(section, QStringLiteral("ICON"), 0);
}

void TIM::SetDefaultIcon(int kind, int index)
{
    const QString section = sectionOf(kind);
    if (!section.isEmpty())
        lastConditionFile().writeInteger(section, QStringLiteral("ICON"), index);
}
