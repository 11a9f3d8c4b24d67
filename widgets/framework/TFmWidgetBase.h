#pragma once

#include <QImage>
#include <QWidget>

// A frameless, translucent tool window (no task-bar button) that its own
// code paints wholly: PaintLayered composes the form's picture into an image
// and hands it to UpdateLayeredWindow, which puts it on the screen with a
// constant alpha over the picture's own per-pixel alpha. Child controls are
// never drawn by themselves; the form draws its image buttons into the
// picture. An image button that changes asks for WM_WIDGET_REPAINT, which
// composes the picture again.
class TFmWidgetBase : public QWidget
{
    Q_OBJECT
public:
    enum WindowStyle { StyleNormal = 0, StyleStayOnTop = 1, StyleOnDesktop = 2 };

    explicit TFmWidgetBase(QWidget *parent = nullptr);

    // Painting stays off from BeginUpdate until EndUpdate, which paints once.
    void BeginUpdate();
    void EndUpdate();
    bool paintingEnabled() const { return m_paintingEnabled; }

    // 0 normal, 1 stay on top, 2 on the desktop below other windows.
    int windowStyle() const { return m_windowStyle; }
    void SetWindowStyle(int style);

    // Composes the form's picture; each form has its own.
    virtual void PaintLayered() {}

    // What is on the screen: the last composed picture and its constant alpha (0-255).
    QImage layeredImage() const { return m_layer; }
    int layeredAlpha() const { return m_layerAlpha; }

protected:
    void UpdateLayeredWindow(const QImage &picture, int alpha);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWindowFlags(int style);

    bool m_paintingEnabled = true;
    int m_windowStyle = StyleNormal;
    QImage m_layer;
    int m_layerAlpha = 255;
};
