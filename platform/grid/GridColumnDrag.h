#pragma once

class QDropEvent;
class QObject;
class QWidget;

// A column dragged between the header and the group-by box of one grid.
namespace GridColumnDrag {

// Runs the drag of a column from source; returns when it is dropped.
void start(QWidget *source, int column);
// Accepts the drag or drop when it carries a column from the expected source,
// else ignores it; the column, or -1.
int accept(QDropEvent *event, const QObject *expectedSource);

} // namespace GridColumnDrag
