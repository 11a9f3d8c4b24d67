/*
 * Checks the effects by number, name and picture, then the widget that runs them. The painting
 * tests turn a solid red frame into a solid blue one, so a result can be judged by comparing whole
 * images or counting pixels of one colour. The effect tests loop over the range of numbers, which
 * puts a newly added effect under the same rules. The widget tests compare placements with fixed
 * rectangles and follow one object through a cut, a held transition and a stop.
 */
#include "TPicShow.h"
#include "TransitionEffects.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Family = TransitionEffects::Family;

QImage solid(const QColor &color, const QSize &size = QSize(161, 117))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Counts exact matches only, so pixels blended at a soft edge are left out.
int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    }
    return count;
}

} // namespace

TEST(TransitionEffects, NumbersOneTo172AreEffectsAndTheRestCuts)
{
    QSet<Family> families;
    for (int effect = 1; effect <= TransitionEffects::kEffectCount; ++effect) {
        EXPECT_NE(TransitionEffects::familyOf(effect), Family::Cut) << effect;
        families << TransitionEffects::familyOf(effect);
    }
    // Cut is 0 and RandomLines the last enumerator, so its value, 16, is also the number of the
    // other families. A family added after it needs this line changed.
    EXPECT_EQ(families.size(), int(Family::RandomLines)); // every family but the cut
    for (int effect : {0, -1, 173, 1000})
        EXPECT_EQ(TransitionEffects::familyOf(effect), Family::Cut) << effect;
}

