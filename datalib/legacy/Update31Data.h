#pragma once

#include "DataInterface.h"
#include "sql/SqlConnection.h"
#include "projects/TreeRecode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QTemporaryDir;
class SqlQuery;
class StagedRows;

// Sex code of a contact from an old sex text: "男" or "man" 1, "女" or "woman"
// 2, anything else 0 (letter case ignored).
quint8 ParseSexText(const QString &text);

// One import of a 3.1-format data file into the open account. The old tables
// are copied into a SQLite staging file in a working folder of the import's
// own (below the private temporary folder), completed there to the full old
// layout, and converted into new records through the account's own Init and
// Save operations. Old numeric ids and codes are translated through the maps
// kept here. The caller owns the account's transaction: it commits when run()
// succeeds and rolls back otherwise. The working folder goes with the object,
// and run() removes it before it returns.
class TDMUpdate
{
public:
    static constexpr int kStepCount = 10;

    TDMUpdate(IDataInterface &dm, const TDataProgressEvent &onProgress);
    ~TDMUpdate();
    TDMUpdate(const TDMUpdate &) = delete;
    TDMUpdate &operator=(const TDMUpdate &) = delete;

    // The whole import: stage(), then importStaged(). False with the reason.
    bool run(const QString &fileName, QString &errMsg);

    // Step 1: checks the file's header and copies the old tables into a new
    // staging file in the working folder; its path is then stagingPath().
    bool stage(const QString &fileName, QString &errMsg);
    // Steps 2 to 10 from a staging file with the old tables (this import's
    // own, or one made elsewhere). The staging file itself is completed to
    // the full old layout. False when an old table cannot be read or lacks a
    // column, and when any record could not be saved (errMsg names how many
    // of which kinds); the caller then rolls back.
    bool importStaged(const QString &stagingPath, QString &errMsg);

    // The working folder (it exists from construction until the end of
    // run() or the object), and the staging file stage() wrote there.
    QString workFolder() const;
    QString stagingPath() const;
    // Removes the working folder and everything in it.
    void removeWorkFolder();

    // The old tables copied into the staging file.
    static const QStringList &oldTables();

    // Old month and day texts: a name of the tables (letter case ignored)
    // gives its position, else the text read as an integer, else 1.
    static int monthFromText(const QString &text);
    static int dayFromText(const QString &text);
    // Old weekday lines: Mon … Sun, set for each weekday name present as a line.
    static std::array<bool, 7> weekDaysFromLines(const QString &lines);
    // An old level code made of segmentLength-character segments as a tree
    // code of 8-digit segments (each padded with 8 - segmentLength zeros in
    // front, a shorter last segment by the same count).
    static QString treeCodeOf(const QString &oldCode, int segmentLength);
    // The start of an old one-time reminder; the current time when the parts
    // give no valid date.
    static TDateTime timeRemindStart(int year, const QString &month, const QString &day, int hour, int minute);

private:
    enum class Kind {
        Remind,
        NotePaper,
        Diary,
        Knowledge,
        LinkmanType,
        Linkman,
        Mk66,
        Project,
        Await,
        Task,
        ConsignTask,
        Calendar,
        Attach,
        Count
    };

    void stepReport(int step);
    void recordReport(int recordCount, int recordNo);
    // Each row of an old table in the given order, with a record report.
    void forEachRow(const QString &table, const std::function<void(StagedRows &)> &work,
                    const QString &order = QStringLiteral("rowid"));

    // Step 2: the layout additions on the staging file.
    void completeLayout();
    bool hasTable(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    void numberLinkmanTypes();

    void importUserInfo();
    void importReminds();
    void importNotePapers();
    void importDiaries();
    void importKnowledges();
    // Fresh root codes of the open account for an imported tree.
    TreeRecode::NextRootCode rootCodes(void (IDataInterface::*newCode)(const QString &, QString &));
    void importLinkmen();
    void importProjectsAndItems();

    void importNotePaper(StagedRows &row, int autoKind);
    template <typename R>
    void importItem(StagedRows &row, R &item, const QString &itemId, qint8 jovType,
                    bool (IDataInterface::*save)(const R &, QString &), Kind kind, int attachType, const char *oldKey);
    void importLinkman(StagedRows &row, const QHash<QString, QString> &typeIds,
                       const QHash<QString, QString> &typeNames);

    // One old reminder row of table (1 TimeRemind … 5 YearRemind) as a new
    // reminder of the item jovId (empty: none); its new id, empty when the
    // save failed.
    QString importRemind(int linkType, StagedRows &row, const QString &jovId, qint8 jovType);
    template <typename R>
    QString saveRemind(R &remind, StagedRows &row);
    // The item's reminder through RemindLink: sets remindId and remindType.
    void importLinkedRemind(qint64 remindLinkId, const QString &jovId, qint8 jovType, QString &remindId,
                            quint8 &remindType);
    // The AllAttach rows of one old record as attachments of foreignId.
    void importAttachs(int attachType, qint64 oldId, const QString &foreignId);
    void addAttach(const QString &foreignId, const QString &name, const QByteArray &contents);
    // A rich-text blob in a new file of the working folder ("" for an empty
    // blob unless always).
    QString rtfFile(const QByteArray &rtf, bool always = false);
    // Old contact ids as new id and name lines; ids of no contact are left out.
    void linkmenOf(const QString &oldIds, QString &linkmanIds, QString &linkmanNames) const;

    void countFailure(Kind kind, const QString &errMsg, int records = 1);
    // Keeps the work files few: a saved record's files are gone at once.
    void dropFile(QString &path);
    QString failureText() const;

    IDataInterface &m_dm;
    TDataProgressEvent m_onProgress;
    std::unique_ptr<QTemporaryDir> m_workDir;
    QString m_stepText;
    SqlConnection m_conData;

    QHash<QString, QString> m_linkmanIds;   // old LmID -> new LinkmanID
    QHash<QString, QString> m_linkmanNames; // old LmID -> LmName

    std::array<int, int(Kind::Count)> m_failed{};
    QString m_firstFailure;
};
