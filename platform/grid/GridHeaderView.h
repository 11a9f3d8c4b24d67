#pragma once

#include <QHeaderView>

#include <functional>

// The column header. Besides moving and sizing sections, a section dragged
// out of the header downwards or upwards becomes a drag of that column (to
// the group-by box), and a column dragged back from the box is dropped here.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // Whether a column may leave the header to be grouped.
    void setDragOutCheck(std::function<bool(int logical)> check) { m_canDragOut = std::move(check); }
    // Drops of columns are taken only from this source.
    void setColumnDropSource(QObject *source) { m_dropSource = source; }

Q_SIGNALS:
    void columnDroppedHere(int logical);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::function<bool(int)> m_canDragOut;
    QObject *m_dropSource = nullptr;
    int m_pressed = -1;
    QPoint m_pressPos;
};
