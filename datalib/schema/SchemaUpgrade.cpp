#include "schema/SchemaUpgrade.h"

#include "schema/AccountSchema.h"
#include "AppFolders.h"
#include "IniFile.h"
#include "sql/SqlConnection.h"
#include "sql/SqlQuery.h"

#include <QSet>

namespace {

const QString kMain = QStringLiteral("main");

QString key(const QString &name)
{
    return name.toLower();
}

// One table's columns: those found when its step began, which the step
// decides by, and those it has now.
struct Columns
{
    QString schema;
    QString table;
    QSet<QString> probed;
    QSet<QString> live;

    bool had(const char *name) const { return probed.contains(key(QLatin1String(name))); }
    bool has(const char *name) const { return live.contains(key(QLatin1String(name))); }
    QString qualified() const { return schema + QLatin1Char('.') + table; }
};

// The old numbered phone and e-mail columns of Linkman and the columns that
// took their place, in the order they are reworked.
struct Rework
{
    const char *column;
    const char *from; // nullptr: a new column only
};

constexpr Rework kPhoneRework[] = {
    {"AssistantPhone", "AssistantTelephoneNumber"},
    {"BusinessPhone", nullptr},
    {"BusinessPhone2", "CompanyPhoneNumber2"},
    {"CompanyFax", "CompanyFaxNumber1"},
    {"CarPhone", "CarTelephoneNumber"},
    {"CompanyPhone", "CompanyPhoneNumber1"},
    {"HomePhone", "HomePhoneNumber1"},
    {"HomePhone2", "HomePhoneNumber2"},
    {"HomeFax", nullptr},
    {"MobilePhone", "MobileTelephoneNumber"},
    {"OtherPhone", "HomePhoneNumber3"},
    {"OtherFax", "CompanyFaxNumber2"},
    {"MainPhone", "HomePhoneNumber4"},
    {"RadioPhone", "RadioTelephoneNumber"},
    {"PersonEmail", "Email1"},
    {"CompanyEmail", "Email2"},
    {"OtherEmail", "Email3"},
    {"Telex", nullptr},
};

constexpr const char *kPhoneLabels[] = {
    "HomePhoneName1", "HomePhoneName2", "HomePhoneName3", "HomePhoneName4", "EmailName1", "EmailName2",
    "EmailName3", "CompanyPhoneName1", "CompanyPhoneName2", "CompanyFaxName1", "CompanyFaxName2",
};

class Upgrader
{
public:
    Upgrader(SqlConnection &conn, const QString &encryptPassword, const SchemaUpgrade::Reporter &report)
        : m_conn(conn)
        , m_encryptPassword(encryptPassword)
        , m_report(report)
    {
    }

    bool run();

private:
    bool runStep(const std::function<void()> &work);
    void execute(const QString &sql, const QVariantList &params = {});
    QSet<QString> tableNames(const QString &schema);
    Columns probe(const QString &schema, const QString &table);
    void createTable(const char *name);
    void addColumn(Columns &columns, const char *name);
    void dropColumn(Columns &columns, const char *name);
    void setVersion(const QString &schema);

    void upgradeCalendar();
    void upgradeNotePaper();
    void upgradeLinkman();
    void reworkPhones(Columns &linkman);
    void addColumnsIfMissing(const char *table, const char *probeColumn, std::initializer_list<const char *> add,
                             const QString &fill = QString(), const QVariantList &params = {});

    SqlConnection &m_conn;
    QString m_encryptPassword;
    const SchemaUpgrade::Reporter &m_report;
    QSet<QString> m_tables;
};

bool Upgrader::runStep(const std::function<void()> &work)
{
    try {
        m_conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
        work();
        m_conn.exec(QStringLiteral("COMMIT"));
        return true;
    } catch (const DatabaseError &e) {
        if (m_conn.inTransaction()) {
            try {
                m_conn.exec(QStringLiteral("ROLLBACK"));
            } catch (const DatabaseError &) {
                // closing the connection rolls back what is left
            }
        }
        if (m_report)
            m_report(e);
        return false;
    }
}

void Upgrader::execute(const QString &sql, const QVariantList &params)
{
    SqlQuery q(m_conn, sql);
    q.bindAll(params);
    q.exec();
}

QSet<QString> Upgrader::tableNames(const QString &schema)
{
    QSet<QString> names;
    SqlQuery q(m_conn, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schema));
    while (q.next())
        names.insert(key(q.text(0)));
    return names;
}

