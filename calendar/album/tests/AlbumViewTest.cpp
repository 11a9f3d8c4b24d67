/*
 * Checks the picture show: which files of a folder it takes, the order they come in, the effect
 * chosen for each change and when its timer may run. The view keeps one picture loaded ahead:
 * currentName() is the picture the next ShowNext() will bring on, and previousName() the one just
 * shown. ShowNext() may start a transition, and the timer waits until that ends, so the tests end
 * it with Stop() instead of waiting. Folders come from AlbumFixture, with pipes, links and damaged
 * pictures added by hand where a test needs them.
 */
#include "AlbumFixture.h"
#include "TFmAlbum.h"
#include "TPicShow.h"
#include "TransitionEffects.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

const QString kNoPictures = QStringLiteral("目录下没有任何支持的相片.");

class AlbumView : public AlbumFixture
{
protected:
    // Moves the show on by one tick and lets the transition end at once.
    void tick()
    {
        // The loaded picture goes on screen and the following one is loaded at once, so
        // currentName() has already moved on when this returns.
        view.ShowNext();
        view.pcshw()->Stop();
    }
    // The pictures shown in order: the first loaded, then one a tick.
    QStringList playInOrder(const QString &folder, int ticks)
    {
        // The order is set first because ShowFolder() already picks the first picture by it.
        view.setOrder(TFmAlbum::InOrder);
        view.ShowFolder(folder);
        // The list starts with the picture loaded by ShowFolder(), so it holds one name more than
        // there are ticks.
        QStringList seen{view.currentName()};
        for (int i = 0; i < ticks; ++i) {
            tick();
            seen << view.currentName();
        }
        return seen;
    }

    TFmAlbum view;
};

} // namespace

TEST_F(AlbumView, SetFolderTakesThePicturesOfAFolderOrKeepsWhatPlays)
{
    const QString pictures = makeFolder(QStringLiteral("相片"), {"b.png", "a.jpg", "notes.txt", "c.png"});
    const QString empty = makeFolder(QStringLiteral("空"), {"readme.txt"});

    view.SetFolder(pictures + QLatin1Char('/'));
    // The files were named out of order: the list comes back sorted by name and without the text
    // file.
    EXPECT_EQ(view.pictures(), (QStringList{"a.jpg", "b.png", "c.png"}));
    EXPECT_EQ(view.folder(), pictures); // without the trailing separator
    EXPECT_FALSE(view.currentName().isEmpty());
    EXPECT_FALSE(view.pcshw()->Picture().isNull());

    // No pictures: the warning, and the previous folder goes on.
    view.SetFolder(empty);
    ASSERT_EQ(boxes.requests().size(), 1);
    EXPECT_EQ(boxes.requests().first().text, empty + QLatin1Char('\n') + kNoPictures);
    EXPECT_EQ(boxes.requests().first().buttons, QMessageBox::StandardButtons(QMessageBox::Cancel));
    EXPECT_EQ(boxes.requests().first().icon, QMessageBox::Warning);
    EXPECT_EQ(view.folder(), pictures);
    EXPECT_EQ(view.pictures().size(), 3);

    // An empty or missing folder stops the show, without a box.
    for (const QString &gone : {QString(), path(QStringLiteral("没有"))}) {
        // Loads a working folder again in each round, so that the stop is seen from a running
        // timer.
        view.ShowFolder(pictures);
        EXPECT_TRUE(view.Timer()->isActive());
        view.ShowFolder(gone);
        EXPECT_TRUE(view.pictures().isEmpty()) << gone.toStdString();
        EXPECT_FALSE(view.Timer()->isActive()) << gone.toStdString();
    }
    // Still the single box from SetFolder() above.
    EXPECT_EQ(boxes.requests().size(), 1);
}

