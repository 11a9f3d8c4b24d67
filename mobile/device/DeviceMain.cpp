// The simulated device: serves a device folder to the desktop over the user's
// local socket until it is stopped.
#include "AppFolders.h"
#include "DeviceCallFrame.h"
#include "DeviceSeed.h"
#include "DeviceServer.h"
#include "DeviceService.h"
#include "DeviceStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// The options choose one of three runs: seeding, dumping or serving. Seeding is tested first and
// wins over dumping, and both return before a server is made. Failures go to stderr with exit code
// 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuorrinDevice"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("模拟手机：为桌面的手机同步提供人脉、任务、日程和SIM卡名片"));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("手机数据所在的文件夹"),
                                    QStringLiteral("文件夹"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("连接名（默认 QuorrinDevice）"),
                                    QStringLiteral("名称"), DeviceCallFrame::kDefaultServerName);
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("在空文件夹里放入示例数据后退出"));
    const QCommandLineOption dump(QStringLiteral("dump"), QStringLiteral("列出手机里的数据后退出"));
    const QCommandLineOption offline(QStringLiteral("offline"), QStringLiteral("手机已接入但拒绝一切连接"));
    const QCommandLineOption noDevice(QStringLiteral("no-device"), QStringLiteral("不显示任何手机"));
    parser.addOptions({folder, server, seed, dump, offline, noDevice});
    // For --help or an unknown option process prints its text and ends the program, so the code
    // below sees only valid options.
    parser.process(app);

    // A relative folder is resolved against the current directory; without the option the device
    // lives in "Device" below the home folder.
    const QString deviceFolder = parser.isSet(folder) ? QDir(parser.value(folder)).absolutePath()
                                                      : QDir(AppFolders::homeFolder()).filePath(QStringLiteral("Device"));
    QString error;
    if (parser.isSet(seed)) {
        if (!DeviceSeed::seed(deviceFolder, error)) {
            err << error << '\n';
            return 1;
        }
        out << QStringLiteral("示例数据已放入：%1\n").arg(deviceFolder);
        return 0;
    }
    if (parser.isSet(dump)) {
        if (!DeviceSeed::dump(deviceFolder, out, error)) {
            err << error << '\n';
            return 1;
        }
        return 0;
    }

    // A device that has never been used starts empty.
    DeviceStore store;
    // The service is given the folder, not this store. A store that cannot be opened ends the
    // program here, before any desktop can connect.
    if (!store.open(deviceFolder, true)) {
        err << QStringLiteral("无法打开手机数据：%1\n").arg(store.error());
        return 1;
    }
    DeviceService service(deviceFolder);
    service.files().makeFolder(QStringLiteral("\\windows\\"));
    // With both options given, no-device wins. The server listens in either case; only the
    // presence set in the service differs.
    if (parser.isSet(noDevice))
        service.setPresence(DeviceService::Presence::NoDevice);
    else if (parser.isSet(offline))
        service.setPresence(DeviceService::Presence::Offline);
    // Without --server the name is kDefaultServerName, which SocketDeviceLink also uses by
    // default, so the two meet without options. Being declared after service, the server is
    // destroyed before it.
    DeviceServer deviceServer(service, parser.value(server));
    if (!deviceServer.listen()) {
        err << deviceServer.error() << '\n';
        return 1;
    }
    out << QStringLiteral("模拟手机已就绪：%1\n").arg(deviceFolder);
    // exec blocks until the program stops, so without the flush a reader on a pipe might not see
    // the ready line until then.
    out.flush();
    return app.exec();
}
