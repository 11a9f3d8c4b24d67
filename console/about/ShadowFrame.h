#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The translucent frame around a borderless form: a window of its own, 10
// pixels wider than the form on the left and on the right and 20 pixels
// higher above and below it. The form follows wherever the frame is moved,
// and the frame is dragged with the left mouse button. The form's own area
// is cut out of the frame, so the form shows and takes the mouse there.
class ShadowFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 20;
    static constexpr int kAlpha = 150;

    // Owned by form, whose window it follows.
    explicit ShadowFrame(QWidget *form);

    // The frame picture for a form of formSize: gradient bands on the four
    // sides, alpha 150 outside the form's rectangle and 0 inside it.
    static QImage Picture(const QSize &formSize);
    // Places the frame around the form's window and paints it for its size.
    void FitToForm();

    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveForm();

    QWidget *m_form;
    QImage m_picture;
    bool m_placing = false;
    bool m_dragging = false;
    QPoint m_offset;
};
