/*
 * Turns clicks on the recycle bin's toolbar and navigation link into calls on whichever recycle
 * bin view is active at that moment. The view is looked up at each click and not stored, so a
 * click with no such view active does nothing. Opening takes another path: the module hands its
 * data interface to a free function that builds and shows a fresh view.
 */
#include "RecycleBinModule.h"

#include "ModuleCommand.h"
#include "NavigationPane.h"
#include "TFmRecycleBin.h"

#include <QAction>

namespace {

const QString kGroup = QStringLiteral("nbpRecycleBin");
const QString kClearLink = QStringLiteral("nbiRecycleBinClear");

} // namespace

RecycleBinModule::RecycleBinModule(IDataInterface &data, NavigationPane *navigation, QToolBar *bar, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    const struct
    {
        const char *name;
        const char *caption;
        const char *icon;
        void (TFmRecycleBin::*run)();
    } kCommands[] = {
        {"actRecycleBinRestore", "还原", "leaf", &TFmRecycleBin::Restore},
        {"actRecycelBinDelete", "删除", "folder", &TFmRecycleBin::DeleteSelected},
        {"actRecycleClear", "删除所有", "folder", &TFmRecycleBin::DeleteAll},
        {"actRecycleBinRefresh", "刷新", "leaf", &TFmRecycleBin::RefreshData},
    };
    for (const auto &command : kCommands) {
        QAction *action = addModuleCommand(bar, this, command.name, QString::fromUtf8(command.caption), command.icon);
        // The table is local to the constructor, so the handler copies the member pointer instead
        // of referring back to the table.
        connect(action, &QAction::triggered, this, [run = command.run] {
            if (TFmRecycleBin *view = activeView())
                (view->*run)();
        });
    }
    if (navigation) {
        navigation->addLink(kGroup, kClearLink, QStringLiteral("删除所有"));
        connect(navigation, &NavigationPane::linkClicked, this, [](const QString &group, const QString &link) {
            // The signal carries a group and a link, and both must match before the bin is
            // emptied.
            if (group != kGroup || link != kClearLink)
                return;
            if (TFmRecycleBin *view = activeView())
                view->DeleteAll();
        });
    }
}

void RecycleBinModule::OpenRecycleBinView()
{
    ::OpenRecycleBinView(m_data);
}

bool RecycleBinModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmRecycleBin *>(view) != nullptr;
}

TFmRecycleBin *RecycleBinModule::activeView()
{
    return activeModuleViewOf<TFmRecycleBin>();
}
