#pragma once

// The record patterns every family shares, driven by a description of how a
// record's fields sit in one table:
//
//   static const RecordMap<TAwait> kAwaitMap{
//       "Await",
//       {field("AwaitID", &TAwait::AwaitID),
//        field("BeginDT", &TAwait::BeginDT, WriteRule::IfPositive),
//        fileField("FormatContent", &TAwait::FormatContent),
//        joinedField("ProjectName", "p.ProjectName", &TAwait::ProjectName), …},
//       "LEFT JOIN Project p ON p.ProjectID = t.ProjectID"};
//   RecordStore<TAwait> store(TDM::instance(), kAwaitMap);
//   store.readById(id, await);
//
// Table and column names come only from such fixed descriptions; every value
// goes into its statement as a bound parameter.

#include "account/DataFolders.h"
#include "LargePages.h"
#include "schema/AccountSchema.h"
#include "SharedTexts.h"
#include "TDM.h"
#include "wqjTools.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// How a field is written by insertOrUpdate.
enum class WriteRule {
    Always,            // from the record
    Never,             // read only: joined columns, the key on update
    IfPositive,        // dates: only when > 0, else the stored value stays (a new row: no date)
    ClearIfNoDate,     // dates: when > 0; 0 leaves the stored value; below 0 (kNoDate) clears the column
    NullIfNotPositive, // dates: when > 0, else the column is cleared
    NullOutsideWindow, // dates: cleared when outside the date window
};

template <typename R>
struct FieldBinding
{
    using Member = std::variant<QString R::*, TDateTime R::*, int R::*, qint8 R::*, quint8 R::*, bool R::*,
                                QByteArray R::*>;

    QString column;     // the column's name, in the table and in selects
    Member member;
    WriteRule write = WriteRule::Always;
    QString selectExpr; // what a select reads for it; empty: the table's column
    QString fileEnding; // set: the (QString) field names a file holding the blob column
    bool windowed = true; // dates pass the date window when read
};

// A plain column: text, date, integer, signed or unsigned code, flag, blob.
template <typename R, typename T>
FieldBinding<R> field(const char *column, T R::*member, WriteRule write = WriteRule::Always)
{
    return FieldBinding<R>{QString::fromLatin1(column), member, write, QString(), QString(), true};
}

// A date read as stored (an empty column gives 0), without the date window.
template <typename R>
FieldBinding<R> rawDateField(const char *column, TDateTime R::*member, WriteRule write = WriteRule::Always)
{
    return FieldBinding<R>{QString::fromLatin1(column), member, write, QString(), QString(), false};
}

// A blob column that crosses the interface as a file: read by id, the blob is
// written to a new private temporary file whose name the field gets; saved,
// the blob is loaded from the named file when it exists (else it stays).
template <typename R>
FieldBinding<R> fileField(const char *column, QString R::*member, const char *ending = ".rtf")
{
    return FieldBinding<R>{QString::fromLatin1(column), member, WriteRule::Always, QString(),
                           QString::fromLatin1(ending), true};
}

// A text joined from another table (the map's join names it), never written.
template <typename R>
FieldBinding<R> joinedField(const char *column, const char *expr, QString R::*member)
{
    return FieldBinding<R>{QString::fromLatin1(column), member, WriteRule::Never, QString::fromLatin1(expr),
                           QString(), true};
}

template <typename R>
struct RecordMap
{
    QString table;                 // a table of AccountSchema; aliased "t" in selects
    QList<FieldBinding<R>> fields; // the first is the key (a QString field)
    QString join;                  // joins after "FROM <table> t", e.g. for ProjectName
};

// Deletes the reminder of an item: (RemindType 1-5, RemindID, ErrMsg) -> ran.
using RemindDeleter = std::function<bool(quint8 remindType, const QString &remindId, QString &errMsg)>;

template <typename R>
class RecordStore
{
public:
    RecordStore(TDM &dm, const RecordMap<R> &map)
        : m_dm(dm)
        , m_map(map)
        , m_table(AccountSchema::table(map.table))
    {
        Q_ASSERT_X(m_table, "RecordStore", "table not in the schema");
        Q_ASSERT_X(!map.fields.isEmpty() && std::holds_alternative<QString R::*>(map.fields.first().member),
                   "RecordStore", "the first field must be the text key");
#ifndef QT_NO_DEBUG
        for (const FieldBinding<R> &f : map.fields)
            Q_ASSERT_X(f.write == WriteRule::Never || AccountSchema::column(*m_table, f.column), "RecordStore",
                       qPrintable(f.column));
#endif
    }

