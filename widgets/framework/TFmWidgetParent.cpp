/*
 * Runs a widget's life between its host, its settings file and the user's mouse. FormCreate loads
 * the settings and reports to the bar; FormDestroy stores them and reports again. Mouse events
 * become Moving and Dropped, where the dock tracker's locked state decides between floating on a
 * screen and sliding into the bar on a timer. The bar is reached through sidebar(), which may give
 * null.
 */
#include "TFmWidgetParent.h"

#include "FileDialogs.h"
#include "ImageButtonPainter.h"
#include "SlidePath.h"
#include "TPNGButton.h"
#include "WidgetSettings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Widget");
// Ascending, and in the same order as mniAlpha: checkMenu pairs the two by index.
constexpr int kAlphaChoices[] = {10, 20, 40, 60, 80, 100};

} // namespace

// Settings and skin are left to FormCreate and LoadSkin, because virtual calls made here would not
// reach the concrete widget's overrides.
TFmWidgetParent::TFmWidgetParent(ISidebar *sidebar, const QString &modulePath, int instance)
    : TFmWidgetBase(sidebar ? sidebar->GetHandle() : nullptr)
    , ImgFlatBg(new TPNGButton(this))
    , ImgFlatClose(new TPNGButton(this))
    , ImgFlatSet(new TPNGButton(this))
    , m_sidebar(sidebar)
    , m_bar(sidebar ? sidebar->GetHandle() : nullptr)
    , m_files(modulePath, instance)
    , m_metadata(WidgetMetadata::read(modulePath))
    , m_dock(true)
    , m_slideTimer(new QTimer(this))
{
    // Closing deletes the object, so a widget must be created with new and not be used after it
    // has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    for (TPNGButton *button : {ImgFlatBg, ImgFlatClose, ImgFlatSet}) {
        button->setAutoSize(true);
        button->hide();
    }
    connect(ImgFlatClose, &TPNGButton::clicked, this, &QWidget::close);
    connect(ImgFlatSet, &TPNGButton::clicked, this, [this] { ShowSettings(); });
    m_slideTimer->setInterval(SlidePath::kStepInterval);
    connect(m_slideTimer, &QTimer::timeout, this, &TFmWidgetParent::slideStep);
    buildMenu();
}

// Only a safety net: at this point SaveSettings resolves to this class's version, so a concrete
// widget must call FormDestroy in its own destructor to get its own settings stored. The second
// call then does nothing.
TFmWidgetParent::~TFmWidgetParent()
{
    FormDestroy();
}

// The settings are loaded before the bar is told, so it can already ask for the locked state.
// m_created also allows FormDestroy to save and report.
void TFmWidgetParent::FormCreate()
{
    m_flatToolShown = false;
    LoadSettings();
    m_created = true;
    if (ISidebar *bar = sidebar())
        bar->WidgetCreated(this);
}

void TFmWidgetParent::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_slideTimer->stop();
    // Without FormCreate no settings were loaded, and saving would replace the stored ones with
    // defaults; the bar was never told of the widget either.
    if (!m_created)
        return;
    SaveSettings();
    if (ISidebar *bar = sidebar())
        bar->WidgetDestroyed(this);
}

ISidebar *TFmWidgetParent::sidebar() const
{
    // The bar is our parent window; once it is going, it is no longer asked anything.
    return m_bar ? m_sidebar : nullptr;
}

QString TFmWidgetParent::GetModulePath() const
{
    return m_files.modulePath();
}

void TFmWidgetParent::Close()
{
    close();
}

void TFmWidgetParent::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
}

// The widget owns the menu and its actions. Style entries share an exclusive group, while the
// opacity entries have none and get their single check mark from checkMenu.
void TFmWidgetParent::buildMenu()
{
    pmWidget = new QMenu(this);
    QMenu *styles = new QMenu(QStringLiteral("窗口风格"), pmWidget);
    mniWinStyle = pmWidget->addMenu(styles);
    m_styleGroup = new QActionGroup(this);
    const auto addStyle = [&](const QString &caption, int style) {
        QAction *action = styles->addAction(caption);
        action->setCheckable(true);
        m_styleGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, style] { SetWindowStyle(style); });
        return action;
    };
    mniNormal = addStyle(QStringLiteral("普通"), StyleNormal);
    mniInsertDesk = addStyle(QStringLiteral("嵌入桌面"), StyleOnDesktop);
    mniStayOnTop = addStyle(QStringLiteral("总在最前"), StyleStayOnTop);

    QMenu *opacity = new QMenu(QStringLiteral("透明"), pmWidget);
    mniTransparent = pmWidget->addMenu(opacity);
    for (int percent : kAlphaChoices) {
        QAction *action = opacity->addAction(QString::number(percent) + QLatin1Char('%'));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, percent] { SetAlpha(percent); });
        mniAlpha << action;
    }
    mniFlashWindows = pmWidget->addAction(QStringLiteral("导出图片(截屏)"), this, &TFmWidgetParent::exportWithDialog);
    mniSet = pmWidget->addAction(QStringLiteral("设置"), this, [this] { ShowSettings(); });
    mniClose = pmWidget->addAction(QStringLiteral("关闭小工具"), this, &QWidget::close);
    // Marks are set afresh at each opening, since a click toggles an opacity entry by itself and
    // the values can also change outside the menu.
    connect(pmWidget, &QMenu::aboutToShow, this, &TFmWidgetParent::checkMenu);
}

