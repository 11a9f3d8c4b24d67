#pragma once

#include "TFmWidgetBase.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class TFmSidebar;
class TPNGButton;

// The widget gallery "添加小工具": every widget library under the Widgets
// folder, six to a page, listed from the libraries' metadata (none of their
// code runs); a double-click on one loads it into the bar.
class TFmWidgetAdd : public TFmWidgetBase
{
    Q_OBJECT
public:
    struct TWidgetInfo
    {
        QString FileName;
        QString Name;
        QString Icon;
        QString Version;
        QString Description;
    };

    using Loader = std::function<void(const QString &fileName)>;

    TFmWidgetAdd(const QString &widgetsFolder, Loader load, QWidget *ownerWindow = nullptr);

    // Every Widget.so below the folder that is a widget of this host, by path.
    static QList<TWidgetInfo> FindWidgets(const QString &widgetsFolder);

    void FillWidgets();
    void ShowPage(int delta);
    int currentPage() const { return m_page; }
    const QList<TWidgetInfo> &widgets() const { return m_infos; }
    // The frames shown and their list indexes.
    QList<int> shownIndexes() const;
    // A click and a double-click on the k-th frame.
    void FrameClicked(int frame);
    void FrameDoubleClicked(int frame);

    void PaintLayered() override;

    TPNGButton *ImgBG;
    TPNGButton *ImgCaption;
    TPNGButton *ImgBtnLeft;
    TPNGButton *ImgBtnMid;
    TPNGButton *ImgBtnRight;
    TPNGButton *ImgClose;
    TPNGButton *ImgGetWidget;
    TPNGButton *ImgTopLevel;
    TPNGButton *ImgBottomLevel;
    TPNGButton *ImgVision;
    TPNGButton *ImgDescription;
    std::array<TPNGButton *, 8> framePieces;
    std::array<TPNGButton *, 6> ImgWidget;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void loadSkin();
    TPNGButton *textButton(const QRect &bounds, int pointSize, const QColor &color);

    QString m_folder;
    Loader m_load;
    QList<TWidgetInfo> m_infos;
    int m_page = -1;
    std::array<int, 6> m_frameIndex{};
    std::array<TPNGButton *, 6> m_icons{};
    std::array<TPNGButton *, 6> m_captions{};
    QString m_moreUrl;
    QPoint m_grab;
    bool m_dragging = false;
};

// Shows the bar's gallery, made on first use and kept, filled anew each time.
void ShowWidgetGallery(TFmSidebar *bar, const QString &widgetsFolder);
