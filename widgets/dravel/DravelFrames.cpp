/*
 * Works out what the photo display shows at a given progress. begin sets the target and resets the
 * progress, setProgress has render build each new frame, and finish drops the target. The two
 * static helpers use no members and so take no lock.
 */
#include "DravelFrames.h"

#include "TransitionEffects.h"

#include <QMutexLocker>
#include <QPainter>

namespace {

// Copies without scaling: a 200 x 80 picture loses its right 90 columns and leaves the lower 30
// rows transparent. A null picture gives a fully transparent square.
QImage square(const QImage &picture)
{
    QImage image(DravelFrames::kSize, DravelFrames::kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, picture);
    }
    return image;
}

} // namespace

int DravelFrames::nextEffect(int effectType, int current, int randomPick)
{
    int next = current;
    if (effectType == 1)
        next = randomPick;
    else if (effectType == 2)
        next = current + 1;
    return next > TransitionEffects::kEffectCount ? 1 : next;
}

int DravelFrames::advance(int progress, int step)
{
    // With step 8 the progress runs 8, 16 and so on to 96; 96 is not below 92, so the next value
    // is 100.
    return progress < 100 - step ? progress + step : 100;
}

void DravelFrames::setBackground(const QImage &background)
{
    QMutexLocker lock(&m_lock);
    m_background = square(background);
}

void DravelFrames::showPicture(const QImage &picture)
{
    QMutexLocker lock(&m_lock);
    m_display = square(picture);
}

void DravelFrames::begin(const QImage &picture, int effect)
{
    QMutexLocker lock(&m_lock);
    m_target = square(picture);
    m_display = m_target;
    m_effect = effect;
    m_progress = 0;
    m_running = true;
}

bool DravelFrames::running() const
{
    QMutexLocker lock(&m_lock);
    return m_running;
}

int DravelFrames::progress() const
{
    QMutexLocker lock(&m_lock);
    return m_progress;
}

bool DravelFrames::setProgress(int progress)
{
    QMutexLocker lock(&m_lock);
    progress = qMin(progress, 100);
    if (!m_running || progress == m_progress)
        return false;
    m_progress = progress;
    render();
    return true;
}

// The caller must already hold m_lock; the mutex is not recursive, so locking here would deadlock.
void DravelFrames::render()
{
    // Every frame brings the new picture in over the background.
    const QImage background = m_background.isNull() ? square(QImage()) : m_background;
    // The copy shares its pixels until the painter writes to it, so the background stays intact.
    QImage frame = background;
    if (m_progress >= 100) {
        frame = m_target;
    } else if (m_progress >= 1 && m_effect != 0) {
        QPainter painter(&frame);
        TransitionEffects::paint(painter, background, m_target, m_effect, m_progress / 100.0);
    }
    m_display = frame;
}

void DravelFrames::finish()
{
    QMutexLocker lock(&m_lock);
    m_target = QImage();
    m_running = false;
}

void DravelFrames::paintDisplay(QPainter &painter, const QPoint &at) const
{
    QMutexLocker lock(&m_lock);
    const QImage &shown = m_display.isNull() ? m_background : m_display;
    if (!shown.isNull())
        painter.drawImage(QRect(at, QSize(kSize, kSize)), shown);
}

QImage DravelFrames::display() const
{
    QMutexLocker lock(&m_lock);
    return m_display;
}
