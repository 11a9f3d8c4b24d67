#include "ButtonEdit.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon ellipsisIcon(const QWidget *widget)
{
    const int side = 16;
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget->palette().color(QPalette::Text));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3.5 + i * 4.5, side / 2.0 + 3), 1.4, 1.4);
    return QIcon(pixmap);
}

} // namespace

ButtonEdit::ButtonEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_button = new QAction(ellipsisIcon(this), QStringLiteral("..."), this);
    connect(m_button, &QAction::triggered, this, &ButtonEdit::buttonClicked);
    addAction(m_button, QLineEdit::TrailingPosition);
}
