/*
 * Runs the Qt event loop for a given time and saves parts of the primary screen as PNG files; the
 * target folder is kept in g_folder, so setFolder has to run before the first snapScreen.
 */
#include "ScreenSnap.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

namespace {
QString g_folder;
}

void ScreenSnap::settle(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // The body runs before the time is checked, so settle(0) still delivers one round of events.
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (waited.elapsed() < milliseconds);
}

void ScreenSnap::setFolder(const QString &folder)
{
    g_folder = folder.isEmpty() ? QDir::currentPath() : folder;
    QDir().mkpath(g_folder);
}

void ScreenSnap::snapScreen(const QRect &rect, const QString &name)
{
    settle(400);
    const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}
