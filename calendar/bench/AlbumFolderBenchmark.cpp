// Opening an album folder of 2,000 files that hold no picture, and the ticks
// of the show on it in random order (goal: the folder opens in under 0.5 s):
//   build-rel/bench/calendar_album_folder_bench
#include "TFmAlbum.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString &unreadableFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int i = 0; i < 2000; ++i) {
            QFile file(dir.filePath(QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("not a picture");
        }
        return true;
    }();
    static const QString path = made ? dir.path() : QString();
    return path;
}

void BM_OpenAFolderOfUnreadablePictures(benchmark::State &state)
{
    const QString folder = unreadableFolder();
    qsizetype listed = 0;
    for (auto _ : state) {
        TFmAlbum view;
        view.ShowFolder(folder);
        listed = view.pictures().size();
    }
    state.counters["pictures"] = static_cast<double>(listed);
}
BENCHMARK(BM_OpenAFolderOfUnreadablePictures)->Unit(benchmark::kMillisecond);

void BM_TickInRandomOrderThroughUnreadablePictures(benchmark::State &state)
{
    TFmAlbum view;
    view.setOrder(TFmAlbum::RandomOrder);
    view.ShowFolder(unreadableFolder());
    for (auto _ : state)
        view.ShowNext();
    state.counters["pictures"] = static_cast<double>(view.pictures().size());
}
BENCHMARK(BM_TickInRandomOrderThroughUnreadablePictures)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every file gets a warning from the picture readers otherwise.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