TEST_F(AlbumView, InOrderGoesRoundAndStartsOverInASmallerFolder)
{
    const QString ten = makeFolder(QStringLiteral("ten"), pictureNames(10));
    const QString three = makeFolder(QStringLiteral("three"), {"x.png", "y.png", "z.png"});
    view.setOrder(TFmAlbum::InOrder);
    view.SetFolder(ten);
    QStringList seen{view.currentName()};
    // Eleven ticks over ten pictures give twelve names: p00 to p09, then p00 and p01 again.
    for (int i = 0; i < 11; ++i) {
        tick();
        seen << view.currentName();
    }
    EXPECT_EQ(seen, (pictureNames(10) << "p00.png" << "p01.png"));
    // From p01, six more ticks lead to p07. That index, 7, lies beyond the three pictures of the
    // next folder, so the show has to begin again at the first.
    for (int i = 0; i < 6; ++i)
        tick(); // the index stands at the eighth picture now
    view.SetFolder(three);
    QStringList after{view.currentName()};
    tick();
    after << view.currentName();
    EXPECT_EQ(after, (QStringList{"x.png", "y.png"}));
}

TEST_F(AlbumView, RandomOrderNeverRepeatsThePictureJustShownUnlessThereIsOnlyOne)
{
    view.setOrder(TFmAlbum::RandomOrder);
    view.SetFolder(makeFolder(QStringLiteral("one"), {"only.png"}));
    // With one picture there is nothing else to choose, so it may follow itself; a draw that
    // insisted on a different one would not end.
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_EQ(view.currentName(), QStringLiteral("only.png"));
        EXPECT_EQ(view.previousName(), QStringLiteral("only.png"));
    }

    view.SetFolder(makeFolder(QStringLiteral("two"), {"a.png", "b.png"}));
    // With two pictures the rule forces them to alternate. A free draw would repeat about every
    // second time, so twenty ticks would show it almost surely.
    for (int i = 0; i < 20; ++i) {
        tick();
        // The picture loaded for the next tick differs from the one just shown.
        EXPECT_NE(view.currentName(), view.previousName());
        EXPECT_TRUE(view.pictures().contains(view.currentName()));
    }
}

TEST_F(AlbumView, PicturesThatCannotBeReadArePassedOverWithoutStoppingTheShow)
{
    // "b.png" holds no picture.
    const QString mixed = makeFolder(QStringLiteral("mixed"), {"a.png", "c.png"});
    // Written by hand, because makeFolder() would put a real image behind a .png name.
    QFile broken(QDir(mixed).filePath(QStringLiteral("b.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed now so that the bytes are on disk before the view reads the folder.
    broken.close();
    // "b.png" is skipped within the same tick: three ticks still give three readable pictures
    // after the first.
    EXPECT_EQ(playInOrder(mixed, 3), (QStringList{"a.png", "c.png", "a.png", "c.png"}));

    // Nothing readable at all: nothing shown, and the timer keeps looking.
    const QString bad = makeFolder(QStringLiteral("bad"), {});
    for (const char *name : {"x.png", "y.jpg"}) {
        QFile file(QDir(bad).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("garbage");
    }
    for (TFmAlbum::Order order : {TFmAlbum::InOrder, TFmAlbum::RandomOrder}) {
        view.setOrder(order);
        view.ShowFolder(bad);
        // The files are listed by their names; that they cannot be read shows only when one is
        // loaded.
        EXPECT_EQ(view.pictures().size(), 2);
        EXPECT_TRUE(view.currentName().isEmpty());
        EXPECT_TRUE(view.pcshw()->Picture().isNull());
        // With nothing loaded, a tick must not start a transition.
        view.ShowNext();
        EXPECT_FALSE(view.pcshw()->Busy());
        EXPECT_TRUE(view.Timer()->isActive());
        // Brings back a loaded picture, so that the second round must clear it again.
        view.ShowFolder(mixed);
    }
}

TEST_F(AlbumView, OnlyRegularFilesAreShownOnceLinksAreFollowed)
{
    // A named pipe, linked to under a picture's name: opening it would wait for a writer for ever.
    const QString folder = makeFolder(QStringLiteral("links"), {"a.png"});
    const QString elsewhere = makeFolder(QStringLiteral("elsewhere"), {"real.png"});
    const QString pipe = path(QStringLiteral("pipe"));
    // mkfifo is a POSIX call, so this test needs a Unix-like system.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, QDir(folder).filePath(QStringLiteral("pipe.jpg"))));
    // A link to a folder is refused although its name ends in .png: what counts is the target, not
    // the link.
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("folder.png"))));
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath(QStringLiteral("real.png")),
                            QDir(folder).filePath(QStringLiteral("linked.png"))));

    // Left out are the pipe "fifo.png", the link to a pipe "pipe.jpg" and the link to a folder
    // "folder.png". The link to a real picture stays, under the link's own name.
    EXPECT_EQ(TFmAlbum::PictureFiles(folder), (QStringList{"a.png", "linked.png"}));
    EXPECT_EQ(playInOrder(folder, 2), (QStringList{"a.png", "linked.png", "a.png"}));
}

