// The main program: the start-up sequence does all the work.
#include "LumaroApplication.h"
#include "OperatorStartup.h"

int main(int argc, char **argv)
{
    LumaroApplication app(argc, argv);
    // The named mutex's lock file names the program by this name.
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    OperatorStartup startup;
    return startup.Run(QCoreApplication::arguments());
}
