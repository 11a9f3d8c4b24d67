#include "TPNGButton.h"

#include "Messages.h"
#include "SuiteEvent.h"
#include "TFmBase.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

TPNGButton::TPNGButton(QWidget *parent)
    : QWidget(parent)
    , m_fontOver(font())
{
    setMouseTracking(true);
    resize(23, 23);
}

QSize TPNGButton::sizeHint() const
{
    const QPixmap current = picture(CurrentImage());
    return current.isNull() ? QSize(23, 23) : current.size();
}

void TPNGButton::setCaption(const QString &caption)
{
    m_caption = caption;
    requestRepaint();
}

void TPNGButton::setImageNormal(const QString &fileName)
{
    if (m_imageNormal.compare(fileName, Qt::CaseInsensitive) == 0)
        return;
    m_imageNormal = fileName;
    applyAutoSize();
    requestRepaint();
}

void TPNGButton::setImageOver(const QString &fileName)
{
    if (m_imageOver.compare(fileName, Qt::CaseInsensitive) == 0)
        return;
    m_imageOver = fileName;
    applyAutoSize();
    requestRepaint();
}

void TPNGButton::setDrawIamge(bool draw)
{
    if (m_drawImage == draw)
        return;
    m_drawImage = draw;
    requestRepaint();
}

void TPNGButton::setRotate(double degrees)
{
    if (qFuzzyCompare(m_rotate + 1.0, degrees + 1.0))
        return;
    m_rotate = degrees;
    requestRepaint();
}

void TPNGButton::setStringAlignment(StringAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    requestRepaint();
}

void TPNGButton::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    applyAutoSize();
}

QString TPNGButton::CurrentImage() const
{
    if (m_mouseOver && !isBlank(m_imageOver) && (m_state == Pressed || isEnabled()))
        return m_imageOver;
    return m_imageNormal;
}

QFont TPNGButton::CurrentFont() const
{
    return m_mouseOver && (m_state == Pressed || isEnabled()) ? m_fontOver : font();
}

QColor TPNGButton::CurrentFontColor() const
{
    if (m_mouseOver && (m_state == Pressed || isEnabled()) && m_fontOverColor.isValid())
        return m_fontOverColor;
    return palette().color(QPalette::WindowText);
}

QWidget *TPNGButton::formWidget() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<TFmBase *>(w))
            return w;
    }
    return nullptr;
}

void TPNGButton::requestRepaint()
{
    m_repaintRequested = true;
    update();
}

void TPNGButton::applyAutoSize()
{
    if (!m_autoSize)
        return;
    const QPixmap current = picture(CurrentImage());
    if (!current.isNull())
        resize(current.size());
    updateGeometry();
}

QPixmap TPNGButton::picture(const QString &fileName) const
{
    if (isBlank(fileName))
        return QPixmap();
    if (fileName != m_cachedName) {
        m_cachedName = fileName;
        m_cachedPicture = QPixmap(fileName);
    }
    return m_cachedPicture;
}

QFont TPNGButton::drawingFont() const
{
    // One style reaches the drawing: strike-out, else underline, else bold
    // and/or italic.
    const QFont source = CurrentFont();
    QFont font(source.family());
    if (source.pixelSize() > 0)
        font.setPixelSize(source.pixelSize());
    else
        font.setPointSizeF(source.pointSizeF());
    if (source.strikeOut()) {
        font.setStrikeOut(true);
    } else if (source.underline()) {
        font.setUnderline(true);
    } else {
        font.setBold(source.bold());
        font.setItalic(source.italic());
    }
    return font;
}

void TPNGButton::paintEvent(QPaintEvent *)
{
    if (m_repaintRequested && !m_painting) {
        m_repaintRequested = false;
        m_painting = true;
        SuiteEvent::send(formWidget(), WM_WIDGET_REPAINT, 0, 0);
        m_painting = false;
    }
    if (!m_drawImage)
        return;

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QPixmap current = picture(CurrentImage());
    if (!current.isNull())
        painter.drawPixmap(rect(), current);
    if (!m_caption.isEmpty()) {
        static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        painter.setFont(drawingFont());
        painter.setPen(CurrentFontColor());
        painter.drawText(rect(), int(horizontal[m_alignment] | vertical[m_alignment]), m_caption);
    }
}

void TPNGButton::mousePressEvent(QMouseEvent *event)
{
    if (m_state == Normal && event->button() == Qt::LeftButton)
        m_state = Pressed;
    QWidget::mousePressEvent(event);
}

void TPNGButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_state == Pressed;
    if (wasPressed)
        m_state = Normal;
    QWidget::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void TPNGButton::mouseMoveEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()) && !m_mouseOver && m_state != Pressed)
        m_mouseOver = true;
    QWidget::mouseMoveEvent(event);
}

void TPNGButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_mouseOver = true;
    if (!isBlank(m_imageOver))
        requestRepaint();
}

void TPNGButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouseOver = false;
    if (!isBlank(m_imageNormal) && !isBlank(m_imageOver))
        requestRepaint();
}

void TPNGButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        m_state = isEnabled() ? Normal : Disabled;
    QWidget::changeEvent(event);
}
