/*
 * Checks the about box and the shadow window around it, from the pixels of the frame's picture to
 * the links on the form. The picture is compared by itself, while the other tests work on live
 * boxes, built directly or through ShowAbout. After a show, a move or a click, settle() lets
 * queued events run before the result is read, and drag() feeds made-up mouse events straight to a
 * widget. Boxes still open at the end are deleted by the fixture, so no test sees those of
 * another.
 */
#include "LumaroApplication.h"
#include "RecordingViewHost.h"
#include "ShadowFrame.h"
#include "TFmAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's handlers of web and mail addresses.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Delivers what is already queued and returns. It does not wait for timers or for work that starts
// later.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Presses the left button at from on w, moves it to to, and lets go.
void drag(QWidget *w, QPoint from, QPoint to)
{
    const auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The global point is worked out at the moment of sending. If the move event shifts w, the
        // release reports a global point shifted by the same amount.
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class AboutBox : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The host is a local of the test body and is already destroyed here, so the application
        // must not keep its pointer.
        LumaroApplication::setViewHost(nullptr);
        // A box takes its frame, another top-level window, with it.
        QList<QPointer<TFmAbout>> boxes;
        // The boxes are gathered before any is deleted, since a deletion also removes a frame from
        // the set of top-level widgets. A box that goes along with another leaves a null entry,
        // which is harmless to delete.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<TFmAbout *>(w))
                boxes << box;
        qDeleteAll(boxes);
    }
};

} // namespace

TEST(ShadowFramePicture, BandsOutsideTheFormAtAlpha150AndClearOverIt)
{
    const QSize form(100, 60);
    const QImage picture = ShadowFrame::Picture(form);
    // The frame adds 10 pixels at each side and 20 above and below: 100 + 20 by 60 + 40.
    ASSERT_EQ(picture.size(), QSize(120, 100));
    // Colours are stored multiplied by alpha, with integer division: (213, 232, 253) becomes (125,
    // 136, 148) at alpha 150.
    const auto scaled = [](int r, int g, int b) {
        return qRgba(r * 150 / 255, g * 150 / 255, b * 150 / 255, 150);
    };
    const struct
    {
        // Positions are in the picture, where the form covers x 10 to 109 and y 20 to 79.
        int x, y;
        QRgb expected;
    } cases[] = {
        {0, 0, scaled(213, 232, 253)},     // top band, upper half starts
        {119, 9, scaled(210, 228, 250)},   // ... and ends
        {60, 10, scaled(182, 211, 246)},   // lower half starts
        {60, 19, scaled(207, 229, 252)},   // ... and ends
        {0, 40, scaled(213, 232, 253)},    // left band, left half
        {4, 40, scaled(210, 228, 250)},
        {5, 40, scaled(182, 211, 246)},    // right half
        {9, 40, scaled(207, 229, 252)},
        {110, 20, scaled(213, 232, 253)},  // right band
        {119, 79, scaled(207, 229, 252)},
        {50, 80, scaled(213, 232, 253)},   // bottom band
        {50, 89, scaled(207, 229, 252)},
        {50, 90, scaled(0, 0, 0)},         // the ten rows no band paints
        {119, 99, scaled(0, 0, 0)},
        {10, 20, qRgba(0, 0, 0, 0)},       // the form's corners
        {109, 79, qRgba(0, 0, 0, 0)},
        {60, 50, qRgba(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        // Reads the stored pixel word itself, as QImage::pixel() may convert a premultiplied
        // colour back.
        const QRgb got = reinterpret_cast<const QRgb *>(picture.constScanLine(c.y))[c.x];
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y << " got " << std::hex << got;
    }
}

TEST_F(AboutBox, TheVersionComesFromTheProgramFile)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Corvane"));
    // Opening for writing creates an empty file, and the temporary closes it at once.
    QFile(outside).open(QIODevice::WriteOnly);
    const struct
    {
        QString file;
        QString text;
    } cases[] = {
        {QCoreApplication::applicationFilePath(), QStringLiteral("版本:" LUMARO_EXPECTED_VERSION)},
        {outside, QStringLiteral("版本:")}, // not a program of this build
        {elsewhere.filePath(QStringLiteral("missing")), QStringLiteral("版本:")},
    };
    for (const auto &c : cases) {
        TFmAbout box;
        box.ShowVersion(c.file);
        EXPECT_EQ(box.lblVersion()->text(), c.text) << c.file.toStdString();
    }
    TFmAbout *shown = ShowAbout();
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Lumaro时间管理"));
    EXPECT_EQ(shown->lblVersion()->text(), QStringLiteral("版本:" LUMARO_EXPECTED_VERSION));
}

TEST_F(AboutBox, EachCallShowsANewBoxOwnedByTheMainWindowThatOkFrees)
{
    // Declared before the host that points to it, so it is destroyed after the host. Its
    // destructor then deletes the second box, which is still open as its child.
    QWidget mainWindow;
    RecordingViewHost host(&mainWindow);
    LumaroApplication::setViewHost(&host);
    QPointer<TFmAbout> first = ShowAbout();
    QPointer<TFmAbout> second = ShowAbout();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parentWidget(), &mainWindow);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    first->btnOk()->click();
    settle();
    // Deferred deletions requested outside a running event loop are not carried out by settle(),
    // so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second && second->isVisible());
}

TEST_F(AboutBox, TheFrameSurroundsTheBoxAndDraggingItMovesTheBox)
{
    TFmAbout *box = ShowAbout();
    box->move(300, 200);
    settle();
    ShadowFrame *frame = box->shadow();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), box->geometry().adjusted(-10, -20, 10, 20));
    EXPECT_EQ(frame->picture(), ShadowFrame::Picture(box->size()));
    // The form's own area is no part of the frame: the box takes the mouse there.
    EXPECT_FALSE(frame->mask().contains(QPoint(10, 20)));
    EXPECT_TRUE(frame->mask().contains(QPoint(5, 5)));

    TFmAbout *other = ShowAbout();
    other->move(700, 500);
    settle();
    // The box at (300, 200) puts its frame at (290, 180). Dragging by (40, 30) brings the frame to
    // (330, 210) and the box to (340, 230).
    drag(frame, QPoint(5, 5), QPoint(45, 35));
    settle();
    EXPECT_EQ(frame->pos(), QPoint(330, 210));
    EXPECT_EQ(box->pos(), frame->pos() + QPoint(10, 20));
    EXPECT_EQ(other->pos(), QPoint(700, 500)); // each frame moves its own box

    // A move without the mouse must carry the box along too: (50 + 10, 60 + 20).
    frame->move(50, 60);
    settle();
    EXPECT_EQ(box->pos(), QPoint(60, 80));
}

TEST_F(AboutBox, LinksOpenWithTheDesktopsHandlers)
{
    UrlRecorder recorder;
    // The slot is found by its name at run time, so renaming open() would compile and still break
    // the links here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    TFmAbout box;
    const struct
    {
        QWidget *label;
        QUrl url;
    } cases[] = {
        {box.websiteLink(), TFmAbout::kWebsite},
        {box.mailLink(), TFmAbout::kMail},
        {box.picture(), TFmAbout::kWebsite},
    };
    for (const auto &c : cases) {
        recorder.opened.clear();
        // Pressing and releasing at one point makes this a plain click.
        drag(c.label, QPoint(2, 2), QPoint(2, 2));
        EXPECT_EQ(recorder.opened, QList<QUrl>{c.url}) << c.label->objectName().toStdString();
    }
    // Handlers apply to the whole process, so they are taken off before the recorder goes out of
    // scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

#include "AboutBoxTest.moc"
