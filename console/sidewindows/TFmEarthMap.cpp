#include "TFmEarthMap.h"

#include "wqjTools.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cerrno>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace {

const QString kReady = QStringLiteral("地图已在浏览器中打开。如果没有看到地图，请点击下面的按钮重新打开。");
const QString kBuilding = QStringLiteral("正在准备地图……");
const QString kWriteFailed = QStringLiteral("无法生成地图页面：%1");
const QString kOpening = QStringLiteral("正在用浏览器打开地图……");
const QString kOpenFailed = QStringLiteral("无法打开浏览器显示地图（%1）。请检查系统是否设置了默认浏览器，"
                                           "或把下面的地址复制到浏览器中打开：");

// xdg-open still running after this long has handed the page to a browser
// that keeps it running.
constexpr int kBrowserGraceMs = 3000;

// What xdg-open's exit status says.
QString xdgOpenFailure(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("xdg-open 意外结束");
    switch (WEXITSTATUS(status)) {
    case 0:
        return QString();
    case 2:
        return QStringLiteral("地图页面不存在");
    case 3:
        return QStringLiteral("没有找到可以打开网页的浏览器");
    default:
        return QStringLiteral("xdg-open 出错，退出码 %1").arg(WEXITSTATUS(status));
    }
}

// xdg-open is waited for on a thread of its own; it may keep running as long
// as the browser it started, which must outlive this program.
void openInBrowser(const QUrl &page, const TFmEarthMap::OpenDone &done)
{
    auto answered = std::make_shared<bool>(false);
    auto answer = [done, answered](const QString &error) {
        if (error.isEmpty() && *answered)
            return;
        *answered = true;
        done(error);
    };
    // A local absolute path never starts with '-', so xdg-open cannot take it for an option.
    QByteArray path = QFile::encodeName(page.toLocalFile());
    QByteArray program("xdg-open");
    char *argv[] = {program.data(), path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        answer(QStringLiteral("无法启动 xdg-open"));
        return;
    }
    QTimer::singleShot(kBrowserGraceMs, qApp, [answer] { answer(QString()); });
    std::thread([pid, answer]() mutable {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const QString error = xdgOpenFailure(status);
        QMetaObject::invokeMethod(qApp, [answer = std::move(answer), error] { answer(error); }, Qt::QueuedConnection);
    }).detach();
}

TFmEarthMap::PageOpener &pageOpener()
{
    static TFmEarthMap::PageOpener opener = openInBrowser;
    return opener;
}

QPointer<TFmEarthMap> &singleView()
{
    static QPointer<TFmEarthMap> view;
    return view;
}

} // namespace

void TFmEarthMap::setPageOpener(PageOpener opener)
{
    pageOpener() = opener ? std::move(opener) : PageOpener(openInBrowser);
}

TFmEarthMap::TFmEarthMap()
    : m_pnl1(new QWidget)
    , m_lblInfo(new QLabel(kBuilding))
    , m_edtAddress(new QLineEdit(MapAddress().toString(QUrl::FullyEncoded)))
    , m_btnOpen(new QPushButton(QStringLiteral("重新打开地图")))
    , m_tmrRefresh(new QTimer(this))
{
    setWindowTitle(QStringLiteral("地图"));
    m_pnl1->setObjectName(QStringLiteral("pnl1"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_edtAddress->setObjectName(QStringLiteral("edtAddress"));
    m_edtAddress->setReadOnly(true);
    m_edtAddress->setMinimumWidth(520);
    m_edtAddress->setCursorPosition(0);
    m_edtAddress->hide();
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setEnabled(false);
    auto *panelLayout = new QVBoxLayout(m_pnl1);
    panelLayout->addStretch(1);
    panelLayout->addWidget(m_lblInfo);
    panelLayout->addWidget(m_edtAddress, 0, Qt::AlignHCenter);
    panelLayout->addWidget(m_btnOpen, 0, Qt::AlignHCenter);
    panelLayout->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pnl1);

    m_tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    m_tmrRefresh->setInterval(500);
    connect(m_tmrRefresh, &QTimer::timeout, this, &TFmEarthMap::tmrRefreshTimer);
    m_tmrRefresh->start();
    connect(m_btnOpen, &QPushButton::clicked, this, &TFmEarthMap::OpenMapPage);
}

TFmEarthMap::~TFmEarthMap()
{
    if (!m_page.isEmpty())
        QFile::remove(m_page);
}

QUrl TFmEarthMap::MapAddress()
{
    QUrl address(QStringLiteral("https://maps.google.com/maps"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hl"), QStringLiteral("zh-CN"));
    query.addQueryItem(QStringLiteral("ll"), QStringLiteral("35.86166,104.195397"));
    query.addQueryItem(QStringLiteral("spn"), QStringLiteral("33.765457,56.162109"));
    query.addQueryItem(QStringLiteral("z"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("output"), QStringLiteral("embed"));
    address.setQuery(query);
    return address;
}

QString TFmEarthMap::MapPageHtml(const QSize &size)
{
    return QStringLiteral(
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
               "<head>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
               "<title>Earth</title>\n"
               "</head>\n"
               "<body>\n"
               "<iframe width=\"%1\" height=\"%2\" frameborder=\"0\" scrolling=\"no\" marginheight=\"0\" "
               "marginwidth=\"0\" src=\"%3\"></iframe>\n"
               "</body>\n"
               "</html>\n")
        .arg(size.width())
        .arg(size.height())
        .arg(MapAddress().toString(QUrl::FullyEncoded).toHtmlEscaped());
}

void TFmEarthMap::tmrRefreshTimer()
{
    m_tmrRefresh->stop();
    BuildMapPage();
}

void TFmEarthMap::BuildMapPage()
{
    // Built once: a larger view later does not make another page.
    if (!m_page.isEmpty())
        return;
    const QString page = GetUniqueTempFileName(QStringLiteral(".html"));
    QString error;
    if (page.isEmpty() || WriteTextToFile(MapPageHtml(m_pnl1->size()), page, false, &error) < 0) {
        if (!page.isEmpty())
            QFile::remove(page);
        m_lblInfo->setText(kWriteFailed.arg(page.isEmpty() ? QStringLiteral("无法创建临时文件") : error));
        return;
    }
    m_page = page;
    m_btnOpen->setEnabled(true);
    OpenMapPage();
}

void TFmEarthMap::OpenMapPage()
{
    if (m_page.isEmpty())
        return;
    const int run = ++m_openRun;
    m_lblInfo->setText(kOpening);
    m_edtAddress->hide();
    QPointer<TFmEarthMap> self(this);
    pageOpener()(QUrl::fromLocalFile(m_page), [self, run](const QString &error) {
        if (self && self->m_openRun == run)
            self->pageOpened(error);
    });
}

void TFmEarthMap::pageOpened(const QString &error)
{
    m_lblInfo->setText(error.isEmpty() ? kReady : kOpenFailed.arg(error));
    m_edtAddress->setVisible(!error.isEmpty());
    if (!error.isEmpty()) {
        // Selected for copying, its start in view.
        m_edtAddress->setFocus();
        m_edtAddress->setSelection(m_edtAddress->text().size(), -m_edtAddress->text().size());
    }
}

void OpenEarthMapView()
{
    TFmMDIChildBase::Open(singleView());
}
