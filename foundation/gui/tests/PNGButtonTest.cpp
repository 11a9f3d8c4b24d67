#include "Messages.h"
#include "SuiteEvent.h"
#include "TFmBase.h"
#include "TPNGButton.h"
#include "TestHome.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A composing form: on WM_WIDGET_REPAINT it composes again with update(),
// which repaints its buttons as well.
class ComposingForm : public TFmBase
{
public:
    int repaintMessages = 0;

protected:
    bool event(QEvent *event) override
    {
        if (SuiteEvent::messageOf(event) == WM_WIDGET_REPAINT) {
            ++repaintMessages;
            update();
            return true;
        }
        return TFmBase::event(event);
    }
};

QString writePicture(const QString &name, QColor colour, QSize size = QSize(40, 20))
{
    const QString path = currentTestHome() + QLatin1Char('/') + name;
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

void settle(QWidget *w)
{
    for (int i = 0; i < 5; ++i) {
        w->repaint();
        QCoreApplication::processEvents();
    }
}

class PNGButtonOnForm : public ::testing::Test
{
protected:
    ComposingForm form;
    QWidget *frame = new QWidget(&form);
    TPNGButton *button = new TPNGButton(frame);

    void SetUp() override
    {
        form.resize(200, 100);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        settle(&form);
        form.repaintMessages = 0;
    }
};

} // namespace

TEST_F(PNGButtonOnForm, ItsOwnRepaintTellsTheNearestFormOnceWithoutALoop)
{
    EXPECT_EQ(button->formWidget(), &form);
    button->setImageNormal(writePicture(QStringLiteral("n.png"), Qt::red));
    button->setImageOver(writePicture(QStringLiteral("o.png"), Qt::blue));
    settle(&form);
    EXPECT_EQ(form.repaintMessages, 1); // the form's own repaints do not bounce back
    EXPECT_EQ(button->CurrentImage(), button->ImageNormal());

    form.repaintMessages = 0;
    button->setImageNormal(button->ImageNormal().toUpper());
    settle(&form);
    EXPECT_EQ(form.repaintMessages, 0); // same name in other case: nothing changes
}

TEST_F(PNGButtonOnForm, MouseOverShowsTheOverPictureOnlyWhenThereIsOne)
{
    button->setImageNormal(writePicture(QStringLiteral("n.png"), Qt::red));
    settle(&form);
    form.repaintMessages = 0;

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(button, &enter);
    settle(&form);
    EXPECT_TRUE(button->isMouseOver());
    EXPECT_EQ(button->CurrentImage(), button->ImageNormal());
    EXPECT_EQ(form.repaintMessages, 0);

    const QString over = writePicture(QStringLiteral("o.png"), Qt::blue);
    button->setImageOver(over);
    EXPECT_EQ(button->CurrentImage(), over);
    button->setEnabled(false);
    EXPECT_EQ(button->CurrentImage(), button->ImageNormal());
    EXPECT_EQ(button->state(), TPNGButton::Disabled);
}

TEST_F(PNGButtonOnForm, DrawsItsPictureAndAutoSizesToIt)
{
    button->setDrawIamge(true);
    button->setAutoSize(true);
    button->setImageNormal(writePicture(QStringLiteral("n.png"), Qt::red, QSize(30, 12)));
    EXPECT_EQ(button->size(), QSize(30, 12));
    const QImage drawn = button->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(5, 5), QColor(Qt::red));

    button->setDrawIamge(false);
    button->setImageNormal(QString());
    EXPECT_EQ(button->sizeHint(), QSize(23, 23));
}

TEST(PNGButton, ClickFollowsPressAndReleaseOnTheButton)
{
    TPNGButton button;
    button.resize(40, 20);
    int clicks = 0;
    QObject::connect(&button, &TPNGButton::clicked, [&clicks] { ++clicks; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.state(), TPNGButton::Pressed);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.state(), TPNGButton::Normal);
    EXPECT_EQ(clicks, 1);
}