Columns Upgrader::probe(const QString &schema, const QString &table)
{
    Columns columns{schema, table, {}, {}};
    SqlQuery q(m_conn, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table));
    const int name = q.columnIndex(QStringLiteral("name"));
    while (q.next())
        columns.probed.insert(key(q.text(name)));
    if (columns.probed.isEmpty())
        throw DatabaseError(QStringLiteral("数据表“%1”不存在，无法升级它的结构。").arg(table));
    columns.live = columns.probed;
    return columns;
}

void Upgrader::createTable(const char *name)
{
    if (m_tables.contains(key(QLatin1String(name))))
        return;
    execute(AccountSchema::createTableStatement(*AccountSchema::table(QLatin1String(name))));
    m_tables.insert(key(QLatin1String(name)));
}

void Upgrader::addColumn(Columns &columns, const char *name)
{
    if (columns.has(name))
        return;
    // Columns of the current layout get its types; the old phone columns,
    // which only live until the rework, are text.
    QString type = QStringLiteral("TEXT");
    if (const AccountSchema::Table *table = AccountSchema::table(columns.table)) {
        if (const AccountSchema::Column *column = AccountSchema::column(*table, QLatin1String(name)))
            type = AccountSchema::declaredType(column->kind);
    }
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(columns.qualified(), QLatin1String(name), type));
    columns.live.insert(key(QLatin1String(name)));
}

void Upgrader::dropColumn(Columns &columns, const char *name)
{
    if (!columns.has(name))
        return;
    execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(columns.qualified(), QLatin1String(name)));
    columns.live.remove(key(QLatin1String(name)));
}

void Upgrader::setVersion(const QString &schema)
{
    m_conn.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(AccountSchema::kVersion));
}

void Upgrader::addColumnsIfMissing(const char *table, const char *probeColumn, std::initializer_list<const char *> add,
                                   const QString &fill, const QVariantList &params)
{
    const bool attach = QLatin1String(table) == QLatin1String("Attach");
    Columns columns = probe(attach ? QLatin1String(AccountSchema::kAttachSchema) : kMain, QLatin1String(table));
    if (columns.had(probeColumn))
        return;
    for (const char *name : add)
        addColumn(columns, name);
    // Existing rows get the value the old version implied.
    if (!fill.isEmpty())
        execute(fill.arg(columns.qualified()), params);
}

void Upgrader::upgradeCalendar()
{
    Columns calendar = probe(kMain, QStringLiteral("Calendar"));
    if (!calendar.had("ParentID")) {
        for (const char *name : {"ParentID", "RecurrenceIndex", "RecurrenceInfo"})
            addColumn(calendar, name);
    }
    if (!calendar.had("EventType"))
        addColumn(calendar, "EventType");
}

void Upgrader::upgradeNotePaper()
{
    Columns notePaper = probe(kMain, QStringLiteral("NotePaper"));
    if (!notePaper.had("BeginDT")) {
        addColumn(notePaper, "BeginDT");
        addColumn(notePaper, "EndDT");
    }
    if (!notePaper.had("ProjectID")) {
        for (const char *name : {"ProjectID", "Energy", "Environment", "DegreeLevel", "LabelTag", "AutoType"})
            addColumn(notePaper, name);
        // Recurring note papers of older versions always made work tasks.
        execute(QStringLiteral("UPDATE main.NotePaper SET AutoType = 3 WHERE AutoCirle <> 0"));
    }
    if (!notePaper.had("TimeBegin")) {
        addColumn(notePaper, "TimeBegin");
        addColumn(notePaper, "TimeEnd");
    }
}

void Upgrader::upgradeLinkman()
{
    Columns linkman = probe(kMain, QStringLiteral("Linkman"));
    if (!linkman.had("MobileTelephoneNumber") && !linkman.had("MobilePhone")) {
        for (const char *name : {"MobileTelephoneNumber", "CarTelephoneNumber", "PagerNumber", "AssistantName",
                                 "AssistantTelephoneNumber", "RadioTelephoneNumber"})
            addColumn(linkman, name);
    }
    if (!linkman.had("Star")) {
        addColumn(linkman, "Star");
        addColumn(linkman, "LabelTag");
    }
    if (!linkman.had("NextConnectDT")) {
        for (const char *name : {"NextConnectDT", "UpdateDT", "CreateDT"})
            addColumn(linkman, name);
    }
    if (linkman.had("HomePhoneName1"))
        reworkPhones(linkman);
    if (!linkman.had("User1")) {
        for (const char *name : {"User1", "User2", "User3", "User4"})
            addColumn(linkman, name);
    }
}

