#include "TFmAlbum.h"

#include "LumaroApplication.h"
#include "MessageService.h"
#include "TPicShow.h"
#include "TransitionEffects.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("双击可以全屏切换");

QString withoutTrailingSeparator(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

} // namespace

TFmAlbum::TFmAlbum()
    : m_layout(new QVBoxLayout(this))
    , m_show(new TPicShow)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("FmAlbum"));
    setWindowTitle(QStringLiteral("相册"));
    m_show->setObjectName(QStringLiteral("pcshw"));
    m_show->setFrameWidth(2);
    m_show->setFrameColor(Qt::yellow);
    m_show->setToolTip(kHint);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_show);
    m_timer->setObjectName(QStringLiteral("Timer"));

    connect(m_timer, &QTimer::timeout, this, &TFmAlbum::ShowNext);
    connect(m_show, &TPicShow::OnStart, this, [this] {
        UpdateTimer();
        NextPicture();
    });
    connect(m_show, &TPicShow::OnStop, this, [this] {
        UpdateTimer();
        m_show->update();
    });
    connect(m_show, &TPicShow::doubleClicked, this, &TFmAlbum::ToggleFullScreen);
    connect(m_show, &TPicShow::escapePressed, this, [this] {
        if (m_fullScreen)
            leaveFullScreen();
    });
}

TFmAlbum::~TFmAlbum()
{
    // Full screen, the picture show is a window of its own.
    if (m_fullScreen)
        delete m_show;
}

QStringList TFmAlbum::PictureFiles(const QString &folder)
{
    QStringList masks;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        masks << QStringLiteral("*.") + QString::fromLatin1(format);
    return QDir(folder).entryList(masks, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

void TFmAlbum::ShowFolder(const QString &Path)
{
    WaitCursor wait;
    SetFolder(Path);
    UpdateTimer();
}

void TFmAlbum::SetFolder(const QString &Path)
{
    if (Path.isEmpty() || !QFileInfo(Path).isDir()) {
        m_pictures.clear();
        // Forgotten too, so that the folder plays again once it is back.
        m_folder.clear();
        return;
    }
    const QString folder = withoutTrailingSeparator(Path);
    if (folder == m_folder)
        return;
    const QStringList names = PictureFiles(folder);
    if (names.isEmpty()) {
        LumaroApplication::messages().showBox(MessageRequest::box(
            this, QMessageBox::Warning, MessageService::kCaption,
            QDir::toNativeSeparators(Path) + QLatin1Char('\n') + QStringLiteral("目录下没有任何支持的相片."),
            QMessageBox::Cancel, QMessageBox::Cancel));
        return;
    }
    m_pictures = names;
    m_folder = folder;
    NextPicture();
}

int TFmAlbum::drawIndex(const QStringList &skip) const
{
    const int count = int(m_pictures.size());
    if (m_order == InOrder) {
        int index = m_index;
        for (int tries = 0; tries < count; ++tries) {
            index = index + 1 >= count ? 0 : index + 1;
            if (!skip.contains(m_pictures.at(index)))
                return index;
        }
        return -1;
    }
    QList<int> candidates;
    for (int i = 0; i < count; ++i) {
        if (m_pictures.at(i) != m_previous && !skip.contains(m_pictures.at(i)))
            candidates << i;
    }
    if (candidates.isEmpty()) {
        // Only the picture shown last is left (a folder of one picture): it comes again.
        const int previous = int(m_pictures.indexOf(m_previous));
        return previous >= 0 && !skip.contains(m_previous) ? previous : -1;
    }
    return candidates.at(QRandomGenerator::global()->bounded(int(candidates.size())));
}

void TFmAlbum::NextPicture()
{
    m_current.clear();
    if (m_pictures.isEmpty())
        return;
    // A picture that cannot be read is passed over; when none can, nothing is loaded.
    QStringList unreadable;
    while (unreadable.size() < m_pictures.size()) {
        const int index = drawIndex(unreadable);
        if (index < 0)
            break;
        m_index = index;
        if (loadPicture(m_pictures.at(index))) {
            m_current = m_pictures.at(index);
            return;
        }
        unreadable << m_pictures.at(index);
    }
    m_show->setPicture(QImage());
}

bool TFmAlbum::loadPicture(const QString &name)
{
    QImageReader reader(m_folder + QLatin1Char('/') + name);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    m_show->setPicture(picture);
    return true;
}

void TFmAlbum::UpdateTimer()
{
    if (!m_show->Busy() && !m_pictures.isEmpty())
        m_timer->start();
    else
        m_timer->stop();
}

int TFmAlbum::NextEffect(int effect, EffectMode mode)
{
    switch (mode) {
    case EffectsInTurn:
        ++effect;
        break;
    case RandomEffect:
        effect = QRandomGenerator::global()->bounded(1, TransitionEffects::kEffectCount + 1);
        break;
    case KeepEffect:
        break;
    }
    return effect > TransitionEffects::kEffectCount ? 1 : effect;
}

void TFmAlbum::ShowNext()
{
    m_timer->stop();
    if (m_pictures.isEmpty())
        return;
    m_show->Stop();
    if (m_show->Picture().isNull()) {
        // Nothing could be read last time: look again at the next tick.
        NextPicture();
        UpdateTimer();
        return;
    }
    m_effect = NextEffect(m_effect, m_effectMode);
    m_show->setStyle(m_effect);
    m_previous = m_current;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_show->Execute();
}

void TFmAlbum::SetPaused(bool Value)
{
    if (Value)
        m_timer->stop();
    else
        UpdateTimer();
    m_show->setManual(Value);
}

void TFmAlbum::SetInterval(int Seconds)
{
    if (Seconds == m_interval)
        return;
    m_timer->setInterval(Seconds * 1000);
    m_interval = Seconds;
}

void TFmAlbum::ToggleFullScreen()
{
    if (m_fullScreen)
        leaveFullScreen();
    else
        enterFullScreen();
}

void TFmAlbum::enterFullScreen()
{
    if (m_show->parentWidget() != this)
        return;
    m_show->setFocus();
    m_layout->removeWidget(m_show);
    m_show->setBackgroundMode(false);
    m_show->setFrameWidth(0);
    m_show->setToolTip(QString());
    m_show->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        m_show->setGeometry(screen->geometry());
    m_fullScreen = true;
    m_show->showFullScreen();
    m_show->activateWindow();
    m_show->setFocus();
}

void TFmAlbum::leaveFullScreen()
{
    m_fullScreen = false;
    m_show->setParent(this, Qt::Widget);
    m_show->setBackgroundMode(true);
    m_show->setFrameWidth(2);
    m_show->setToolTip(kHint);
    m_layout->addWidget(m_show);
    m_show->show();
}
