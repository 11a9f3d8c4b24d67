#include "ShadowFrame.h"

#include "wqjGuiTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace {

struct Rgb
{
    int r, g, b;
};

// Each band is two halves, each a gradient between its own pair of colours.
constexpr Rgb kFirstFrom{213, 232, 253};
constexpr Rgb kFirstTo{210, 228, 250};
constexpr Rgb kSecondFrom{182, 211, 246};
constexpr Rgb kSecondTo{207, 229, 252};

QRgb blend(Rgb from, Rgb to, int step, int steps)
{
    if (steps <= 1)
        return qRgb(from.r, from.g, from.b);
    const auto mix = [step, steps](int a, int b) { return a + (b - a) * step / (steps - 1); };
    return qRgb(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b));
}

// Fills rect with a gradient running down (vertical) or to the right.
void fillGradient(QImage &image, const QRect &rect, Rgb from, Rgb to, bool vertical)
{
    const int steps = vertical ? rect.height() : rect.width();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            line[x] = blend(from, to, vertical ? y - rect.top() : x - rect.left(), steps);
    }
}

// A band split across its thickness: the first half in the first colours.
void fillBand(QImage &image, const QRect &band, bool horizontal)
{
    if (horizontal) {
        const int half = band.height() / 2;
        fillGradient(image, QRect(band.left(), band.top(), band.width(), half), kFirstFrom, kFirstTo, true);
        fillGradient(image, QRect(band.left(), band.top() + half, band.width(), band.height() - half), kSecondFrom,
                     kSecondTo, true);
    } else {
        const int half = band.width() / 2;
        fillGradient(image, QRect(band.left(), band.top(), half, band.height()), kFirstFrom, kFirstTo, false);
        fillGradient(image, QRect(band.left() + half, band.top(), band.width() - half, band.height()), kSecondFrom,
                     kSecondTo, false);
    }
}

} // namespace

ShadowFrame::ShadowFrame(QWidget *form)
    : QWidget(form, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_form(form)
{
    setObjectName(QStringLiteral("ShadowFrame"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(form->windowTitle());
}

QImage ShadowFrame::Picture(const QSize &formSize)
{
    const int w = formSize.width();
    const int h = formSize.height();
    // Rows that no band paints keep this, the bitmap's first content.
    QImage image(w + 2 * kLeft, h + 2 * kTop, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 255));
    fillBand(image, QRect(0, 0, w + 2 * kLeft, kTop), true);
    fillBand(image, QRect(0, kTop, kLeft, h), false);
    fillBand(image, QRect(w + kLeft, kTop, kLeft, h), false);
    fillBand(image, QRect(0, h + kTop, w + 2 * kLeft, kLeft), true);

    const QRect form(kLeft, kTop, w, h);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // Premultiplied: the colour channels are scaled with the alpha.
            line[x] = form.contains(x, y) ? qRgba(0, 0, 0, 0)
                                          : qRgba(qRed(c) * kAlpha / 255, qGreen(c) * kAlpha / 255,
                                                  qBlue(c) * kAlpha / 255, kAlpha);
        }
    }
    return image;
}

void ShadowFrame::FitToForm()
{
    const QRect form = m_form->geometry();
    if (m_picture.size() != QSize(form.width() + 2 * kLeft, form.height() + 2 * kTop)) {
        m_picture = Picture(form.size());
        setFixedSize(m_picture.size());
        setMask(QRegion(rect()).subtracted(QRegion(kLeft, kTop, form.width(), form.height())));
        update();
    }
    m_placing = true;
    move(form.topLeft() - QPoint(kLeft, kTop));
    m_placing = false;
}

void ShadowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_picture);
}

void ShadowFrame::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placing)
        moveForm();
}

void ShadowFrame::moveForm()
{
    const QPoint target = pos() + QPoint(kLeft, kTop);
    if (m_form->pos() != target)
        m_form->move(target);
}

void ShadowFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the frame where it can; elsewhere we follow the mouse.
    m_dragging = !StartWindowDrag(this);
    m_offset = event->globalPosition().toPoint() - pos();
}

void ShadowFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_offset);
    else
        QWidget::mouseMoveEvent(event);
}

void ShadowFrame::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
