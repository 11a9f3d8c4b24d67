#include "DialogHelp.h"

#include "AppFolders.h"
#include "HelpWindow.h"
#include "LumaroApplication.h"
#include "MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>

namespace DialogHelp {

namespace {

const Page kPages[] = {
    // the main program's dialogs
    {"TFmItemEdit", "itemedit.htm"},
    {"TFmJovFind", "find.htm"},
    {"TFmLinkmanFind", "find.htm"},
    {"TFmNewRemind", "remindedit.htm"},
    {"TFmKindRemind", "remindedit.htm"},
    {"TFmTimeOutTask", "remind.htm"},
    {"TFmLinkmanEdit", "linkmanedit.htm"},
    {"TFmConnectList", "linkmanedit.htm"},
    {"TFmExportWord", "export.htm"},
    {"DataImportDialog", "data.htm"},
    {"TFmSyncFrame", "data.htm"},
    {"TFmSysSet", "settings.htm"},
    {"TFmCalendarOptions", "calendaroptions.htm"},
    {"TFmDocShow", "docshow.htm"},
    // login and accounts, in the main program and the sidebar
    {"TFmLoginSystem", "login.htm"},
    {"TFmManagerUser", "account.htm"},
    {"TFmNewUser", "account.htm"},
    // the sidebar and the updater
    {"TFmSidebar", "sidebar.htm"},
    {"TFmWidgetSet", "sidebar.htm"},
    {"TFmWidgetAdd", "sidebar.htm"},
    {"TFmMain", "updater.htm"},
};

const QString kHelpMissing = QStringLiteral("帮助文件没有安装");

void openInHelpWindow(QWidget *window, const QString &page)
{
    const QString folder = AppFolders::sharePath(QStringLiteral("Help"));
    if (!QFileInfo(QDir(folder).filePath(page)).isFile()) {
        LumaroApplication::messages().info(window, kHelpMissing);
        return;
    }
    HelpWindow *help = HelpWindow::showPage(window, folder, page);
    // While the dialog is open the help belongs to it; when it closes, the
    // help stays, with the dialog's own owner.
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        QPointer<HelpWindow> kept(help);
        QObject::connect(
            dialog, &QDialog::finished, help,
            [kept, dialog] {
                if (!kept || kept->parentWidget() != dialog)
                    return;
                QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
                const bool shown = kept->isVisible();
                kept->setParent(owner, kept->windowFlags());
                if (shown)
                    kept->show();
            },
            Qt::SingleShotConnection);
    }
}

Opener &opener()
{
    static Opener current = openInHelpWindow;
    return current;
}

bool isHelpKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Takes F1 before any shortcut of another window can, in a window that has a page.
class F1Watcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType()
            || !isHelpKey(event))
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (pageOf(window).isEmpty())
            return false;
        event->accept();
        if (type == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            openFor(window);
        return true;
    }
};

} // namespace

std::span<const Page> pages()
{
    return kPages;
}

QString pageOf(const QWidget *window)
{
    if (!window)
        return QString();
    for (const QMetaObject *meta = window->metaObject(); meta; meta = meta->superClass()) {
        for (const Page &page : kPages) {
            if (qstrcmp(meta->className(), page.windowClass) == 0)
                return QString::fromUtf8(page.page);
        }
    }
    return QString();
}

void setOpener(Opener replacement)
{
    opener() = replacement ? std::move(replacement) : Opener(openInHelpWindow);
}

bool openFor(QWidget *window)
{
    const QString page = pageOf(window);
    if (page.isEmpty())
        return false;
    opener()(window, page);
    return true;
}

void install()
{
    static QPointer<F1Watcher> watcher;
    if (!watcher && qApp) {
        watcher = new F1Watcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

} // namespace DialogHelp
