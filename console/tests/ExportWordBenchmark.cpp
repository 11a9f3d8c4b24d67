/*
 * Measures how long a Word report of a thousand to-do items takes, each with a formatted note. The
 * stub writes a new note file whenever an item is read, so the timed part includes creating those
 * files as well as building the document.
 */
#include "DataInterfaceStub.h"
#include "ExportWord.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// A note of a few formatted paragraphs, as users write them.
QByteArray noteRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}";
    for (int i = 0; i < 8; ++i)
        rtf += "\\pard \\b \\u37325?\\u35201?\\b0 \\u20869?\\u23481?\\u20869?\\u23481? \\cf1 \\u32418?\\u23383?\\cf0 "
               "\\i some text of the note\\i0\\par";
    return rtf + "}";
}

class BenchData : public DataInterfaceStub
{
public:
    QString folder;
    QByteArray rtf = noteRtf();
    // Numbers the note files and is never reset, so later iterations do not reuse a name.
    int notes = 0;

    void GetAwait(TAwait &await, const QString &id) override
    {
        await = TAwait();
        await.AwaitID = id;
        await.Title = QStringLiteral("待办事项标题 ") + id;
        await.BeginDT = 46000.5;
        await.Environment = QStringLiteral("办公室");
        await.ProjectName = QStringLiteral("年度计划");
        await.LinkmanName = QStringLiteral("张三\r\n李四\r\n");
        await.FormatContent = folder + QStringLiteral("/n%1.rtf").arg(++notes);
        QFile file(await.FormatContent);
        file.open(QIODevice::WriteOnly);
        file.write(rtf);
    }
};

void BM_ThousandToDoItemsWithNotes(benchmark::State &state)
{
    QTemporaryDir dir;
    BenchData data;
    data.folder = dir.path();
    ExportItemLists lists;
    // The ids are built before the timed loop and do not count towards the result.
    for (int i = 0; i < 1000; ++i)
        lists.AwaitIDs << QString::number(i);
    for (auto _ : state) {
        QString error;
        // The path is the same in each iteration, so from the second one on an existing report is
        // replaced.
        if (!WriteItemReport(data, WordReport::Awaits, lists, dir.filePath(QStringLiteral("报告.docx")),
                             [](int, int) {}, error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_ThousandToDoItemsWithNotes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object exists, because Qt picks its platform plugin
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
