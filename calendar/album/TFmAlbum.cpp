/*
 * Plays the pictures of one folder as a slide show, loading each picture ahead of its transition.
 * SetFolder lists the files and NextPicture puts one into the picture show; when the timer fires,
 * ShowNext starts the transition to it. The show's OnStart signal then loads the picture after
 * that, and OnStop lets the timer wait again. UpdateTimer decides whether the timer runs, from the
 * show being busy and the list being empty. In full screen the show leaves this widget's layout
 * and becomes a window without a parent.
 */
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHint = QStringLiteral("双击可以全屏切换");

// Gives one spelling for a folder, so that SetFolder can compare it with m_folder and loadPicture
// can append "/" and a name. "/pics/trip//" becomes "/pics/trip"; the root "/" stays as it is.
QString withoutTrailingSeparator(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

// Opens a file only when it is a regular one once links are followed. The
// check is made on the opened file, so nothing put in its place meanwhile
// gets read; opening does not wait on a named pipe.
bool openRegularFile(const QString &path, QFile &file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status = {};
    // Once the QFile has opened the descriptor it owns it and closes it; on the failures before
    // that it has to be closed here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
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
    // The picture just loaded is now being shown, so the one after it is fetched while the
    // transition runs.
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
    const QDir dir(folder);
    QStringList names = dir.entryList(masks, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    names.removeIf([&dir](const QString &name) { return !QFileInfo(dir.filePath(name)).isFile(); });
    return names;
}

QImage TFmAlbum::ReadPicture(const QString &path)
{
    QFile file;
    if (!openRegularFile(path, file))
        return QImage();
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    // The size comes from the picture's header, before any pixels are decoded; it is invalid for
    // formats that cannot tell it in advance.
    const QSize size = reader.size();
    if (size.isValid()) {
        // The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, more than an int holds.
        if (qint64(size.width()) * size.height() > kMaxPixels)
            return QImage();
        // A 6000 x 3000 photo is read as 4096 x 2048; smaller pictures are not enlarged.
        if (size.width() > kLargestSide || size.height() > kLargestSide)
            reader.setScaledSize(size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio));
    }
    // Qt's own limit refuses a 6000 x 6000 photo; the pixel count above is what guards.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    // The limit set above is 458 MB: 120,000,000 pixels of 4 bytes make 457 whole megabytes, and
    // one is added for the part cut off.
    return reader.read();
}

// SetFolder leaves the timer alone, so UpdateTimer has to follow it: it starts the show for a list
// with pictures and stops the timer for an empty one.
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
    // Choosing the folder already playing lets the show go on undisturbed.
    if (folder == m_folder)
        return;
    const QStringList names = PictureFiles(folder);
    // The old list is replaced further down, so after this message the folder shown before keeps
    // playing.
    if (names.isEmpty()) {
        LumaroApplication::messages().showBox(MessageRequest::box(
            this, QMessageBox::Warning, MessageService::kCaption,
            QDir::toNativeSeparators(Path) + QLatin1Char('\n') + QStringLiteral("目录下没有任何支持的相片."),
            QMessageBox::Cancel, QMessageBox::Cancel));
        return;
    }
    m_pictures = names;
    m_folder = folder;
    // The set holds bare file names, which would wrongly rule out files of the same name in the
    // new folder.
    m_unreadable.clear();
    NextPicture();
}

void TFmAlbum::NextPicture()
{
    m_current.clear();
    const int count = int(m_pictures.size());
    if (count == 0)
        return;
    // A picture that cannot be read is passed over; when none can, nothing is loaded.
    if (m_order == InOrder) {
        // loadPicture moves m_index even when it fails, so each try takes the next file. With
        // three pictures and m_index 2 the tries are 0, 1, 2: one full round at most.
        for (int tries = 0; tries < count; ++tries) {
            if (loadPicture(m_index + 1 >= count ? 0 : m_index + 1))
                return;
        }
    } else {
        // The draw leaves out the picture shown last and those known to be unreadable, so no
        // picture comes twice running while another can be read.
        QList<int> candidates;
        candidates.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (m_pictures.at(i) != m_previous && !m_unreadable.contains(m_pictures.at(i)))
                candidates << i;
        }
        while (!candidates.isEmpty()) {
            const int drawn = QRandomGenerator::global()->bounded(int(candidates.size()));
            if (loadPicture(candidates.at(drawn)))
                return;
            // A failed candidate is swapped to the end and dropped, which shifts no other entries;
            // their order does not matter to a random draw.
            candidates.swapItemsAt(drawn, candidates.size() - 1);
            candidates.removeLast();
        }
        // Only the picture shown last is left (a folder of one picture): it comes again.
        const int previous = m_previous.isEmpty() ? -1 : int(m_pictures.indexOf(m_previous));
        if (previous >= 0 && loadPicture(previous))
            return;
    }
    // The null picture tells ShowNext that there is nothing to make a transition to.
    m_show->setPicture(QImage());
}

bool TFmAlbum::loadPicture(int index)
{
    // Set before the checks, because the walk in NextPicture relies on it moving past a file that
    // fails.
    m_index = index;
    const QString &name = m_pictures.at(index);
    if (m_unreadable.contains(name))
        return false;
    const QImage picture = ReadPicture(m_folder + QLatin1Char('/') + name);
    if (picture.isNull()) {
        m_unreadable.insert(name);
        return false;
    }
    m_show->setPicture(picture);
    m_current = name;
    return true;
}

// Starting a timer that already runs begins its wait anew, so a full interval passes after each
// call that starts it.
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
        // The upper bound is exclusive, hence the + 1: the draw covers 1 to kEffectCount.
        effect = QRandomGenerator::global()->bounded(1, TransitionEffects::kEffectCount + 1);
        break;
    case KeepEffect:
        break;
    }
    // In turn, the effect after kEffectCount is 1 again; from the initial 0 the first one is 1.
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
    // Taken before Execute, since the OnStart handler runs NextPicture, which clears m_current.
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
    // A new interval restarts the wait of a running timer, so an unchanged one is not set again.
    // m_interval starts at 0, which lets the first value from 1 upwards through.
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
    // Without a parent the show is a top-level window that Qt no longer deletes with this view;
    // the destructor does so while m_fullScreen is set.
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
    // Changing the parent hides a widget, so it has to be shown again once it is back in the
    // layout.
    m_show->show();
}
