// One frame of a transition on a full-HD screen, for the effects that draw
// the most: the picture show draws one every display refresh while it runs.
#include "TransitionEffects.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage frame(const QColor &a, const QColor &b)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(image.rect(), gradient);
    return image;
}

void BM_TransitionFrame(benchmark::State &state)
{
    static const QImage from = frame(Qt::red, Qt::yellow);
    static const QImage to = frame(Qt::blue, Qt::green);
    QImage out(from.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&out);
        TransitionEffects::paint(painter, from, to, int(state.range(0)), 0.5);
    }
}

} // namespace

// A wipe, a slide, blinds of 24, a checkerboard of 16-pixel cells, an ellipse,
// a zoom, a four-sector clock, dissolves of 2- and 64-pixel blocks, a fade,
// interleaved stripes and random 2-pixel lines.
BENCHMARK(BM_TransitionFrame)
    ->Arg(1)->Arg(9)->Arg(33)->Arg(49)->Arg(70)->Arg(111)->Arg(133)
    ->Arg(153)->Arg(158)->Arg(159)->Arg(167)->Arg(169)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
