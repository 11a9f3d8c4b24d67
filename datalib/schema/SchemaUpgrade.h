#pragma once

#include "DataInterface.h"

#include <QString>

#include <functional>

class SqlConnection;

// Brings an account's databases from the layouts of older versions (as
// imports and restored backups bring them) to the current tables and columns.
// Each step looks at what is there and changes only what is missing, in a
// transaction of its own; a step that fails is rolled back, reported and
// tried again at the next run, while the other steps go on. PRAGMA
// user_version records a file whose upgrade is complete; such files are not
// looked at again.
class SchemaUpgrade
{
public:
    using Reporter = std::function<void(const DatabaseError &error)>;

    // conn holds Jov.mdb as "main" and Attach.mdb as "att", with no
    // transaction open. True when both files are current afterwards.
    static bool run(SqlConnection &conn, const QString &encryptPassword, const Reporter &report);

    static int version(SqlConnection &conn, const QString &schema);

    // The protection password an upgraded account starts with: the
    // installation's setting [Dovrel] DefaultEncryptPassword of Dovrel.ini in
    // the share folder, empty when it has none.
    static QString defaultEncryptPassword();
};
