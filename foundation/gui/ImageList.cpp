#include "ImageList.h"

ImageList::ImageList(QSize size)
    : m_size(size)
{
}

int ImageList::add(const QIcon &icon)
{
    m_icons.append(icon);
    return int(m_icons.size()) - 1;
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

QPixmap ImageList::pixmap(int index) const
{
    return pixmap(index, m_size);
}

QPixmap ImageList::pixmap(int index, QSize size) const
{
    const QIcon picture = icon(index);
    return picture.isNull() ? QPixmap() : picture.pixmap(size);
}
