#pragma once

#include "SidebarPlacement.h"
#include "SidebarSettingsApply.h"
#include "TFmWidgetBase.h"
#include "WidgetInterface.h"
#include "WidgetListFiles.h"
#include "WidgetRecords.h"

#include <QHash>
#include <QPixmap>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class TPNGButton;

// The sidebar: a frameless bar at the left or right edge of a screen's work
// area, with a tool strip at the top and a skin picture behind it. Docked
// widgets stand in one column, in pages that the up and down buttons
// scroll; floating widgets stand anywhere. The bar keeps its widgets in two
// list files, can slide out at an outer screen edge, has a tray icon, and
// opens the main program, the widget gallery and its settings.
class TFmSidebar : public TFmWidgetBase, public FormBounds<ISidebar, TFmSidebar>, public ISidebarSettingsTarget
{
    Q_OBJECT
public:
    // What reaches outside the bar; the standard one by default.
    struct Environment
    {
        std::function<QList<SidebarPlacement::Screen>()> screens;
        std::function<QPoint()> cursorPos;
        // Starts the main program (the sidebar's start-up arms its login grant).
        std::function<void()> startOperator;
        // Whether the main program's window runs, and asking it to show.
        std::function<bool()> operatorRunning;
        std::function<void()> showOperator;
        // The closing notices to the rest reminder and the main program.
        std::function<void()> tellOthersClosed;
        bool trayAvailable = true;
        QString widgetsFolder;

        static Environment standard();
    };

    static constexpr int kBarWidth = 150;

    explicit TFmSidebar(Environment environment = Environment::standard(), QWidget *parent = nullptr);
    ~TFmSidebar() override;

    // ISidebar
    QWidget *GetHandle() override { return this; }
    bool GetWidgetRect(IWidget *widget, QRect &rect) override;
    int GetMonitor() const override { return m_monitor; }
    bool GetProxy(QString &server, QString &port) const override;
    void WidgetCreated(IWidget *widget) override;
    void WidgetDestroyed(IWidget *widget) override;
    void WidgetShown(IWidget *widget) override;
    void WidgetUnlocked(IWidget *widget) override;
    void WidgetLocked(IWidget *widget) override;
    void WidgetDragOver(IWidget *widget) override;

    // ISidebarSettingsTarget
    void ChangeWindowStyle(int style) override;
    void SetPosition(int monitor, int align) override;
    void SetBackground(const QString &fileName) override;
    bool SetAutoStart(bool value) override;
    void SetWidgetSpacing(int value) override;
    void SetAutoHide(bool value) override;
    bool GetAutoStart() const;

    int Align() const { return m_align; }
    QString Background() const { return m_background; }
    int Spacing() const { return m_spacing; }
    bool AutoHide() const { return m_autoHide; }
    bool Hidden() const { return m_hidden; }
    int CurrentPage() const { return m_currentPage; }
    const WidgetRecords &records() const { return m_records; }
    WidgetListFiles listFiles() const;

    void LoadSettings();
    void SaveSettings();
    // Loads a widget of the library; with saveFirst the lists are written first.
    IWidget *LoadWidget(const QString &fileName, bool saveFirst, int instance = 0);
    // Loads the widgets of a list file (docked or floating) while the bar is visible.
    void LoadWidgets(bool docked);
    void LayoutWidgets(IWidget *skip = nullptr);
    void Scroll(int delta);
    // One look of the auto-hide timer with the mouse inside or outside the bar.
    void UpdateAutoHide(bool mouseInside);
    // Takes the messages of the sidebar's channel.
    qint64 HandleMessage(int message, qint64 wParam, qint64 lParam);

    void PaintLayered() override;

    // The commands of the bar's and the tray's menus.
    QAction *actAddTool;
    QAction *actShowSidebar;
    QAction *actCloseSidebar;
    QAction *actOpenOperator;
    QAction *actWidgetSet;
    QAction *actClose;
    QMenu *pmMain;
    QMenu *pmTray;
    TPNGButton *ImgTool;
    TPNGButton *ImgAdd;
    TPNGButton *ImgUp;
    TPNGButton *ImgDown;

    // Shows the bar at start when SidebarVisible says so, or when there is
    // no tray icon to bring it back.
    void ShowAtStart();
    // Saves the settings and the list files, closes every widget and the bar
    // and tells the rest reminder and the main program; the program ends.
    // Every way out goes through here: "退出程序", the updater's
    // WM_SIDEBAR_CLOSE, SIGTERM or SIGHUP, and the session's end.
    void CloseBar();

Q_SIGNALS:
    void barClosed();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildActions();
    void showSidebar();
    void closeSidebar();
    void openOperator();
    void closeDockedWidgets();
    // The list files follow the widgets the user adds and closes, so that a
    // widget's folder never stands without its line.
    void requestListSave();
    void saveLists();
    int dockedLeft(int widgetWidth) const;
    QList<WidgetListFiles::Widget> listedWidgets() const;
    int freeInstance(const QString &libraryPath, int wanted) const;
    QRect shownRect() const;
    bool atOuterEdge() const;
    void placeOnScreen();

    Environment m_env;
    WidgetRecords m_records;
    QHash<QWidget *, int> m_instances;
    // Library paths looked up once: the list loads ask for each many times.
    mutable QHash<QString, QString> m_canonicalPaths;
    int m_creatingInstance = 1;
    int m_monitor = -1;
    int m_align = 1;
    QString m_background;
    QPixmap m_backgroundPicture;
    int m_spacing = 10;
    int m_currentPage = 0;
    bool m_autoHide = false;
    bool m_hidden = false;
    bool m_closing = false;
    bool m_loading = false;
    // Lines of libraries built for another widget interface: kept for a
    // later version of the library rather than dropped at the next save.
    QList<WidgetListFiles::Widget> m_kept;
    QSystemTrayIcon *Tyi = nullptr;
    QTimer *tmrAutoHide;
    QTimer *tmrFlushMemory;
    QTimer *m_listSave;
};
