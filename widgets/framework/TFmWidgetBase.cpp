/*
 * Keeps the last composed picture and its alpha, and redraws the window from them whenever Qt
 * asks. A repaint message runs PaintLayered, whose form passes its image to UpdateLayeredWindow,
 * and paintEvent later puts it on the screen.
 */
#include "TFmWidgetBase.h"

#include "Messages.h"
#include "SuiteEvent.h"

#include <QPainter>

TFmWidgetBase::TFmWidgetBase(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Called directly because SetWindowStyle would return early: the style already is StyleNormal.
    applyWindowFlags(StyleNormal);
}

// A flag, not a counter: after nested calls the first EndUpdate turns painting on again.
void TFmWidgetBase::BeginUpdate()
{
    m_paintingEnabled = false;
}

void TFmWidgetBase::EndUpdate()
{
    if (m_paintingEnabled)
        return;
    m_paintingEnabled = true;
    PaintLayered();
}

void TFmWidgetBase::SetWindowStyle(int style)
{
    if (style == m_windowStyle)
        return;
    m_windowStyle = style;
    const bool shown = isVisible();
    applyWindowFlags(style);
    // Changing the flags of a window hides it.
    if (shown)
        show();
}

void TFmWidgetBase::applyWindowFlags(int style)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (style == StyleStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    else if (style == StyleOnDesktop)
        flags |= Qt::WindowStaysOnBottomHint;
    setWindowFlags(flags);
}

void TFmWidgetBase::UpdateLayeredWindow(const QImage &picture, int alpha)
{
    m_layer = picture;
    m_layerAlpha = qBound(0, alpha, 255);
    update();
}

bool TFmWidgetBase::event(QEvent *event)
{
    if (SuiteEvent::messageOf(event) == WM_WIDGET_REPAINT) {
        if (m_paintingEnabled && isVisible())
            PaintLayered();
        // The message counts as handled even when nothing is painted; EndUpdate composes the
        // picture anyway.
        return true;
    }
    return QWidget::event(event);
}

void TFmWidgetBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Source mode replaces the old pixels with transparent ones; blending transparency over them
    // would leave the previous picture visible.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (m_layer.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(m_layerAlpha / 255.0);
    painter.drawImage(0, 0, m_layer);
}
