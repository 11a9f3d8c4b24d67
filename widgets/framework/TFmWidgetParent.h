#pragma once

#include "DockTracker.h"
#include "TFmWidgetBase.h"
#include "WidgetFiles.h"
#include "WidgetInterface.h"
#include "WidgetMetadata.h"

#include <QList>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;
class TPNGButton;

// The base form of every widget. It answers IWidget for the host, keeps the
// widget's [Widget] settings, offers the widget's pop-up menu and its tool
// strip (close, settings), and lets the user drag the widget into the bar and
// out of it: over the bar it is docked and, once dropped, slides to its
// place there; elsewhere it floats where it was dropped.
//
// A concrete widget is made, then FormCreate (settings, created notice),
// LoadSkin and show; its destructor calls FormDestroy first.
class TFmWidgetParent : public TFmWidgetBase, public FormBounds<IWidget, TFmWidgetParent>
{
    Q_OBJECT
public:
    TFmWidgetParent(ISidebar *sidebar, const QString &modulePath, int instance);
    ~TFmWidgetParent() override;

    void FormCreate();

    // IWidget
    QString GetModulePath() const override;
    QWidget *GetHandle() override { return this; }
    QString GetName() const override { return m_metadata.name; }
    QString GetIcon() const override { return m_metadata.icon; }
    int GetWidgetType() const override { return m_metadata.type; }
    QString GetDescription() const override { return m_metadata.description; }
    QString GetUpdateHistory() const override { return m_metadata.updateHistory; }
    QString GetAuthor() const override { return m_metadata.author; }
    QString GetLogo() const override { return m_metadata.logo; }
    QString GetURL() const override { return m_metadata.url; }
    void Close() override;
    void SetBounds(int left, int top, int width, int height) override;
    bool GetLocked() const override { return m_dock.locked(); }
    bool GetVisible() const override { return isVisible(); }

    ISidebar *sidebar() const;
    const WidgetFiles &files() const { return m_files; }

    // Opacity in percent: 10, 20, 40, 60, 80 or 100 from the menu.
    int Alpha() const { return m_alpha; }
    void SetAlpha(int percent);
    int DefaultLeft() const { return m_defaultLeft; }
    int DefaultTop() const { return m_defaultTop; }
    bool FlatToolShown() const { return m_flatToolShown; }
    void SetFlatToolShown(bool shown);
    bool SkinLoaded() const { return m_skinLoaded; }

    virtual void SlideTo(const QRect &rect);
    bool isSliding() const;
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void LoadSkin();
    virtual void ExportImage(const QString &fileName);
    virtual void FloatDropped() {}
    virtual void DockDropped() {}

    // The drag, as the mouse drives it: one move to proposed, and the drop.
    void Moving(const QRect &proposed);
    void Dropped();

    // The constant alpha of an opacity: 25 at 10 % up to 250 at 100 %.
    static int constantAlpha(int percent);
    // Where a floating widget of that size appears: at its stored place, or
    // centred on the monitor when neither coordinate is stored (-1).
    static QPoint floatingPlace(int defaultLeft, int defaultTop, const QSize &size, const QRect &monitor);
    // Where a floating widget dropped at rect ends: where it is when its
    // title strip (the top kTitleStrip pixels over its width) lies on a
    // screen, else moved the least way that puts the strip on the screen it
    // overlaps most (or the nearest one), so it can always be grabbed again.
    static QPoint droppedPlace(const QRect &rect, const QList<QRect> &screens);
    static constexpr int kTitleStrip = 20;
    // The screen the bar stands on (its GetMonitor), else the primary one.
    QRect monitorGeometry() const;
    static QList<QRect> screenGeometries();

    QMenu *pmWidget;
    QAction *mniWinStyle;
    QAction *mniNormal;
    QAction *mniInsertDesk;
    QAction *mniStayOnTop;
    QAction *mniTransparent;
    QList<QAction *> mniAlpha; // 10 % .. 100 %
    QAction *mniFlashWindows;
    QAction *mniSet;
    QAction *mniClose;

Q_SIGNALS:
    void slideFinished();

protected:
    // The settings of the concrete widget (menu "设置" and the strip's button).
    virtual void ShowSettings() {}
    // Draws the tool strip when shown, and shows or hides its buttons.
    void paintFlatTool(QPainter &painter);
    void FormDestroy();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    TPNGButton *ImgFlatBg;
    TPNGButton *ImgFlatClose;
    TPNGButton *ImgFlatSet;

private:
    void buildMenu();
    void checkMenu();
    void exportWithDialog();
    void slideStep();
    void placeFlatTool();

    ISidebar *m_sidebar;
    QPointer<QWidget> m_bar;
    WidgetFiles m_files;
    WidgetMetadata m_metadata;
    DockTracker m_dock;
    int m_alpha = 100;
    int m_defaultLeft = -1;
    int m_defaultTop = -1;
    bool m_flatToolShown = false;
    bool m_skinLoaded = false;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_shownBefore = false;
    QActionGroup *m_styleGroup;
    QTimer *m_slideTimer;
    QList<QPoint> m_slide;
    QPoint m_grabOffset;
    bool m_grabbed = false;
    bool m_dragged = false;
};
