#include "HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kContents = QStringLiteral("index.htm");

QPointer<HelpWindow> &openWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow::HelpWindow(const QString &folder, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_folder(folder)
    , m_browser(new QTextBrowser)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lumaro时间管理 帮助"));
    resize(860, 680);

    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back = bar->addAction(QStringLiteral("后退"), m_browser, &QTextBrowser::backward);
    m_forward = bar->addAction(QStringLiteral("前进"), m_browser, &QTextBrowser::forward);
    m_contents = bar->addAction(QStringLiteral("目录"), this, [this] { openPage(kContents); });
    m_back->setObjectName(QStringLiteral("actHelpBack"));
    m_forward->setObjectName(QStringLiteral("actHelpForward"));
    m_contents->setObjectName(QStringLiteral("actHelpContents"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    m_browser->setObjectName(QStringLiteral("tbHelp"));
    m_browser->setSearchPaths({folder});
    // The pages link to each other; a web address goes to the browser.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
}

HelpWindow *HelpWindow::showPage(QWidget *owner, const QString &folder, const QString &page)
{
    QPointer<HelpWindow> &window = openWindow();
    if (window && window->folder() != folder) {
        window->close();
        window = nullptr;
    }
    if (!window)
        window = new HelpWindow(folder, owner);
    else if (window->parentWidget() != owner)
        // A modal dialog blocks every window but its own: help asked for
        // from a dialog belongs to it while it is open.
        window->setParent(owner, window->windowFlags());
    window->openPage(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow *HelpWindow::instance()
{
    return openWindow();
}

void HelpWindow::openPage(const QString &page)
{
    m_browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(page)));
}

void HelpWindow::pageChanged()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Lumaro时间管理 帮助")
                                   : QStringLiteral("Lumaro时间管理 帮助 - %1").arg(title));
}
