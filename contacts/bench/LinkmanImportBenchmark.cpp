// The contact import of a delimited file of 10,000 and 50,000 records into an
// empty account, each run in a new process: the file read, split and written
// a batch at a time as the import wizard does. Beside it in the same run, the
// same records written straight through SQLite in one transaction, one row
// each, as a plain import tool would. Targets: 50,000 records under 5 s, and
// the peak memory about the same at both sizes.
#include "EmptyBenchAccount.h"
#include "FreshProcess.h"
#include "LinkmanImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace {

const QString kHeader = QStringLiteral("姓名,单位,部门,手机,个人邮箱,性别,生日\n");

// Every twentieth record names a contact met before in the file, so that
// the update path is taken as well.
QString generatedFile(int rows)
{
    static const QString kSurnames = QStringLiteral("张王李赵刘陈杨黄周吴徐孙马朱胡林郭何高罗");
    QString text = kHeader;
    for (int i = 0; i < rows; ++i) {
        const int person = i % 20 == 19 ? i / 2 : i;
        text += kSurnames.at(person % kSurnames.size()) + QStringLiteral("某%1,单位%2,部门%3,139%4,user%1@example.com,%5,19%6-%7-%8\n")
                                                              .arg(person)
                                                              .arg(person % 300)
                                                              .arg(person % 12)
                                                              .arg(person, 8, 10, QLatin1Char('0'))
                                                              .arg(person % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                                                              .arg(50 + person % 50)
                                                              .arg(1 + person % 12)
                                                              .arg(1 + person % 28);
    }
    return text;
}

struct ImportFile
{
    QTemporaryDir dir;
    QString path;

    explicit ImportFile(int rows)
        : path(dir.filePath(QStringLiteral("contacts.csv")))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedFile(rows).toUtf8()) < 0)
            qFatal("cannot write the import file");
    }
};

// In the new process: the account is made untimed; the import is timed.
double importWork(const QStringList &args)
{
    EmptyBenchAccount account;
    const qint64 start = FreshProcess::nowNs();
    LinkmanImport import;
    QString error;
    if (!import.Load(args.value(0), QLatin1Char(','), error))
        qFatal("%s", qPrintable(error));
    QList<TNameIndex> mapping(LinkmanImport::kFieldCount);
    const int fields[] = {0, 2, 3, 9, 35, 7, 32}; // the header's columns, in order
    for (int i = 0; i < int(std::size(fields)); ++i)
        mapping[fields[i]] = TNameIndex{import.sources().value(i).Name, i + 1};
    const LinkmanImport::Options options;
    LinkmanImport::Tally tally;
    for (;;) {
        const QList<LinkmanImport::Record> batch = import.nextRecords(500);
        if (batch.isEmpty())
            break;
        if (!LinkmanImport::ImportRecords(account.dm, batch, mapping, options, tally, error))
            qFatal("%s", qPrintable(error));
    }
    const double seconds = FreshProcess::secondsSince(start);
    if (tally.records != import.dataCount())
        qFatal("records lost");
    return seconds;
}

// The same records straight into the contact table, one INSERT each, in one
// transaction: the floor any import stands on.
double rawWork(const QStringList &args)
{
    EmptyBenchAccount account;
    QString folder;
    account.dm.GetDataFolder(folder);
    account.dm.CloseDatabase();
    const qint64 start = FreshProcess::nowNs();
    QFile file(args.value(0));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the import file");
    const QString text = QString::fromUtf8(file.readAll());
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(folder + QStringLiteral("Jov.mdb")).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        qFatal("cannot open the account");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Linkman (LinkmanID, Name, CompanyName, DepartName, MobilePhone, PersonEmail, Sex, "
                       "Birthday) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    qsizetype at = text.indexOf(QLatin1Char('\n')) + 1;
    int row = 0;
    while (at > 0 && at < text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        const QStringList fields = text.mid(at, (end < 0 ? text.size() : end) - at).split(QLatin1Char(','));
        at = end < 0 ? -1 : end + 1;
        const QByteArray id = QStringLiteral("{%1}").arg(++row, 36, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        for (int i = 0; i < 5; ++i) {
            const QByteArray value = fields.value(i).toUtf8();
            sqlite3_bind_text(insert, i + 2, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(insert, 7, LinkmanImport::ParseSexText(fields.value(5)));
        sqlite3_bind_double(insert, 8, LinkmanImport::ParseDateText(fields.value(6)));
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return FreshProcess::secondsSince(start);
}

const bool kDefined = [] {
    FreshProcess::define("LinkmanImport", importWork);
    FreshProcess::define("LinkmanRawInsert", rawWork);
    return true;
}();

// The import's time is the iteration's; the raw insert of the same file in
// the same iteration gives the ratio.
void BM_ImportFile(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const ImportFile file(rows);
    double importPeak = 0;
    double rawPeak = 0;
    double rawSeconds = 0;
    double importSeconds = 0;
    for (auto _ : state) {
        double seconds = 0;
        long peak = 0;
        QString error;
        if (!FreshProcess::runOnce("LinkmanRawInsert", {file.path}, seconds, peak, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        rawSeconds += seconds;
        rawPeak = std::max(rawPeak, double(peak));
        if (!FreshProcess::runOnce("LinkmanImport", {file.path}, seconds, peak, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        importSeconds += seconds;
        importPeak = std::max(importPeak, double(peak));
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = importPeak / 1024.0;
    state.counters["raw_s"] = rawSeconds / iterations;
    state.counters["raw_peak_MB"] = rawPeak / 1024.0;
    state.counters["x_raw"] = importSeconds / rawSeconds;
    state.counters["x_target_5s_50k"] = importSeconds / iterations / (5.0 * rows / 50000.0);
}
BENCHMARK(BM_ImportFile)->Arg(10000)->Arg(50000)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(
    benchmark::kMillisecond);

} // namespace
