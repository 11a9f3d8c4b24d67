/*
 * Fills a WidgetMetadata from the JSON embedded in a plug-in file. The outer object gives the
 * interface id, the inner MetaData object the widget's own fields; missing keys end as empty
 * strings or 0. A path that is no file returns early with only fileName set, so isPlugin is false
 * for it.
 */
#include "WidgetMetadata.h"

#include "WidgetInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

bool WidgetMetadata::isWidget() const
{
    // The whole id must match, version included.
    return iid == QLatin1String(LumaroWidgetLibrary_iid);
}

WidgetMetadata WidgetMetadata::read(const QString &libraryPath)
{
    WidgetMetadata meta;
    meta.fileName = QFileInfo(libraryPath).absoluteFilePath();
    if (!QFileInfo(libraryPath).isFile())
        return meta;
    // metaData() reads the library's metadata section from the file; it does not load it.
    const QJsonObject all = QPluginLoader(meta.fileName).metaData();
    meta.iid = all.value(QStringLiteral("IID")).toString();
    const QJsonObject own = all.value(QStringLiteral("MetaData")).toObject();
    const auto text = [&own](const char *key) { return own.value(QLatin1String(key)).toString(); };
    meta.name = text("Name");
    const QString icon = text("Icon");
    // Without this test an empty name would give the library's folder as the icon.
    if (!icon.isEmpty())
        meta.icon = QDir(QFileInfo(meta.fileName).absolutePath()).filePath(icon);
    meta.version = text("Version");
    meta.description = text("Description");
    meta.type = own.value(QStringLiteral("Type")).toInt();
    meta.author = text("Author");
    meta.url = text("URL");
    meta.updateHistory = text("UpdateHistory");
    meta.logo = text("Logo");
    return meta;
}
