#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct sqlite3;

// The simulated device's store: contacts, tasks and calendar items with their
// properties (values as the record text writes them), and the SIM phone book,
// in one SQLite file of the device folder. Object ids count up and are never
// given out twice, not even after an item is deleted.
class DeviceStore
{
public:
    enum class Kind { Contact = 1, Task = 2, Calendar = 3 };
    using Properties = QMap<QString, QString>;
    struct Item
    {
        qint32 oid = 0;
        Properties properties;
    };
    struct SimEntry
    {
        int slot = 0;
        QString name;
        QString number;
    };

    DeviceStore() = default;
    ~DeviceStore();
    DeviceStore(const DeviceStore &) = delete;
    DeviceStore &operator=(const DeviceStore &) = delete;

    static QString storePath(const QString &deviceFolder);

    // Opens the store of the device folder; create makes a new empty one
    // when there is none. False with error() when it cannot be opened or is
    // not a device store.
    bool open(const QString &deviceFolder, bool create = false);
    QString error() const { return m_error; }

    bool items(Kind kind, QList<Item> &list);
    std::optional<Properties> find(Kind kind, qint32 oid);
    std::optional<qint32> add(Kind kind, const Properties &properties);
    // Sets the given properties and keeps the others.
    bool update(Kind kind, qint32 oid, const Properties &properties);
    bool remove(qint32 oid);

    bool simRange(int &first, int &last);
    bool setSimRange(int first, int last);
    // An empty slot gives nothing.
    std::optional<SimEntry> simEntry(int slot);
    bool setSimEntry(const SimEntry &entry);

private:
    bool exec(const char *sql);
    bool fail();

    sqlite3 *m_db = nullptr;
    QString m_error;
};
