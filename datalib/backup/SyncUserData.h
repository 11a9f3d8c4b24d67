#pragma once

#include "schema/AccountSchema.h"
#include "DataInterface.h"
#include "sql/SqlConnection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TDM;

// One merge of another account's backup zip into the open account. Rows are
// matched by their ids: rows of both accounts take the zip's values in every
// column the zip has, new rows are added, nothing is deleted. The project and
// contact-group trees of the zip are appended after the account's own roots.
// Attachment files that the zip brings (copies in its "文件" folder) are
// copied into the account's own "文件" folder and their rows name them there.
//
// The zip is extracted into a folder of this merge's own inside the private
// temporary folder and read through conJov (Jov.mdb, with Attach.mdb as
// "att"), read only; the folder goes with the object. Everything is written
// in one transaction of the open account: on any failure it is rolled back
// and the files copied so far are removed again.
class TDMSyncData
{
public:
    TDMSyncData(TDM &dm, const TDataProgressEvent &onProgress);
    ~TDMSyncData();
    TDMSyncData(const TDMSyncData &) = delete;
    TDMSyncData &operator=(const TDMSyncData &) = delete;

    bool mergeAllData(const QString &zipFileName, QString &errMsg);
    bool mergeKnowledge(const QString &zipFileName, QString &errMsg);

private:
    using Steps = std::function<void()>;
    // Extracts and opens the zip, then runs steps in the account's
    // transaction.
    bool run(const QString &zipFileName, const Steps &steps, QString &errMsg);
    void openSource(const QString &zipFileName);
    void stepReport(int stepCount, int step);
    void recordReport(int recordCount, int recordNo);

    // Inserts or updates every source row of table (a name of the account
    // layout) by its key; with foreignId only the attachment rows of that
    // owner, and without record reports.
    void upsert(const char *table, const QString *foreignId = nullptr);
    bool sourceHasTable(const char *table) const;
    // The layout's names of the source table's columns, the key first; a
    // column the account does not know is an error.
    QStringList sourceColumns(const AccountSchema::Table &table);
    // An attachment copy's file, brought over from the zip; the name its row
    // keeps in the account.
    QString bringAttachFile(quint8 attachLink, const QString &fileName);

    // A tree kept by level codes (projects, contact groups), re-coded as it
    // is merged.
    struct TreeKind;
    void recodeTree(const TreeKind &kind);
    // Own rows of the account that lay below a node of both accounts follow
    // that node to its new code, each on a fresh segment.
    void moveOwnDescendants(const TreeKind &kind, const QHash<QString, QString> &moved,
                            const QSet<QString> &importedIds);

    void removeCopiedFiles();

    TDM &m_dm;
    TDataProgressEvent m_onProgress;
    QString m_workFolder; // this merge's own temporary folder
    QString m_source;     // the extracted backup inside it
    QString m_account;    // the open account's folder
    SqlConnection m_conJov;
    QSet<QString> m_sourceTables; // lower case
    QStringList m_copiedFiles;
    QString m_stepText;
};