void TFmWidgetParent::checkMenu()
{
    mniNormal->setChecked(windowStyle() == StyleNormal);
    mniInsertDesk->setChecked(windowStyle() == StyleOnDesktop);
    mniStayOnTop->setChecked(windowStyle() == StyleStayOnTop);
    // A stored opacity that is not among the choices, such as 55, leaves every entry unchecked.
    for (int i = 0; i < mniAlpha.size(); ++i)
        mniAlpha[i]->setChecked(kAlphaChoices[i] == m_alpha);
}

void TFmWidgetParent::SetAlpha(int percent)
{
    if (percent == m_alpha)
        return;
    m_alpha = percent;
    PaintLayered();
}

// Changes only the flag; the buttons are shown or hidden by paintFlatTool during the repaint.
void TFmWidgetParent::SetFlatToolShown(bool shown)
{
    if (shown == m_flatToolShown)
        return;
    m_flatToolShown = shown;
    PaintLayered();
}

int TFmWidgetParent::constantAlpha(int percent)
{
    return qRound(percent * 2.5);
}

QPoint TFmWidgetParent::floatingPlace(int defaultLeft, int defaultTop, const QSize &size, const QRect &monitor)
{
    // Both must be -1 to mean "not stored": a single -1 is a real coordinate, as screens left of
    // or above the primary one have negative places. A 110 x 110 widget on a 1920 x 1080 monitor
    // at 0,0 is centred at 905,485.
    if (defaultLeft == -1 && defaultTop == -1)
        return {monitor.left() + (monitor.width() - size.width()) / 2,
                monitor.top() + (monitor.height() - size.height()) / 2};
    return {defaultLeft, defaultTop};
}

// Example: a 110 x 110 widget dropped at 1900,1070 on a 1920 x 1080 screen has only 20 x 10 pixels
// of its strip visible, so it moves to 1810,1060. Its strip is then wholly on the screen while 90
// pixels still hang below the edge.
QPoint TFmWidgetParent::droppedPlace(const QRect &rect, const QList<QRect> &screens)
{
    const QRect strip(rect.left(), rect.top(), rect.width(), qMin(kTitleStrip, rect.height()));
    if (screens.isEmpty())
        return rect.topLeft();
    // Screens do not overlap: the strip is on them when they cover all of it.
    qint64 covered = 0;
    // Summing over the screens lets a strip that straddles two adjoining ones count as fully
    // visible. Disjoint rectangles intersect in an empty one and add 0.
    for (const QRect &screen : screens) {
        const QRect common = screen.intersected(strip);
        covered += qint64(common.width()) * common.height();
    }
    if (covered == qint64(strip.width()) * strip.height())
        return rect.topLeft();
    const auto overlap = [&rect](const QRect &screen) {
        const QRect common = screen.intersected(rect);
        return qint64(common.width()) * common.height();
    };
    const auto distance = [&rect](const QRect &screen) {
        const QPoint d = screen.center() - rect.center();
        return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
    };
    // The largest overlap of the whole widget wins; equal overlaps, including none at all, are
    // settled by the squared distance between centres.
    const QRect target = *std::min_element(screens.cbegin(), screens.cend(), [&](const QRect &a, const QRect &b) {
        const qint64 oa = overlap(a), ob = overlap(b);
        return oa != ob ? oa > ob : distance(a) < distance(b);
    });
    // The outer qMax wins for a widget wider than the screen, so its left edge stays visible.
    // Vertically only the strip height is kept inside.
    const int x = qMax(target.left(), qMin(rect.left(), target.left() + target.width() - rect.width()));
    const int y = qMax(target.top(), qMin(rect.top(), target.top() + target.height() - strip.height()));
    return {x, y};
}

QList<QRect> TFmWidgetParent::screenGeometries()
{
    QList<QRect> geometries;
    for (const QScreen *screen : QGuiApplication::screens())
        geometries << screen->geometry();
    return geometries;
}

