/*
 * Extends Qt's header so that a section pulled far enough above or below it becomes a column drag.
 * A press records the section and position; a later move tests the distance, closes the base
 * class's own section move with two synthetic events, then starts the drag. In the other
 * direction, GridColumnDrag decides whether an incoming drag from m_dropSource is taken, and a
 * drop it accepts is reported by signal.
 */
#include "GridHeaderView.h"

#include "GridColumnDrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setHighlightSections(false);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Twice the start distance leaves ordinary section moves some vertical slack: with a start
    // distance of 10 and a header 24 pixels high, the drag begins below y = 44 or above y = -20.
    const int margin = QApplication::startDragDistance() * 2;
    if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton) && m_canDragOut && m_canDragOut(m_pressed) &&
        (pos.y() > height() + margin || pos.y() < -margin)) {
        // End the header's own section move where it began, then drag the column.
        const int logical = m_pressed;
        // Cleared before the drag starts, so that further moves of the same press cannot start
        // another.
        m_pressed = -1;
        QMouseEvent back(QEvent::MouseMove, m_pressPos, mapToGlobal(m_pressPos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QHeaderView::mouseMoveEvent(&back);
        QMouseEvent release(QEvent::MouseButtonRelease, m_pressPos, mapToGlobal(m_pressPos), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QHeaderView::mouseReleaseEvent(&release);
        GridColumnDrag::start(this, logical);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::dragEnterEvent(QDragEnterEvent *event)
{
    GridColumnDrag::accept(event, m_dropSource);
}

void GridHeaderView::dragMoveEvent(QDragMoveEvent *event)
{
    GridColumnDrag::accept(event, m_dropSource);
}

void GridHeaderView::dropEvent(QDropEvent *event)
{
    const int logical = GridColumnDrag::accept(event, m_dropSource);
    if (logical >= 0)
        Q_EMIT columnDroppedHere(logical);
}
