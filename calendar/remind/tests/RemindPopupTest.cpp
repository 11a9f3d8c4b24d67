/*
 * Checks the reminder popups from the parts up to the whole: the places they stack in, the steps
 * in which one grows and hides, and then real windows created through TRemindPop. A window goes
 * from growing to open, to hiding, to closed, and its place is free again once it is closed. The
 * tests call the timer handlers directly instead of waiting for the timers, so the number of steps
 * and each height can be checked exactly. A closed window is freed through a posted event, so its
 * pointer can still be used until those events are processed.
 */
#include "PopupSlide.h"
#include "PopupSlots.h"
#include "TFmRemindPop.h"
#include "TRemindPop.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The lower edge is at 860 and the right edge at 1600, so a popup 300 wide starts at x 1300.
const QRect kWorkArea(0, 0, 1600, 860); // a panel of 40 pixels below

// Places taken and freed in order: "+" takes (expecting that place), "-N" frees N.
struct SlotCase
{
    const char *name;
    QList<int> steps; // >= 0: take, expecting that place; < 0: release place -(n + 1)
    // Places still taken after all steps. The steps 0, 1, 2, -2, 1 free place 1 and take it again,
    // which leaves 3.
    int count;
};

void closeAll(TRemindPop &pop)
{
    // Deletes instead of closing, since a closed window would wait for a posted event before it is
    // freed.
    for (TFmRemindPop *window : pop.windows())
        delete window;
}

// Grows the window to its full height through its timer step.
int growFully(TFmRemindPop *window)
{
    // The limit ends the loop should the window never leave the growing state. The count returned
    // lets a test check the number of steps.
    int steps = 0;
    while (window->state() == PopupSlide::State::Growing && steps < 1000) {
        window->tmrShowTimer();
        ++steps;
    }
    return steps;
}

} // namespace

TEST(PopupSlotsTest, NewPopupTakesTheLowestFreePlace)
{
    // In the case with two freed, -3 and -1 release places 2 and 0. The next takes get 0, then 2,
    // and then 3 on top, so 4 are taken.
    const SlotCase cases[] = {
        {"three in a row", {0, 1, 2}, 3},
        {"middle closed, next takes it", {0, 1, 2, -2, 1}, 3},
        {"lowest closed, next takes it", {0, 1, 2, -1, 0}, 3},
        {"top closed, next goes on top", {0, 1, 2, -3, 2}, 3},
        {"two freed, lowest first", {0, 1, 2, -3, -1, 0, 2, 3}, 4},
        {"freeing a free place changes nothing", {0, -2, -2, 1}, 2},
        {"all closed, count stays at 0", {0, -1, -1}, 0},
    };
    for (const SlotCase &c : cases) {
        PopupSlots places;
        for (const int step : c.steps) {
            if (step >= 0)
                EXPECT_EQ(places.take(), step) << c.name;
            else
                places.release(-step - 1);
        }
        EXPECT_EQ(places.count(), c.count) << c.name;
    }
}

TEST(PopupSlideTest, GrowsInStepsLandsOnFullHeightAndHidesAway)
{
    // Full height 117 in steps of 10 takes eleven whole steps and a last one of 7, which must land
    // on 117 and not on 120.
    PopupSlide slide(117, 10);
    QList<int> heights;
    // The comma expression takes the step first and then reads the height, so the list includes
    // the height on which the window turns open.
    while (slide.state() == PopupSlide::State::Growing)
        heights << (slide.growStep(), slide.height());
    EXPECT_EQ(heights, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 117}));
    EXPECT_EQ(slide.state(), PopupSlide::State::Open);
    EXPECT_EQ(slide.growStep(), PopupSlide::State::Open);
    EXPECT_EQ(slide.hideStep(), PopupSlide::State::Open) << "an open window does not shrink by itself";

    slide.startHide();
    heights.clear();
    // A height is added only while the state is still hiding. The list runs 107, 97 and so on to
    // 7; the step after 7 closes the window and adds nothing.
    while (slide.hideStep() == PopupSlide::State::Hiding)
        heights << slide.height();
    EXPECT_EQ(heights.first(), 107);
    EXPECT_EQ(heights.last(), 7);
    EXPECT_EQ(slide.state(), PopupSlide::State::Closed);
    // Closed is final: asking to hide again must not bring the slide back to hiding.
    slide.startHide();
    EXPECT_EQ(slide.state(), PopupSlide::State::Closed);
}

