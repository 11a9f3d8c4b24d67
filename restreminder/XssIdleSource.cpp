/*
 * Asks the X server for the time since the last input, over the connection Qt already has. A
 * source is handed out only when that display exists and has the extension.
 */
#include "XssIdleSource.h"

#include <QGuiApplication>

// The X headers define macros (None, Bool, Status …) that clash with Qt's
// names: they come last.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

XssIdleSource::XssIdleSource(_XDisplay *display, unsigned long root)
    : m_display(display)
    , m_root(root)
{
}

std::unique_ptr<XssIdleSource> XssIdleSource::open()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The display is borrowed from Qt: it is not closed here, and the source must not be read
    // after the application object has gone.
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return nullptr;
    return std::unique_ptr<XssIdleSource>(new XssIdleSource(display, DefaultRootWindow(display)));
}

std::optional<qint64> XssIdleSource::idleMilliseconds()
{
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    // A failed query leaves idle empty, so the caller sees an unknown time and not 0.
    if (XScreenSaverQueryInfo(m_display, m_root, info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

QString XssIdleSource::name() const
{
    return QStringLiteral("X screen-saver extension");
}
