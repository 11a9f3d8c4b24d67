#include "WidgetLoader.h"

#include "WidgetInterface.h"
#include "WidgetMetadata.h"

#include <QHash>
#include <QPluginLoader>

namespace {

// Loaders by library file; never unloaded, as widgets of a library may live
// until the end. The table itself lives on past the end of main, so that the
// loaders stay reachable while the process ends.
QHash<QString, QPluginLoader *> &loaders()
{
    static auto *all = new QHash<QString, QPluginLoader *>;
    return *all;
}

IWidgetLibrary *fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return nullptr;
}

} // namespace

IWidgetLibrary *WidgetLoader::library(const QString &libraryPath, QString *error)
{
    const WidgetMetadata meta = WidgetMetadata::read(libraryPath);
    if (QPluginLoader *loaded = loaders().value(meta.fileName))
        return qobject_cast<IWidgetLibrary *>(loaded->instance());
    if (!meta.isPlugin())
        return fail(error, QStringLiteral("不是小工具库：%1").arg(libraryPath));
    if (!meta.isWidget())
        return fail(error, QStringLiteral("小工具库的接口版本不符：%1").arg(libraryPath));
    auto *loader = new QPluginLoader(meta.fileName);
    IWidgetLibrary *root = qobject_cast<IWidgetLibrary *>(loader->instance());
    if (!root) {
        const QString why = loader->errorString();
        delete loader;
        return fail(error, QStringLiteral("不能加载小工具库：%1").arg(why));
    }
    loaders().insert(meta.fileName, loader);
    return root;
}

IWidget *WidgetLoader::createWidget(const QString &libraryPath, ISidebar *sidebar, int instance, QString *error)
{
    IWidgetLibrary *root = library(libraryPath, error);
    return root ? root->CreateWidget(sidebar, instance) : nullptr;
}
