#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// What a task list puts on a drag of its rows, for the project tree to take:
// the task ids, one per line, under kMimeType, and whether they are
// delegated tasks. Dropped on a project the tree asks the list that started
// the drag to move its selected rows (TFmTask::MoveSelectedToProject).
namespace TaskDragData {

inline const QString kMimeType = QStringLiteral("application/x-lumaro-task-ids");

struct Payload
{
    QStringList taskIds;
    bool delegated = false;
};

QMimeData *encode(const Payload &payload);
// Empty ids when the data carries no tasks.
Payload decode(const QMimeData *mime);

} // namespace TaskDragData
