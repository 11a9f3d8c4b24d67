#pragma once

#include <QPoint>
#include <QWidget>

#include <initializer_list>

class QDialog;
class QLayout;
class QHBoxLayout;
class QPushButton;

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

// The usual bottom panel: "确定" (the default button, accepts) and "取消"
// (rejects) at the right, after the given widgets at the left.
struct OkCancelPanel
{
    DragPanel *panel;
    QHBoxLayout *row;
    QPushButton *ok;
    QPushButton *cancel;
};
OkCancelPanel MakeOkCancelPanel(QDialog *dialog, std::initializer_list<QWidget *> leading = {});

// The dialog's layout: its rows at the top, the panel along the bottom edge.
// With rowsFill the rows (a list or tree) take the height the dialog gains.
void StackAbovePanel(QDialog *dialog, QLayout *rows, QWidget *panel, bool rowsFill = false);
