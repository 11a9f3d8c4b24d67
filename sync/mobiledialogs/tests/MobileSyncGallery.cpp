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
#include <QHash>
#include <QMessageBox>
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

    // A round trip of many contacts, as a user with an imported address book
    // makes it: up, then down with nothing changed on the device. Every
    // contact keeps its name; the summaries are shown as the boxes show them.
    QHash<QString, QString> names;
    for (int i = 0; i < 500; ++i) {
        TLinkman contact;
        dm->InitLinkman(contact);
        // Imported: a name, no display name; every tenth only a company.
        if (i % 10 == 9)
            contact.CompanyName = QStringLiteral("公司%1").arg(i, 3, 10, QLatin1Char('0'));
        else
            contact.Name = QStringLiteral("导入%1号").arg(i, 3, 10, QLatin1Char('0'));
        contact.MobilePhone = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        if (!dm->SaveLinkman(contact, error))
            return 1;
    }
    TDynLinkman before;
    dm->GetLinkmans(before, QString(), 1, true);
    for (const TLinkman &contact : before)
        names.insert(contact.LinkmanID, contact.Name);
    const std::pair<TFmWindowsMobileSyncBase *, QString> walk[] = {
        {new TFmWindowsMobileSyncUpContacts, QStringLiteral("walk-1-up-contacts")},
        {new TFmWindowsMobileSyncDownContacts, QStringLiteral("walk-2-down-contacts")},
    };
    for (const auto &[form, name] : walk) {
        form->show();
        form->btnOk->click();
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), boxes.texts().join(QLatin1Char('\n')));
        box.show();
        save(&box, folder, name + QStringLiteral("-summary"));
        boxes.clear();
        delete form;
    }
    TDynLinkman after;
    dm->GetLinkmans(after, QString(), 1, true);
    int kept = 0;
    for (const TLinkman &contact : after)
        kept += names.value(contact.LinkmanID, QStringLiteral("?")) == contact.Name ? 1 : 0;
    std::printf("%lld contacts before, %lld after, %d names kept\n", qint64(before.size()), qint64(after.size()), kept);
    return 0;
}
