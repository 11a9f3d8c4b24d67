/*
 * Builds the widget gallery, a window that shows the widget libraries found under a folder six to
 * a page and hands the one double-clicked to a loader callback. FillWidgets reads the skin and the
 * library list, then ShowPage maps the entries of the page to the six frames. The frames, the
 * selection texts and the painting all work from that mapping, so the list and the page must be
 * renewed together. The child buttons hold pictures, texts and geometry, and PaintLayered draws
 * them into one image for the window. Mouse presses on the frames arrive through an event filter.
 */
#include "TFmWidgetAdd.h"

#include "AppFolders.h"
#include "GalleryPages.h"
#include "ImageButtonPainter.h"
#include "PublicFunc.h"
#include "TFmSidebar.h"
#include "TPNGButton.h"
#include "WidgetListFiles.h"
#include "WidgetMetadata.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace {
QString skin(const QString &name)
{
    return AppFolders::sharePath(QStringLiteral("SKIN/WidgetLib/") + name);
}

// The six frames, two rows of three.
QRect frameRect(int k)
{
    // Columns are 170 apart and rows 150, with frames of 120 by 120. For k = 4 the column is 1 and
    // the row is 1, which gives x = 256 and y = 242.
    return QRect(86 + (k % 3) * 170, 92 + (k / 3) * 150, 120, 120);
}
} // namespace

// Sets up geometry, fonts and connections; the skin pictures come later, when FillWidgets calls
// loadSkin. The loader may be empty, because FrameDoubleClicked tests it before the call.
TFmWidgetAdd::TFmWidgetAdd(const QString &widgetsFolder, Loader load, QWidget *ownerWindow)
    : TFmWidgetBase(ownerWindow)
    , m_folder(widgetsFolder)
    , m_load(std::move(load))
{
    setObjectName(QStringLiteral("TFmWidgetAdd"));
    setWindowTitle(QStringLiteral("添加小工具"));
    resize(662, 463);
    ImgBG = new TPNGButton(this);
    ImgBG->setGeometry(8, 8, 646, 447);
    // Eight border pieces around the 646 by 447 centre: 8 + 646 + 8 makes the width 662 and 8 +
    // 447 + 8 the height 463. Their order must match the file names in loadSkin, which pairs them
    // by index.
    const QList<QRect> pieces{{0, 0, 8, 8},   {8, 0, 646, 8},   {654, 0, 8, 8},   {0, 8, 8, 447},
                              {654, 8, 8, 447}, {0, 455, 8, 8}, {8, 455, 646, 8}, {654, 455, 8, 8}};
    for (int i = 0; i < 8; ++i) {
        framePieces[i] = new TPNGButton(this);
        framePieces[i]->setGeometry(pieces.at(i));
    }
    ImgCaption = textButton(QRect(24, 16, 300, 28), 12, QColor(0x1f, 0x3b, 0x5c));
    ImgCaption->setCaption(QStringLiteral("添加小工具"));
    ImgCaption->setStringAlignment(TPNGButton::StringAlignmentNear);
    ImgClose = new TPNGButton(this);
    ImgClose->setGeometry(622, 14, 24, 24);
    ImgClose->setToolTip(QStringLiteral("关闭"));
    ImgTopLevel = new TPNGButton(this);
    ImgTopLevel->setGeometry(24, 56, 614, 2);
    ImgBtnLeft = new TPNGButton(this);
    ImgBtnLeft->setGeometry(24, 150, 32, 64);
    ImgBtnRight = new TPNGButton(this);
    ImgBtnRight->setGeometry(606, 150, 32, 64);
    ImgBtnMid = textButton(QRect(291, 62, 80, 22), 9, QColor(0x33, 0x33, 0x33));
    ImgBtnMid->setStringAlignment(TPNGButton::StringAlignmentCenter);
    for (int k = 0; k < 6; ++k) {
        ImgWidget[k] = new TPNGButton(this);
        ImgWidget[k]->setGeometry(frameRect(k));
        // The filter lets this window see presses and double clicks on the frame. Until a page is
        // laid out the frame is hidden and its index is -1, so it stands for no entry.
        ImgWidget[k]->installEventFilter(this);
        ImgWidget[k]->hide();
        m_frameIndex[k] = -1;
    }
    ImgBottomLevel = new TPNGButton(this);
    ImgBottomLevel->setGeometry(24, 388, 614, 2);
    ImgVision = textButton(QRect(24, 394, 614, 20), 9, QColor(0x1f, 0x3b, 0x5c));
    ImgVision->setStringAlignment(TPNGButton::StringAlignmentNear);
    ImgDescription = textButton(QRect(24, 414, 614, 20), 9, QColor(0x55, 0x55, 0x55));
    ImgDescription->setStringAlignment(TPNGButton::StringAlignmentNear);
    ImgGetWidget = textButton(QRect(498, 432, 140, 20), 9, QColor(0x1a, 0x5f, 0xb4));
    ImgGetWidget->setCaption(QStringLiteral("获取更多小工具..."));
    ImgGetWidget->setStringAlignment(TPNGButton::StringAlignmentFar);

    connect(ImgBtnLeft, &TPNGButton::clicked, this, [this] { ShowPage(-1); });
    connect(ImgBtnRight, &TPNGButton::clicked, this, [this] { ShowPage(1); });
    // Closing just hides the window, so ShowWidgetGallery can bring the same one back.
    connect(ImgClose, &TPNGButton::clicked, this, &QWidget::hide);
    m_moreUrl = ReadIniString(QStringLiteral("MoreWidgets"), QStringLiteral("URL"),
                              AppFolders::sharePath(QStringLiteral("Operator.ini")))
                    .trimmed();
    const QUrl more(m_moreUrl);
    // The address comes from a settings file, so the link is offered only for http and https; an
    // empty address or another scheme leaves the button hidden.
    const bool webAddress = more.isValid() && (more.scheme() == QLatin1String("https") || more.scheme() == QLatin1String("http"));
    ImgGetWidget->setVisible(webAddress);
    connect(ImgGetWidget, &TPNGButton::clicked, this, [more] { QDesktopServices::openUrl(more); });
}