void Upgrader::reworkPhones(Columns &linkman)
{
    for (const Rework &rework : kPhoneRework) {
        addColumn(linkman, rework.column);
        if (!rework.from || !linkman.has(rework.from))
            continue;
        // A value already in the new column is never overwritten; the old
        // column goes only once its values are across.
        execute(QStringLiteral("UPDATE main.Linkman SET %1 = %2 WHERE %1 IS NULL OR %1 = ''")
                    .arg(QLatin1String(rework.column), QLatin1String(rework.from)));
        dropColumn(linkman, rework.from);
    }
    for (const char *label : kPhoneLabels)
        dropColumn(linkman, label);
    addColumn(linkman, "HomeCountry");
    addColumn(linkman, "CompanyCountry");
}

bool Upgrader::run()
{
    bool ok = true;
    if (SchemaUpgrade::version(m_conn, kMain) < AccountSchema::kVersion) {
        bool mainOk = runStep([this] { m_tables = tableNames(kMain); });
        const std::function<void()> steps[] = {
            [this] { createTable("TimeOutTaskClear"); },
            [this] { createTable("WMSync"); },
            [this] { upgradeCalendar(); },
            [this] { createTable("Notandum"); },
            [this] { upgradeNotePaper(); },
            [this] { addColumnsIfMissing("Task", "ParentID", {"ParentID"}); },
            [this] {
                addColumnsIfMissing("UserInfo", "CheckClose", {"CheckClose"},
                                    QStringLiteral("UPDATE %1 SET CheckClose = 1"));
            },
            [this] { upgradeLinkman(); },
            [this] {
                addColumnsIfMissing("UserInfo", "EncryptPassword", {"EncryptPassword"},
                                    QStringLiteral("UPDATE %1 SET EncryptPassword = ?"), {m_encryptPassword});
            },
            [this] { addColumnsIfMissing("Knowledge", "Encrypt", {"Encrypt"}); },
            [this] { addColumnsIfMissing("Diary", "Encrypt", {"Encrypt"}); },
            [this] {
                addColumnsIfMissing("Project", "ProjectType", {"ProjectType"},
                                    QStringLiteral("UPDATE %1 SET ProjectType = 1"));
            },
            [this] {
                Columns connectList = probe(kMain, QStringLiteral("ConnectList"));
                if (!connectList.had("RemindType")) {
                    addColumn(connectList, "RemindType");
                    addColumn(connectList, "RemindID");
                }
                if (!connectList.had("ImportLevel"))
                    addColumn(connectList, "ImportLevel");
            },
        };
        if (mainOk) {
            for (const auto &step : steps)
                mainOk = runStep(step) && mainOk;
        }
        ok = mainOk && runStep([this] { setVersion(kMain); });
    }
    const QString att = QLatin1String(AccountSchema::kAttachSchema);
    if (SchemaUpgrade::version(m_conn, att) < AccountSchema::kVersion) {
        const bool attachOk = runStep([this] {
            addColumnsIfMissing("Attach", "AttachLink", {"AttachLink"}, QStringLiteral("UPDATE %1 SET AttachLink = 2"));
        });
        ok = attachOk && runStep([this, att] { setVersion(att); }) && ok;
    }
    return ok;
}

} // namespace

bool SchemaUpgrade::run(SqlConnection &conn, const QString &encryptPassword, const Reporter &report)
{
    try {
        Upgrader upgrader(conn, encryptPassword, report);
        return upgrader.run();
    } catch (const DatabaseError &e) {
        // Reading the versions failed: nothing was changed.
        if (report)
            report(e);
        return false;
    }
}

int SchemaUpgrade::version(SqlConnection &conn, const QString &schema)
{
    SqlQuery q(conn, QStringLiteral("PRAGMA %1.user_version").arg(schema));
    return q.next() ? int(q.integer(0)) : 0;
}

QString SchemaUpgrade::defaultEncryptPassword()
{
    const IniFile settings(AppFolders::sharePath(QStringLiteral("Dovrel.ini")));
    return settings.readString(QStringLiteral("Dovrel"), QStringLiteral("DefaultEncryptPassword"));
}
