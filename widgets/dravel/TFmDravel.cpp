/*
 * Shows a framed photo and replays its entrance with changing effects. The timer calls NextEffect,
 * which picks an effect and starts a TAnimateThread over m_frames; the thread's queued reports
 * come back to onStep and onDone, which repaint the window. FinishTransition then ends the thread
 * and lets the timer run again. Timer and transition take turns, governed by m_play and m_running.
 * m_serial changes with each start and stop, so late reports from an earlier thread are dropped.
 */
#include "TFmDravel.h"

#include "FileDialogs.h"
#include "ImageButtonPainter.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TAnimateThread.h"
#include "TFmDravelSet.h"
#include "TPNGButton.h"
#include "TransitionEffects.h"
#include "WidgetSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

namespace {

const QString kAlbum = QStringLiteral("Album");
const QString kPicture = QStringLiteral("Images/Dravel.jpeg");
constexpr int kDefaultInterval = 5000;

} // namespace

TFmDravel::TFmDravel(ISidebar *sidebar, const QString &modulePath, int instance)
    : TFmWidgetParent(sidebar, modulePath, instance)
    , ImgBg(new TPNGButton(this))
    , tmrAnimate(new QTimer(this))
{
    setObjectName(QStringLiteral("TFmDravel"));
    setWindowTitle(QStringLiteral("大头贴"));
    resize(144, 137);
    ImgBg->setGeometry(0, 0, 136, 136);
    ImgBg->lower();
    tmrAnimate->setInterval(kDefaultInterval);
    connect(tmrAnimate, &QTimer::timeout, this, &TFmDravel::NextEffect);
    pmWidget->addSeparator();
    mniPicPath = pmWidget->addAction(QStringLiteral("更换大头贴"), this, &TFmDravel::pickPicture);
}

