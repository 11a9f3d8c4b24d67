#pragma once

#include <QPoint>
#include <QWidget>

// The white bottom panel of the dialogs, under a thin rule: pressing the
// left button on it and moving drags the whole window.
class DragPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DragPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_offset;
};
