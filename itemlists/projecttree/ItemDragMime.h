#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QMimeData>
#include <QString>

// The rows a list view drags out of its grid, as the project tree takes them
// when they are dropped on a project: each row's item kind (JovType) and id.
namespace ItemDragMime {

inline constexpr char kMimeType[] = "application/x-lumaro-item-rows";

struct Row
{
    qint8 kind = 0;
    QString id;

    friend bool operator==(const Row &, const Row &) = default;
};

inline QByteArray encode(const QList<Row> &rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(rows.size());
    for (const Row &row : rows)
        out << row.kind << row.id;
    return bytes;
}

// The mime data of a drag of rows; the caller (the drag) owns it.
inline QMimeData *mimeData(const QList<Row> &rows)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), encode(rows));
    return data;
}

inline bool canDecode(const QMimeData *data)
{
    return data && data->hasFormat(QString::fromLatin1(kMimeType));
}

// False, with rows empty, for data that is not a whole list of rows.
inline bool decode(const QByteArray &bytes, QList<Row> &rows)
{
    rows.clear();
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    // Each row takes at least five bytes, so a larger count is not a list of ours.
    if (in.status() != QDataStream::Ok || count < 0 || count > bytes.size() / 5)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        Row row;
        in >> row.kind >> row.id;
        if (in.status() != QDataStream::Ok) {
            rows.clear();
            return false;
        }
        rows << row;
    }
    return true;
}

inline bool decode(const QMimeData *data, QList<Row> &rows)
{
    rows.clear();
    return canDecode(data) && decode(data->data(QString::fromLatin1(kMimeType)), rows);
}

} // namespace ItemDragMime