TEST_F(AlbumView, CameraSizedPhotosAreShownAndDecompressionBombsPassedOver)
{
    const QString folder = makeFolder(QStringLiteral("camera"), {"small.png"});
    // Decoded at four bytes a pixel this takes 6000 x 6000 x 4 = 144 million bytes, a size the
    // view must still accept.
    QImage photo(6000, 6000, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    ASSERT_TRUE(photo.save(QDir(folder).filePath(QStringLiteral("big.jpg")), "JPG", 30));
    // A small picture whose header claims 60000 x 60000 pixels.
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray bomb;
    {
        // The inner block closes the buffer before the bytes are changed below.
        QBuffer buffer(&bomb);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(tiny.save(&buffer, "JPG"));
    }
    // FF C0 opens the JPEG frame header. After the two marker bytes come two for the length and
    // one for the sample precision, which puts the height at offset 5 and the width at offset 7.
    const qsizetype frame = bomb.indexOf(QByteArray("\xff\xc0", 2));
    // indexOf() gives -1 when the marker is absent, and the writes below would then land on the
    // wrong bytes.
    ASSERT_GT(frame, 0);
    for (int at : {5, 7}) { // height, then width, big-endian
        // 0xEA60 is 60000. Decoded at four bytes a pixel, such a picture would need 14.4 billion
        // bytes.
        bomb[frame + at] = char(0xea);
        bomb[frame + at + 1] = char(0x60);
    }
    QFile bombFile(QDir(folder).filePath(QStringLiteral("bomb.jpg")));
    ASSERT_TRUE(bombFile.open(QIODevice::WriteOnly));
    bombFile.write(bomb);
    bombFile.close();

    // "big.jpg" is shown, "bomb.jpg" never.
    EXPECT_EQ(playInOrder(folder, 2), (QStringList{"big.jpg", "small.png", "big.jpg"}));
    EXPECT_FALSE(view.pcshw()->Picture().isNull());
}

TEST_F(AlbumView, EffectNumbersFollowTheMode)
{
    const struct
    {
        int effect;
        TFmAlbum::EffectMode mode;
        int next;
    } cases[] = {
        {0, TFmAlbum::EffectsInTurn, 1},     {1, TFmAlbum::EffectsInTurn, 2}, {171, TFmAlbum::EffectsInTurn, 172},
        {172, TFmAlbum::EffectsInTurn, 1},   {0, TFmAlbum::KeepEffect, 0},    {57, TFmAlbum::KeepEffect, 57},
    };
    // In turn, the numbers run from 1 to 172 and wrap to 1, not 0; 0 is only the start, before any
    // effect. Keeping returns the number as it is, 0 included.
    for (const auto &c : cases)
        EXPECT_EQ(TFmAlbum::NextEffect(c.effect, c.mode), c.next) << c.effect << " mode " << c.mode;
    QSet<int> drawn;
    // 2000 draws over 172 effects come to about 11 each, so more than 100 different ones are as
    // good as certain.
    for (int i = 0; i < 2000; ++i) {
        const int effect = TFmAlbum::NextEffect(5, TFmAlbum::RandomEffect);
        ASSERT_GE(effect, 1);
        ASSERT_LE(effect, TransitionEffects::kEffectCount);
        drawn << effect;
    }
    EXPECT_GT(drawn.size(), 100); // spread over the range, not stuck

    // Keeping the effect before any transition keeps the cut.
    view.setEffectMode(TFmAlbum::KeepEffect);
    view.SetFolder(makeFolder(QStringLiteral("keep"), pictureNames(3)));
    // Effect 0 changes the picture at once, so there is no transition to stop here.
    view.ShowNext();
    EXPECT_EQ(view.effect(), 0);
    EXPECT_EQ(view.pcshw()->Style(), 0);
    EXPECT_FALSE(view.pcshw()->Busy());

    view.setEffectMode(TFmAlbum::EffectsInTurn);
    tick();
    tick();
    // Counting goes on from the kept 0: the first tick uses effect 1, the second effect 2.
    EXPECT_EQ(view.effect(), 2);
}

TEST_F(AlbumView, TheTimerRunsOnlyWithPicturesWhileNoTransitionRunsAndNotPaused)
{
    EXPECT_EQ(view.interval(), 0);
    view.SetInterval(3);
    EXPECT_EQ(view.Timer()->interval(), 3000);
    EXPECT_EQ(view.interval(), 3);

    view.UpdateTimer();
    EXPECT_FALSE(view.Timer()->isActive()); // no pictures

    view.ShowFolder(makeFolder(QStringLiteral("p"), pictureNames(4)));
    EXPECT_TRUE(view.Timer()->isActive());
    const QString loaded = view.currentName();

    view.setEffectMode(TFmAlbum::EffectsInTurn);
    view.ShowNext(); // effect 1: a transition runs
    // The timer stands still during a transition, so that the next change cannot cut into it.
    EXPECT_TRUE(view.pcshw()->Busy());
    EXPECT_FALSE(view.Timer()->isActive());
    EXPECT_EQ(view.previousName(), loaded);
    EXPECT_NE(view.currentName(), loaded); // the next one is loaded as it starts

    // Paused mid-way the transition holds; going on, it ends before the timer runs again.
    view.SetPaused(true);
    // Manual() is true for as long as a running transition is held by the pause.
    EXPECT_TRUE(view.pcshw()->Manual());
    EXPECT_FALSE(view.Timer()->isActive());
    view.SetPaused(false);
    EXPECT_FALSE(view.pcshw()->Manual());
    EXPECT_TRUE(view.pcshw()->Busy());
    EXPECT_FALSE(view.Timer()->isActive());
    // The end of the transition, not the end of the pause, starts the timer again.
    view.pcshw()->Stop();
    EXPECT_TRUE(view.Timer()->isActive());

    // The same pause with no transition running: here the timer alone stops and starts.
    view.SetPaused(true);
    EXPECT_FALSE(view.Timer()->isActive());
    view.SetPaused(false);
    EXPECT_TRUE(view.Timer()->isActive());
}

TEST_F(AlbumView, DoubleClickShowsThePictureOnTheWholeScreenAndEscapeBringsItBack)
{
    view.resize(400, 300);
    view.show();
    view.SetFolder(makeFolder(QStringLiteral("fs"), pictureNames(2)));
    TPicShow *show = view.pcshw();
    // The later checks compare with this parent, so the test ends here if the picture is not
    // inside the view.
    ASSERT_EQ(show->parentWidget(), &view);

    // The picture leaves the view and becomes a window of its own, without frame or tool tip. That
    // is why the Escape key below is sent to it and not to the view.
    QTest::mouseDClick(show, Qt::LeftButton);
    EXPECT_TRUE(view.isFullScreen());
    EXPECT_TRUE(show->isWindow());
    EXPECT_EQ(show->FrameWidth(), 0);
    EXPECT_TRUE(show->toolTip().isEmpty());

    QTest::keyClick(show, Qt::Key_Escape);
    EXPECT_FALSE(view.isFullScreen());
    EXPECT_EQ(show->parentWidget(), &view);
    EXPECT_FALSE(show->isWindow());
    EXPECT_EQ(show->toolTip(), QStringLiteral("双击可以全屏切换"));

    QTest::mouseDClick(show, Qt::LeftButton);
    QTest::mouseDClick(show, Qt::LeftButton); // a second double click goes back too
    EXPECT_FALSE(view.isFullScreen());
    EXPECT_EQ(show->parentWidget(), &view);
}