    // The table's name for statements ("Await", "att.Attach").
    QString tableName() const { return AccountSchema::qualifiedName(*m_table); }
    QString keyColumn() const { return m_map.fields.first().column; }

    // "SELECT max(rowid) FROM <table>": no list read of the table gives more
    // rows, and the answer costs one step down the table's tree (a count
    // would read every page of it).
    QString rowBoundSql() const
    {
        return QStringLiteral("SELECT max(rowid) FROM ") + tableName();
    }

    // "SELECT <every field> FROM <table> t <join> [WHERE where]"; with only,
    // just the fields of those columns (in the map's order).
    QString selectSql(const QString &where = QString(), const QStringList &only = {}) const
    {
        return QStringLiteral("SELECT ") + selectList(only) + fromWhere(where);
    }

    // Read by id: only when exactly one row has the id is the record filled,
    // every field from its column (dates through the window, file fields as
    // new temporary files that the caller owns). Else, and when the select
    // fails (the handler has the error), the record stays as it was.
    bool readById(const QString &id, R &record) const
    {
        std::unique_ptr<SqlQuery> q = m_dm.OpenQuery(selectSql(QStringLiteral("t.") + keyColumn() + QStringLiteral(" = ?")), {id});
        if (!q)
            return false;
        QStringList files;
        try {
            if (!q->next())
                return false;
            R filled = record;
            fill(*q, columnsOf(*q), filled, &files);
            if (q->next()) {
                removeFiles(files);
                return false;
            }
            record = filled;
            return true;
        } catch (const DatabaseError &e) {
            removeFiles(files);
            m_dm.reportError(e);
            return false;
        }
    }

    // Read by id for the records that the editors start new entries from:
    // when no row has the id, every field becomes empty, zero or false (dates
    // through the window, so no date) and each file field names a new empty
    // temporary file of the caller's. When the select fails the record stays.
    void readByIdOrEmpty(const QString &id, R &record) const
    {
        std::unique_ptr<SqlQuery> q = m_dm.OpenQuery(QStringLiteral("SELECT count(*) FROM ") + tableName()
                                                         + QStringLiteral(" WHERE ") + keyColumn()
                                                         + QStringLiteral(" = ?"),
                                                     {id});
        if (!q || !q->next())
            return;
        if (q->integer(0) > 0) {
            readById(id, record);
            return;
        }
        QStringList files;
        try {
            R empty{};
            for (const FieldBinding<R> &f : m_map.fields) {
                if (auto m = std::get_if<QString R::*>(&f.member))
                    empty.**m = f.fileEnding.isEmpty() ? QString() : writeTempFile(QByteArray(), f.fileEnding, files);
                else if (auto m = std::get_if<TDateTime R::*>(&f.member))
                    empty.**m = f.windowed ? m_dm.passDateWindow(0) : 0;
                else if (auto m = std::get_if<int R::*>(&f.member))
                    empty.**m = 0;
                else if (auto m = std::get_if<qint8 R::*>(&f.member))
                    empty.**m = 0;
                else if (auto m = std::get_if<quint8 R::*>(&f.member))
                    empty.**m = 0;
                else if (auto m = std::get_if<bool R::*>(&f.member))
                    empty.**m = false;
                else if (auto m = std::get_if<QByteArray R::*>(&f.member))
                    empty.**m = QByteArray();
            }
            record = empty;
        } catch (const DatabaseError &e) {
            removeFiles(files);
            m_dm.reportError(e);
        }
    }

    // List read: one element per row in row order, with the fields whose
    // columns the select names (file fields stay empty); every other field is
    // empty, zero or false. A failing select goes to the handler and is then
    // thrown to the caller as DatabaseError; the list is then empty.
    // With boundSql (a statement without parameters, e.g. rowBoundSql()),
    // the list is made room at once, in one large block, for as many rows as
    // it answers; a list that took far fewer gives the rest back.
    void readList(const QString &sql, const QVariantList &params, QList<R> &list,
                  const QString &boundSql = QString()) const
    {
        list.clear();
        try {
            if (!boundSql.isEmpty()) {
                SqlQuery bound(m_dm.connection(), boundSql);
                if (bound.next())
                    reserveRows(list, std::min<qint64>(bound.integer(0), kMostReservedRows));
            }
            SqlQuery q(m_dm.connection(), sql);
            q.bindAll(params);
            const QList<int> columns = columnsOf(q);
            SharedTexts texts(q.columnCount());
            while (q.next())
                fill(q, columns, list.emplaceBack(), nullptr, &texts);
            if (!boundSql.isEmpty() && list.size() < list.capacity() / 2)
                list.squeeze();
        } catch (const DatabaseError &e) {
            list.clear();
            m_dm.reportError(e);
            throw;
        }
    }

