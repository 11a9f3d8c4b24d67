/*
 * Carries a column index through a Qt drag as decimal text and takes it back on the receiving
 * side.
 */
#include "GridColumnDrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace {
const QString kMimeType = QStringLiteral("application/x-lumaro-grid-column");
}

void GridColumnDrag::start(QWidget *source, int column)
{
    auto *mime = new QMimeData;
    mime->setData(kMimeType, QByteArray::number(column));
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

int GridColumnDrag::accept(QDropEvent *event, const QObject *expectedSource)
{
    bool ok = false;
    // Drags from other applications have a null source, so a null expectedSource must not count as
    // a match. Missing data fails toInt and is ignored too.
    const int column = event->source() == expectedSource && expectedSource
                           ? event->mimeData()->data(kMimeType).toInt(&ok)
                           : -1;
    if (!ok) {
        event->ignore();
        return -1;
    }
    event->acceptProposedAction();
    return column;
}
