/*
 * Animates one reminder window at the lower right of the owner's work area and reports clicks on
 * it. ShowRemind copies fonts, sizes, colours and times from the owner, then three timers take
 * turns: tmrShow steps the slide up, tmrExit waits, tmrHide steps it down and closes the window.
 * KeepOpen is read only when growth ends, so it must be set before that. The slot goes back
 * through PopupClosed once, from closeEvent or else from the destructor. The owner may be
 * destroyed first, so its pointer is tested before use.
 */
#include "TFmRemindPop.h"

#include "TRemindPop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kStepMs = 100;
constexpr int kMargin = 2;
constexpr int kStripHeight = 4;

// MulDiv: a × b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits so that it cannot overflow int. Halves go away from zero: 1
    // × 5 / 2 gives 3 and 1 × -5 / 2 gives -3.
    return int(std::lround(double(qint64(a) * b) / c));
}

// The strip along the bottom edge: a darker band of the gradient's blue.
QImage stripImage()
{
    QImage strip(1, kStripHeight, QImage::Format_RGB32);
    const QColor shades[kStripHeight] = {QColor(0x66, 0x99, 0xDD), QColor(0x44, 0x77, 0xCC), QColor(0x33, 0x66, 0xBB),
                                         QColor(0x22, 0x55, 0xAA)};
    for (int y = 0; y < kStripHeight; ++y)
        strip.setPixelColor(0, y, shades[y]);
    return strip;
}

} // namespace

TFmRemindPop::TFmRemindPop(TRemindPop *owner, int slot)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , lblTitle(new QLabel(this))
    , lblTxt(new QLabel(this))
    , tmrShow(new QTimer(this))
    , tmrExit(new QTimer(this))
    , tmrHide(new QTimer(this))
    , m_owner(owner)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("TFmRemindPop"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTxt->setObjectName(QStringLiteral("lblTxt"));
    lblTitle->setTextFormat(Qt::PlainText);
    lblTxt->setTextFormat(Qt::PlainText);
    lblTxt->setWordWrap(true);
    lblTxt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTxt->setCursor(Qt::PointingHandCursor);
    lblTxt->installEventFilter(this);

    connect(tmrShow, &QTimer::timeout, this, &TFmRemindPop::tmrShowTimer);
    connect(tmrExit, &QTimer::timeout, this, &TFmRemindPop::tmrExitTimer);
    connect(tmrHide, &QTimer::timeout, this, &TFmRemindPop::tmrHideTimer);
}

TFmRemindPop::~TFmRemindPop()
{
    // A window freed without closing still gives its place back.
    if (!m_closed && m_owner)
        m_owner->PopupClosed(m_slot);
}

QColor TFmRemindPop::Blend(const QColor &start, const QColor &end, int n, int d)
{
    // For n from 0 to d the result stays between the two values: from 10 to 15 at n 1, d 2 gives
    // 10 + 3 = 13. The mask matters only for other arguments, such as d 0, where mulDiv returns -1
    // and a channel of 0 becomes 255.
    const auto channel = [n, d](int from, int to) { return (from + mulDiv(n, to - from, d)) & 0xFF; };
    return QColor(channel(start.red(), end.red()), channel(start.green(), end.green()),
                  channel(start.blue(), end.blue()));
}