TEST(PopupSlideTest, HidingWhileGrowingShrinksFromWhereItIs)
{
    PopupSlide slide(117, 10);
    slide.growStep();
    slide.growStep();
    // Two steps have brought the height to 20, so hiding goes to 10 and then closes, without
    // growing to 117 first.
    slide.startHide();
    EXPECT_EQ(slide.hideStep(), PopupSlide::State::Hiding);
    EXPECT_EQ(slide.height(), 10);
    EXPECT_EQ(slide.growStep(), PopupSlide::State::Hiding) << "no growing once hiding";
    EXPECT_EQ(slide.hideStep(), PopupSlide::State::Closed);
}

class RemindPopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Size and work area are set before the first popup, as they decide the geometry the tests
        // expect.
        pop.setWidth(300);
        pop.setHeight(117);
        pop.setWorkArea(kWorkArea);
    }
    void TearDown() override { closeAll(pop); }

    TRemindPop pop;
};

TEST_F(RemindPopTest, PopupsStackUpwardsAndANewOneFillsTheGap)
{
    // The bottom edges expected for places 0, 1 and 2 are 860, 743 and 626, each 117 above the one
    // before.
    const int bottom = kWorkArea.y() + kWorkArea.height();
    QList<TFmRemindPop *> windows;
    for (int i = 0; i < 3; ++i)
        windows << pop.Popup(QStringLiteral("R%1").arg(i), 1, QStringLiteral("提醒%1").arg(i), QStringLiteral("内容"), false);
    EXPECT_EQ(pop.PopCount(), 3);
    for (int i = 0; i < 3; ++i) {
        TFmRemindPop *window = windows[i];
        EXPECT_EQ(window->bottomEdge(), bottom - i * 117) << i;
        growFully(window);
        EXPECT_EQ(window->geometry(), QRect(1300, bottom - (i + 1) * 117, 300, 117)) << i;
    }

    // The place is free as soon as close returns, although the window object has not been deleted
    // yet.
    windows[1]->close(); // the middle one
    EXPECT_EQ(pop.PopCount(), 2);
    TFmRemindPop *next = pop.Popup(QStringLiteral("R3"), 1, QStringLiteral("提醒3"), QStringLiteral("内容"), false);
    EXPECT_EQ(next->bottomEdge(), bottom - 117) << "the free middle place, not over the top window";
    EXPECT_EQ(pop.PopCount(), 3);

    windows[0]->close();
    windows[2]->close();
    // Closed twice on purpose: the second close must not release the place again or take the count
    // below 0.
    next->close();
    next->close();
    EXPECT_EQ(pop.PopCount(), 0);
}

