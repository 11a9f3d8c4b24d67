/*
 * Runs the sidebar window: its place on a screen, its pages of docked widgets, the menus and tray
 * icon, and the saving of all this. Widgets report through WidgetCreated(), WidgetDestroyed() and
 * the lock and drag methods, which update m_records; LayoutWidgets() derives pages and positions
 * from those records. m_instances holds each widget's number by its form, and m_kept holds list
 * lines that are saved again although no widget was made for them. m_loading and m_closing hold
 * back the queued list saves. Widget lists are loaded from posted events, and CloseBar() is the
 * orderly end.
 */
#include "TFmSidebar.h"

#include "AppFolders.h"
#include "AutoStartEntry.h"
#include "ImageButtonPainter.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "IpcClient.h"
#include "Messages.h"
#include "PublicFunc.h"
#include "SidebarPages.h"
#include "SuiteEvent.h"
#include "TFmWidgetAdd.h"
#include "TFmWidgetSet.h"
#include "TPNGButton.h"
#include "TerminationSignals.h"
#include "WidgetFiles.h"
#include "WidgetMetadata.h"
#include "WidgetLoader.h"
#include "WorkingSet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
const QString kMain = QStringLiteral("WidgetMain");
const QString kBarLastCondition = QStringLiteral("LastCondition.ini");
const QString kSkinFolder = QStringLiteral("SKIN/sidebar/");
const QString kBackgroundFolder = QStringLiteral("SKIN/sidebar/background/");
// The skins are named for the user, who picks them by name.
const QString kDefaultBackground = QStringLiteral("白色.png");

QString skin(const QString &name)
{
    return AppFolders::sharePath(kSkinFolder + name);
}
} // namespace

// Screens, cursor and the main program's state are asked for anew at each call, while
// trayAvailable and widgetsFolder are fixed here. startOperator is left unset; openOperator()
// tests it before the call.
TFmSidebar::Environment TFmSidebar::Environment::standard()
{
    Environment env;
    env.screens = [] {
        QList<SidebarPlacement::Screen> screens;
        for (QScreen *screen : QGuiApplication::screens())
            screens << SidebarPlacement::Screen{screen->geometry(), screen->availableGeometry()};
        return screens;
    };
    env.cursorPos = [] { return QCursor::pos(); };
    env.operatorRunning = [] { return IpcClient::isListening(QStringLiteral("TFmOperatotMain")); };
    env.showOperator = [] { IpcClient::post(QStringLiteral("TFmOperatotMain"), {WM_OPERATOR_SHOW, 0, 0}, 2000); };
    env.tellOthersClosed = [] {
        IpcClient::post(QStringLiteral("TFmIdleVenko"), {WM_REST_CLOSE, 0, 0}, 2000);
        IpcClient::post(QStringLiteral("TFmOperatotMain"), {WM_SIDEBAR_CLOSED, 0, 0}, 2000);
    };
    env.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    env.widgetsFolder = AppFolders::sharePath(QStringLiteral("Widgets"));
    return env;
}

