// The 3.1 import from its staging file: a staging database with N records of
// every kind (reminders, note papers, diary entries, knowledge pages, contact
// groups and contacts, projects, to-do items, work tasks, delegated tasks,
// calendar items, attachments) goes into a new empty account. The time of
// each import step is shown as a counter (ms). Run by hand from a Release
// build:
//   build-release/bench/datalib_import31_bench
#include "schema/AccountSchema.h"
#include "legacy/JetStagingWriter.h"
#include "TDM.h"
#include "legacy/Update31Data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using Kind = JetColumnKind;

const QByteArray kRtf = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 SimSun;}}\\f0\\fs18 "
                                          "\\'b9\\'a4\\'d7\\'f7\\'bc\\'c6\\'bb\\'ae\\par}");

class StagingBuilder
{
public:
    explicit StagingBuilder(const QString &path)
        : m_writer(path)
    {
        QString error;
        if (!m_writer.create(error))
            qFatal("%s", qPrintable(error));
    }

    void table(const char *name, const QList<JetColumn> &columns, int rows,
               const std::function<QVariantList(int)> &row)
    {
        m_writer.beginTable(JetTableInfo{QString::fromLatin1(name), quint32(rows), columns});
        for (int i = 0; i < rows; ++i)
            m_writer.addRow(row(i));
    }

    void commit()
    {
        QString error;
        if (!m_writer.commit(error))
            qFatal("%s", qPrintable(error));
    }

private:
    JetStagingWriter m_writer;
};

// Old level codes: 100 roots with their children below them, code order.
QString oldCode(int i, int segment)
{
    const int root = i / 100 + 1;
    const int child = i % 100;
    const QString r = QString::number(root).rightJustified(segment, QLatin1Char('0'));
    return child == 0 ? r : r + QString::number(child).rightJustified(segment, QLatin1Char('0'));
}

