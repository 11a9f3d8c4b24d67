/*
 * Builds the about box in code and lays it out once: a painted banner on top, a grid of captions
 * and addresses below it, and an OK button. Addresses open through UrlLabel, which carries its own
 * QUrl and reacts to the mouse itself, so the HTML anchor made by linkText only gives the text its
 * look. ShowAbout is the way in for the running program: it creates the box, has it freed on
 * close, fills in the version and then shows it.
 */
#include "TFmAbout.h"

#include "AppFolders.h"
#include "LumaroApplication.h"
#include "wqjTools.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A label that opens its address with the desktop's own handler when clicked.
class UrlLabel : public QLabel
{
public:
    UrlLabel(const QUrl &url, QWidget *parent)
        : QLabel(parent)
        , m_url(url)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be over the label, so a user who presses and then drags away can
        // back out without opening anything.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QDesktopServices::openUrl(m_url);
        QLabel::mouseReleaseEvent(event);
    }

private:
    QUrl m_url;
};

// The gradient fills the whole pixmap first, because a new QPixmap starts with undefined content.
QPixmap banner()
{
    QPixmap pixmap(380, 96);
    QPainter p(&pixmap);
    QLinearGradient fill(0, 0, 0, pixmap.height());
    fill.setColorAt(0, QColor(62, 125, 216));
    fill.setColorAt(1, QColor(28, 78, 160));
    p.fillRect(pixmap.rect(), fill);
    const QPixmap clock(AppFolders::sharePath(QStringLiteral("ICON/clock.png")));
    // Without the picture file the banner still has its gradient and title; only the icon's place
    // stays bare.
    if (!clock.isNull())
        p.drawPixmap(QRect(24, 24, 48, 48), clock);
    QFont font = p.font();
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text starts at 88: the icon ends at 24 + 48 = 72, plus a gap of 16. Its width of 380 -
    // 96 = 284 ends it at 372, 8 pixels before the right edge.
    p.drawText(QRect(88, 0, pixmap.width() - 96, pixmap.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Lumaro时间管理"));
    return pixmap;
}

// Shown as a link; the click is the label's own.
QString linkText(const QString &text)
{
    return QStringLiteral("<a href=\"#\" style=\"color:#1c4ea0\">%1</a>").arg(text.toHtmlEscaped());
}

} // namespace

const QUrl TFmAbout::kWebsite(QStringLiteral("https://lumaro.example.com/"));
const QUrl TFmAbout::kMail(QStringLiteral("mailto:support@lumaro.example.com"));

TFmAbout::TFmAbout(QWidget *parent)
    : TFmTransparent(parent)
    , m_picture(new UrlLabel(kWebsite, this))
    , m_version(new QLabel(QStringLiteral("版本:"), this))
    , m_websiteLink(new UrlLabel(kWebsite, this))
    , m_mailLink(new UrlLabel(kMail, this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("TFmAbout"));
    setWindowTitle(QStringLiteral("Lumaro时间管理"));
    m_picture->setObjectName(QStringLiteral("imgLogo"));
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_websiteLink->setObjectName(QStringLiteral("lblWebsite"));
    m_mailLink->setObjectName(QStringLiteral("lblEmail"));
    m_picture->setPixmap(banner());
    m_websiteLink->setText(linkText(kWebsite.toString()));
    // path() leaves out the mailto: scheme, so the user reads the bare address while a click still
    // opens the full URL.
    m_mailLink->setText(linkText(kMail.path()));
    // QLabel's own link handling is switched off, leaving UrlLabel's release handler as the one
    // thing that answers a click.
    for (QLabel *link : {m_websiteLink, m_mailLink})
        link->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *site = new UrlLabel(kWebsite, this);
    site->setText(QStringLiteral("网站"));
    auto *mail = new UrlLabel(kMail, this);
    mail->setText(QStringLiteral("邮箱"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("个人时间管理软件"), this), 0, 0, 1, 2);
    grid->addWidget(m_version, 1, 0, 1, 2);
    grid->addWidget(site, 2, 0);
    grid->addWidget(m_websiteLink, 2, 1);
    grid->addWidget(mail, 3, 0);
    grid->addWidget(m_mailLink, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("版权所有 (C) Lumaro"), this), 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 14);
    body->setSpacing(12);
    body->addLayout(grid);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_picture);
    layout->addLayout(body);

    // The size is fixed before ShowVersion puts the version in, so a longer version text does not
    // widen the box.
    setFixedSize(sizeHint());
    // Half the box is taken off the screen's middle. On a free area of 1920 x 1040 at the origin,
    // a box of 380 x 300 goes to (959 - 189, 519 - 149) = (770, 370).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFmAbout::ShowVersion(const QString &programFile)
{
    m_version->setText(QStringLiteral("版本:") + GetVersionInfoValue(programFile, QStringLiteral("FileVersion")));
}

TFmAbout *ShowAbout()
{
    auto *box = new TFmAbout(LumaroApplication::mainWindow());
    // The OK button only calls close, so this attribute is what frees the box; the returned
    // pointer is good only until then.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->ShowVersion(QCoreApplication::applicationFilePath());
    box->show();
    return box;
}