    // The next page of the rows of selectSql(where, only): those after
    // page.after in the table's order, at most page.size of them, replacing
    // the list; page.after moves on to the last row read, and page.done tells
    // that no row is left. A page is a statement of its own: nothing stays
    // open between pages.
    void readPage(const QString &where, const QVariantList &params, const QStringList &only, QList<R> &list,
                  ListPage &page) const
    {
        list.clear();
        if (page.done)
            return;
        const int size = std::max(page.size, 1);
        try {
            if (page.last < 0) {
                SqlQuery bound(m_dm.connection(), rowBoundSql());
                page.last = bound.next() ? bound.integer(0) : 0;
            }
            const QString range = QStringLiteral("t.rowid > ? AND t.rowid <= ?");
            const QString inRange =
                where.isEmpty() ? range : QStringLiteral("(") + where + QStringLiteral(") AND ") + range;
            SqlQuery q(m_dm.connection(), QStringLiteral("SELECT t.rowid, ") + selectList(only) + fromWhere(inRange)
                                              + QStringLiteral(" ORDER BY t.rowid LIMIT ?"));
            q.bindAll(QVariantList(params) << page.after << page.last << size);
            list.reserve(size);
            const QList<int> columns = columnsOf(q);
            SharedTexts texts(q.columnCount());
            while (q.next()) {
                page.after = q.integer(0);
                fill(q, columns, list.emplaceBack(), nullptr, &texts);
            }
            page.done = list.size() < size || page.after >= page.last;
        } catch (const DatabaseError &e) {
            list.clear();
            page.done = true;
            m_dm.reportError(e);
            throw;
        }
    }

