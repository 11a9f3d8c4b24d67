// One painted frame of the photo widget half way through a transition: the
// frame rendered by the effect and the widget's picture composed from it.
// The widget shows a frame every 80 ms; the goal is under 5 ms.
#include "AppFolders.h"
#include "TFmDravel.h"
#include "TestSidebar.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_DravelFrame(benchmark::State &state)
{
    TestSidebar bar;
    TFmDravel widget(&bar, AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Widget.so")), 1);
    widget.FormCreate();
    widget.LoadSkin();
    widget.SetPlay(false);
    DravelFrames &frames = widget.frames();
    frames.begin(widget.picture(), int(state.range(0)));
    int progress = 48;
    for (auto _ : state) {
        progress = progress == 48 ? 56 : 48; // a new frame each time
        frames.setProgress(progress);
        widget.PaintLayered();
    }
    frames.finish();
}

} // namespace

// A wipe, blinds, a checkerboard, an ellipse, a zoom, a clock, the finest
// dissolve, a fade, interleaved stripes and random lines.
BENCHMARK(BM_DravelFrame)
    ->Arg(1)->Arg(33)->Arg(49)->Arg(70)->Arg(111)->Arg(133)->Arg(153)->Arg(159)->Arg(161)->Arg(169)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