TFmSidebar::TFmSidebar(Environment environment, QWidget *parent)
    : TFmWidgetBase(parent)
    , m_env(std::move(environment))
    , tmrAutoHide(new QTimer(this))
    , tmrFlushMemory(new QTimer(this))
    , m_listSave(new QTimer(this))
{
    setObjectName(QStringLiteral("TFmSidebar"));
    setWindowTitle(QStringLiteral("侧边栏"));
    ImgTool = new TPNGButton(this);
    ImgAdd = new TPNGButton(this);
    ImgUp = new TPNGButton(this);
    ImgDown = new TPNGButton(this);
    ImgTool->setGeometry(32, 8, 86, 22);
    ImgAdd->setGeometry(40, 11, 16, 16);
    ImgUp->setGeometry(62, 11, 16, 16);
    ImgDown->setGeometry(84, 11, 16, 16);
    ImgAdd->setToolTip(QStringLiteral("添加小工具"));
    ImgUp->setToolTip(QStringLiteral("上一页"));
    ImgDown->setToolTip(QStringLiteral("下一页"));
    // ImgTool is only the strip behind the three buttons. It lets mouse events through and lies
    // lowest, so it cannot take their clicks.
    ImgTool->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgTool->lower();
    resize(kBarWidth, 600);

    buildActions();
    connect(ImgAdd, &TPNGButton::clicked, actAddTool, &QAction::trigger);
    connect(ImgUp, &TPNGButton::clicked, this, [this] { Scroll(-1); });
    connect(ImgDown, &TPNGButton::clicked, this, [this] { Scroll(1); });

    // The cursor is compared with the bar's whole rectangle 20 times a second, so it also counts
    // as inside when something else lies above the bar there. showEvent() starts this timer.
    tmrAutoHide->setInterval(50);
    connect(tmrAutoHide, &QTimer::timeout, this, [this] {
        const QPoint local = m_env.cursorPos() - pos();
        UpdateAutoHide(local.x() >= 0 && local.x() <= width() && local.y() >= 0 && local.y() <= height());
    });
    tmrFlushMemory->setInterval(60000);
    connect(tmrFlushMemory, &QTimer::timeout, this, [] { TrimWorkingSet(); });
    tmrFlushMemory->start();
    // Several requests in one pass of the event loop end in one save. The two flags are tested
    // again when the timer fires, because either may have been set since the request.
    m_listSave->setSingleShot(true);
    m_listSave->setInterval(0);
    connect(m_listSave, &QTimer::timeout, this, [this] {
        if (!m_closing && !m_loading)
            saveLists();
    });

    // Ended from outside: as "退出程序", so nothing the user changed is lost
    // and the main program and the rest reminder end with the bar.
    connect(&TerminationSignals::instance(), &TerminationSignals::received, this, [this] { CloseBar(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { CloseBar(); });

    // The work area changes when panels come and go or screens are added.
    auto replace = [this] { placeOnScreen(); };
    connect(qApp, &QGuiApplication::screenAdded, this, replace);
    connect(qApp, &QGuiApplication::screenRemoved, this, replace);
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, replace);

    // Comes last because it sets the button images and lays out the widgets below ImgTool, so the
    // buttons must exist by now.
    LoadSettings();
}

TFmSidebar::~TFmSidebar()
{
    // Set before the forms are deleted, because WidgetDestroyed() would otherwise take each of
    // them for closed by the user and remove its folder.
    m_closing = true;
    // The widgets tell the bar that they go: they must go while it is whole.
    QList<QPointer<QWidget>> forms;
    // The forms are collected first, since each deletion may take a record out of m_records. A
    // QPointer turns null when its form has already gone with another.
    for (int i = 0; i < m_records.count(); ++i)
        forms << m_records.at(i).form;
    for (const QPointer<QWidget> &form : std::as_const(forms))
        delete form.data();
}

// Both menus share these actions, so a changed caption or slot shows in each. The constructor must
// call this before it connects ImgAdd to actAddTool.
void TFmSidebar::buildActions()
{
    auto action = [this](const QString &caption, auto slot) {
        QAction *a = new QAction(caption, this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actAddTool = action(QStringLiteral("添加小工具"), [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowWidgetGallery(this, m_env.widgetsFolder);
        QApplication::restoreOverrideCursor();
    });
    actShowSidebar = action(QStringLiteral("显示侧边栏"), [this] { showSidebar(); });
    actCloseSidebar = action(QStringLiteral("关闭侧边栏"), [this] { closeSidebar(); });
    actOpenOperator = action(QStringLiteral("启动操作台"), [this] { openOperator(); });
    actWidgetSet = action(QStringLiteral("系统设置"), [this] { ExecuteWidgetSet(this); });
    actClose = action(QStringLiteral("退出程序"), [this] { CloseBar(); });

    pmMain = new QMenu(this);
    pmMain->addAction(actAddTool);
    pmMain->addAction(actCloseSidebar);
    pmMain->addSeparator();
    pmMain->addAction(actOpenOperator);
    pmMain->addSeparator();
    pmMain->addAction(actWidgetSet);
    pmMain->addSeparator();
    pmMain->addAction(actClose);

    pmTray = new QMenu(this);
    pmTray->addAction(actAddTool);
    pmTray->addSeparator();
    pmTray->addAction(actShowSidebar);
    pmTray->addAction(actCloseSidebar);
    pmTray->addSeparator();
    pmTray->addAction(actOpenOperator);
    pmTray->addSeparator();
    pmTray->addAction(actWidgetSet);
    pmTray->addAction(actClose);

    // Tyi is made only when there is a tray; ShowAtStart() and CloseBar() test it for that reason.
    if (m_env.trayAvailable) {
        Tyi = new QSystemTrayIcon(this);
        Tyi->setIcon(QIcon(AppFolders::sharePath(QStringLiteral("SKIN/sidebar/Tray.png"))));
        Tyi->setToolTip(QStringLiteral("Lumaro时间管理 侧边栏"));
        Tyi->setContextMenu(pmTray);
        connect(Tyi, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                openOperator();
        });
        Tyi->show();
    }
}

WidgetListFiles TFmSidebar::listFiles() const
{
    return WidgetListFiles(m_env.widgetsFolder, AppFolders::homeFolder());
}

void TFmSidebar::LoadSettings()
{
    BeginUpdate();
    ImgTool->setImageNormal(skin(QStringLiteral("Tool.png")));
    ImgAdd->setImageNormal(skin(QStringLiteral("Add.png")));
    ImgAdd->setImageOver(skin(QStringLiteral("Add_Focus.png")));
    ImgUp->setImageNormal(skin(QStringLiteral("Up.png")));
    ImgUp->setImageOver(skin(QStringLiteral("Up_Focus.png")));
    ImgDown->setImageNormal(skin(QStringLiteral("Down.png")));
    ImgDown->setImageOver(skin(QStringLiteral("Down_Focus.png")));
    const QString widgetSet = QString::fromLatin1(SettingsFiles::kWidgetSet);
    // Only the file name of the stored value counts, and the skin folder is put before it. An
    // empty name would leave the path of the folder itself, so it falls back to the default
    // picture just like a missing file.
    const QString baseSkin = QFileInfo(ReadIniString(kMain, QStringLiteral("BaseSkin"), widgetSet)).fileName();
    QString background = AppFolders::sharePath(kBackgroundFolder + baseSkin);
    if (baseSkin.isEmpty() || !QFileInfo(background).isFile())
        background = AppFolders::sharePath(kBackgroundFolder + kDefaultBackground);
    SetBackground(background);
    const int monitor = ReadIniInteger(kMain, QStringLiteral("Monitor"), 0, widgetSet);
    // Every value other than 0 stands for the right edge.
    const int align = ReadIniInteger(kMain, QStringLiteral("SidebarAlign"), 1, widgetSet) == 0 ? 0 : 1;
    // Set before SetPosition(), which already lays out widgets with this spacing.
    m_spacing = std::clamp(ReadIniInteger(kMain, QStringLiteral("WidgetInv"), 10, widgetSet), 1, 100);
    SetPosition(monitor, align);
    ChangeWindowStyle(std::clamp(ReadIniInteger(kMain, QStringLiteral("WinDesk"), 2, widgetSet), 0, 2));
    // Assigned directly, because SetAutoHide() would look at the bar at once and could slide it
    // out before it is first shown.
    m_autoHide = ReadIniBool(kMain, QStringLiteral("AutoHide"), false, kBarLastCondition);
    EndUpdate();
}

// The loaded widgets come first, in the order of the records, which is thus the order that gets
// saved. The lines in m_kept follow, so a library that could not be loaded this time does not lose
// its place in the list.
QList<WidgetListFiles::Widget> TFmSidebar::listedWidgets() const
{
    QList<WidgetListFiles::Widget> widgets;
    for (int i = 0; i < m_records.count(); ++i) {
        const WidgetRecords::Record &record = m_records.at(i);
        if (!record.form)
            continue;
        widgets << WidgetListFiles::Widget{record.modulePath, m_instances.value(record.form.data(), 1),
                                           record.widget->GetLocked()};
    }
    return widgets + m_kept;
}

void TFmSidebar::SaveSettings()
{
    const QString widgetSet = QString::fromLatin1(SettingsFiles::kWidgetSet);
    // Only the name is stored, since LoadSettings() looks for it in the skin folder.
    WriteIniString(kMain, QStringLiteral("BaseSkin"), QFileInfo(m_background).fileName(), widgetSet);
    WriteIniInteger(kMain, QStringLiteral("Monitor"), m_monitor, widgetSet);
    WriteIniInteger(kMain, QStringLiteral("SidebarAlign"), m_align, widgetSet);
    WriteIniInteger(kMain, QStringLiteral("WinDesk"), windowStyle(), widgetSet);
    WriteIniInteger(kMain, QStringLiteral("WidgetInv"), m_spacing, widgetSet);
    WriteIniBool(kMain, QStringLiteral("AutoHide"), m_autoHide, kBarLastCondition);
    saveLists();
}

void TFmSidebar::saveLists()
{
    // A closed bar holds none of its docked widgets: their list waits for
    // the bar to be shown again.
    if (isVisible())
        listFiles().save(listedWidgets());
    else
        listFiles().saveFloating(listedWidgets());
}

// Answers wanted when no loaded widget of the same library has that number, else the lowest free
// one: with 1, 2 and 4 taken, a wanted 2 or 0 gives 3. Libraries are compared by canonical path,
// so a link and its target count as one, and each path found is cached in m_canonicalPaths.
int TFmSidebar::freeInstance(const QString &libraryPath, int wanted) const
{
    QSet<int> taken;
    const auto canonicalOf = [this](const QString &path) {
        auto known = m_canonicalPaths.constFind(path);
        if (known == m_canonicalPaths.cend())
            known = m_canonicalPaths.insert(path, QFileInfo(path).canonicalFilePath());
        return *known;
    };
    const QString canonical = canonicalOf(libraryPath);
    for (int i = 0; i < m_records.count(); ++i) {
        const WidgetRecords::Record &record = m_records.at(i);
        if (record.form && canonicalOf(record.modulePath) == canonical)
            taken.insert(m_instances.value(record.form.data(), 1));
    }
    if (wanted >= 1 && !taken.contains(wanted))
        return wanted;
    int instance = 1;
    while (taken.contains(instance))
        ++instance;
    return instance;
}

IWidget *TFmSidebar::LoadWidget(const QString &fileName, bool saveFirst, int instance)
{
    if (saveFirst)
        SaveSettings();
    // Set before the widget is made, because WidgetCreated() is not told the number and reads it
    // from this member.
    m_creatingInstance = freeInstance(fileName, instance);
    QString error;
    IWidget *widget = WidgetLoader::createWidget(fileName, this, m_creatingInstance, &error);
    // A null result without an error text is passed back with no log entry.
    if (!widget && !error.isEmpty())
        LogApplicationException(this, QStringLiteral("小工具没有加载：") + error);
    return widget;
}

// Makes the widgets of one list, the docked or the floating one. Problems in the list are logged
// or shown, and a library that fails does not stop the ones after it.
void TFmSidebar::LoadWidgets(bool docked)
{
    if (!isVisible())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While this is set, requestListSave() does nothing: a save with part of the list made would
    // drop the lines still to come.
    m_loading = true;
    // The kept lines of this list go, because the file is read anew below and would add them a
    // second time. Going backwards keeps removeAt() from shifting entries not yet looked at.
    for (int i = int(m_kept.size()) - 1; i >= 0; --i) {
        if (m_kept.at(i).docked == docked)
            m_kept.removeAt(i);
    }
    const WidgetListFiles::Reading reading = listFiles().readList(docked);
    if (reading.skippedLines > 0)
        LogApplicationException(this, QStringLiteral("侧边栏的小工具列表“%1”中有 %2 行没有读取")
                                          .arg(listFiles().listPath(docked))
                                          .arg(reading.skippedLines));
    if (!reading.refused.isEmpty())
        LogApplicationException(this, reading.refused);
    if (const QString message = reading.message(); !message.isEmpty())
        LumaroApplication::messages().info(this, message);
    for (const WidgetListFiles::Entry &entry : reading.entries) {
        if (!LoadWidget(entry.libraryPath, false, entry.instance)) {
            // A library of an older or newer widget interface may serve again
            // after the next update; its line and its folder stay.
            const WidgetMetadata meta = WidgetMetadata::read(entry.libraryPath);
            if (meta.isPlugin() && !meta.isWidget())
                m_kept << WidgetListFiles::Widget{entry.libraryPath, entry.instance, docked};
        }
        // Notices of the widgets made so far are handled while loading goes on.
        QCoreApplication::processEvents();
        // The events just handled may have run CloseBar(), and no widget may be made after that.
        if (m_closing)
            break;
    }
    m_loading = false;
    QApplication::restoreOverrideCursor();
}

bool TFmSidebar::GetWidgetRect(IWidget *widget, QRect &rect)
{
    // The first widget starts below the tool strip: with spacing 10 that is 8 + 22 + 10 = 40.
    // LayoutWidgets() uses the same sum, and the two must agree.
    const int top0 = ImgTool->y() + ImgTool->height() + m_spacing;
    if (!m_records.widgetRect(widget, x(), y() + top0, m_spacing, rect))
        return false;
    // The left edge comes from dockedLeft(), as in LayoutWidgets(), so the rectangle matches where
    // the layout puts the widget.
    rect.moveLeft(dockedLeft(rect.width()));
    return true;
}

int TFmSidebar::dockedLeft(int widgetWidth) const
{
    const QList<SidebarPlacement::Screen> screens = m_env.screens();
    const int index = SidebarPlacement::screenIndex(m_monitor, int(screens.size()));
    if (index < 0)
        return x() + 10;
    // Measured on the shown bar; a bar slid out takes its widgets along.
    const QRect shown = shownRect();
    // The added difference is 0 for a bar at its shown place. A bar 150 wide, slid out at the left
    // of an area starting at 0, stands at -148, so a widget due at 10 goes to -138.
    return SidebarPlacement::dockedLeft(shown, screens.at(index).workArea, widgetWidth) + x() - shown.x();
}

void TFmSidebar::requestListSave()
{
    if (!m_closing && !m_loading)
        m_listSave->start();
}

bool TFmSidebar::GetProxy(QString &server, QString &port) const
{
    // The leading colons pick the global function; without them the method would call itself.
    return ::GetProxy(server, port);
}

void TFmSidebar::WidgetCreated(IWidget *widget)
{
    // A widget the records do not accept gets no number and causes no save.
    if (!m_records.add(widget))
        return;
    m_instances.insert(widget->GetHandle(), m_creatingInstance);
    requestListSave();
}

void TFmSidebar::WidgetDestroyed(IWidget *widget)
{
    const int index = m_records.indexOf(widget);
    // Read now, since the record and its path are gone after remove().
    const QString modulePath = index >= 0 ? m_records.at(index).modulePath : QString();
    // A docked widget closed by closeDockedWidgets() has already left the records, so its late
    // notice ends here and its folder stays for the next load.
    if (!m_records.remove(widget))
        return;
    // A form without an entry gives 0, and no folder is removed for it.
    const int instance = m_instances.take(widget->GetHandle());
    if (m_closing)
        return;
    // Closed by the user: the widget is gone, with its line and its folder,
    // so that a widget added later starts afresh.
    if (!modulePath.isEmpty() && instance >= 1)
        QDir(WidgetFiles(modulePath, instance).userFolder()).removeRecursively();
    requestListSave();
    LayoutWidgets();
}

void TFmSidebar::WidgetShown(IWidget *widget)
{
    // A notice from a widget that is not in the records changes nothing in the layout.
    if (m_records.indexOf(widget) >= 0)
        LayoutWidgets();
}

void TFmSidebar::WidgetUnlocked(IWidget *widget)
{
    const int index = m_records.indexOf(widget);
    if (index < 0)
        return;
    m_records.setPage(index, -1);
    // Moved out from between the docked widgets, because dragOverSwap() looks only at the direct
    // neighbours in the records.
    m_records.move(index, m_records.count() - 1);
    LayoutWidgets();
}

void TFmSidebar::WidgetLocked(IWidget *widget)
{
    const int index = m_records.indexOf(widget);
    // The widget joins the page on show, so that WidgetDragOver() can compare it with the
    // neighbours there; the next layout works out its page afresh.
    if (index >= 0)
        m_records.setPage(index, m_currentPage);
}

// Each call moves the dragged widget by one place at most, so a long drag goes past several
// neighbours through repeated notices. The entries carry the present tops, which the comparison
// needs.
void TFmSidebar::WidgetDragOver(IWidget *widget)
{
    const int index = m_records.indexOf(widget);
    if (index < 0)
        return;
    QList<SidebarPages::Entry> entries;
    for (int i = 0; i < m_records.count(); ++i) {
        const WidgetRecords::Record &record = m_records.at(i);
        entries << SidebarPages::Entry{record.widget->GetHeight(), record.widget->GetLocked(), record.page,
                                       record.widget->GetTop()};
    }
    const int other = SidebarPages::dragOverSwap(entries, index);
    if (other >= 0)
        m_records.move(index, other);
    // Passed as the one to skip, so the layout keeps its room free but does not pull it away from
    // the mouse.
    LayoutWidgets(widget);
}

// Pages are assigned first, because their number limits m_currentPage, and the tops depend on
// both. Everything that changes the height, order, spacing or place of docked widgets has to end
// in this call.
void TFmSidebar::LayoutWidgets(IWidget *skip)
{
    QList<SidebarPages::Entry> entries;
    for (int i = 0; i < m_records.count(); ++i) {
        const WidgetRecords::Record &record = m_records.at(i);
        // The top stays 0, as neither assignPages() nor tops() reads it.
        entries << SidebarPages::Entry{record.widget->GetHeight(), record.widget->GetLocked(), record.page, 0};
    }
    const int top0 = ImgTool->y() + ImgTool->height() + m_spacing;
    const int lastPage = SidebarPages::assignPages(entries, top0, height(), m_spacing);
    // Stored again so that WidgetDragOver() compares the pages of this layout.
    for (int i = 0; i < entries.size(); ++i)
        m_records.setPage(i, entries.at(i).page);
    m_currentPage = SidebarPages::limitPage(m_currentPage, lastPage);
    const QList<int> tops = SidebarPages::tops(entries, top0, m_spacing, m_currentPage, height(),
                                               skip ? m_records.indexOf(skip) : -1);
    for (int i = 0; i < tops.size(); ++i) {
        // A floating widget and the dragged one have -1 and stay where they are.
        if (tops.at(i) < 0)
            continue;
        IWidget *widget = m_records.at(i).widget;
        widget->SetBounds(dockedLeft(widget->GetWidth()), y() + tops.at(i), widget->GetWidth(), widget->GetHeight());
    }
}

void TFmSidebar::Scroll(int delta)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // May leave the range for a moment: scrolling up from page 0 gives -1, which LayoutWidgets()
    // brings back to 0.
    m_currentPage += delta;
    LayoutWidgets();
    QApplication::restoreOverrideCursor();
}

QRect TFmSidebar::shownRect() const
{
    const QList<SidebarPlacement::Screen> screens = m_env.screens();
    const int index = SidebarPlacement::screenIndex(m_monitor, int(screens.size()));
    // With no screen at all the bar's present geometry is the answer, so callers still get a
    // rectangle.
    if (index < 0)
        return geometry();
    return SidebarPlacement::shownRect(screens.at(index), m_align, width());
}

bool TFmSidebar::atOuterEdge() const
{
    // m_monitor is passed as it is: an index past the present screens gives false, and the bar
    // then does not slide out.
    return SidebarPlacement::isOuterEdge(m_env.screens(), m_monitor, m_align);
}

void TFmSidebar::placeOnScreen()
{
    const QRect shown = shownRect();
    // Callers set m_hidden before the call to choose between the two places. Both share the top
    // and height of the shown bar, so sliding changes only the left edge.
    if (m_hidden) {
        const QList<SidebarPlacement::Screen> screens = m_env.screens();
        if (m_monitor >= 0 && m_monitor < screens.size())
            setGeometry(SidebarPlacement::hiddenLeft(screens.at(m_monitor), m_align, width()), shown.y(), width(),
                        shown.height());
    } else {
        setGeometry(shown);
    }
    // Docked widgets are placed in screen coordinates, so they follow a move of the bar only
    // through a new layout.
    LayoutWidgets();
    if (isVisible())
        PaintLayered();
}

void TFmSidebar::SetPosition(int monitor, int align)
{
    const int screenCount = int(m_env.screens().size());
    const int index = SidebarPlacement::screenIndex(monitor, screenCount);
    if (index == m_monitor && align == m_align)
        return;
    // The limited index is stored: a wanted monitor 3 with two screens becomes 1, and -1 means
    // there is no screen.
    m_monitor = index;
    m_align = align == 0 ? 0 : 1;
    // The bar appears at its new edge; a flag left from the old one would place it slid out.
    m_hidden = false;
    placeOnScreen();
}

// Makes one auto-hide decision, for the timer or for SetAutoHide(), and carries it out by setting
// m_hidden and placing the bar. Without a screen there is nothing to decide.
void TFmSidebar::UpdateAutoHide(bool mouseInside)
{
    if (m_monitor < 0)
        return;
    const QRect shown = shownRect();
    // Comparing the left edge is enough, since hiding moves the bar only sideways.
    switch (SidebarPlacement::autoHide(mouseInside, m_autoHide, m_hidden, x() == shown.x(), atOuterEdge())) {
    case SidebarPlacement::Move::Stay:
        break;
    case SidebarPlacement::Move::Show:
        m_hidden = false;
        placeOnScreen();
        break;
    case SidebarPlacement::Move::Hide:
        m_hidden = true;
        placeOnScreen();
        break;
    }
    // With the mouse inside, either move leaves the bar at its shown place, and the flag has to
    // agree with that.
    if (mouseInside)
        m_hidden = false;
}

void TFmSidebar::SetAutoHide(bool value)
{
    if (value == m_autoHide)
        return;
    m_autoHide = value;
    // Acts at once as if the mouse were outside: switching on slides the bar out at an outer edge,
    // and switching off brings a hidden bar back.
    UpdateAutoHide(false);
}

void TFmSidebar::SetBackground(const QString &fileName)
{
    if (fileName == m_background)
        return;
    m_background = fileName;
    // A file that cannot be loaded gives a null picture, and PaintLayered() then draws only the
    // buttons.
    m_backgroundPicture = QPixmap(fileName);
    if (isVisible())
        PaintLayered();
}

void TFmSidebar::SetWidgetSpacing(int value)
{
    if (value == m_spacing)
        return;
    m_spacing = value;
    LayoutWidgets();
}

bool TFmSidebar::SetAutoStart(bool value)
{
    return AutoStartEntry(QCoreApplication::applicationFilePath()).set(value);
}

bool TFmSidebar::GetAutoStart() const
{
    return AutoStartEntry(QCoreApplication::applicationFilePath()).isSet();
}

void TFmSidebar::closeDockedWidgets()
{
    // The loop walks its own list, so taking records out of m_records does not disturb it.
    const QList<IWidget *> widgets = m_records.widgets();
    for (int i = int(widgets.size()) - 1; i >= 0; --i) {
        IWidget *widget = widgets.at(i);
        if (!widget->GetLocked())
            continue;
        // The form goes later; its record and instance number go now, so
        // that a widget made again in the meantime gets the same number.
        QWidget *form = widget->GetHandle();
        widget->Close();
        m_records.remove(widget);
        m_instances.remove(form);
    }
}

void TFmSidebar::ChangeWindowStyle(int style)
{
    if (style == windowStyle())
        return;
    // Remembered before SetWindowStyle(), because the bar may not be visible after it. Only a bar
    // that was shown is shown again and gets its widgets back.
    const bool visible = isVisible();
    SetWindowStyle(style);
    // The docked widgets are made again under the new style; the list is
    // written before they go.
    const QList<WidgetListFiles::Widget> listed = listedWidgets();
    closeDockedWidgets();
    if (visible) {
        show();
        listFiles().saveDocked(listed);
        // Posted, not called, so the widgets are made from the event loop after this method has
        // returned.
        SuiteEvent::post(this, WM_SIDEBAR_LOADWIDGETS, 1);
    }
}

void TFmSidebar::ShowAtStart()
{
    const bool visible = ReadIniBool(kMain, QStringLiteral("SidebarVisible"), true);
    // Without a tray icon nothing could bring a hidden bar back.
    if (visible || !Tyi) {
        show();
        // The parameter 0 asks for the floating list and 1 for the docked one. The bar must be
        // visible first, since LoadWidgets() returns at once on a hidden bar.
        SuiteEvent::post(this, WM_SIDEBAR_LOADWIDGETS, 0);
        SuiteEvent::post(this, WM_SIDEBAR_LOADWIDGETS, 1);
    }
}

void TFmSidebar::showSidebar()
{
    if (isVisible()) {
        raise();
        return;
    }
    show();
    WriteIniBool(kMain, QStringLiteral("SidebarVisible"), true);
    // Only the docked list is asked for, because closeSidebar() leaves the floating widgets open.
    SuiteEvent::post(this, WM_SIDEBAR_LOADWIDGETS, 1);
}

void TFmSidebar::closeSidebar()
{
    // Must come while the bar is visible and its docked widgets exist, since saveLists() writes
    // the docked list only then; after the two calls below that list would be left out.
    SaveSettings();
    closeDockedWidgets();
    // Without a tray icon a second start of the program, or the main
    // program's start of the sidebar, shows the bar again.
    hide();
    WriteIniBool(kMain, QStringLiteral("SidebarVisible"), false);
    TrimWorkingSet();
}

void TFmSidebar::openOperator()
{
    // A running main program is asked to show itself; it is started only when none answers. Either
    // function may be unset.
    if (m_env.operatorRunning && m_env.operatorRunning()) {
        m_env.showOperator();
        return;
    }
    if (m_env.startOperator)
        m_env.startOperator();
}

void TFmSidebar::CloseBar()
{
    // The menu, the updater's message, a terminate signal and the session's end all lead here, and
    // only the first of them does the work.
    if (m_closing)
        return;
    // Comes before the widgets close, because the saved lists are taken from the loaded ones, and
    // before hide(), because the docked list is written only for a visible bar.
    SaveSettings();
    // Set before the widgets close, so that WidgetDestroyed() keeps their folders for the next
    // start.
    m_closing = true;
    m_listSave->stop();
    const QList<IWidget *> widgets = m_records.widgets();
    for (int i = int(widgets.size()) - 1; i >= 0; --i)
        widgets.at(i)->Close();
    tmrAutoHide->stop();
    if (Tyi)
        Tyi->hide();
    hide();
    if (m_env.tellOthersClosed)
        m_env.tellOthersClosed();
    TrimWorkingSet();
    // Emitted last, since main() answers it by ending the event loop; by now everything is saved
    // and the other programs have been told.
    Q_EMIT barClosed();
}

// Answers 1 for a message it takes and 0 for others. The work itself waits for a zero timer, so
// the answer is returned before the bar closes or shows.
qint64 TFmSidebar::HandleMessage(int message, qint64, qint64)
{
    switch (message) {
    case WM_SIDEBAR_CLOSE:
        // From the updater, which replaces the programs next: what the user
        // changed is saved first, as with "退出程序".
        QTimer::singleShot(0, this, [this] { CloseBar(); });
        return 1;
    case WM_SIDEBAR_SHOW:
        QTimer::singleShot(0, this, [this] {
            showSidebar();
            activateWindow();
        });
        return 1;
    default:
        return 0;
    }
}

void TFmSidebar::PaintLayered()
{
    if (!paintingEnabled())
        return;
    // Starts fully transparent, so the desktop shows wherever neither the picture nor a button is
    // drawn.
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the finished picture is passed on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_backgroundPicture.isNull())
            painter.drawPixmap(rect(), m_backgroundPicture);
        // ImgTool is drawn first because the other three stand on it.
        for (TPNGButton *button : {ImgTool, ImgAdd, ImgUp, ImgDown})
            ImageButtonPainter::paint(painter, *button);
    }
    UpdateLayeredWindow(picture, 255);
}

void TFmSidebar::contextMenuEvent(QContextMenuEvent *event)
{
    pmMain->popup(event->globalPos());
}

void TFmSidebar::showEvent(QShowEvent *event)
{
    TFmWidgetBase::showEvent(event);
    placeOnScreen();
    // Started here and not in the constructor, so a bar that was never shown does not follow the
    // mouse.
    tmrAutoHide->start();
}

bool TFmSidebar::event(QEvent *event)
{
    // The cast below relies on this test having recognised the event as a SuiteEvent.
    if (SuiteEvent::messageOf(event) == WM_SIDEBAR_LOADWIDGETS) {
        LoadWidgets(static_cast<SuiteEvent *>(event)->wParam().toInt() != 0);
        return true;
    }
    return TFmWidgetBase::event(event);
}
