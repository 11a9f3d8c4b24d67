/*
 * Packs task ids and their kind into one UTF-8 text and reads them back; delegated tasks 7 and 9
 * travel as "delegated\n7\n9".
 */
#include "TaskDragData.h"


#include <QMimeData>

namespace TaskDragData {

namespace {
const QString kDelegatedMark = QStringLiteral("delegated");
const QString kOwnMark = QStringLiteral("own");
} // namespace

QMimeData *encode(const Payload &payload)
{
    auto *mime = new QMimeData;
    // The mark must come first, and an id must not hold a line break, which would split it in two.
    const QStringList lines = QStringList{payload.delegated ? kDelegatedMark : kOwnMark} + payload.taskIds;
    mime->setData(kMimeType, lines.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

Payload decode(const QMimeData *mime)
{
    Payload payload;
    if (!mime || !mime->hasFormat(kMimeType))
        return payload;
    QStringList lines = QString::fromUtf8(mime->data(kMimeType)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return payload;
    // A first line other than the delegated mark reads as own tasks.
    payload.delegated = lines.takeFirst() == kDelegatedMark;
    payload.taskIds = lines;
    return payload;
}

} // namespace TaskDragData
