// Shows the updater's question over its release notes and its progress
// during a download, and saves their pictures:
//   xvfb-run -a build/tests/updater_gallery <folder>
#include "GallerySupport.h"
#include "MessageService.h"
#include "TFmMain.h"
#include "UpdateDownload.h"
#include "UpdateTestKit.h"

#include "FakeHttpServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace UpdateTestKit;

namespace {

// Puts the real box up, takes the picture of the screen, then answers Yes.
class PictureMessages : public MessageService
{
public:
    explicit PictureMessages(GallerySupport::Gallery &gallery)
        : m_gallery(gallery)
    {
    }

    // Blocks in the box's own event loop until the timer below closes it. The answer is Yes
    // whatever buttons the request offers, so the updater's run goes on without a user.
    QMessageBox::StandardButton showBox(const MessageRequest &request) override
    {
        QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
        box.setDefaultButton(request.defaultButton);
        // The timer is started before exec because exec does not return until the box closes. The
        // 600 ms give the box time to appear on the screen. The count goes up before use, so the
        // pictures are numbered from 1.
        QTimer::singleShot(600, &box, [this, &box] {
            m_gallery.snapScreen(QStringLiteral("updater-question-%1").arg(++m_count));
            box.done(QMessageBox::Yes);
        });
        box.exec();
        return QMessageBox::Yes;
    }
    bool inputText(const MessageRequest &, QString &) override { return false; }
    bool selectFolder(const MessageRequest &, QString &) override { return false; }

private:
    GallerySupport::Gallery &m_gallery;
    int m_count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // Built first, since it supplies the application object and the home folder that the rest of
    // main relies on.
    GallerySupport::Gallery gallery(argc, argv);
    const QString folder = gallery.homePath() + QStringLiteral("/install");
    QDir().mkpath(folder);
    for (const char *name : {"Corvane", "VERSION"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        file.open(QIODevice::WriteOnly);
        file.write("0.1\n");
    }
    // One key pair serves both sides: it signs the information file in the server and its public
    // half goes into the services.
    const KeyPair release;
    // A package large enough for the progress to be seen half-way.
    QByteArray payload;
    // The bound is 4 * 1048576 = 4194304 bytes. The product is unsigned and wraps at 32 bits, so
    // each pass adds at most eight hex digits: "0" for i = 0, "9e3779b1" for i = 1.
    for (int i = 0; payload.size() < 4 << 20; ++i)
        payload += QByteArray::number(i * 2654435761u, 16);
    const QByteArray package = makeZip({{QStringLiteral("Corvane"), payload}});
    const QByteArray info = infoFile(QStringLiteral("5.2.0.0"), package,
                                     {QStringLiteral("Lumaro时间管理 5.2 版的更新内容："),
                                      QStringLiteral("一、日历增加农历节气显示，月视图可按周折叠；"),
                                      QStringLiteral("二、提醒窗口可以一次推迟全部提醒；"),
                                      QStringLiteral("三、人脉列表的导出文件名改为联系人分类名；"),
                                      QStringLiteral("四、修正了知识库在加密文档较多时打开缓慢的问题；"),
                                      QStringLiteral("五、侧边栏的大头贴挂件支持更多图片格式。")});
    // The handler captures by reference, so info, package and release have to be declared before
    // the server and outlive it.
    FakeHttpServer server([&](const FakeHttpServer::Request &request) {
        FakeHttpServer::Response response;
        if (request.target == "/File/Update/Update4.txt") {
            response.body = info;
        } else if (request.target == "/File/Update/Update4.txt.sig") {
            response.body = release.sign(info);
        } else {
            // Half the package, then nothing: the bar stands half-way.
            response.body = package.left(package.size() / 2);
            // Announcing the full size with half the bytes sent makes 50 percent, which is above
            // the 40 that the progress picture waits for.
            response.announcedLength = package.size();
            response.stall = true;
        }
        return response;
    });

    PictureMessages messages(gallery);
    LumaroApplication::installMessageService(&messages);
    TFmMain::Services services = TFmMain::Services::standard();
    services.settings.server = server.base();
    services.settings.publicKey = release.publicKey();
    services.settings.stallMs = 3000;
    services.installFolder = folder;
    services.log = [](const QString &) {};
    TFmMain form(false, services);
    form.show();
    bool progressTaken = false;
    // Progress can be reported many times, so the flag lets one picture through. It is captured by
    // reference and stays valid because main waits in exec.
    QObject::connect(form.ahtp1(), &UpdateDownload::progress, &form, [&](int percent) {
        // The package's progress, not that of the information file before it.
        if (percent >= 40 && !progressTaken && form.lblInfo()->text() == QStringLiteral("升级内容")) {
            progressTaken = true;
            // The 300 ms let the event loop repaint the window before the screen is read.
            QTimer::singleShot(300, &form, [&] { gallery.snapScreen(form.frameGeometry(), QStringLiteral("updater-progress")); });
        }
    });
    // Queued, so that a finish signalled before exec has begun still ends the loop; a direct quit
    // would have no loop to end at that point.
    QObject::connect(&form, &TFmMain::finished, &gallery.app(), &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
    // The installed pointer refers to a local object, so it is taken back before main returns.
    LumaroApplication::installMessageService(nullptr);
    return 0;
}
