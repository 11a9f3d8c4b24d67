/*
 * Tests the photo widget from the inside out: first DravelFrames alone with plain coloured images,
 * then whole widgets built on a test sidebar, their files and their settings dialog. The widget
 * tests write any user settings first, build the widget with make, drive it by direct calls and
 * then look at its state, its painted image or the files in the home folder. Transitions run on
 * after the call that starts them, so a test either waits for the done signal or stops them before
 * it goes on.
 */
#include "AppFolders.h"
#include "DravelFrames.h"
#include "IniFile.h"
#include "ScriptedMessageService.h"
#include "TFmDravel.h"
#include "TFmDravelSet.h"
#include "TestHome.h"
#include "TestSidebar.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString library()
{
    return AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Widget.so"));
}

// Hashes the raw bytes, so a rewritten file shows up even when its pixels would look the same.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// QImage equality includes the format, so the comparisons of display() with solid() depend on the
// format chosen here.
QImage solid(const QColor &color, int size = DravelFrames::kSize)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Counts exact matches only; a blended pixel belongs to neither colour, which lets a test prove
// that no mixing took place.
int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    }
    return count;
}

// Builds widgets for the tests below. The sidebar is a member and the widgets are locals of the
// test bodies, so the sidebar outlives each widget that reports to it.
class DravelTest : public ::testing::Test
{
protected:
    // A widget as its library makes one, without showing it.
    std::unique_ptr<TFmDravel> make(int instance = 1)
    {
        auto widget = std::make_unique<TFmDravel>(&m_bar, library(), instance);
        // The unique_ptr owns the widget, so closing it must not delete it as well.
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
        widget->FormCreate();
        widget->LoadSkin();
        return widget;
    }
    // Writes the settings file of instance 1. Call it before make, or the widget will have been
    // set up without these values. Keys left out of the text are not set by the user.
    void writeUserSettings(const QByteArray &text)
    {
        const QString path = AppFolders::homePath(QStringLiteral("Widgets/Dravel/Seting.ini"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    TestSidebar m_bar;
};

} // namespace

TEST(DravelFrames, TheNextEffectIsKeptPickedAtRandomOrTheNextInTheList)
{
    // The random pick is passed in as an argument, which keeps the outcome fixed. Orders 0 and 2
    // must ignore it, and order 2 goes from 172, the last effect, back to 1.
    const int table[][4] = {
        // order, current, random pick, next
        {0, 5, 99, 5},     // 固定
        {0, 172, 3, 172},
        {1, 5, 99, 99},    // 随机
        {1, 5, 172, 172},
        {2, 5, 99, 6},     // 循环
        {2, 171, 99, 172},
        {2, 172, 99, 1},
    };
    for (const auto &row : table)
        EXPECT_EQ(DravelFrames::nextEffect(row[0], row[1], row[2]), row[3]) << row[0] << " " << row[1];
}

TEST(DravelFrames, ATransitionShowsThirteenFramesEndingOnThePicture)
{
    QList<int> sequence;
    // Twelve steps of 8 reach 96; the thirteenth would give 104 and is cut to 100, which also ends
    // the loop.
    for (int p = 0; p < 100;)
        sequence << (p = DravelFrames::advance(p, 8));
    EXPECT_EQ(sequence, QList<int>({8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100}));

    // A wipe brings the blue picture in over the red background, further with every frame.
    DravelFrames frames;
    frames.setBackground(solid(Qt::red));
    frames.begin(solid(Qt::blue), 1);
    EXPECT_EQ(frames.display(), solid(Qt::blue)); // until the first frame
    // Starting below zero lets the first frame pass whatever its blue count; from then on each
    // frame must show more blue than the one before.
    int shown = -1;
    for (int p : sequence) {
        ASSERT_TRUE(frames.setProgress(p));
        const int blue = pixelsOf(frames.display(), Qt::blue);
        EXPECT_GT(blue, shown) << p;
        // The two counts must fill all 12100 pixels, so a wipe shows each pixel from one picture
        // or the other and never a mixture.
        EXPECT_EQ(blue + pixelsOf(frames.display(), Qt::red), 110 * 110) << p;
        shown = blue;
    }
    EXPECT_EQ(shown, 110 * 110);
    // The return value tells whether the frame changed. 250 is cut to 100, the progress already
    // shown, so it changes nothing either.
    EXPECT_FALSE(frames.setProgress(100)); // there already
    EXPECT_FALSE(frames.setProgress(250)); // limited to 100
    frames.finish();
    EXPECT_FALSE(frames.setProgress(50));  // none running
    EXPECT_EQ(frames.display(), solid(Qt::blue));
}

TEST_F(DravelTest, TheWidgetPlaysEachTransitionFrameByFrameOffTheGuiThread)
{
    // Order 0 keeps the effect, so both runs below play effect 5.
    writeUserSettings("[Album]\nEffectType=0\nShowStyle=5\n");
    auto widget = make();
    EXPECT_TRUE(widget->animating());
    // No pause between steps, so the test does not wait out the normal frame time.
    widget->SetStepInterval(0);
    for (int run = 0; run < 2; ++run) {
        // The spies are made before the transition starts, so the first frame is not missed, and
        // anew for each run, so the frames of the first are not counted in the second.
        QSignalSpy frames(widget.get(), &TFmDravel::frameShown);
        QSignalSpy done(widget.get(), &TFmDravel::transitionDone);
        widget->NextEffect();
        EXPECT_TRUE(widget->Running());
        // animating() is true at rest with playing on and false while a transition runs: the two
        // states exclude each other here.
        EXPECT_FALSE(widget->animating());
        // Runs the event loop until the signal comes, for at most 5 seconds.
        ASSERT_TRUE(done.wait(5000));
        QList<int> progress;
        for (const QList<QVariant> &frame : std::as_const(frames))
            progress << frame.at(0).toInt();
        EXPECT_EQ(progress, QList<int>({8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100}));
        EXPECT_EQ(widget->ShowStyle(), 5); // 固定
        EXPECT_FALSE(widget->Running());
        EXPECT_TRUE(widget->animating());
    }
    // At rest the picture area shows the picture.
    const QImage shown = widget->layeredImage().copy(TFmDravel::pictureRect());
    const QImage picture = widget->picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Both sides are brought to RGB32, so the comparison is about colours and not about alpha or
    // storage format.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));

    widget->SetEffectType(TFmDravel::NextInList);
    // The last effect; the next one must be 1, and it is already set when NextEffect returns,
    // before any frame is awaited.
    widget->SetShowStyle(172);
    widget->NextEffect();
    EXPECT_EQ(widget->ShowStyle(), 1);
    widget->StopTransition();
    EXPECT_FALSE(widget->Running());
}

TEST_F(DravelTest, AWidgetGoingAwayMidTransitionStopsItsThreadFirst)
{
    auto widget = make();
    // With 10 seconds between steps the transition is certain to be unfinished when the widget is
    // destroyed.
    widget->SetStepInterval(10000);
    widget->NextEffect();
    ASSERT_TRUE(widget->Running());
    widget.reset(); // would hang or draw into freed pictures otherwise
    // The destroyed widget has also taken itself off the bar's list.
    EXPECT_EQ(m_bar.records().count(), 0);
}

TEST_F(DravelTest, WithPlayOffThePictureStaysUntilDoubleClickedOrChanged)
{
    writeUserSettings("[Album]\nPlay=0\n");
    auto widget = make();
    EXPECT_FALSE(widget->Play());
    EXPECT_FALSE(widget->animating());
    EXPECT_FALSE(widget->Running());

    // Cancelling the picture dialog still switches playing on and plays the old picture.
    const QImage before = widget->picture();
    widget->ChangePicture(QString());
    EXPECT_TRUE(widget->Play());
    EXPECT_TRUE(widget->Running());
    EXPECT_EQ(widget->picture(), before);
    widget->StopTransition();
}

TEST_F(DravelTest, AChangedPictureIsTheUsersOwnAndTheShippedOneStays)
{
    const QString shipped = AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Images/Dravel.jpeg"));
    // Taken before the change and compared after it.
    const QByteArray shippedDigest = digestOf(shipped);
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("我的照片.png"));
    // Larger than the 110 by 110 the widget keeps, so the size check below proves that the picture
    // was scaled.
    ASSERT_TRUE(solid(QColor(0, 0, 255), 300).save(chosen));

    auto widget = make();
    widget->ChangePicture(chosen);
    widget->StopTransition();
    const QString own = AppFolders::homePath(QStringLiteral("Widgets/Dravel/Images/Dravel.jpeg"));
    ASSERT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(QImage(own).size(), QSize(110, 110));
    const QColor centre = widget->picture().pixelColor(55, 55);
    // Limits instead of equality, as scaling and saving may shift the colour a little.
    EXPECT_LT(centre.red(), 10);
    EXPECT_GT(centre.blue(), 245);
    EXPECT_EQ(digestOf(shipped), shippedDigest);

    // The next widget of the user finds it; another instance keeps the shipped one.
    auto again = make();
    EXPECT_EQ(again->picture().pixelColor(55, 55), centre);
    // Instance 2 has its own folder, Widgets/Dravel-2, where no picture was written.
    auto second = make(2);
    EXPECT_EQ(second->picture(), QImage(shipped));

    // A file that is no picture: said so, and the picture stays.
    ScriptedMessageService messages;
    const QString broken = dir.filePath(QStringLiteral("坏.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closed first, so that the text is on disk when the widget tries to read it.
    file.close();
    widget->ChangePicture(broken);
    widget->StopTransition();
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("不能读取图片文件：") + broken}));
    EXPECT_EQ(widget->picture().pixelColor(55, 55), centre);
}

