/*
 * Holds a named mutex for the whole run, builds the form on an idle source from the caller's
 * factory and runs the caller's message loop until the form's closed signal quits the application.
 */
#include "RestReminderStartup.h"

#include "NamedMutex.h"
#include "RestLog.h"
#include "SessionIdleSource.h"
#include "TFmIdleVenko.h"
#include "XssIdleSource.h"

#include <QGuiApplication>

int RestReminderStartup::Run(const IdleSourceFactory &createIdleSource, const MessageLoop &runMessageLoop)
{
    NamedMutex mutex(QString::fromLatin1(kMutex));
    if (!mutex.tryCreate()) {
        // A start that only finds the mutex taken has no error text and stays silent; both ways
        // out give exit code 0.
        if (!mutex.error().isEmpty())
            qCWarning(lcRest).noquote() << mutex.error();
        return 0;
    }
    // The notices are the program's only windows: one that closes must not end it.
    const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int exitCode = 0;
    {
        // The form lives in this inner block so that it is destroyed before the quit setting is
        // put back and the mutex released.
        TFmIdleVenko form(createIdleSource());
        QObject::connect(&form, &TFmIdleVenko::closed, qApp, &QCoreApplication::quit);
        form.listen();
        exitCode = runMessageLoop();
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    return exitCode;
}

std::unique_ptr<IIdleSource> RestReminderStartup::standardIdleSource()
{
    if (std::unique_ptr<IIdleSource> x11 = XssIdleSource::open())
        return x11;
    return SessionIdleSource::open();
}