// Makes a child button for text. Font and colour are set for the normal and the hover state alike,
// so the text does not change under the mouse.
TPNGButton *TFmWidgetAdd::textButton(const QRect &bounds, int pointSize, const QColor &color)
{
    TPNGButton *button = new TPNGButton(this);
    button->setGeometry(bounds);
    QFont font = button->font();
    font.setPointSize(pointSize);
    button->setFont(font);
    button->setFontOver(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    button->setPalette(palette);
    button->setFontOverColor(color);
    return button;
}

QList<TFmWidgetAdd::TWidgetInfo> TFmWidgetAdd::FindWidgets(const QString &widgetsFolder)
{
    QStringList paths;
    QDirIterator it(widgetsFolder, {QString::fromLatin1(WidgetListFiles::kLibraryName)}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // QDirIterator promises no order. Sorting by path keeps the entries, and so their pages, in
    // the same order from one fill to the next.
    paths.sort();
    QList<TWidgetInfo> infos;
    for (const QString &path : std::as_const(paths)) {
        // Only the metadata is read: no code of the library runs here.
        const WidgetMetadata metadata = WidgetMetadata::read(path);
        // A file with the right name but without widget metadata is left out, so every entry in
        // the list can be shown. A missing or empty folder gives an empty list.
        if (metadata.isWidget())
            infos << TWidgetInfo{path, metadata.name, metadata.icon, metadata.version, metadata.description};
    }
    return infos;
}

void TFmWidgetAdd::loadSkin()
{
    ImgBtnLeft->setImageNormal(skin(QStringLiteral("btn_Left.png")));
    ImgBtnLeft->setImageOver(skin(QStringLiteral("btn_Left_Over.png")));
    ImgBtnMid->setImageNormal(skin(QStringLiteral("btn_Mid.png")));
    ImgBtnRight->setImageNormal(skin(QStringLiteral("btn_Right.png")));
    ImgBtnRight->setImageOver(skin(QStringLiteral("btn_Right_Over.png")));
    const QStringList pieces{"top_left.png", "top.png",         "top_right.png", "left.png",
                             "right.png",    "bottom_left.png", "bottom.png",    "bottom_right.png"};
    for (int i = 0; i < 8; ++i)
        framePieces[i]->setImageNormal(skin(pieces.at(i)));
    ImgBG->setImageNormal(skin(QStringLiteral("bg.png")));
    ImgTopLevel->setImageNormal(skin(QStringLiteral("level.png")));
    ImgBottomLevel->setImageNormal(skin(QStringLiteral("level.png")));
    for (TPNGButton *frame : ImgWidget)
        frame->setImageOver(skin(QStringLiteral("WidgetIconNormal.png")));
    ImgClose->setImageNormal(skin(QStringLiteral("btn_Close.png")));
    ImgClose->setImageOver(skin(QStringLiteral("btn_Close_Over.png")));
}

void TFmWidgetAdd::FillWidgets()
{
    // Override cursors form a stack in Qt, so this call needs its matching restore at the end; a
    // return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BeginUpdate();
    loadSkin();
    m_infos = FindWidgets(m_folder);
    m_page = -2; // so that the first page is always laid out
    ShowPage(1);
    ImgVision->setCaption(QString());
    ImgDescription->setCaption(QString());
    EndUpdate();
    QApplication::restoreOverrideCursor();
}

void TFmWidgetAdd::ShowPage(int delta)
{
    // The -2 set by FillWidgets counts as -1 for the move, yet still differs from the resulting
    // page below. That forces a new layout even when the list is empty or the page number is the
    // same as before the refill.
    const int from = m_page < -1 ? -1 : m_page;
    const int page = GalleryPages::move(from, delta, int(m_infos.size()));
    // When the move ends on the same page the frames stay as they are; just the page caption and
    // the picture are renewed.
    if (page != m_page) {
        const QList<int> indexes = GalleryPages::frameIndexes(page, int(m_infos.size()));
        for (int k = 0; k < 6; ++k) {
            const int index = indexes.at(k);
            m_frameIndex[k] = index;
            // A negative index marks a frame with no entry, as on a partly filled last page. The
            // pointers must be cleared after the delete, since PaintLayered takes a null icon as
            // the sign to skip the frame.
            if (index < 0) {
                delete m_icons[k];
                delete m_captions[k];
                m_icons[k] = nullptr;
                m_captions[k] = nullptr;
                ImgWidget[k]->hide();
                continue;
            }
            const TWidgetInfo &info = m_infos.at(index);
            const QRect frame = ImgWidget[k]->geometry();
            // Icon and caption are created and deleted as a pair, so testing the icon is enough.
            // Both stay hidden as widgets: PaintLayered draws them from their properties, and the
            // mouse belongs to the frame beneath.
            if (!m_icons[k]) {
                m_icons[k] = new TPNGButton(this);
                m_icons[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_icons[k]->hide();
                m_captions[k] = textButton(QRect(), 9, QColor(0x1a, 0x5f, 0xb4));
                m_captions[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_captions[k]->setStringAlignment(TPNGButton::StringAlignmentCenter);
                m_captions[k]->hide();
            }
            m_icons[k]->setImageNormal(info.Icon);
            // The icon keeps its own size and is centred in the 100 pixels above the caption. A 64
            // by 64 icon in the first frame, at (86, 92), lands at x = 86 + 28 = 114 and y = 92 +
            // 18 = 110.
            const QSize natural = QPixmap(info.Icon).size();
            m_icons[k]->setGeometry(frame.x() + (frame.width() - natural.width()) / 2,
                                    frame.y() + (frame.height() - 20 - natural.height()) / 2, natural.width(),
                                    natural.height());
            m_captions[k]->setCaption(info.Name);
            // QRect::bottom() is y + height - 1, so the caption starts 100 below the frame's top
            // and fills its last 20 rows.
            m_captions[k]->setGeometry(frame.x(), frame.bottom() - 19, frame.width(), 20);
            ImgWidget[k]->show();
        }
        m_page = page;
    }
    ImgBtnMid->setCaption(GalleryPages::caption(m_page, int(m_infos.size())));
    PaintLayered();
}

QList<int> TFmWidgetAdd::shownIndexes() const
{
    QList<int> shown;
    for (int k = 0; k < 6; ++k) {
        // isVisibleTo asks whether the frame would show if this window did, so the result holds
        // while the gallery itself is hidden.
        if (ImgWidget[k]->isVisibleTo(this) && m_frameIndex[k] >= 0)
            shown << m_frameIndex[k];
    }
    return shown;
}

void TFmWidgetAdd::FrameClicked(int frame)
{
    const int index = m_frameIndex.at(frame);
    // Covers frames without an entry (-1) as well as an index beyond the present list.
    if (index < 0 || index >= m_infos.size())
        return;
    const TWidgetInfo &info = m_infos.at(index);
    ImgVision->setCaption(info.Name + QStringLiteral("  ") + info.Version);
    ImgDescription->setCaption(info.Description);
    PaintLayered();
}

// Qt sends an ordinary press before the double click, so FrameClicked has already put the entry's
// texts in place when the loader gets its library path.
void TFmWidgetAdd::FrameDoubleClicked(int frame)
{
    const int index = m_frameIndex.at(frame);
    if (index >= 0 && index < m_infos.size() && m_load)
        m_load(m_infos.at(index).FileName);
}

bool TFmWidgetAdd::eventFilter(QObject *watched, QEvent *event)
{
    for (int k = 0; k < 6; ++k) {
        if (watched != ImgWidget[k])
            continue;
        if (event->type() == QEvent::MouseButtonPress)
            FrameClicked(k);
        else if (event->type() == QEvent::MouseButtonDblClick)
            FrameDoubleClicked(k);
    }
    // The event still goes on to the base class; the frames are watched here without taking their
    // events away.
    return TFmWidgetBase::eventFilter(watched, event);
}

void TFmWidgetAdd::mousePressEvent(QMouseEvent *event)
{
    // The title strip drags the window.
    m_dragging = event->button() == Qt::LeftButton && event->position().y() < 56;
    // The grab point is the pointer's offset from the window's corner. With the window at (100,
    // 100) and a press at (130, 120) it is (30, 20), and moving the pointer to (150, 130) puts the
    // window at (120, 110).
    m_grab = event->globalPosition().toPoint() - pos();
}

void TFmWidgetAdd::mouseMoveEvent(QMouseEvent *event)
{
    // The held button is tested again on each move, so a drag ends with the release although
    // m_dragging stays set until the next press.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_grab);
}

void TFmWidgetAdd::PaintLayered()
{
    if (!paintingEnabled())
        return;
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is passed on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Later entries are drawn over earlier ones, so the background comes first. The order is
        // set by this list, not by the stacking of the child widgets.
        QList<TPNGButton *> order{ImgBG, ImgBtnLeft, ImgBtnRight, ImgBtnMid};
        for (TPNGButton *piece : framePieces)
            order << piece;
        order << ImgClose << ImgTopLevel << ImgBottomLevel << ImgDescription;
        if (ImgGetWidget->isVisibleTo(this))
            order << ImgGetWidget;
        order << ImgVision << ImgCaption;
        for (TPNGButton *button : std::as_const(order))
            ImageButtonPainter::paint(painter, *button);
        for (int k = 0; k < 6; ++k) {
            // Empty frames have no icon and are left out. For the others the frame goes first, so
            // that its hover picture lies under the icon and the name.
            if (!m_icons[k] || !m_captions[k])
                continue;
            ImageButtonPainter::paint(painter, *ImgWidget[k]);
            ImageButtonPainter::paint(painter, *m_icons[k]);
            ImageButtonPainter::paint(painter, *m_captions[k]);
        }
    }
    UpdateLayeredWindow(picture, 255);
}

void ShowWidgetGallery(TFmSidebar *bar, const QString &widgetsFolder)
{
    // One gallery is kept between calls, and the QPointer turns null if it is destroyed, so the
    // next call builds another. The bar and folder arguments take effect only when the window is
    // built; a later call with others reuses the first ones.
    static QPointer<TFmWidgetAdd> gallery;
    if (!gallery) {
        gallery = new TFmWidgetAdd(widgetsFolder, [bar](const QString &fileName) { bar->LoadWidget(fileName, true); },
                                   bar);
        // Centring happens once, at creation, so a gallery the user has dragged reopens where it
        // was left.
        if (const QScreen *screen = bar->screen())
            gallery->move(screen->availableGeometry().center() - gallery->rect().center());
    }
    // Refilling on each call picks up libraries added or removed since the last time and goes back
    // to the first page.
    gallery->FillWidgets();
    gallery->show();
    gallery->raise();
}
