// The photo album: the main window with the album group and the view in the
// middle of a transition, the album dialog, and a sheet of effects half way;
// saves the pictures to the folder given on the command line:
//   xvfb-run -a build/tests/album_gallery <folder>
#include "AlbumList.h"
#include "AlbumModule.h"
#include "GallerySupport.h"
#include "NavigationPane.h"
#include "TFmAlbum.h"
#include "TFmAlbumPath.h"
#include "TFmAlbumTree.h"
#include "TFmOperatotMain.h"
#include "TPicShow.h"
#include "TransitionEffects.h"

#include <QDir>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>

using namespace GallerySupport;

namespace {

// A coloured picture with its caption, as a camera would not make it but a person can tell apart.
QImage makePicture(const QString &caption, int hue, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 220, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 160, 230));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), size.height() / 6, size.height() / 6);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 9);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect().adjusted(0, 0, 0, -size.height() / 10), Qt::AlignHCenter | Qt::AlignBottom, caption);
    return image;
}

QString makeAlbum(const QString &folder, const QStringList &captions, int hue)
{
    QDir().mkpath(folder);
    int i = 0;
    for (const QString &caption : captions) {
        makePicture(caption, (hue + 50 * i) % 360, QSize(960, 640))
            .save(QDir(folder).filePath(QStringLiteral("%1.png").arg(++i, 2, 10, QLatin1Char('0'))));
    }
    return folder;
}

} // namespace

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;

    const QString travel = makeAlbum(QDir(gallery.homePath()).filePath(QStringLiteral("相片/旅行")),
                                     {QStringLiteral("海边日落"), QStringLiteral("雪山之巅"), QStringLiteral("古镇小巷"),
                                      QStringLiteral("秋天的枫叶")},
                                     200);
    const QString family = makeAlbum(QDir(gallery.homePath()).filePath(QStringLiteral("相片/家庭")),
                                     {QStringLiteral("春天的花园"), QStringLiteral("生日聚会")}, 90);
    QString error;
    AlbumList::Write(AlbumList::FilePath(),
                     {{QStringLiteral("旅行"), travel}, {QStringLiteral("家庭"), family}}, error);

    TFmOperatotMain window(data);
    window.resize(1500, 850);
    window.show();
    window.AfterCreate();
    settle();
    window.navigation()->setActiveGroup(QStringLiteral("nbpAlbum"));
    settle();
    AlbumModule *album = window.albumModule();
    selectItem(album->frame()->tvPath(), album->frame()->tvPath()->topLevelItem(0)->text(0));
    settle();

    // The show held half way through a clock effect.
    TFmAlbum *view = album->view();
    view->setEffectMode(TFmAlbum::KeepEffect);
    view->ShowNext(); // effect 0: the first picture at once
    settle();
    view->Timer()->stop();
    view->pcshw()->setManual(true);
    view->pcshw()->setStyle(133);
    view->pcshw()->Execute();
    view->pcshw()->setProgress(0.45);
    view->Timer()->stop();
    settle();
    gallery.save(window.grab(), QStringLiteral("album_main"));

    TFmAlbumPath dialog(&window);
    dialog.edtName()->setText(QStringLiteral("旅行"));
    dialog.edtPath()->setText(travel);
    gallery.snap(&dialog, QStringLiteral("album_path_dialog"));
    dialog.hide();

    // A sheet of effects half way, one of each family.
    const QSize cell(320, 213);
    const QImage from = makePicture(QStringLiteral("海边日落"), 200, cell);
    const QImage to = makePicture(QStringLiteral("春天的花园"), 90, cell);
    const int effects[] = {3, 12, 29, 40, 60, 70, 100, 112, 120, 140, 155, 159, 165, 170};
    const int columns = 4;
    const int rows = (int(std::size(effects)) + columns - 1) / columns;
    QPixmap sheet(columns * (cell.width() + 10) + 10, rows * (cell.height() + 40) + 10);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < int(std::size(effects)); ++i) {
        const QPoint at(10 + (i % columns) * (cell.width() + 10), 10 + (i / columns) * (cell.height() + 40));
        painter.drawImage(at, TransitionEffects::render(from, to, effects[i], 0.5));
        painter.setPen(Qt::black);
        painter.drawText(QRect(at + QPoint(0, cell.height()), QSize(cell.width(), 30)), Qt::AlignCenter,
                         QStringLiteral("效果 %1 (进度 50%)").arg(effects[i]));
    }
    painter.end();
    gallery.save(sheet, QStringLiteral("album_effects"));
    return 0;
}
