#include "TFmProgress.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(Progress, BarShowsRoundedPercentOfMax)
{
    struct Case { int position; int max; int percent; };
    const Case cases[] = {{0, 0, 0}, {1, 0, 100}, {1, 3, 33}, {2, 3, 67}, {3, 3, 100},
                          {1, 8, 12}, {3, 8, 38}, {5, 4, 100}, {-1, 4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TFmProgress::percentFor(c.position, c.max), c.percent) << c.position << "/" << c.max;
}

TEST(Progress, ShowStepCloseAndStepsWithoutWindowDoNothing)
{
    TFmProgress::StepProgress(1);
    TFmProgress::CloseProgress();
    EXPECT_EQ(TFmProgress::current(), nullptr);

    TFmProgress::ShowProgress(0, 3, 0);
    ASSERT_NE(TFmProgress::current(), nullptr);
    QList<int> shown{TFmProgress::current()->percent()};
    for (int i = 0; i < 3; ++i) {
        TFmProgress::StepProgress(1);
        shown << TFmProgress::current()->percent();
    }
    EXPECT_EQ(shown, (QList<int>{0, 33, 67, 100}));
    EXPECT_EQ(TFmProgress::current()->size(), QSize(482, 59));

    TFmProgress::ShowProgress(0, 0, 0); // reused and restarted
    EXPECT_EQ(TFmProgress::current()->percent(), 0);
    TFmProgress::CloseProgress();
    EXPECT_EQ(TFmProgress::current(), nullptr);
}

TEST(Progress, OtherWindowsTakeNoCommandsWhileItRuns)
{
    QPushButton command(QStringLiteral("删除全部"));
    int clicks = 0;
    QObject::connect(&command, &QPushButton::clicked, [&clicks] { ++clicks; });
    command.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&command));

    TFmProgress::ShowProgress(0, 10, 0, &command);
    EXPECT_EQ(QApplication::activeModalWidget(), TFmProgress::current());
    QTest::mouseClick(command.windowHandle(), Qt::LeftButton, {}, command.rect().center());
    EXPECT_EQ(clicks, 0);

    TFmProgress::CloseProgress();
    QTest::mouseClick(command.windowHandle(), Qt::LeftButton, {}, command.rect().center());
    EXPECT_EQ(clicks, 1);
}
