// The rest reminder: a program without a window of its own, started by the sidebar.
#include "LumaroApplication.h"
#include "RestReminderStartup.h"

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brevaro"));
    return RestReminderStartup::Run(&RestReminderStartup::standardIdleSource, [] { return QCoreApplication::exec(); });
}