void writeStaging(const QString &path, int n)
{
    const TDateTime day = 39000; // 10 October 2006
    StagingBuilder b(path);
    b.table("UserInfo", {{"UserPassword", Kind::Text}}, 1, [](int) { return QVariantList{QStringLiteral("pw")}; });
    const QList<JetColumn> remind = {
        {"LinkID", Kind::Integer},      {"RemindID", Kind::Integer},    {"StartYear", Kind::Integer},
        {"StartMonth", Kind::Text},     {"StartDay", Kind::Text},       {"StartHour", Kind::Integer},
        {"StartMinute", Kind::Integer}, {"IsCnDate", Kind::Boolean},    {"RemindInterval", Kind::Integer},
        {"RemindCount", Kind::Integer}, {"Title", Kind::Text},          {"Content", Kind::Memo},
        {"IsFrm", Kind::Boolean},       {"IsMusic", Kind::Boolean},     {"MP3FileName", Kind::Text},
        {"MP3File", Kind::Blob},        {"RemindWithWindow", Kind::Boolean}, {"WeekDay", Kind::Memo},
        {"PreDays", Kind::Integer},
    };
    // Every to-do item has a one-time reminder; the other tables hold
    // reminders of no item.
    const auto remindRow = [](int linkId) {
        return [linkId](int i) {
            return QVariantList{linkId < 0 ? 0 : i + 1, i + 1, 2007, QStringLiteral("十二"), QStringLiteral("廿一"),
                                9, 30, 0, 5, 1, QStringLiteral("提醒%1").arg(i), QStringLiteral("内容\r\n第二行"),
                                1, 0, QString(), QByteArray(), 1, QStringLiteral("星期一\r\n星期五\r\n"), 2};
        };
    };
    b.table("TimeRemind", remind, n, remindRow(1));
    for (const char *t : {"DayRemind", "WeekRemind", "MonthRemind", "YearRemind"})
        b.table(t, remind, n / 4, remindRow(-1));
    b.table("RemindLink", {{"LinkID", Kind::Integer}, {"LinkType", Kind::Integer}, {"RemindID", Kind::Integer}}, n,
            [](int i) { return QVariantList{i + 1, 1, i + 1}; });
    b.table("NotePaper",
            {{"NotePaperID", Kind::Integer}, {"NotePaperTitle", Kind::Text}, {"NotePaperContent", Kind::Memo},
             {"FormatContent", Kind::Blob}, {"CollectDate", Kind::DateTime}, {"OrderIndex", Kind::Integer},
             {"AutoCirle", Kind::Boolean}},
            n, [&](int i) {
                return QVariantList{i + 1, QStringLiteral("便笺%1").arg(i), QStringLiteral("内容"), kRtf, day + i % 300,
                                    i + 1, i % 10 == 0 ? 1 : 0};
            });
    b.table("ACDay", {{"ACID", Kind::Integer}, {"NotePaperID", Kind::Integer}, {"LastDate", Kind::DateTime}}, n / 10,
            [&](int i) { return QVariantList{i + 1, i * 10 + 1, day}; });
    b.table("ACWeek", {{"ACID", Kind::Integer}, {"NotePaperID", Kind::Integer}}, 0, {});
    b.table("ACMonth", {{"ACID", Kind::Integer}, {"NotePaperID", Kind::Integer}}, 0, {});
    b.table("ACYear", {{"ACID", Kind::Integer}, {"NotePaperID", Kind::Integer}}, 0, {});
    b.table("Diary", {{"DiaryDate", Kind::DateTime}, {"DiaryTitle", Kind::Memo}, {"DiartFormat", Kind::Blob}}, n,
            [&](int i) { return QVariantList{day + i, QStringLiteral("日记%1").arg(i), kRtf}; });
    b.table("DocIndex",
            {{"IndexID", Kind::Integer}, {"ParentIndexID", Kind::Integer}, {"IndexName", Kind::Text},
             {"ImageIndex", Kind::Integer}, {"OrderIndex", Kind::Integer}, {"Content", Kind::Memo},
             {"Format", Kind::Blob}, {"IsPutup", Kind::Boolean}, {"LevelID", Kind::Text}},
            n, [&](int i) {
                const int parent = i % 100 == 0 ? 0 : (i / 100) * 100 + 1;
                return QVariantList{i + 1, parent, QStringLiteral("知识%1").arg(i), 0, i % 100 + 1,
                                    QStringLiteral("正文"), kRtf, 0, oldCode(i, 4)};
            });
    b.table("DocAttach", {{"IndexID", Kind::Integer}, {"AttachName", Kind::Text}, {"AttachFile", Kind::Blob}}, 0, {});
    b.table("LinkmanType",
            {{"TypeID", Kind::Text}, {"TypeName", Kind::Text}, {"ImageIndex", Kind::Integer},
             {"OrderIndex", Kind::Integer}},
            n, [](int i) { return QVariantList{oldCode(i, 2), QStringLiteral("分类%1").arg(i), 0, i % 100 + 1}; });
    QList<JetColumn> linkman = {{"LmID", Kind::Integer}, {"TypeID", Kind::Memo}};
    for (const char *c : {"LmName", "LmSex", "LmNativePlace", "LmInterest", "LmAiName", "LmStart", "LmShengxiao",
                          "LmFolk", "LmBloodType", "LmSeminary", "LmSpeciality", "LmWebSite", "LmQQ", "LmMsn",
                          "LmIM", "LmCompany", "LmDepart", "LmBusiness", "LmWorkthrough", "LmContent"})
        linkman.append({QString::fromLatin1(c), Kind::Text});
    linkman.append({{"LmBirthday", Kind::DateTime}, {"LmIsCnDate", Kind::Boolean}});
    b.table("LinkmanInfo", linkman, n, [&](int i) {
        QVariantList row{i + 1, QString(oldCode(i, 2) + QStringLiteral("\r\n")), QStringLiteral("联系人%1").arg(i),
                         QStringLiteral("男")};
        for (int c = 4; c < 22; ++c)
            row << QStringLiteral("值%1").arg(c);
        row << day - 10000 << 0;
        return row;
    });
    b.table("LinkmanAddress", {{"LmID", Kind::Integer}, {"LaValue", Kind::Text}}, n,
            [](int i) { return QVariantList{i + 1, QStringLiteral("地址%1").arg(i)}; });
    b.table("LinkmanEmail", {{"LmID", Kind::Integer}, {"LeName", Kind::Text}}, n,
            [](int i) { return QVariantList{i + 1, QStringLiteral("u%1@example.cn").arg(i)}; });
    b.table("LinkmanPhone", {{"LmID", Kind::Integer}, {"LpName", Kind::Text}}, n,
            [](int i) { return QVariantList{i + 1, QStringLiteral("025-%1").arg(i)}; });
    b.table("MK66",
            {{"LmID", Kind::Integer}, {"MkID", Kind::Integer}, {"MkType", Kind::Integer}, {"MkName", Kind::Text},
             {"MkValue", Kind::Memo}, {"OrderIndex", Kind::Integer}},
            n, [](int i) { return QVariantList{i + 1, i + 1, 0, QStringLiteral("爱好"), QStringLiteral("围棋"), 1}; });
    b.table("Project",
            {{"ProjectID", Kind::Text}, {"AttachLinkID", Kind::Integer}, {"ProjectName", Kind::Text},
             {"BegTime", Kind::DateTime}, {"IntendTime", Kind::DateTime}, {"EndTime", Kind::DateTime},
             {"Status", Kind::Integer}, {"CopPercent", Kind::Integer}, {"ProjectAim", Kind::Memo},
             {"ProjectAnalyse", Kind::Memo}, {"ProjectStanrd", Kind::Memo}, {"ProjectAchieve", Kind::Memo},
             {"ProjectAct", Kind::Memo}, {"ImageIndex", Kind::Integer}, {"OrderIndex", Kind::Integer}},
            n, [&](int i) {
                return QVariantList{oldCode(i, 4), i + 1, QStringLiteral("项目%1").arg(i), day, day + 30, QVariant(),
                                    1, 10, QStringLiteral("目标"), QStringLiteral("分析"), QStringLiteral("标准"),
                                    QStringLiteral("成果"), QStringLiteral("行动"), 0, i % 100 + 1};
            });
    const QList<JetColumn> item = {
        {"ID", Kind::Integer},          {"ProjectID", Kind::Text},     {"BegTime", Kind::DateTime},
        {"IntendTime", Kind::DateTime}, {"ComTime", Kind::DateTime},   {"BegDate", Kind::DateTime},
        {"EndDate", Kind::DateTime},    {"Status", Kind::Integer},     {"CopPercent", Kind::Integer},
        {"Environment", Kind::Text},    {"Energy", Kind::Text},        {"DegreeLevel", Kind::Integer},
        {"DescMemo", Kind::Memo},       {"Title", Kind::Text},         {"Content", Kind::Memo},
        {"FormatContent", Kind::Blob},  {"LinkmanID", Kind::Memo},     {"RemindLinkID", Kind::Integer},
    };
    const auto itemTable = [&](const char *name, const char *key, bool reminders) {
        QList<JetColumn> columns = item;
        columns[0].name = QString::fromLatin1(key);
        b.table(name, columns, n, [&, reminders](int i) {
            return QVariantList{i + 1, oldCode(i, 4), day + i % 300, day + i % 300 + 3, QVariant(), day + i % 300,
                                day + i % 300 + 0.1, 1, 20, QStringLiteral("办公室"), QStringLiteral("高"), 1,
                                QStringLiteral("事项%1").arg(i), QStringLiteral("日程%1").arg(i),
                                QStringLiteral("内容\r\n第二行"), kRtf, QStringLiteral("%1\r\n%2\r\n").arg(i + 1).arg(i + 2),
                                reminders ? i + 1 : 0};
        });
    };
    itemTable("Await", "AwaitID", true);
    itemTable("JobRecord", "RecordID", false);
    itemTable("Task", "TaskID", false);
    itemTable("Calendar", "CalendarID", false);
    b.table("AllAttach",
            {{"ForeignID", Kind::Integer}, {"AttachType", Kind::Integer}, {"AttachName", Kind::Text},
             {"AttachFile", Kind::Blob}},
            n, [](int i) {
                return QVariantList{i + 1, 3, QStringLiteral("D:\\资料\\附件%1.txt").arg(i), QByteArray(512, 'a')};
            });
    b.commit();
}