    // List read in the ZH order of one text column (ties in row order): the
    // same list as readList over selectSql(where, only) with "ORDER BY t.column
    // COLLATE ZH", for long lists. The database would sort the whole wide rows
    // and collate each pair it compares; here only the row ids are sorted, by
    // sort keys made once per row, and the rows are then read as they lie
    // and each put in its place.
    void readListSorted(const QString &where, const QVariantList &params, const QStringList &only,
                        const QString &sortColumn, QList<R> &list) const
    {
        list.clear();
        try {
            const QHash<qint64, qsizetype> places = sortedPlaces(where, params, sortColumn);
            reserveRows(list, places.size());
            list.resize(places.size());
            std::vector<bool> placed(size_t(places.size()), false);
            SqlQuery q(m_dm.connection(), QStringLiteral("SELECT t.rowid, ") + selectList(only) + fromWhere(where));
            q.bindAll(params);
            const QList<int> columns = columnsOf(q);
            SharedTexts texts(q.columnCount());
            while (q.next()) {
                // Both reads run on this connection with nothing between
                // them; should the rows still differ, a row without a place
                // is left out and a place without its row is closed below.
                const auto place = places.constFind(q.integer(0));
                if (place == places.constEnd())
                    continue;
                fill(q, columns, list[*place], nullptr, &texts);
                placed[size_t(*place)] = true;
            }
            qsizetype kept = 0;
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (!placed[size_t(i)])
                    continue;
                if (kept != i)
                    std::swap(list[kept], list[i]);
                ++kept;
            }
            list.resize(kept);
        } catch (const DatabaseError &e) {
            list.clear();
            m_dm.reportError(e);
            throw;
        }
    }

    // The records of readListSorted (without sortColumn: in row order),
    // handed one at a time in that order to each, for lists too long to hold
    // as records: the rows are read once, as they lie, and each waits for its
    // turn as just the fields it does not have empty. sortColumn is a text
    // column among those read. begin gets first how many will come. The
    // record handed is the same object each time, with its fields changed.
    // A failing select goes to the handler and is then thrown to the caller
    // as DatabaseError, before any record is handed.
    void readEachSorted(const QString &where, const QVariantList &params, const QStringList &only,
                        const QString &sortColumn, const std::function<void(qsizetype count)> &begin,
                        const std::function<void(const R &record)> &each) const
    {
        const R empty{};
        HeldRows rows;
        std::vector<qint64> order;
        try {
            SqlQuery q(m_dm.connection(), QStringLiteral("SELECT ") + selectList(only) + fromWhere(where));
            q.bindAll(params);
            const QList<int> columns = columnsOf(q);
            QList<qsizetype> read;
            QString R::*sortText = nullptr;
            for (qsizetype i = 0; i < m_map.fields.size(); ++i) {
                if (columns.at(i) < 0)
                    continue;
                read << i;
                const auto *text = std::get_if<QString R::*>(&m_map.fields.at(i).member);
                if (text && m_map.fields.at(i).column.compare(sortColumn, Qt::CaseInsensitive) == 0)
                    sortText = *text;
            }
            Q_ASSERT_X(sortColumn.isEmpty() || sortText, "readEachSorted", "the sort column must be a text read");
            SharedTexts texts(q.columnCount());
            ZhSort sort;
            R row{};
            std::vector<HeldField> held;
            while (q.next()) {
                fill(q, columns, row, nullptr, &texts);
                if (sortText)
                    sort.add(row.*sortText, qint64(rows.count()));
                held.clear();
                for (const qsizetype i : std::as_const(read))
                    hold(i, row, empty, held);
                rows.add(held);
            }
            if (sortText)
                order = sort.ids();
        } catch (const DatabaseError &e) {
            m_dm.reportError(e);
            throw;
        }
        begin(rows.count());
        R record{};
        const auto hand = [&](qsizetype i) {
            const std::span<HeldField> fields = rows.row(i);
            restore(fields, record);
            each(record);
            clear(fields, record, empty);
        };
        if (order.empty()) {
            for (qsizetype i = 0; i < rows.count(); ++i)
                hand(i);
        } else {
            for (const qint64 i : order)
                hand(qsizetype(i));
        }
    }

    // Insert or update by key. When the row cannot be looked up, false with
    // the lookup statement in errMsg (the handler has the error); any later
    // exception gives false with its message. inserted (when given) tells
    // whether the record made a new row.
    bool insertOrUpdate(const R &record, QString &errMsg, bool *inserted = nullptr) const
    {
        errMsg.clear();
        const QString key = record.*std::get<QString R::*>(m_map.fields.first().member);
        const QString lookup = QStringLiteral("SELECT rowid FROM ") + tableName() + QStringLiteral(" WHERE ")
            + keyColumn() + QStringLiteral(" = ?");
        std::unique_ptr<SqlQuery> q = m_dm.OpenQuery(lookup, {key});
        if (!q) {
            errMsg = lookup;
            return false;
        }
        return TDM::guarded(errMsg, [&] {
            std::optional<qint64> rowid;
            if (q->next())
                rowid = q->integer(0);
            q.reset();
            // written: 'u' or 'i', then 1 for each field written; it names the
            // statement text, built once per store.
            QByteArray written(m_map.fields.size(), '\0');
            written[0] = rowid ? 'u' : 'i';
            QVariantList values;
            values.reserve(m_map.fields.size() + 1);
            if (!rowid)
                values << key;
            QStringList readFiles;
            for (qsizetype i = 1; i < m_map.fields.size(); ++i) {
                QVariant value;
                if (valueToWrite(m_map.fields.at(i), record, value, &readFiles)) {
                    written[i] = 1;
                    values << value;
                }
            }
            if (rowid) {
                if (values.isEmpty())
                    return true;
                values << *rowid;
            }
            auto sql = m_writeSql.constFind(written);
            if (sql == m_writeSql.constEnd())
                sql = m_writeSql.insert(written, writeSql(written));
            SqlQuery write(m_dm.connection(), *sql);
            write.bindAll(values);
            write.exec();
            // The rich text is in the row now; its temporary file has done its work.
            removeFiles(readFiles);
            if (inserted)
                *inserted = !rowid;
            return true;
        });
    }

    // Recycle (true) or restore (false): one update of DeleteFlag; whether it
    // ran. When it did not, errMsg (if given) gets the statement.
    bool setDeleteFlag(const QString &id, bool recycled, QString *errMsg = nullptr) const
    {
        const QString sql = QStringLiteral("UPDATE ") + tableName() + QStringLiteral(" SET DeleteFlag = ? WHERE ")
            + keyColumn() + QStringLiteral(" = ?");
        if (m_dm.ExecuteStatement(sql, {recycled, id}))
            return true;
        if (errMsg)
            *errMsg = sql;
        return false;
    }

    // Delete with cascade: the row's reminder (RemindType 1-5, through
    // deleteRemind), then the row, then its attachment rows; each step only
    // when the one before succeeded. The result is the last step's.
    bool deleteWithCascade(const QString &id, QString &errMsg, const RemindDeleter &deleteRemind) const
    {
        errMsg.clear();
        return TDM::guarded(errMsg, [&] {
            if (AccountSchema::column(*m_table, QStringLiteral("RemindType"))) {
                SqlQuery q(m_dm.connection(), QStringLiteral("SELECT RemindType, RemindID FROM ") + tableName()
                                                  + QStringLiteral(" WHERE ") + keyColumn() + QStringLiteral(" = ?"));
                q.bindAll({id});
                if (q.next()) {
                    const qint64 remindType = q.integer(0);
                    const QString remindId = q.text(1);
                    if (remindType >= RemindType::kTime && remindType <= RemindType::kYear
                        && !deleteRemind(quint8(remindType), remindId, errMsg))
                        return false;
                }
            }
            const QString sql = QStringLiteral("DELETE FROM ") + tableName() + QStringLiteral(" WHERE ")
                + keyColumn() + QStringLiteral(" = ?");
            if (!m_dm.ExecuteStatement(sql, {id})) {
                errMsg = sql;
                return false;
            }
            return m_dm.deleteAttachRows(id);
        });
    }

    // What insertOrUpdate writes into the column: nullopt when the column
    // keeps its stored value, an invalid QVariant for NULL.
    std::optional<QVariant> writtenValue(const R &record, const QString &column) const
    {
        for (const FieldBinding<R> &f : m_map.fields) {
            QVariant value;
            if (f.column == column)
                return valueToWrite(f, record, value) ? std::optional<QVariant>(value) : std::nullopt;
        }
        return std::nullopt;
    }

    // Init: the id of a new record; the family sets its own defaults.
    static QString newId() { return CreateGUIDString(); }

    // Fills the fields whose columns the current row of q has.
    void fillFromRow(const SqlQuery &q, R &record, QStringList *files = nullptr) const
    {
        fill(q, columnsOf(q), record, files);
    }

