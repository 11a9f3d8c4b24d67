// The four mobile sync dialogs over a seeded simulated device, in the middle
// of a run and as they open; the pictures go to the folder the first argument
// names (else the current one).
#include "DeviceSeed.h"
#include "DeviceStore.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "WindowsMobileSyncDialogs.h"
#include "WindowsMobileSyncLogic.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include "InProcessDeviceLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void save(QWidget *form, const QString &folder, const QString &name)
{
    // The window manager has to frame and place the window first.
    QTest::qWaitForWindowExposed(form);
    QTest::qWait(300);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // The screen over the window's frame, so the caption shows too.
    const QRect frame = form->frameGeometry();
    QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toUtf8());
    LumaroApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    IDataInterface *dm = nullptr;
    CreateDM(dm);
    const QString account = QDir(home.path()).filePath(QStringLiteral("main"));
    QString error;
    if (!DataFolders::makeFolder(account) || !AccountSchema::createDatabases(account, error)
        || !dm->OpenDataFolder(account + QLatin1Char('/')))
        return 1;
    const QString device = QDir(home.path()).filePath(QStringLiteral("device"));
    if (!DeviceSeed::seed(device, error))
        return 1;
    InProcessDeviceLink link(device);
    link.service().files().write(QStringLiteral("\\windows\\libQuorrin.so"), "library");
    WindowsMobileSyncLogic::setLinkFactory([&link] { return std::make_unique<BorrowedDeviceLink>(link); });
    ScriptedMessageService boxes;

    TFmWindowsMobileSyncDownContacts downContacts;
    TFmWindowsMobileSyncUpContacts upContacts;
    TFmWindowsMobileSyncDownTask downTask;
    TFmWindowsMobileSyncUpTask upTask;
    upTask.chkSyncOptions->setChecked(true);
    upTask.cbbOptions->setCurrentIndex(1);
    const std::pair<TFmWindowsMobileSyncBase *, QString> forms[] = {
        {&downContacts, QStringLiteral("mobile-down-contacts")},
        {&upContacts, QStringLiteral("mobile-up-contacts")},
        {&downTask, QStringLiteral("mobile-down-task")},
        {&upTask, QStringLiteral("mobile-up-task")},
    };
    for (const auto &[form, name] : forms) {
        form->show();
        save(form, folder, name);
        bool taken = false;
        form->onProgress = [&, form = form, name = name](int overall, int) {
            if (!taken && overall > 0) {
                taken = true;
                save(form, folder, name + QStringLiteral("-running"));
            }
        };
        form->btnOk->click();
        std::printf("%s\n", qPrintable(boxes.texts().join(QStringLiteral(" | "))));
        boxes.clear();
    }
    return 0;
}
