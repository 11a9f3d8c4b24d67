/*
 * Shows the grouped columns as a row of buttons and turns mouse actions on them into signals or
 * drags. refresh rebuilds the buttons from the model; the box does not change the grouping itself
 * but emits groupRequested and sortToggled for others to act on. Drops are accepted from the
 * header given to the constructor.
 */
#include "GridGroupByBox.h"

#include "GridColumnDrag.h"
#include "GridModel.h"
#include "GridTexts.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

GridGroupByBox::GridGroupByBox(GridModel *model, QObject *header, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
    , m_header(header)
    , m_layout(new QHBoxLayout(this))
    , m_hint(new QLabel(GridTexts::kGroupByBoxHint, this))
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
    refresh();
}

void GridGroupByBox::refresh()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const QList<int> grouped = m_model->groupedColumns();
    m_hint->setVisible(grouped.isEmpty());
    for (int i = 0; i < grouped.size(); ++i) {
        const GridColumn &column = m_model->column(grouped[i]);
        auto *button = new QToolButton(this);
        // A column without a sort order gets the upward arrow, matching the grouping, which sorts
        // it ascending.
        const bool descending = column.sortOrder == GridSortOrder::Descending;
        button->setText(column.caption + (descending ? QStringLiteral(" ▼") : QStringLiteral(" ▲")));
        button->setProperty("column", grouped[i]);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, c = grouped[i]] { Q_EMIT sortToggled(c); });
        // Layout position 0 is the hint and the last one is the stretch, so the buttons go in
        // between, in level order.
        m_layout->insertWidget(1 + i, button);
        m_buttons.append(button);
    }
}

bool GridGroupByBox::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || !m_buttons.contains(button))
        return QFrame::eventFilter(watched, event);
    // The press is recorded but passed on, so a press without enough movement still becomes a
    // click.
    if (event->type() == QEvent::MouseButtonPress)
        m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
        // down begins the drag.
        if ((move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // The drag takes over the mouse and the button gets no release, so it would stay
            // pressed without this.
            button->setDown(false);
            GridColumnDrag::start(this, button->property("column").toInt());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void GridGroupByBox::dragEnterEvent(QDragEnterEvent *event)
{
    GridColumnDrag::accept(event, m_header);
}

void GridGroupByBox::dragMoveEvent(QDragMoveEvent *event)
{
    GridColumnDrag::accept(event, m_header);
}

void GridGroupByBox::dropEvent(QDropEvent *event)
{
    // The drop is checked again in the same way as the moves; a foreign drag gives -1 and emits
    // nothing.
    const int column = GridColumnDrag::accept(event, m_header);
    if (column >= 0)
        Q_EMIT groupRequested(column);
}