TEST_F(RemindPopTest, GrowsUpFromItsBottomEdgeAndHidesBackDown)
{
    TFmRemindPop *window = pop.Popup(QStringLiteral("R"), 2, QStringLiteral("标题"), QStringLiteral("正文"), false);
    const int bottom = window->bottomEdge();
    EXPECT_FALSE(window->isVisible()) << "nothing to show before the first step";
    window->tmrShowTimer();
    EXPECT_TRUE(window->isVisible());
    // After one step the window is 10 high with its top at 850, so it grows upwards while the
    // lower edge stays at 860.
    EXPECT_EQ(window->geometry(), QRect(1300, bottom - 10, 300, 10));
    EXPECT_EQ(growFully(window), 11) << "one step has been taken already";
    // QRect::bottom is one less than top plus height, hence the 1 added.
    EXPECT_EQ(window->geometry().bottom() + 1, bottom);
    // On reaching full height the window stops its growing timer and starts the one that will hide
    // it after 30 seconds.
    EXPECT_FALSE(window->tmrShow->isActive());
    EXPECT_TRUE(window->tmrExit->isActive());
    EXPECT_EQ(window->tmrExit->interval(), 30 * 1000);

    // Turns null when the window is deleted, which the loop and the last check rely on.
    QPointer<TFmRemindPop> guard(window);
    window->tmrExitTimer();
    EXPECT_EQ(window->state(), PopupSlide::State::Hiding);
    EXPECT_TRUE(window->tmrHide->isActive());
    window->tmrHideTimer();
    EXPECT_EQ(window->geometry(), QRect(1300, bottom - 107, 300, 107));
    // From 107 it takes eleven more steps to close, so 20 is enough and still ends the loop if
    // hiding gets stuck.
    for (int i = 0; i < 20 && guard && guard->state() != PopupSlide::State::Closed; ++i)
        window->tmrHideTimer();
    EXPECT_EQ(pop.PopCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a closed window frees itself";
}

TEST_F(RemindPopTest, ClicksOnWindowTitleAndText)
{
    QSignalSpy clicks(&pop, &TRemindPop::OnClick);
    QSignalSpy urlClicks(&pop, &TRemindPop::OnURLClick);
    struct Case
    {
        const char *name;
        // A kept window does not start its exit timer and stays until it is clicked.
        bool keepOpen;
        const char *target; // "text", "title", "window"
        PopupSlide::State after;
        int clicks;
        int urlClicks;
    };
    // A click on the text reports OnURLClick and leaves the window open; a click on the title or
    // the background reports OnClick and hides it, even when it is a kept one.
    const Case cases[] = {
        {"text opens, window stays", false, "text", PopupSlide::State::Open, 0, 1},
        {"text of a kept window", true, "text", PopupSlide::State::Open, 0, 1},
        {"title hides", false, "title", PopupSlide::State::Hiding, 1, 0},
        {"title hides a kept window", true, "title", PopupSlide::State::Hiding, 1, 0},
        {"background hides", true, "window", PopupSlide::State::Hiding, 1, 0},
    };
    for (const Case &c : cases) {
        clicks.clear();
        urlClicks.clear();
        TFmRemindPop *window = pop.Popup(QStringLiteral("R9"), 3, QStringLiteral("标题"), QStringLiteral("正文"), c.keepOpen);
        growFully(window);
        EXPECT_EQ(window->tmrExit->isActive(), !c.keepOpen) << c.name;
        // Held as a QByteArray so that == compares the characters and not the pointers.
        const QByteArray target(c.target);
        QWidget *widget = target == "text" ? static_cast<QWidget *>(window->lblTxt)
                        : target == "title" ? static_cast<QWidget *>(window->lblTitle)
                                            : window;
        // The point (295, 112) is 5 pixels from the right and lower edges of a window of 300 by
        // 117, outside the text label, which ends at x 290.
        QTest::mouseClick(widget, Qt::LeftButton, {}, target == "window" ? QPoint(295, 112) : QPoint(2, 2));
        EXPECT_EQ(window->state(), c.after) << c.name;
        EXPECT_EQ(clicks.count(), c.clicks) << c.name;
        // An ASSERT, because the lines below read the first recorded signal and need it to exist.
        ASSERT_EQ(urlClicks.count(), c.urlClicks) << c.name;
        if (c.urlClicks) {
            EXPECT_EQ(urlClicks[0][0].value<TFmRemindPop *>(), window) << c.name;
            EXPECT_EQ(urlClicks[0][1].toString(), QStringLiteral("R9")) << c.name;
            EXPECT_EQ(urlClicks[0][2].toInt(), 3) << c.name;
        }
        // Deleting frees the place even for a window that is still open, as the count of 0 after
        // the loop shows.
        delete window;
    }
    EXPECT_EQ(pop.PopCount(), 0);
}

TEST_F(RemindPopTest, TextFontUnderlinedWhileTheMouseIsOverIt)
{
    TFmRemindPop *window = pop.Popup(QStringLiteral("R"), 1, QStringLiteral("标题"), QStringLiteral("正文"), false);
    EXPECT_TRUE(window->lblTitle->font().bold());
    EXPECT_FALSE(window->lblTxt->font().underline());
    // The events go straight to the label, so the test does not depend on where the real mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window->lblTxt, &enter);
    EXPECT_TRUE(window->lblTxt->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->lblTxt, &leave);
    EXPECT_FALSE(window->lblTxt->font().underline());
}

TEST_F(RemindPopTest, CentredTextIsSizedToItsLinesAndCentredInTheWindow)
{
    TFmRemindPop *plain = pop.Popup(QStringLiteral("R"), 1, QStringLiteral("标题"), QStringLiteral("短文"), false);
    // A margin of 10 on both sides of a window 300 wide leaves 280 for the text.
    EXPECT_EQ(plain->lblTxt->geometry().left(), 10) << "by default the text fills the space below the title";
    EXPECT_EQ(plain->lblTxt->geometry().width(), 280);

    // Applies to the popups created from here on; the label has its geometry as soon as Popup
    // returns, so nothing needs to grow first.
    pop.setCenterText(true);
    const QString notice = QStringLiteral("你已经连续使用电脑 1 小时 30 分钟，离开电脑 5 分钟，深呼吸10次活动一下身体。");
    QList<QRect> texts;
    for (const QString &text : {QStringLiteral("短文"), notice}) {
        TFmRemindPop *window = pop.Popup(QString(), 0, QStringLiteral("健康提示"), text, false);
        texts << window->lblTxt->geometry();
        // One pixel of tolerance, since the centre of a QRect is a whole number and odd sizes
        // cannot be centred exactly.
        EXPECT_NEAR(texts.last().center().x(), 300 / 2, 1) << text.toStdString();
        EXPECT_NEAR(texts.last().center().y(), 117 / 2, 1) << text.toStdString();
    }
    EXPECT_LT(texts[0].width(), 100) << "a short text keeps to its own width";
    EXPECT_LE(texts[1].width(), 280);
    EXPECT_GE(texts[1].height(), 2 * texts[0].height()) << "a long one wraps onto more lines";
}

TEST(RemindPopGradientTest, BlendRunsFromStartToEndWithRounding)
{
    const QColor start(0x99, 0xCC, 0xFF);
    const QColor end(Qt::white);
    // Step 0 must give exactly the start colour and the full step count exactly the end colour.
    EXPECT_EQ(TFmRemindPop::Blend(start, end, 0, 113), start);
    EXPECT_EQ(TFmRemindPop::Blend(start, end, 113, 113), end);
    // 0x99 + 1 × 102 / 113 = 153.9 -> 154; 0xCC + 1 × 51 / 113 = 204.45 -> 204
    EXPECT_EQ(TFmRemindPop::Blend(start, end, 1, 113), QColor(154, 204, 255));
    // falling channels round half away from zero as well: 255 + 1 × (-255) / 2 = 127.5 -> 127
    EXPECT_EQ(TFmRemindPop::Blend(Qt::white, Qt::black, 1, 2), QColor(127, 127, 127));
    const QImage picture = TFmRemindPop::Gradient(296, 113, start, end, true);
    // Column 10 is an arbitrary one, as the colour changes from row to row. With 113 rows the last
    // is row 112, so the picture stops one step before the end colour: red is 153 + 112 × 102 /
    // 113 = 254.1, which gives 254 and not 255.
    EXPECT_EQ(picture.pixelColor(10, 0), start);
    EXPECT_EQ(picture.pixelColor(10, 112), TFmRemindPop::Blend(start, end, 112, 113));
}
