#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

// An ordered list of pictures of one nominal size, addressed by position.
// A picture that could not be read keeps its position as an empty entry, so
// the positions stored in the account data stay valid.
class ImageList
{
public:
    explicit ImageList(QSize size = QSize(16, 16));

    QSize size() const { return m_size; }
    int count() const { return int(m_icons.size()); }
    bool isEmpty() const { return m_icons.isEmpty(); }

    // Returns the new picture's position.
    int add(const QIcon &icon);
    void clear() { m_icons.clear(); }

    // Null for an empty entry or a position outside the list.
    QIcon icon(int index) const;
    QPixmap pixmap(int index) const;
    QPixmap pixmap(int index, QSize size) const;

private:
    QSize m_size;
    QList<QIcon> m_icons;
};