TEST(TransitionEffects, EveryEffectHasANameOfItsOwn)
{
    QSet<QString> names;
    for (int effect = 1; effect <= TransitionEffects::kEffectCount; ++effect) {
        EXPECT_FALSE(TransitionEffects::nameOf(effect).isEmpty()) << effect;
        names << TransitionEffects::nameOf(effect);
    }
    // A set drops duplicates, so two effects sharing a name would bring the size below 172.
    EXPECT_EQ(names.size(), 172);
    // These samples pin the numbering: a row added or moved in the effect table shifts them. The
    // first shape is 65 because 8 + 8 + 8 + 4 + 20 + 16 = 64 effects come before it.
    const struct
    {
        int effect;
        const char *name;
    } cases[] = {
        {1, "擦除（向右）"},
        {29, "百叶窗（向右，4 叶）"},
        {65, "矩形展开（中心）"},
        {73, "椭圆展开（左下角）"},
        {153, "溶解（2 像素）"},
        {159, "淡入"},
        {160, "经黑色淡入"},
        {172, "随机竖线（8 像素）"},
        {0, ""},
        {173, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransitionEffects::nameOf(c.effect), QString::fromUtf8(c.name)) << c.effect;
}

// Odd sizes on purpose: bands, cells and centres do not divide evenly.
TEST(TransitionEffects, EveryEffectStartsOnTheOldPictureMixesBothAndEndsOnTheNew)
{
    const QImage from = solid(Qt::red);
    const QImage to = solid(Qt::blue);
    // Goes one number past each end, so 0 and 173 are tested as cuts.
    for (int effect = 0; effect <= TransitionEffects::kEffectCount + 1; ++effect) {
        EXPECT_EQ(TransitionEffects::render(from, to, effect, 0), effect == 0 || effect > 172 ? to : from) << effect;
        EXPECT_EQ(TransitionEffects::render(from, to, effect, 1), to) << effect;
        const QImage half = TransitionEffects::render(from, to, effect, 0.5);
        if (effect >= 1 && effect <= TransitionEffects::kEffectCount) {
            EXPECT_NE(half, from) << effect;
            EXPECT_NE(half, to) << effect;
        }
    }
}

TEST(TransitionEffects, TheNewPictureOnlyGainsGroundAsTheTransitionGoesOn)
{
    const QImage from = solid(Qt::red);
    const QImage to = solid(Qt::blue);
    for (int effect = 1; effect <= TransitionEffects::kEffectCount; ++effect) {
        // A fade blends the whole frame, so no pixel is pure blue at these three points and the
        // strict comparison below would fail.
        if (TransitionEffects::familyOf(effect) == Family::Fade)
            continue;
        const int quarter = pixelsOf(TransitionEffects::render(from, to, effect, 0.25), Qt::blue);
        const int half = pixelsOf(TransitionEffects::render(from, to, effect, 0.5), Qt::blue);
        const int most = pixelsOf(TransitionEffects::render(from, to, effect, 0.75), Qt::blue);
        // Neighbouring samples may tie, but between a quarter and three quarters the new picture
        // must really gain.
        EXPECT_LE(quarter, half) << effect;
        EXPECT_LE(half, most) << effect;
        EXPECT_LT(quarter, most) << effect;
    }
}

// The effects take their progress from callers they cannot vouch for: a value
// that is not a number or lies far outside 0..1 must still draw a sane frame.
TEST(TransitionEffects, AProgressOutsideZeroToOneDrawsTheNearerEnd)
{
    const QImage from = solid(Qt::red);
    const QImage to = solid(Qt::blue);
    const struct
    {
        double progress;
        bool showsNew;
    } cases[] = {
        {std::nan(""), false},
        {-std::numeric_limits<double>::infinity(), false},
        {-1e300, false},
        {std::numeric_limits<double>::infinity(), true},
        {1e300, true},
    };
    for (int effect = 1; effect <= TransitionEffects::kEffectCount; ++effect) {
        for (const auto &c : cases)
            EXPECT_EQ(TransitionEffects::render(from, to, effect, c.progress), c.showsNew ? to : from)
                << effect << " at " << c.progress;
    }
}

// The picture 100 x 400 is quartered and leaves 75 pixels of width; the expected x of 37 is half
// of that, rounded down. An empty picture gives an empty rectangle.
TEST(TPicShow, PlacesThePictureCentredAndScaledDownOnly)
{
    const struct
    {
        QSize picture;
        QRect expected;
    } cases[] = {
        {{50, 20}, {25, 40, 50, 20}},   // smaller: its own size, centred
        {{200, 100}, {0, 25, 100, 50}}, // wider: fits the width
        {{100, 400}, {37, 0, 25, 100}}, // taller: fits the height
        {{0, 0}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPicShow::PlaceOf(c.picture, QRect(0, 0, 100, 100)), c.expected) << c.picture.width();
}

// Each block relies on the signal counts left by the one before. No event loop is run here, so the
// signals have to arrive during the calls themselves.
TEST(TPicShow, RunsATransitionToTheNewPictureAndReportsStartAndStop)
{
    TPicShow show;
    show.resize(120, 90);
    QSignalSpy started(&show, &TPicShow::OnStart);
    QSignalSpy stopped(&show, &TPicShow::OnStop);

    show.Execute(); // no picture: nothing to do
    EXPECT_EQ(started.count(), 0);

    const QImage first = solid(Qt::green, QSize(60, 40));
    show.setPicture(first);
    show.setStyle(0); // a cut ends at once
    show.Execute();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(show.Busy());
    EXPECT_EQ(show.Shown(), first);

    const QImage second = solid(Qt::blue, QSize(60, 40));
    show.setPicture(second);
    // Needs a real effect, here a slide out to the right: a cut would be over before Busy could be
    // checked.
    show.setStyle(17);
    show.setManual(true); // held at the start
    show.Execute();
    EXPECT_TRUE(show.Busy());
    EXPECT_EQ(started.count(), 2);
    // The picture is replaced while it runs (the album loads the next one): the transition keeps its own.
    show.setPicture(solid(Qt::red, QSize(60, 40)));
    show.Execute(); // ignored while busy
    EXPECT_EQ(started.count(), 2);
    show.Stop();
    EXPECT_FALSE(show.Busy());
    EXPECT_EQ(stopped.count(), 2);
    // Stopping lands on the blue picture the transition began with, not on the red one set
    // meanwhile.
    EXPECT_EQ(show.Shown(), second);
    show.Stop(); // nothing running
    EXPECT_EQ(stopped.count(), 2);
}
