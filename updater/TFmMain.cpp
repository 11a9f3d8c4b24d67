/*
 * Runs the update as a chain of steps on the window's thread, each begun by the end of the one
 * before. A single-shot timer calls CheckUpdate, which fetches the information file; ahtp1Done
 * then fetches its signature, lets ReadUpdateInfo judge the pair, asks the user and has the
 * package downloaded and installed. One UpdateDownload serves all three transfers, so m_checking,
 * m_signatureNext and m_downloading tell ahtp1Done which of them has ended. The flow ends in
 * finish or in closeEvent, and m_finished keeps the finished signal from going out twice.
 */
#include "TFmMain.h"

#include "AppFolders.h"
#include "IpcClient.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "NamedMutex.h"
#include "UpdateDownload.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

const QString TFmMain::kTitle = QStringLiteral("Lumaro时间管理自动升级");
const QString TFmMain::kQuestion = QStringLiteral("检测到有可用更新，是否进行更新？");

namespace {
// An empty version, such as installedVersion gives when it finds no VERSION file, is shown as
// unknown instead of leaving a gap in the text.
QString versionText(const QString &version)
{
    return version.isEmpty() ? QStringLiteral("未知") : version;
}
} // namespace

QString TFmMain::questionText(const QString &installed, const QString &remote)
{
    // Both places are filled by one arg call, so a percent sign and digit inside the first version
    // is not taken for the second place.
    return kQuestion + QStringLiteral("\n\n当前版本：%1\n新版本：%2").arg(versionText(installed), versionText(remote));
}

