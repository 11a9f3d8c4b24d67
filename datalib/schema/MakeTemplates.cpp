// Build step: writes the empty template databases that new accounts copy
// (Jov.mdb and Attach.mdb) into the folder given on the command line.
#include "schema/AccountSchema.h"
#include "account/DataFolders.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    if (!DataFolders::makeFolder(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QFile::remove(DataFolders::jovPath(folder));
    QFile::remove(DataFolders::attachPath(folder));
    QString error;
    if (!AccountSchema::createDatabases(folder, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
