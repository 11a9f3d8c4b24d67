// The updater: checks for an update of the suite and puts it in place.
#include "LumaroApplication.h"
#include "NamedMutex.h"
#include "TFmMain.h"

#include <QLoggingCategory>

#include <algorithm>

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reltane"));
    // One updater at a time; a second one ends without a word.
    NamedMutex mutex(QStringLiteral("JovTime-Update"));
    if (!mutex.tryCreate()) {
        if (!mutex.error().isEmpty())
            qWarning().noquote() << mutex.error();
        return 0;
    }
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool hide = std::any_of(arguments.cbegin(), arguments.cend(), &TFmMain::isHideSwitch);
    // The boxes of a hidden form are no reason to end; the flow's end is.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TFmMain form(hide, TFmMain::Services::standard());
    QObject::connect(&form, &TFmMain::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!hide)
        form.show();
    return QCoreApplication::exec();
}
