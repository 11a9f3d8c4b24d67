#include "TFmEarthMap.h"

#include "wqjTools.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

const QString kReady = QStringLiteral("地图已在浏览器中打开。如果没有看到地图，请点击下面的按钮重新打开。");
const QString kBuilding = QStringLiteral("正在准备地图……");
const QString kWriteFailed = QStringLiteral("无法生成地图页面：%1");
const QString kOpenFailed = QStringLiteral("无法打开浏览器显示地图，请检查系统是否设置了默认浏览器。");

bool openInBrowser(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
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
    , m_btnOpen(new QPushButton(QStringLiteral("重新打开地图")))
    , m_tmrRefresh(new QTimer(this))
{
    setWindowTitle(QStringLiteral("地图"));
    m_pnl1->setObjectName(QStringLiteral("pnl1"));
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setEnabled(false);
    auto *panelLayout = new QVBoxLayout(m_pnl1);
    panelLayout->addStretch(1);
    panelLayout->addWidget(m_lblInfo);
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
    const bool opened = pageOpener()(QUrl::fromLocalFile(m_page));
    m_lblInfo->setText(opened ? kReady : kOpenFailed);
}

void OpenEarthMapView()
{
    TFmMDIChildBase::Open(singleView());
}