QRect TFmWidgetParent::monitorGeometry() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Without a bar, or with a monitor index out of range, the primary screen is used; with no
    // screen at all the result is a null rectangle.
    const int monitor = sidebar() ? sidebar()->GetMonitor() : -1;
    if (monitor >= 0 && monitor < screens.size())
        return screens.at(monitor)->geometry();
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
}

void TFmWidgetParent::LoadSettings()
{
    const WidgetSettings settings(m_files);
    int style = settings.readInteger(kSection, QStringLiteral("WindowType"), StyleNormal);
    if (style < StyleNormal || style > StyleOnDesktop)
        style = StyleNormal;
    SetWindowStyle(style);
    // Defaults to true, so a widget without stored settings starts docked.
    m_dock.setLocked(settings.readBool(kSection, QStringLiteral("LockSidebar"), true));
    // An opacity outside 10 .. 100 % would hide the widget or overflow the alpha.
    m_alpha = qBound(10, settings.readInteger(kSection, QStringLiteral("Alpha"), 100), 100);
    m_defaultLeft = settings.readInteger(kSection, QStringLiteral("DefaultLeft"), -1);
    m_defaultTop = settings.readInteger(kSection, QStringLiteral("DefaultTop"), -1);
    // Only the centred default is applied here; a stored place waits until showEvent, which uses
    // it for floating widgets only.
    if (m_defaultLeft == -1 && m_defaultTop == -1)
        move(floatingPlace(-1, -1, size(), monitorGeometry()));
}

// Stores the present position as the default place for the next start; m_defaultLeft and
// m_defaultTop keep what was loaded. It runs on closing and again in FormDestroy.
void TFmWidgetParent::SaveSettings()
{
    WidgetSettings settings(m_files);
    settings.writeInteger(kSection, QStringLiteral("WindowType"), windowStyle());
    settings.writeBool(kSection, QStringLiteral("LockSidebar"), GetLocked());
    settings.writeInteger(kSection, QStringLiteral("Alpha"), m_alpha);
    settings.writeInteger(kSection, QStringLiteral("DefaultLeft"), x());
    settings.writeInteger(kSection, QStringLiteral("DefaultTop"), y());
}

void TFmWidgetParent::LoadSkin()
{
    ImgFlatBg->setImageNormal(m_files.skinFile(QStringLiteral("SKIN/FlatTool/bg1.png")));
    ImgFlatClose->setImageNormal(m_files.skinFile(QStringLiteral("SKIN/FlatTool/btClose1.png")));
    ImgFlatClose->setImageOver(m_files.skinFile(QStringLiteral("SKIN/FlatTool/btClose1_Over.png")));
    ImgFlatSet->setImageNormal(m_files.skinFile(QStringLiteral("SKIN/FlatTool/btSet1.png")));
    ImgFlatSet->setImageOver(m_files.skinFile(QStringLiteral("SKIN/FlatTool/btSet1_Over.png")));
    ImgFlatClose->setToolTip(QStringLiteral("关闭小工具"));
    ImgFlatSet->setToolTip(QStringLiteral("设置"));
    // Must follow the images, because the auto-sized buttons take their widths and heights from
    // them.
    placeFlatTool();
    // Set last: changeEvent ignores activation until the strip has its pictures.
    m_skinLoaded = true;
}

void TFmWidgetParent::placeFlatTool()
{
    const int right = width();
    ImgFlatBg->move(right - ImgFlatBg->width(), 0);
    ImgFlatClose->move(right - ImgFlatClose->width(), 3);
    // Stacked under the close button: if that is 20 high, this one starts at 3 + 20 + 2 = 25.
    ImgFlatSet->move(right - ImgFlatSet->width(), ImgFlatClose->y() + ImgFlatClose->height() + 2);
}

void TFmWidgetParent::paintFlatTool(QPainter &painter)
{
    // The background comes first so that both buttons are painted over it. Visibility is set as
    // well because hidden buttons get no clicks.
    for (TPNGButton *button : {ImgFlatBg, ImgFlatClose, ImgFlatSet}) {
        button->setVisible(m_flatToolShown);
        if (m_flatToolShown)
            ImageButtonPainter::paint(painter, *button);
    }
}

void TFmWidgetParent::ExportImage(const QString &)
{
}

void TFmWidgetParent::exportWithDialog()
{
    const QString fileName = FileDialogs::saveFileEndingWith(this, QStringLiteral("PNG 图片 (*.png)"), QStringLiteral(".png"));
    if (!fileName.isEmpty())
        ExportImage(fileName);
}