// One staging file per size, made once.
QString stagingFile(int n)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(n);
    if (it == files.end()) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("staging-%1.db").arg(n));
        writeStaging(path, n);
        it = files.emplace(n, path).first;
    }
    return it->second;
}

void ImportStaged(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString staging = stagingFile(n);
    TDM &dm = TDM::instance();
    double stepMs[TDMUpdate::kStepCount + 1] = {};
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir account;
        QString error;
        if (!AccountSchema::createDatabases(account.path(), error))
            qFatal("%s", qPrintable(error));
        if (!dm.OpenDataFolder(account.path()))
            qFatal("cannot open the account");
        const QString copy = QDir(account.path()).filePath(QStringLiteral("staging.db"));
        QFile::copy(staging, copy);
        state.ResumeTiming();

        QElapsedTimer clock;
        int step = 0;
        const TDataProgressEvent progress = [&](int stepCount, int stepNo, int, int, QString &) {
            if (stepCount == 0)
                return;
            if (step > 0)
                stepMs[step] += double(clock.nsecsElapsed()) / 1e6;
            step = stepNo;
            clock.start();
        };
        dm.BeginTrans();
        {
            TDMUpdate update(dm, progress);
            if (!update.importStaged(copy, error))
                qFatal("%s", qPrintable(error));
        }
        dm.CommitTrans();

        state.PauseTiming();
        dm.CloseDatabase();
        state.ResumeTiming();
    }
    for (int s = 2; s < TDMUpdate::kStepCount; ++s) {
        state.counters[QStringLiteral("step%1_ms").arg(s).toStdString()] =
            benchmark::Counter(stepMs[s] / double(state.iterations()));
    }
    state.SetItemsProcessed(state.iterations() * n * 11);
}

} // namespace

BENCHMARK(ImportStaged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("LUMARO_HOME", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TDM::instance().CloseDatabase();
    return 0;
}
