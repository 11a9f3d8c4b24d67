#pragma once

#include "PopupSlots.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class TFmRemindPop;

// Slides small borderless windows up from the bottom-right corner of the
// screen's work area, one above the other: a bold title and a clickable text
// over a colour gradient. Each window hides by itself after TimeOut seconds
// unless it is kept open, and hides when it or its title is clicked.
class TRemindPop : public QObject
{
    Q_OBJECT
public:
    enum TOrientation { mbHorizontal, mbVertical };

    explicit TRemindPop(QObject *parent = nullptr);
    ~TRemindPop() override;

    // The look of the suite's notices: 300 × 117 pixels, 10 pixels a step,
    // light blue at the top to white at the bottom.
    void setNoticeLook();

    int Width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int Height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    // Seconds a window stays fully open before it hides itself.
    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int seconds) { m_timeOut = seconds; }
    // Pixels a window grows or shrinks per 100-ms step.
    int ScrollSpeed() const { return m_scrollSpeed; }
    void setScrollSpeed(int speed) { m_scrollSpeed = speed; }
    TOrientation Orientation() const { return m_orientation; }
    void setOrientation(TOrientation orientation) { m_orientation = orientation; }
    QColor GradientColorStart() const { return m_colorStart; }
    void setGradientColorStart(const QColor &color) { m_colorStart = color; }
    QColor GradientColorEnd() const { return m_colorEnd; }
    void setGradientColorEnd(const QColor &color) { m_colorEnd = color; }
    QFont TxtFont() const { return m_txtFont; }
    void setTxtFont(const QFont &font) { m_txtFont = font; }
    // The text's font while the mouse is over it.
    QFont TxtOverFont() const { return m_txtOverFont; }
    void setTxtOverFont(const QFont &font) { m_txtOverFont = font; }
    QFont TitleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font) { m_titleFont = font; }
    // The text sized to its own lines and centred in the window, instead of
    // filling the space below the title (the rest reminder's short notices).
    bool CenterText() const { return m_centerText; }
    void setCenterText(bool center) { m_centerText = center; }

    // Distance between the work area's bottom edge and the bottom edge of the
    // window opened last.
    int PopPosY() const { return m_popPosY; }
    // The windows open now.
    int PopCount() const { return m_slots.count(); }
    QList<TFmRemindPop *> windows() const;

    // The screen's work area (the desktop less its panels); a test may fix it.
    QRect workArea() const;
    void setWorkArea(const QRect &area) { m_workArea = area; }

    // Opens one window in the lowest free place; the window owns itself.
    TFmRemindPop *Popup(const QString &id, int tag, const QString &title, const QString &text, bool keepOpen);
    // Called by a closing window with its place.
    void PopupClosed(int slot);

Q_SIGNALS:
    // The text of a window was clicked; the window stays.
    void OnURLClick(TFmRemindPop *sender, const QString &id, int tag);
    // A window or its title was clicked; it is hiding already.
    void OnClick(QObject *sender);

private:
    int m_width = 300;
    int m_height = 185;
    int m_timeOut = 30;
    int m_scrollSpeed = 10;
    TOrientation m_orientation = mbVertical;
    QColor m_colorStart = QColor(0x99, 0xCC, 0xFF);
    QColor m_colorEnd = Qt::white;
    QFont m_txtFont;
    QFont m_txtOverFont;
    QFont m_titleFont;
    bool m_centerText = false;
    int m_popPosY = 0;
    PopupSlots m_slots;
    QList<QPointer<TFmRemindPop>> m_windows;
    QRect m_workArea;
};