void TFmWidgetParent::Moving(const QRect &proposed)
{
    // A slide still running would pull the widget away from the mouse.
    m_slideTimer->stop();
    // Moved before the notices go out, so a bar that reads the geometry in its handler sees the
    // new place.
    move(proposed.topLeft());
    ISidebar *bar = sidebar();
    if (!bar)
        return;
    for (DockTracker::Notice notice : m_dock.move(proposed, bar->GetLeft(), bar->GetWidth())) {
        switch (notice) {
        case DockTracker::Locked: bar->WidgetLocked(this); break;
        case DockTracker::DragOver: bar->WidgetDragOver(this); break;
        case DockTracker::Unlocked: bar->WidgetUnlocked(this); break;
        }
    }
}

// Relies on the locked state left by the last Moving. A floating widget is first brought within
// reach and then told; a docked one is told first and slides only if the bar has a place for it.
void TFmWidgetParent::Dropped()
{
    if (!GetLocked()) {
        move(droppedPlace(geometry(), screenGeometries()));
        FloatDropped();
        return;
    }
    DockDropped();
    QRect place;
    if (ISidebar *bar = sidebar(); bar && bar->GetWidgetRect(this, place))
        SlideTo(place);
}

// Only the top left corner of rect is used; the size stays. A new call replaces a running slide
// and starts from where the widget is now. At most eleven points at 10 ms make it last about a
// tenth of a second.
void TFmWidgetParent::SlideTo(const QRect &rect)
{
    // Timer-driven, so the bar and the other widgets go on while it slides.
    m_slide = SlidePath::steps(pos(), rect.topLeft());
    m_slideTimer->start();
}

bool TFmWidgetParent::isSliding() const
{
    return m_slideTimer->isActive();
}

void TFmWidgetParent::slideStep()
{
    if (!m_slide.isEmpty())
        move(m_slide.takeFirst());
    if (m_slide.isEmpty()) {
        // Stopped before the signal, so a receiver sees isSliding() false and may start another
        // slide.
        m_slideTimer->stop();
        Q_EMIT slideFinished();
    }
}

void TFmWidgetParent::showEvent(QShowEvent *event)
{
    TFmWidgetBase::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and are no showing by the program.
    if (event->spontaneous())
        return;
    if (ISidebar *bar = sidebar())
        bar->WidgetShown(this);
    // Only the first time: a change of window style shows the window again where it stands.
    if (!m_shownBefore && !GetLocked())
        move(floatingPlace(m_defaultLeft, m_defaultTop, size(), monitorGeometry()));
    // Set for docked widgets too, so one that is undocked later is not thrown back to its stored
    // place when shown again.
    m_shownBefore = true;
}

void TFmWidgetParent::closeEvent(QCloseEvent *event)
{
    // Saved here while the object is still whole and its virtual SaveSettings reaches the concrete
    // widget.
    SaveSettings();
    TFmWidgetBase::closeEvent(event);
}

void TFmWidgetParent::changeEvent(QEvent *event)
{
    TFmWidgetBase::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_skinLoaded)
        return;
    // Shown when the widget is activated by the keyboard or by a program, not by a click.
    if (isActiveWindow()) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            SetFlatToolShown(true);
    } else {
        SetFlatToolShown(false);
    }
}

void TFmWidgetParent::resizeEvent(QResizeEvent *event)
{
    TFmWidgetBase::resizeEvent(event);
    placeFlatTool();
}

void TFmWidgetParent::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        TFmWidgetBase::mousePressEvent(event);
        return;
    }
    m_grabbed = true;
    m_dragged = false;
    // Global coordinates are needed because the widget moves under the mouse. Pressed at 510,320
    // with the widget at 500,300 the offset is 10,20; a mouse at 600,400 then puts the widget at
    // 590,380.
    m_grabOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void TFmWidgetParent::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grabbed || !(event->buttons() & Qt::LeftButton)) {
        TFmWidgetBase::mouseMoveEvent(event);
        return;
    }
    m_dragged = true;
    Moving(QRect(event->globalPosition().toPoint() - m_grabOffset, size()));
    event->accept();
}

void TFmWidgetParent::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_grabbed) {
        TFmWidgetBase::mouseReleaseEvent(event);
        return;
    }
    m_grabbed = false;
    // A press and release without a move is a plain click and must not dock, slide or shift the
    // widget.
    if (m_dragged)
        Dropped();
    m_dragged = false;
    event->accept();
}

void TFmWidgetParent::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, unlike exec, so this handler has finished before a menu entry can
    // close and delete the widget.
    pmWidget->popup(event->globalPos());
    event->accept();
}
