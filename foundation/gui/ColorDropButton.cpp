#include "ColorDropButton.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

ColorDropButton::ColorDropButton(const QString &text, TColor automatic, QWidget *parent)
    : QToolButton(parent)
    , m_automatic(automatic)
    , m_color(automatic)
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    menu->addAction(swatch(toQColor(automatic)), QStringLiteral("自动"), this, [this] { setColor(m_automatic); });
    menu->addSeparator();
    static const TColor common[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (const TColor c : common)
        menu->addAction(swatch(toQColor(c)), toQColor(c).name(), this, [this, c] { setColor(c); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("其它颜色..."), this, &ColorDropButton::chooseOther);
    setMenu(menu);
    updateIcon();
}

void ColorDropButton::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    updateIcon();
    Q_EMIT colorChanged(color);
}

QColor ColorDropButton::toQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ColorDropButton::fromQColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

void ColorDropButton::chooseOther()
{
    const QColor chosen = QColorDialog::getColor(toQColor(m_color), window(), QStringLiteral("颜色"));
    if (chosen.isValid())
        setColor(fromQColor(chosen));
}

void ColorDropButton::updateIcon()
{
    setIcon(swatch(toQColor(m_color)));
}
