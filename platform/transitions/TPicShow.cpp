/*
 * Draws a picture inside an optional coloured frame and blends from the shown picture to the next
 * one. Execute renders both pictures into images of the same size, and an animation from 0 to 1
 * then feeds setProgress, which requests a repaint. The busy flag ties this together: it is set in
 * Execute, and finish clears it, makes the target the shown picture and emits OnStop. The natural
 * end, Stop and a plain cut all go through finish.
 */
#include "TPicShow.h"

#include "TransitionEffects.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

TPicShow::TPicShow(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    // Qt no longer erases the background, so paintEvent has to cover every pixel: the frame colour
    // fills the border and the rendered image fills the rest.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, &TPicShow::finish);
}

void TPicShow::setManual(bool manual)
{
    m_manual = manual;
    if (!m_busy)
        return;
    if (manual)
        m_animation->pause();
    else
        m_animation->resume();
}

void TPicShow::setBackgroundMode(bool on)
{
    m_backgroundMode = on;
    update();
}

void TPicShow::setFrameWidth(int width)
{
    m_frameWidth = qMax(0, width);
    update();
}

void TPicShow::setFrameColor(const QColor &color)
{
    m_frameColor = color;
    update();
}

void TPicShow::Execute()
{
    if (m_busy || m_picture.isNull())
        return;
    // The transition keeps its own copy: the picture may be replaced while it runs.
    m_target = m_picture;
    const QRect area = pictureArea();
    m_from = Frame(m_shown);
    m_to = Frame(m_target);
    m_busy = true;
    m_progress = 0;
    Q_EMIT OnStart();
    if (!m_busy)
        return; // stopped from OnStart
    // A cut still goes through finish, so OnStop follows OnStart within this same call.
    if (m_style < 1 || m_style > TransitionEffects::kEffectCount || m_duration <= 0 || area.isEmpty()) {
        finish();
        return;
    }
    m_animation->setDuration(m_duration);
    m_animation->start();
    // The pause comes after start because only a running animation can be paused.
    if (m_manual)
        m_animation->pause();
    update();
}

void TPicShow::Stop()
{
    if (!m_busy)
        return;
    m_animation->stop();
    // Stopping an animation early does not emit its finished signal, so finish is called here. If
    // it has already run, its busy check makes a second call do nothing.
    finish();
}

// Called by the animation and, in manual mode, by the program. Reaching 1 here does not end the
// transition.
void TPicShow::setProgress(double progress)
{
    if (!m_busy)
        return;
    m_progress = qBound(0.0, progress, 1.0);
    update();
}

void TPicShow::finish()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_progress = 1;
    m_shown = m_target;
    m_from = QImage();
    m_to = QImage();
    update();
    // Emitted last, when the state is settled, so a handler can call Execute again at once.
    Q_EMIT OnStop();
}

QRect TPicShow::pictureArea() const
{
    // A frame thicker than half the widget gives an empty rectangle: width 100 with frame 60
    // leaves -20. Execute and paintEvent test for that.
    return rect().adjusted(m_frameWidth, m_frameWidth, -m_frameWidth, -m_frameWidth);
}

QRect TPicShow::PlaceOf(const QSize &picture, const QRect &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    QSize size = picture;
    // Scales down only; smaller pictures keep their size. An 800x600 picture in a 400x400 area
    // becomes 400x300, placed 50 below the top.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                 size);
}

QImage TPicShow::Frame(const QImage &picture) const
{
    const QRect area = pictureArea();
    // At least 1x1, because a painter cannot draw on a null image.
    QImage frame(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    frame.fill(m_backgroundMode ? palette().color(QPalette::Window) : QColor(Qt::black));
    if (!picture.isNull()) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PlaceOf(picture.size(), frame.rect()), picture);
    }
    return frame;
}

void TPicShow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_frameWidth > 0)
        painter.fillRect(rect(), m_frameColor);
    const QRect area = pictureArea();
    if (area.isEmpty())
        return;
    painter.translate(area.topLeft());
    // The frames keep the size they had in Execute, so after a resize they no longer match and the
    // effect is skipped.
    if (m_busy && m_from.size() == area.size()) {
        painter.setClipRect(QRect(QPoint(0, 0), area.size()));
        TransitionEffects::paint(painter, m_from, m_to, m_style, m_progress);
        return;
    }
    // Resized while running, or at rest: the picture as it stands.
    painter.drawImage(0, 0, Frame(m_busy ? m_target : m_shown));
}

void TPicShow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT doubleClicked();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TPicShow::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only when this is a top-level window; embedded, the key goes to the base
    // class, which lets the parent have it.
    if (event->key() == Qt::Key_Escape && isWindow()) {
        Q_EMIT escapePressed();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
