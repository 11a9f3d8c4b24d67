#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The layout of an account's two databases: every table and column, in one
// place. It creates the template databases that new accounts copy and the
// databases of every test; statements elsewhere take their table and column
// names from here or from fixed texts, never from input.
class AccountSchema
{
public:
    enum class Kind {
        Id,          // GUID text, compared without letter case
        Text,
        Int,
        IntZero,     // integer defaulting to 0
        Date,        // days since 1899-12-30; NULL is no date
        Flag,        // 0/1, never NULL
        Blob,
    };

    struct Column
    {
        const char *name;
        Kind kind;
    };

    struct Table
    {
        const char *name;
        bool inAttachFile;                 // Attach.mdb (schema "att") instead of Jov.mdb
        std::span<const Column> columns;   // the first one is the key
    };

    static constexpr int kVersion = 1;
    static constexpr const char *kJovFile = "Jov.mdb";
    static constexpr const char *kAttachFile = "Attach.mdb";
    static constexpr const char *kAttachSchema = "att";

    static std::span<const Table> tables();
    static const Table *table(const QString &name);
    static const Column *column(const Table &table, const QString &name);
    // The name to use in a statement: "Await", or "att.Attach".
    static QString qualifiedName(const Table &table);

    // The statements that create one file's tables and indexes.
    static QStringList createStatements(bool attachFile);
    // Indexes that accounts created before them get when they are opened; an
    // extra index leaves the file readable by code that does not know it.
    static QStringList addedIndexStatements();
    // One table in its current layout, and the type a column of a kind is
    // declared with (also when it is added to an older table).
    static QString createTableStatement(const Table &table);
    static QString declaredType(Kind kind);

    // Creates Jov.mdb and Attach.mdb of a new, empty account in folder (which
    // must exist and hold neither): owner-only files, every table, the one
    // UserInfo row, the schema version. False with the reason in error.
    static bool createDatabases(const QString &folder, QString &error);
};
