#pragma once

#include "DataInterface.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <QString>
#include <QVariantList>

#include <memory>

// The data module: the one object behind IDataInterface. It owns the open
// account's connection and the little state kept between calls. The family
// operations use the statement helpers and the record patterns (RecordStore.h)
// below; everything runs on the host's GUI thread.
class TDM final : public IDataInterface
{
public:
    // The process's one data module, created on first use; never freed.
    static TDM &instance();

    void SetExceptionHandler(const TExceptionEvent &handler) override;
    bool OpenDataFolder(const QString &folder) override;
    void CloseDatabase() override;
    bool IsConnected() override;
    void DeleteDataFolder(const QString &folder) override;
    void RenameDataFolder(const QString &oldFolder, const QString &newFolder) override;
    bool DataFilesExist(const QString &folder) override;
    bool MoveDataFolder(const QString &oldFolder, const QString &newFolder) override;
    void GetDataFolder(QString &folder) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    void GetUserPassword(QString &password) override;
    void SetUserPassword(const QString &password) override;
    bool CheckUserPassword(const QString &password, bool &matched) override;

    // --- Statement helpers -------------------------------------------------
    // Every value goes in as a bound parameter (see SqlQuery for the types).

    // Runs one statement that returns no rows. A database error goes to the
    // handler and gives false. Operations with an ErrMsg put the statement
    // text there when this fails.
    bool ExecuteStatement(const QString &sql, const QVariantList &params = {});
    // Prepares, binds and steps to the first row. A database error goes to
    // the handler and gives nullptr. Errors on later rows throw DatabaseError.
    std::unique_ptr<SqlQuery> OpenQuery(const QString &sql, const QVariantList &params = {});
    // The first column of the only row as text; empty for no row, several
    // rows or an error (which goes to the handler).
    QString QueryValue(const QString &sql, const QVariantList &params = {});
    // As QueryValue, but false when the statement failed.
    bool QueryValue(const QString &sql, const QVariantList &params, QString &value);

    // The guard of the operations that read and write rows: any exception
    // becomes false with its message in errMsg; true when work returned true.
    template <typename Work>
    static bool guarded(QString &errMsg, Work &&work);

    // Hands an error to the installed handler (with no sender); dropped when
    // there is none.
    void reportError(const std::exception &error);

    // Deletes every attachment row of one owner; the statement's result.
    bool deleteAttachRows(const QString &foreignId);

    // --- Date window -------------------------------------------------------
    // Dates read from tables pass this: strictly inside the window from 100
    // years before to 200 years after the module's creation they stay, any
    // other value (an empty column reads as 0) becomes kNoDate.
    TDateTime passDateWindow(TDateTime value) const;
    bool insideDateWindow(TDateTime value) const;
    TDateTime dateWindowLow() const { return m_dateLow; }
    TDateTime dateWindowHigh() const { return m_dateHigh; }

    SqlConnection &connection() { return m_conn; }
    // Nesting depth of the open transaction, 0 when none.
    int transactionDepth();

private:
    TDM();
    ~TDM() override;

    // Connects what is not connected of the remembered folder; throws.
    void reconnect();
    void openFile(const QString &path, bool attachFile);

    SqlConnection m_conn;
    QString m_dataFolder;
    TExceptionEvent m_handler;
    TDateTime m_dateLow = 0;
    TDateTime m_dateHigh = 0;
    int m_transDepth = 0;
};

template <typename Work>
bool TDM::guarded(QString &errMsg, Work &&work)
{
    try {
        return work();
    } catch (const DatabaseError &e) {
        errMsg = e.message();
    } catch (const std::exception &e) {
        errMsg = QString::fromUtf8(e.what());
    }
    return false;
}