private:
    using HeldValue = std::variant<QString, TDateTime, int, qint8, quint8, bool, QByteArray>;
    // A field of a row that waits for its turn: its index in the map and its value.
    struct HeldField
    {
        qsizetype field;
        HeldValue value;
    };

    // Ids put in the ZH order of their texts (ties in the order added): a
    // sort key is made once per text, never a collation per comparison.
    class ZhSort
    {
    public:
        void add(const QString &text, qint64 id) { m_keys.push_back({m_collator.sortKey(text), id}); }
        std::vector<qint64> ids()
        {
            std::stable_sort(m_keys.begin(), m_keys.end(),
                             [](const Key &a, const Key &b) { return a.key.compare(b.key) < 0; });
            std::vector<qint64> sorted;
            sorted.reserve(m_keys.size());
            for (const Key &k : m_keys)
                sorted.push_back(k.id);
            return sorted;
        }

    private:
        struct Key
        {
            QCollatorSortKey key;
            qint64 id;
        };
        const QCollator m_collator = SqlConnection::zhCollator();
        std::vector<Key> m_keys;
    };

    // The place of each row that where selects, by rowid, in the ZH order of sortColumn.
    QHash<qint64, qsizetype> sortedPlaces(const QString &where, const QVariantList &params,
                                          const QString &sortColumn) const
    {
        ZhSort sort;
        SqlQuery ids(m_dm.connection(), QStringLiteral("SELECT t.rowid, t.") + sortColumn + fromWhere(where));
        ids.bindAll(params);
        while (ids.next())
            sort.add(ids.text(1), ids.integer(0));
        const std::vector<qint64> rowids = sort.ids();
        QHash<qint64, qsizetype> places;
        places.reserve(qsizetype(rowids.size()));
        for (const qint64 rowid : rowids)
            places.insert(rowid, places.size());
        return places;
    }

    // Rows held for their turn, their fields side by side in large blocks:
    // no allocation per row, and nothing moved as the rows come.
    class HeldRows
    {
    public:
        void add(std::vector<HeldField> &fields)
        {
            if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < fields.size()) {
                m_blocks.emplace_back();
                m_blocks.back().reserve(std::max(kBlockFields, fields.size()));
            }
            std::vector<HeldField> &block = m_blocks.back();
            HeldField *first = block.data() + block.size();
            block.insert(block.end(), std::make_move_iterator(fields.begin()), std::make_move_iterator(fields.end()));
            m_rows.emplace_back(first, fields.size());
        }
        qsizetype count() const { return qsizetype(m_rows.size()); }
        std::span<HeldField> row(qsizetype i) const { return m_rows[size_t(i)]; }

    private:
        static constexpr size_t kBlockFields = size_t(1) << 16;
        std::vector<std::vector<HeldField>> m_blocks;
        std::vector<std::span<HeldField>> m_rows;
    };

    // Moves field i of row into held when it differs from empty's.
    void hold(qsizetype i, R &row, const R &empty, std::vector<HeldField> &held) const
    {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(row.*member)>;
                if (row.*member != empty.*member)
                    held.push_back({i, HeldValue(std::in_place_type<T>, std::move(row.*member))});
            },
            m_map.fields.at(i).member);
    }

    void restore(std::span<HeldField> held, R &record) const
    {
        for (HeldField &h : held) {
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(record.*member)>;
                    record.*member = std::move(std::get<T>(h.value));
                },
                m_map.fields.at(h.field).member);
        }
    }

    // Puts the held fields of record back to empty's values.
    void clear(std::span<const HeldField> held, R &record, const R &empty) const
    {
        for (const HeldField &h : held)
            std::visit([&](auto member) { record.*member = empty.*member; }, m_map.fields.at(h.field).member);
    }

    // A larger list grows from there as it is read.
    static constexpr qint64 kMostReservedRows = 1 << 20;

    // Room for rows elements in one block (large pages where the kernel has
    // them); a list that has the room already keeps its block.
    static void reserveRows(QList<R> &list, qint64 rows)
    {
        if (rows <= list.capacity())
            return;
        list.reserve(qsizetype(rows));
        LargePages::adviseCapacity(list);
    }

    QString selectList(const QStringList &only) const
    {
        QStringList columns;
        for (const FieldBinding<R> &f : m_map.fields) {
            if (!only.isEmpty() && !only.contains(f.column, Qt::CaseInsensitive))
                continue;
            const QString expr = f.selectExpr.isEmpty() ? QStringLiteral("t.") + f.column : f.selectExpr;
            columns << expr + QStringLiteral(" AS ") + f.column;
        }
        return columns.join(QStringLiteral(", "));
    }

    // " FROM table t [join] [WHERE where]"
    QString fromWhere(const QString &where) const
    {
        QString sql = QStringLiteral(" FROM ") + tableName() + QStringLiteral(" t");
        if (!m_map.join.isEmpty())
            sql += QLatin1Char(' ') + m_map.join;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        return sql;
    }

    QString writeSql(const QByteArray &written) const
    {
        QStringList columns;
        for (qsizetype i = 1; i < m_map.fields.size(); ++i) {
            if (written.at(i))
                columns << m_map.fields.at(i).column;
        }
        if (written.at(0) == 'u')
            return QStringLiteral("UPDATE ") + tableName() + QStringLiteral(" SET ")
                + columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?");
        columns.prepend(keyColumn());
        return QStringLiteral("INSERT INTO ") + tableName() + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))
            + QLatin1Char(')');
    }

    QList<int> columnsOf(const SqlQuery &q) const
    {
        QList<int> columns;
        columns.reserve(m_map.fields.size());
        for (const FieldBinding<R> &f : m_map.fields)
            columns << q.columnIndex(f.column);
        return columns;
    }

    // files == nullptr: file fields stay as they are (list reads); texts:
    // the list read's shared strings.
    void fill(const SqlQuery &q, const QList<int> &columns, R &record, QStringList *files,
              SharedTexts *texts = nullptr) const
    {
        for (qsizetype i = 0; i < m_map.fields.size(); ++i) {
            const int c = columns.at(i);
            if (c < 0)
                continue;
            const FieldBinding<R> &f = m_map.fields.at(i);
            if (auto m = std::get_if<QString R::*>(&f.member)) {
                if (f.fileEnding.isEmpty())
                    record.**m = texts ? texts->text(q, c) : q.text(c);
                else if (files)
                    record.**m = writeTempFile(q.blob(c), f.fileEnding, *files);
            } else if (auto m = std::get_if<TDateTime R::*>(&f.member)) {
                const TDateTime value = q.isNull(c) ? 0.0 : q.real(c);
                record.**m = f.windowed ? m_dm.passDateWindow(value) : value;
            } else if (auto m = std::get_if<int R::*>(&f.member)) {
                record.**m = int(q.integer(c));
            } else if (auto m = std::get_if<qint8 R::*>(&f.member)) {
                record.**m = qint8(q.integer(c));
            } else if (auto m = std::get_if<quint8 R::*>(&f.member)) {
                record.**m = quint8(q.integer(c));
            } else if (auto m = std::get_if<bool R::*>(&f.member)) {
                record.**m = q.integer(c) != 0;
            } else if (auto m = std::get_if<QByteArray R::*>(&f.member)) {
                record.**m = q.blob(c);
            }
        }
    }

    // False when the rule leaves the column as it is.
    bool valueToWrite(const FieldBinding<R> &f, const R &record, QVariant &value,
                      QStringList *readFiles = nullptr) const
    {
        if (f.write == WriteRule::Never)
            return false;
        if (auto m = std::get_if<QString R::*>(&f.member)) {
            if (f.fileEnding.isEmpty()) {
                value = record.**m;
                return true;
            }
            const QString path = record.**m;
            if (path.isEmpty() || !QFile::exists(path))
                return false;
            if (!isPrivateRichText(f, path))
                throw DatabaseError(QStringLiteral("格式文本文件“%1”不在程序的临时文件夹中，未保存。").arg(path));
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw DatabaseError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
            value = file.readAll();
            if (readFiles && f.fileEnding == QLatin1String(kRichTextEnding))
                *readFiles << path;
            return true;
        }
        if (auto m = std::get_if<TDateTime R::*>(&f.member)) {
            const TDateTime date = record.**m;
            switch (f.write) {
            case WriteRule::IfPositive:
                if (date <= 0)
                    return false;
                value = date;
                return true;
            case WriteRule::ClearIfNoDate:
                if (date == 0)
                    return false;
                value = date > 0 ? QVariant(date) : QVariant();
                return true;
            case WriteRule::NullIfNotPositive:
                value = date > 0 ? QVariant(date) : QVariant();
                return true;
            case WriteRule::NullOutsideWindow:
                value = m_dm.insideDateWindow(date) ? QVariant(date) : QVariant();
                return true;
            default:
                value = date;
                return true;
            }
        }
        if (auto m = std::get_if<int R::*>(&f.member))
            value = record.**m;
        else if (auto m = std::get_if<qint8 R::*>(&f.member))
            value = int(record.**m);
        else if (auto m = std::get_if<quint8 R::*>(&f.member))
            value = int(record.**m);
        else if (auto m = std::get_if<bool R::*>(&f.member))
            value = record.**m;
        else if (auto m = std::get_if<QByteArray R::*>(&f.member))
            value = (record.**m).isNull() ? QVariant() : QVariant(record.**m);
        return true;
    }

    static constexpr const char *kRichTextEnding = ".rtf";

    // Rich text reaches the store only as a file the suite wrote into its own
    // private temporary folder; a record naming any other file would copy
    // that file into the account (and on to every synchronised peer).
    static bool isPrivateRichText(const FieldBinding<R> &f, const QString &path)
    {
        if (f.fileEnding != QLatin1String(kRichTextEnding))
            return true;
        const QString folder = GetTempDirectory();
        return !folder.isEmpty() && DataFolders::isSameOrInside(path, folder)
            && QFileInfo(path).isFile();
    }

    static QString writeTempFile(const QByteArray &bytes, const QString &ending, QStringList &files)
    {
        const QString path = GetUniqueTempFileName(ending);
        if (path.isEmpty())
            throw DatabaseError(QStringLiteral("无法创建临时文件"));
        files << path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw DatabaseError(QStringLiteral("无法写入临时文件“%1”：%2").arg(path, file.errorString()));
        return path;
    }

    static void removeFiles(const QStringList &files)
    {
        for (const QString &path : files)
            QFile::remove(path);
    }

    TDM &m_dm;
    const RecordMap<R> &m_map;
    const AccountSchema::Table *m_table;
    mutable QHash<QByteArray, QString> m_writeSql;
};