// Fills in the real services. closer.askClose stays unset here, because the question needs the
// form as its parent; CloseRunningPrograms adds it.
TFmMain::Services TFmMain::Services::standard()
{
    Services services;
    services.settings = UpdateSettings::load();
    services.installFolder = AppFolders::programFolder();
    services.shareFolder = AppFolders::shareFolder();
    const auto mutex = [](ProgramCloser::Program program) {
        return program == ProgramCloser::Program::Sidebar ? ProgramCloser::kSidebarMutex : ProgramCloser::kMainMutex;
    };
    // The helper is captured by value because this function has returned long before the closer
    // calls it.
    services.closer.isRunning = [mutex](ProgramCloser::Program program) { return NamedMutex::isRunning(mutex(program)); };
    services.closer.sendClose = [](ProgramCloser::Program program) {
        const QString className =
            program == ProgramCloser::Program::Sidebar ? ProgramCloser::kSidebarClass : ProgramCloser::kMainClass;
        // Handed over, not waited for: the program's going is watched through its mutex.
        IpcClient::post(className, IpcMessage{WM_SIDEBAR_CLOSE, 0, 0}, 1000);
    };
    // Milliseconds since the first call, which itself gives about 0. Only the difference between
    // two readings means anything.
    services.closer.now = [] {
        static QElapsedTimer clock = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return clock.elapsed();
    };
    // Waits in an event loop of its own instead of sleeping, so the window goes on repainting. The
    // user's clicks are handled too, which is one reason closeEvent has to look at m_installing.
    services.closer.pause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    services.startProgram = [](const QString &program, const QStringList &arguments) {
        // The program starts with its own folder as working directory, not the updater's.
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    services.log = [](const QString &text) { LumaroApplication::logException(kTitle + QStringLiteral("：") + text); };
    return services;
}

// The installer takes its folders from m_services, not from the parameter, which has been moved
// from by then. This works because m_services is declared before m_installer; swapping the two
// members would break it.
TFmMain::TFmMain(bool hide, Services services, QWidget *parent)
    : QWidget(parent)
    , m_hide(hide)
    , m_services(std::move(services))
    , m_installer(m_services.installFolder, m_services.shareFolder)
    , m_lbl1(new QLabel(this))
    , m_lblInfo(new QLabel(this))
    , m_lblVersion(new QLabel(this))
    , m_mmoInfo(new QPlainTextEdit(this))
    , m_lblProgress(new QLabel(this))
    , m_pgb1(new QProgressBar(this))
    , m_ahtp1(new UpdateDownload(this))
    , m_tmrUpdate(new QTimer(this))
{
    setObjectName(QStringLiteral("TFmMain"));
    setWindowTitle(kTitle);
    // CustomizeWindowHint drops the default title bar hints, so just the title, the system menu
    // and the close button are asked for, without minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(533, 327);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    m_lbl1->setWordWrap(true);
    m_lbl1->setText(QStringLiteral("Lumaro时间管理软件正在升级，在升级过程中不影响你继续使用软件"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setText(QStringLiteral("正在检测升级信息..."));
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setVisible(false);
    m_mmoInfo->setObjectName(QStringLiteral("mmoInfo"));
    m_mmoInfo->setReadOnly(true);
    m_mmoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_mmoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mmoInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblProgress->setText(QStringLiteral("升级进度"));
    m_pgb1->setObjectName(QStringLiteral("pgb1"));
    m_pgb1->setRange(0, 100);
    m_pgb1->setValue(0);
    m_ahtp1->setObjectName(QStringLiteral("ahtp1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_lbl1);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_lblVersion);
    layout->addWidget(m_mmoInfo, 1);
    layout->addWidget(m_lblProgress);
    layout->addWidget(m_pgb1);

    connect(m_ahtp1, &UpdateDownload::progress, this, &TFmMain::ahtp1Progress);
    connect(m_ahtp1, &UpdateDownload::finished, this, &TFmMain::ahtp1Done);
    m_tmrUpdate->setObjectName(QStringLiteral("tmrUpdate"));
    m_tmrUpdate->setSingleShot(true);
    // The timer fires only once the event loop runs, so the caller can connect to finished and
    // show the window before CheckUpdate can end the flow.
    m_tmrUpdate->setInterval(100);
    connect(m_tmrUpdate, &QTimer::timeout, this, &TFmMain::tmrUpdateTimer);
    m_tmrUpdate->start();
}

TFmMain::~TFmMain() = default;

void TFmMain::tmrUpdateTimer()
{
    CheckUpdate();
}

bool TFmMain::isHideSwitch(const QString &argument)
{
    // Exactly one leading sign is removed: "/hide" leaves "hide" and matches, while "--Hide"
    // leaves "-Hide" and does not.
    return (argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/')))
        && argument.mid(1).compare(QLatin1String("Hide"), Qt::CaseInsensitive) == 0;
}

bool TFmMain::CompareVersion(const QString &remote, const QString &local)
{
    return UpdateInfo::CompareVersion(remote, local);
}

QString TFmMain::installedVersion(const QString &installFolder)
{
    const QDir folder(installFolder);
    QFile version(folder.filePath(QStringLiteral("VERSION")));
    if (!QFileInfo(folder.filePath(QStringLiteral("Corvane"))).isFile() || !version.open(QIODevice::ReadOnly))
        return QString();
    // Reads the first line only, and no more than 64 bytes of it; trimming takes off the line end.
    return QString::fromUtf8(version.readLine(64)).trimmed();
}

void TFmMain::CheckUpdate()
{
    // UpdateDownload::start waits for the thread before it, so a second check during a transfer
    // would freeze the window.
    if (m_ahtp1->isRunning())
        return;
    QString error;
    // Tested before anything is fetched, so that an installation that cannot be changed ends here
    // and not after a long download.
    if (!PackageInstaller::checkWritable(m_services.installFolder, error)) {
        fail(error);
        return;
    }
    if (m_services.settings.server.isEmpty()) {
        fail(QStringLiteral("无法检查更新：没有设置升级服务器的地址"));
        return;
    }
    if (!UpdateSettings::checkAddress(m_services.settings.infoUrl(), error)) {
        fail(QStringLiteral("无法检查更新：") + error);
        return;
    }
    // Both flags are set before the transfer starts: together they make ahtp1Done take the next
    // end for that of the information file.
    m_checking = true;
    m_signatureNext = false;
    UpdateDownload::Limits limits{m_services.settings.connectTimeoutMs, m_services.settings.stallMs,
                                  UpdateInfo::kMaxInfoSize, m_services.settings.infoTimeoutSeconds};
    m_ahtp1->start(m_services.settings.infoUrl(), QString(), limits);
}

// Stores the installed version first, since the label and the later question show it as well. The
// notes and labels are filled only after the signature has been verified and the version found to
// be later, so a false return leaves them as they were.
bool TFmMain::ReadUpdateInfo(const QByteArray &text, const QByteArray &signature, QString &error)
{
    error.clear();
    m_installedVersion = installedVersion(m_services.installFolder);
    if (!UpdateInfo::read(text, signature, m_services.settings.publicKey, m_info, error))
        return false;
    if (!CompareVersion(m_info.version, m_installedVersion))
        return false;
    QString notes = m_info.notes.join(QLatin1Char('\n'));
    // With 320 notes in the file, 300 are shown and this line reports the other 20.
    if (m_info.notesLeftOut > 0)
        notes += QStringLiteral("\n……（另有 %1 行更新说明没有显示）").arg(m_info.notesLeftOut);
    // In one piece: line by line, a long text would hold the window up.
    m_mmoInfo->setPlainText(notes);
    m_mmoInfo->moveCursor(QTextCursor::Start);
    m_lblVersion->setText(QStringLiteral("当前版本：%1　　新版本：%2")
                              .arg(versionText(m_installedVersion), versionText(m_info.version)));
    return true;
}

void TFmMain::ahtp1Progress(int percent)
{
    // The bar is the package's: the check before it shows no progress.
    if (m_downloading)
        m_pgb1->setValue(percent);
}

// Handles the end of all three transfers. A failed information file matches neither of the
// checking branches and falls through to ahtp1HTTPError, while a failed signature is dealt with in
// its own branch, through fail.
void TFmMain::ahtp1Done(const QString &error)
{
    // An aborted transfer still reports its end. After the window has closed, that report must not
    // start another step.
    if (m_finished)
        return;
    if (m_checking && !m_signatureNext && error.isEmpty()) {
        // The information file, then its signature.
        m_infoText = m_ahtp1->data();
        // The information text had to be copied before this point, because the next start clears
        // data() to make room for the signature.
        m_signatureNext = true;
        UpdateDownload::Limits limits{m_services.settings.connectTimeoutMs, m_services.settings.stallMs,
                                      UpdateInfo::kMaxSignatureSize, m_services.settings.infoTimeoutSeconds};
        m_ahtp1->start(m_services.settings.signatureUrl(), QString(), limits);
        return;
    }
    if (m_checking && m_signatureNext) {
        // Cleared before anything else, so that the end of the package download is not later taken
        // for that of the signature.
        m_checking = false;
        QString why;
        if (!error.isEmpty()) {
            fail(QStringLiteral("无法检查更新：无法取得升级信息的签名（%1）").arg(error));
            return;
        }
        if (!ReadUpdateInfo(m_infoText, m_ahtp1->data(), why)) {
            // An empty reason is no failure: the information was read, but its version is not
            // later than the installed one. Nothing is logged, and a hidden run ends silently.
            if (!why.isEmpty()) {
                fail(QStringLiteral("无法检查更新：") + why);
                return;
            }
            if (!m_hide)
                info(QStringLiteral("已升级到最新版本"), QMessageBox::Information);
            finish();
            return;
        }
        m_lblProgress->setText(QStringLiteral("升级进度"));
        // Cleared before the question, so that from here on fail and ahtp1HTTPError show their
        // boxes even in a run started hidden.
        m_hide = false;
        show();
        m_lblInfo->setText(QStringLiteral("升级内容"));
        m_lblVersion->setVisible(true);
        m_pgb1->setValue(0);
        const auto answer = LumaroApplication::messages().showBox(
            MessageRequest::box(this, QMessageBox::Information, MessageService::kCaption,
                                questionText(m_installedVersion, m_info.version),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
        if (answer == QMessageBox::Yes)
            DownloadPackage();
        else
            finish();
        return;
    }
    if (!error.isEmpty()) {
        ahtp1HTTPError(error);
        return;
    }
    if (m_downloading) {
        // Cleared before the installation, which from now on moves the bar itself; ahtp1Progress
        // ignores what may still come in.
        m_downloading = false;
        InstallPackage(m_installer.packageFile());
    }
}

// Ends the flow when the information file or the package could not be fetched. The log gets the
// address and the reason in a hidden run too, where no box appears.
void TFmMain::ahtp1HTTPError(const QString &error)
{
    m_checking = false;
    m_downloading = false;
    m_services.log(QStringLiteral("%1：%2").arg(m_ahtp1->url().toDisplayString(), error));
    m_installer.cleanUp();
    m_pgb1->setValue(0);
    // The network settings are blamed only when the server could not be
    // reached or stopped answering; an answer refused is named as such.
    const QString url = m_ahtp1->url().toDisplayString();
    if (!m_hide)
        info(m_ahtp1->networkFault() ? QStringLiteral("升级文件出错:%1,请确认你的网络设置是否正确").arg(url)
                                     : QStringLiteral("升级文件出错:%1,%2").arg(url, error),
             QMessageBox::Information);
    finish();
}

void TFmMain::DownloadPackage()
{
    m_downloading = true;
    // The download creates its target file but not the folder for it, so the folder has to exist
    // first.
    QDir().mkpath(m_installer.workFolder());
    // The size from the signed information is the limit, so an answer that runs past it fails
    // during the transfer. The same size goes to the installer's verify afterwards.
    UpdateDownload::Limits limits{m_services.settings.connectTimeoutMs, m_services.settings.stallMs,
                                  m_info.packageSize, m_services.settings.packageTimeoutSeconds};
    m_ahtp1->start(m_services.settings.packageUrl(), m_installer.packageFile(), limits);
}

// The order matters. The package is verified and staged while the programs still run, so the user
// is asked to close them only for a package that has passed, and the swap comes after they have
// gone.
void TFmMain::InstallPackage(const QString &zipFileName)
{
    m_lblProgress->setText(QStringLiteral("升级进度"));
    m_pgb1->setValue(0);
    // Lets the window draw the emptied bar before the work begins.
    QCoreApplication::processEvents();
    m_installing = true;
    // While m_installing is set, closeEvent refuses to close the window. The guard clears it on
    // every return below; finish gets through before that because it sets m_finished first.
    const auto installed = qScopeGuard([this] { m_installing = false; });
    QString error;
    if (!verifyAndStage(zipFileName, error)) {
        m_installer.cleanUp();
        m_pgb1->setValue(0);
        fail(QStringLiteral("升级包有误，没有安装：") + error);
        return;
    }
    // The bar stands at 40 at most after the check, at 50 once the package is staged and at 100
    // after the swap.
    m_pgb1->setValue(50);
    // A refusal is the user's choice and not an error, so it is told in a box but not logged. The
    // swap has not begun, and only the installer's own leftovers need clearing.
    if (CloseRunningPrograms()) {
        m_installer.cleanUp();
        m_pgb1->setValue(0);
        info(QStringLiteral("已放弃升级，升级失败"), QMessageBox::NoIcon);
        finish();
        return;
    }
    if (!m_installer.swap(error)) {
        m_installer.cleanUp();
        m_pgb1->setValue(0);
        fail(QStringLiteral("升级失败，原来的文件已恢复：") + error);
        return;
    }
    m_installer.cleanUp();
    m_pgb1->setValue(100);
    info(QStringLiteral("升级完成"), QMessageBox::Information);
    const QString sidebar = QDir(m_services.installFolder).filePath(QStringLiteral("Sivane"));
    // The update is complete by now, so a missing or non-executable Sivane is passed over without
    // a message.
    if (QFileInfo(sidebar).isExecutable())
        m_services.startProgram(sidebar, {});
    finish();
}

// Returns only when the worker is done, but waits in a local event loop, so the window stays alive
// meanwhile. The worker writes ok and why, and this thread reads them after the wait.
bool TFmMain::verifyAndStage(const QString &zipFileName, QString &error)
{
    // The check takes the first half of the bar; unpacking follows it.
    QPointer<QProgressBar> bar = m_pgb1;
    // The new value is queued to the window's thread, since widgets may not be touched from the
    // worker. It is scaled to the bar's first 40 points: 50 percent checked shows as 20. The
    // QPointer covers a bar destroyed before the queued call runs.
    m_installer.verifyProgress = [bar](int percent) {
        QMetaObject::invokeMethod(bar, [bar, percent] {
            if (bar)
                bar->setValue(percent * 40 / 100);
        }, Qt::QueuedConnection);
    };
    bool ok = false;
    QString why;
    // Size and hash are copied, so the worker does not read m_info while the window's thread owns
    // it.
    const qint64 size = m_info.packageSize;
    const QByteArray sha256 = m_info.packageSha256;
    std::unique_ptr<QThread> worker(QThread::create([this, &ok, &why, zipFileName, size, sha256] {
        // stage runs only after verify has succeeded, so a package that fails the check is not
        // unpacked.
        ok = m_installer.verify(zipFileName, size, sha256, why) && m_installer.stage(zipFileName, why);
    }));
    QEventLoop loop;
    // Connected before the worker starts; a worker that ended sooner would otherwise leave the
    // loop waiting for good.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended. The wait closes that
    // gap before the results are read and the thread object is destroyed.
    worker->wait();
    m_installer.verifyProgress = nullptr;
    error = why;
    return ok;
}

// Works on a copy of the closer services, so the question that captures this form does not stay
// behind in m_services.
bool TFmMain::CloseRunningPrograms()
{
    ProgramCloser::Services services = m_services.closer;
    services.askClose = [this](ProgramCloser::Program program) {
        const bool sidebar = program == ProgramCloser::Program::Sidebar;
        const auto answer = LumaroApplication::messages().showBox(MessageRequest::box(
            this, QMessageBox::NoIcon, MessageService::kCaption,
            sidebar ? ProgramCloser::kSidebarQuestion : ProgramCloser::kMainQuestion,
            sidebar ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Retry | QMessageBox::Cancel,
            sidebar ? QMessageBox::Yes : QMessageBox::Retry));
        // Yes (sidebar) and Retry (main program) both mean go on; any other answer counts as a
        // refusal.
        return answer == QMessageBox::Yes || answer == QMessageBox::Retry;
    };
    return ProgramCloser::CloseRunningPrograms(services);
}

void TFmMain::fail(const QString &text)
{
    // Logged before the box, so the entry does not wait for the user to answer.
    m_services.log(text);
    if (!m_hide)
        info(text, QMessageBox::Information);
    finish();
}

void TFmMain::info(const QString &text, int icon)
{
    LumaroApplication::messages().showBox(MessageRequest::box(this, QMessageBox::Icon(icon), MessageService::kCaption,
                                                              text, QMessageBox::Ok, QMessageBox::Ok));
}

// m_finished is set before close(), so closeEvent accepts the event and leaves both the clean-up
// and the signal alone. The signal then goes out once, from here.
void TFmMain::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    close();
    Q_EMIT finished();
}

void TFmMain::closeEvent(QCloseEvent *event)
{
    // Files are being put in place: that is not broken off half-way.
    if (m_installing && !m_finished) {
        event->ignore();
        return;
    }
    m_ahtp1->abort();
    // Closed by the user in the middle of the flow: this counts as giving up, so the clean-up and
    // the signal that finish did not provide happen here.
    if (!m_finished) {
        m_finished = true;
        m_installer.cleanUp();
        Q_EMIT finished();
    }
    event->accept();
}