TEST_F(DravelTest, TheExportedPictureIsTheFrameAsRendered)
{
    auto widget = make();
    widget->SetFlatToolShown(false);
    // Painted again after the tool was hidden, so the image compared below does not hold it.
    widget->PaintLayered();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("大头贴.png"));
    widget->ExportImage(file);
    const QImage exported(file);
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(exported.size(), QSize(136, 136));
    // The frame is cut from the widget's whole image. PNG stores colours without premultiplied
    // alpha, so both images are compared in ARGB32.
    const QImage rendered = widget->layeredImage().copy(widget->frameRect()).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(exported.convertToFormat(QImage::Format_ARGB32), rendered);
}

TEST_F(DravelTest, TheSettingsDialogShowsAndSetsTheAlbumSettings)
{
    auto widget = make();
    TFmDravelSet dialog(widget.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("大头贴设置"));
    ASSERT_EQ(dialog.cbbEffectType->count(), 3);
    EXPECT_EQ(dialog.cbbEffectType->itemText(0), QStringLiteral("固定"));
    EXPECT_EQ(dialog.cbbEffectType->itemText(1), QStringLiteral("随机"));
    EXPECT_EQ(dialog.cbbEffectType->itemText(2), QStringLiteral("循环"));
    EXPECT_EQ(dialog.cbbEffectTypes->count(), 172);
    EXPECT_EQ(dialog.cbbEffectTypes->itemText(0), QStringLiteral("擦除（向右）"));
    // The shipped settings: the next in the list, effect 1, every 5 seconds.
    EXPECT_EQ(dialog.cbbEffectType->currentIndex(), 2);
    // The list counts from 0 and effects from 1: index 0 is effect 1, and index 41 chosen below
    // becomes ShowStyle 42.
    EXPECT_EQ(dialog.cbbEffectTypes->currentIndex(), 0);
    EXPECT_EQ(dialog.seShowInterval->value(), 5);
    EXPECT_EQ(dialog.seShowInterval->minimum(), 1);
    EXPECT_EQ(dialog.seShowInterval->maximum(), 100);

    dialog.cbbEffectType->setCurrentIndex(1);
    dialog.cbbEffectTypes->setCurrentIndex(41);
    // The dialog works in seconds, the widget and its file in milliseconds: 7 becomes 7000.
    dialog.seShowInterval->setValue(7);
    dialog.ApplyTo(*widget);
    EXPECT_EQ(widget->EffectType(), 1);
    EXPECT_EQ(widget->ShowStyle(), 42);
    EXPECT_EQ(widget->ShowInterval(), 7000);

    widget->SaveSettings();
    // Read as text to check exactly what was written. Play is saved too, although the dialog was
    // not used to change it.
    const IniFile user(AppFolders::homePath(QStringLiteral("Widgets/Dravel/Seting.ini")));
    EXPECT_EQ(user.readString(QStringLiteral("Album"), QStringLiteral("EffectType")), QStringLiteral("1"));
    EXPECT_EQ(user.readString(QStringLiteral("Album"), QStringLiteral("ShowStyle")), QStringLiteral("42"));
    EXPECT_EQ(user.readString(QStringLiteral("Album"), QStringLiteral("ShowInterval")), QStringLiteral("7000"));
    EXPECT_EQ(user.readString(QStringLiteral("Album"), QStringLiteral("Play")), QStringLiteral("1"));
}

TEST_F(DravelTest, AlbumSettingsNoWidgetCanPlayFallBackToTheDefaults)
{
    // Each value lies outside its range: the orders are 0 to 2, the effects end at 172, and an
    // interval of 0 would leave no time between pictures. Each one falls back by itself to 2, 1
    // and 5000.
    writeUserSettings("[Album]\nEffectType=9\nShowStyle=999\nShowInterval=0\n");
    auto widget = make();
    EXPECT_EQ(widget->EffectType(), 2);
    EXPECT_EQ(widget->ShowStyle(), 1);
    EXPECT_EQ(widget->ShowInterval(), 5000);
}

TEST_F(DravelTest, TheMenuEndsWithChangingThePicture)
{
    auto widget = make();
    const QList<QAction *> actions = widget->pmWidget->actions();
    // Stops the test here on a shorter menu, as the index size - 2 below would be negative.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions.at(actions.size() - 2)->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("更换大头贴"));
}