TFmDravel::~TFmDravel()
{
    // The thread must never draw into pictures that are going away.
    ++m_serial;
    // The thread has no parent and holds a reference to m_frames, so it is stopped, waited for and
    // deleted here while that member still exists. Deleting a QThread that is still running would
    // abort the program.
    if (m_thread) {
        m_thread->stop();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    FormDestroy();
}

QRect TFmDravel::frameRect() const
{
    return ImgBg->geometry();
}

// Stored values outside their range are replaced, so a ShowStyle of 0 becomes 1 and an unknown
// EffectType becomes NextInList.
void TFmDravel::LoadSettings()
{
    TFmWidgetParent::LoadSettings();
    const WidgetSettings settings(files());
    m_effectType = settings.readInteger(kAlbum, QStringLiteral("EffectType"), NextInList);
    if (m_effectType < KeepEffect || m_effectType > NextInList)
        m_effectType = NextInList;
    m_showStyle = settings.readInteger(kAlbum, QStringLiteral("ShowStyle"), 1);
    if (m_showStyle < 1 || m_showStyle > TransitionEffects::kEffectCount)
        m_showStyle = 1;
    SetShowInterval(settings.readInteger(kAlbum, QStringLiteral("ShowInterval"), kDefaultInterval));
    m_play = settings.readBool(kAlbum, QStringLiteral("Play"), true);
}

void TFmDravel::SaveSettings()
{
    TFmWidgetParent::SaveSettings();
    WidgetSettings settings(files());
    settings.writeInteger(kAlbum, QStringLiteral("EffectType"), m_effectType);
    settings.writeInteger(kAlbum, QStringLiteral("ShowStyle"), m_showStyle);
    settings.writeInteger(kAlbum, QStringLiteral("ShowInterval"), ShowInterval());
    settings.writeBool(kAlbum, QStringLiteral("Play"), m_play);
}

int TFmDravel::ShowInterval() const
{
    return tmrAnimate->interval();
}

void TFmDravel::SetShowInterval(int milliseconds)
{
    // The dialog offers 1 to 100 seconds; a shorter interval would leave no rest between transitions.
    if (milliseconds < 1000 || milliseconds > 100000)
        milliseconds = kDefaultInterval;
    // Setting the interval of an active timer restarts its wait, so an unchanged value is left
    // alone.
    if (milliseconds != tmrAnimate->interval())
        tmrAnimate->setInterval(milliseconds);
}

void TFmDravel::SetPlay(bool play)
{
    m_play = play;
    UpdateTimer();
}

// Tells whether the timer is waiting for the next transition; it is false while one is being
// played.
bool TFmDravel::animating() const
{
    return tmrAnimate->isActive();
}

void TFmDravel::LoadSkin()
{
    BeginUpdate();
    TFmWidgetParent::LoadSkin();
    ImgBg->setImageNormal(files().defaultFile(QStringLiteral("Images/bg.png")));
    m_picture = QImage(files().readableFile(kPicture));
    m_frames.showPicture(m_picture);
    m_frames.setBackground(QImage(files().defaultFile(QStringLiteral("Images/Backgroup.bmp"))));
    // Steps of 8 percent make 13 frames, the last at 100. With 80 ms between them a transition
    // takes about one second.
    m_step = 8;
    m_stepInterval = 80;
    m_running = false;
    UpdateTimer();
    EndUpdate();
}

// Called after changes to m_play or m_running. A timer that is already active is not started
// again, as that would put off the next transition.
void TFmDravel::UpdateTimer()
{
    if (m_play && !m_running) {
        if (!tmrAnimate->isActive())
            tmrAnimate->start();
    } else {
        tmrAnimate->stop();
    }
}

void TFmDravel::NextEffect()
{
    tmrAnimate->stop();
    if (m_running)
        StopTransition();
    // The upper bound of bounded is exclusive, so the + 1 lets the last effect be picked too. The
    // random number counts only for effect type 1.
    m_showStyle = DravelFrames::nextEffect(m_effectType, m_showStyle,
                                           QRandomGenerator::global()->bounded(1, TransitionEffects::kEffectCount + 1));
    StartTransition();
}

void TFmDravel::StartTransition()
{
    if (m_picture.isNull())
        return;
    // Set before UpdateTimer, which then stops the timer for the length of the transition. The
    // frames must also have begun before the thread starts, because run ends at once when they are
    // not running.
    m_running = true;
    m_frames.begin(m_picture, m_showStyle);
    UpdateTimer();
    m_thread = new TAnimateThread(m_frames, ++m_serial, m_step, m_stepInterval);
    // The signals are emitted in the worker thread; queued delivery runs the slots in the thread
    // of this window, where painting is allowed.
    connect(m_thread, &TAnimateThread::stepped, this, &TFmDravel::onStep, Qt::QueuedConnection);
    connect(m_thread, &TAnimateThread::done, this, &TFmDravel::onDone, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

void TFmDravel::onStep(int serial, int progress)
{
    if (serial != m_serial)
        return;
    PaintLayered();
    Q_EMIT frameShown(progress);
}

void TFmDravel::onDone(int serial)
{
    if (serial == m_serial)
        FinishTransition();
}

// Cuts a transition short. The display keeps the last frame rendered, and transitionDone is
// emitted here as well.
void TFmDravel::StopTransition()
{
    if (!m_running && !m_thread)
        return;
    ++m_serial; // what the stopped thread still reports is stale
    FinishTransition();
}

// Serves both the natural end and an early stop. stop wakes the thread from its wait, so the call
// blocks for no longer than the frame being rendered. m_running is cleared before UpdateTimer so
// that the timer can start again when play is on.
void TFmDravel::FinishTransition()
{
    if (m_thread) {
        m_thread->stop();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_frames.finish();
    m_running = false;
    UpdateTimer();
    PaintLayered();
    Q_EMIT transitionDone();
}

// Layers the frame image first and the photo display over it. The tool painted by PaintLayered is
// not part of the result.
QImage TFmDravel::compose() const
{
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    ImageButtonPainter::paint(painter, *ImgBg);
    m_frames.paintDisplay(painter, pictureRect().topLeft());
    return picture;
}

void TFmDravel::PaintLayered()
{
    if (!paintingEnabled())
        return;
    QImage picture = compose();
    {
        QPainter painter(&picture);
        paintFlatTool(painter);
    }
    UpdateLayeredWindow(picture, constantAlpha(Alpha()));
}

// Builds the image from the stored picture file instead of m_frames, so an export made during a
// transition shows the whole photo. It covers the frame image's area, not the window's, and is
// written as PNG whatever the file name's extension.
void TFmDravel::ExportImage(const QString &fileName)
{
    QImage picture(ImgBg->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        ImageButtonPainter::paint(painter, *ImgBg);
        const QImage own(files().readableFile(kPicture));
        if (!own.isNull())
            painter.drawImage(pictureRect(), own);
    }
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(fileName, "PNG"))
        LumaroApplication::messages().error(this, QStringLiteral("不能保存图片：%1").arg(fileName), MessageService::kCaption);
}

void TFmDravel::FloatDropped()
{
    TFmWidgetParent::FloatDropped();
}

void TFmDravel::DockDropped()
{
    TFmWidgetParent::DockDropped();
}

// Play and transition are stopped before the dialog opens, since its event loop would otherwise
// let the timer start new ones behind it. ChangePicture turns play on again, also for an empty
// name.
void TFmDravel::pickPicture()
{
    SetPlay(false);
    StopTransition();
    ChangePicture(FileDialogs::openFile(this, QStringLiteral("更换大头贴"),
                                        QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif)")));
}

// Every path ends with play on and a new transition. After an empty name, an unreadable file or a
// failed save, that transition uses the picture held before.
void TFmDravel::ChangePicture(const QString &fileName)
{
    SetPlay(false);
    StopTransition();
    if (!fileName.isEmpty()) {
        const QImage chosen(fileName);
        if (chosen.isNull()) {
            LumaroApplication::messages().error(this, QStringLiteral("不能读取图片文件：%1").arg(fileName),
                                                MessageService::kCaption);
        } else {
            // JPEG stores no transparency, so see-through parts of the chosen image come out
            // white. The image is stretched to the full square: 400 x 200 becomes 110 x 110
            // without keeping its proportions.
            QImage shot(DravelFrames::kSize, DravelFrames::kSize, QImage::Format_RGB32);
            shot.fill(Qt::white);
            {
                QPainter painter(&shot);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(shot.rect(), chosen);
            }
            // The user's own copy; the shipped picture stays as it is.
            const QString own = files().userFile(kPicture);
            QDir().mkpath(QFileInfo(own).absolutePath());
            if (!shot.save(own, "JPEG")) {
                LumaroApplication::messages().error(this, QStringLiteral("不能保存图片：%1").arg(own),
                                                    MessageService::kCaption);
            } else {
                // Read back from the saved file, so the display shows the picture with its JPEG
                // compression.
                m_picture = QImage(own);
                m_frames.showPicture(m_picture);
            }
        }
    }
    // Set directly instead of through SetPlay, because NextEffect stops the timer anyway and
    // FinishTransition starts it again afterwards.
    m_play = true;
    NextEffect();
}

// Returns false when the dialog is cancelled, leaving the settings as they were. The timer is
// updated after ApplyTo so that it follows the play state then in force.
bool TFmDravel::ExecuteSettings()
{
    TFmDravelSet dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyTo(*this);
    UpdateTimer();
    return true;
}

void TFmDravel::ShowSettings()
{
    ExecuteSettings();
}

void TFmDravel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double-click within the frame image skips to the next effect; others go to the
    // base class.
    if (event->button() == Qt::LeftButton && ImgBg->geometry().contains(event->position().toPoint())) {
        NextEffect();
        event->accept();
        return;
    }
    TFmWidgetParent::mouseDoubleClickEvent(event);
}