QImage TFmRemindPop::Gradient(int width, int height, const QColor &start, const QColor &end, bool vertical)
{
    QImage image(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    QPainter painter(&image);
    if (vertical) {
        // The line at y == height lies outside the image and is clipped, so the last visible row
        // is one step short of the end colour: at height 113 it is 112/113 of the way.
        for (int y = 0; y <= height; ++y) {
            painter.setPen(Blend(start, end, y, height));
            painter.drawLine(0, y, width, y);
        }
    } else {
        for (int x = 0; x <= width; ++x) {
            painter.setPen(Blend(start, end, x, width));
            painter.drawLine(x, 0, x, height);
        }
    }
    return image;
}

void TFmRemindPop::ShowRemind(const QString &id, int tag, const QString &title, const QString &text)
{
    m_id = id;
    m_tag = tag;
    int targetHeight = 117;
    int speed = 10;
    int timeOut = 30;
    QRect area(0, 0, 1024, 768);
    int popPosY = 0;
    if (m_owner) {
        lblTitle->setFont(m_owner->TitleFont());
        m_txtFont = m_owner->TxtFont();
        m_txtOverFont = m_owner->TxtOverFont();
        m_width = m_owner->Width();
        targetHeight = m_owner->Height();
        speed = m_owner->ScrollSpeed();
        timeOut = m_owner->TimeOut();
        area = m_owner->workArea();
        popPosY = m_owner->PopPosY();
        m_background = Gradient(m_width - 2 * kMargin, targetHeight - 2 * kMargin, m_owner->GradientColorStart(),
                                m_owner->GradientColorEnd(), m_owner->Orientation() == TRemindPop::mbVertical);
    }
    lblTitle->setText(title);
    lblTxt->setFont(m_txtFont);
    lblTxt->setText(text);
    m_strip = stripImage();

    const int inner = m_width - 20;
    lblTitle->setGeometry(10, 8, inner, lblTitle->sizeHint().height());
    if (m_owner && m_owner->CenterText()) {
        // The metrics are those of the font set above. A text measured 101 wide in a 300 wide
        // window gets 102 pixels and starts at (300 - 102) / 2 = 99; the height is limited to that
        // of the window.
        const QRect lines = lblTxt->fontMetrics().boundingRect(QRect(0, 0, inner, targetHeight), Qt::TextWordWrap, text);
        const QSize size(qMin(inner, lines.width() + 1), qMin(targetHeight, lines.height()));
        lblTxt->setGeometry((m_width - size.width()) / 2, (targetHeight - size.height()) / 2, size.width(), size.height());
    } else {
        const int textTop = lblTitle->geometry().bottom() + 8;
        lblTxt->setGeometry(10, textTop, inner, qMax(0, targetHeight - textTop - 10));
    }

    m_slide = PopupSlide(targetHeight, speed);
    m_left = area.x() + area.width() - m_width;
    m_bottom = area.y() + area.height() - popPosY;
    setFixedWidth(m_width);

    tmrShow->setInterval(kStepMs);
    tmrHide->setInterval(kStepMs);
    tmrExit->setInterval(qMax(0, timeOut) * 1000);
    tmrExit->setSingleShot(true);
    // The window appears with the first step: a window system has no windows of height 0.
    tmrShow->start();
}

void TFmRemindPop::applyHeight()
{
    const int height = m_slide.height();
    if (height <= 0)
        return;
    // The top moves and the bottom holds: bottom 768 with height 40 puts y at 728. Placing comes
    // before show() so that the window first appears where it belongs.
    setGeometry(m_left, m_bottom - height, m_width, height);
    if (!isVisible())
        show();
    update();
}

void TFmRemindPop::tmrShowTimer()
{
    if (m_slide.growStep() != PopupSlide::State::Growing) {
        tmrShow->stop();
        // With KeepOpen no wait is started, and the window stays until something calls StartHide
        // or closes it.
        if (!KeepOpen && m_slide.state() == PopupSlide::State::Open)
            tmrExit->start();
    }
    applyHeight();
}

void TFmRemindPop::tmrExitTimer()
{
    StartHide();
}

void TFmRemindPop::StartHide()
{
    // Both timers stop first; otherwise a growing step or a late time-out could work against the
    // hiding.
    tmrShow->stop();
    tmrExit->stop();
    m_slide.startHide();
    if (m_slide.state() == PopupSlide::State::Hiding)
        tmrHide->start();
}

void TFmRemindPop::tmrHideTimer()
{
    if (m_slide.hideStep() == PopupSlide::State::Closed) {
        tmrHide->stop();
        close();
        return;
    }
    applyHeight();
}

void TFmRemindPop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const int height = this->height();
    painter.drawImage(QRect(QPoint(kMargin, height - kStripHeight), QPoint(m_width - kMargin - 1, height - 1)), m_strip);
    // Drawn at the open window's size whatever the current height, so growing uncovers the picture
    // from the top instead of squeezing it. At target height 117 it fills 111 rows, which leaves
    // the strip free.
    if (!m_background.isNull())
        painter.drawImage(QRect(kMargin, kMargin, m_width - 2 * kMargin, m_slide.targetHeight() - kMargin - kStripHeight),
                          m_background);
}

void TFmRemindPop::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TFmRemindPop::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the window cancels the click. Clicks on the title reach this widget
    // because a plain label ignores them, and childAt tells the title from the background.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        const QWidget *child = childAt(event->position().toPoint());
        pnl1Click(child == lblTitle ? static_cast<QObject *>(lblTitle) : this);
    }
    event->accept();
}

void TFmRemindPop::pnl1Click(QObject *sender)
{
    StartHide();
    if (m_owner)
        Q_EMIT m_owner->OnClick(sender);
}

void TFmRemindPop::lblTxtClick()
{
    if (m_owner)
        Q_EMIT m_owner->OnURLClick(this, m_id, m_tag);
}

bool TFmRemindPop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblTxt) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Press and release both stop here, so a click on the text does not also run pnl1Click
            // and start the hiding.
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                lblTxtClick();
            return true;
        case QEvent::Enter:
            lblTxt->setFont(m_txtOverFont);
            break;
        case QEvent::Leave:
            lblTxt->setFont(m_txtFont);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFmRemindPop::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        // Set before the call so that neither a second close nor the destructor hands the slot
        // back again.
        m_closed = true;
        if (m_owner)
            m_owner->PopupClosed(m_slot);
    }
    QWidget::closeEvent(event);
}
