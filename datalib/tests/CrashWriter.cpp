// Test helper: commits one item row and its attachment row per transaction,
// forever, printing each id on its own line once its commit has returned.
// The crash test kills it at random moments.
#include "DataInterface.h"
#include "TDM.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    IDataInterface *intf = nullptr;
    CreateDM(intf);
    TDM &dm = TDM::instance();
    if (!intf->OpenDataFolder(QFile::decodeName(argv[1])))
        return 1;
    const QString run = QString::fromLatin1(argv[2]);
    for (int i = 0; i < 1000000; ++i) {
        const QString id = run + QLatin1Char('-') + QString::number(i);
        try {
            intf->BeginTrans();
            const bool ok = dm.ExecuteStatement(QStringLiteral("INSERT INTO Await (AwaitID, Title) VALUES (?, ?)"), {id, id})
                && dm.ExecuteStatement(QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID) VALUES (?, ?)"), {id, id});
            if (!ok) {
                intf->RollbackTrans();
                return 1;
            }
            intf->CommitTrans();
        } catch (const DatabaseError &) {
            return 1;
        }
        std::printf("%s\n", qPrintable(id));
        std::fflush(stdout);
    }
    return 0;
}
