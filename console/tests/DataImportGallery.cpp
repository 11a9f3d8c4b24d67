// The 3.1 import dialog and the account exchange dialog on real data, for a
// look at them under a window manager:
//   data_import_gallery update31|sync progress|done <3.1 data file>
// "progress" stops the import half-way and keeps the dialog up; "done" lets
// it finish and leaves the outcome box up.
#include "AccountFiles.h"
#include "AppFolders.h"
#include "ButtonEdit.h"
#include "ComponentTexts.h"
#include "DataInterface.h"
#include "LumaroApplication.h"
#include "SysSet.h"
#include "TFmSyncData.h"
#include "TFmUpdate31Database.h"
#include "TIM.h"

#include <QDir>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool openAccount(IDataInterface &data, const QString &name)
{
    const QString folder = AppFolders::homePath(QStringLiteral("Data/") + name) + QLatin1Char('/');
    QString error;
    if (!AccountFiles::copyTemplates(folder, false, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (data.IsConnected())
        data.CloseDatabase();
    return data.OpenDataFolder(folder);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    LumaroApplication app(argc, argv);
    ComponentTexts::install(&app);
    if (argc < 4)
        return 2;
    const bool sync = qstrcmp(argv[1], "sync") == 0;
    const bool stopHalfway = qstrcmp(argv[2], "progress") == 0;
    const QString legacyFile = QString::fromLocal8Bit(argv[3]);

    IDataInterface *data = nullptr;
    CreateDM(data);
    LumaroApplication::setDataInterface(data);
    TIM icons;
    LumaroApplication::setIcons(&icons);
    TSysSet settings;
    LumaroApplication::setSettings(&settings);

    QString file = legacyFile;
    if (sync) {
        // The exchange file comes from another account that holds the 3.1 sample.
        file = QDir(home.path()).filePath(QStringLiteral("公司导出.zip"));
        QString error;
        if (!openAccount(*data, QStringLiteral("公司")) || !data->Upgrade31Data(legacyFile, error, {})
            || !data->BackupData(file, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    if (!openAccount(*data, QStringLiteral("家里")))
        return 1;

    std::unique_ptr<DataImportDialog> dialog;
    if (sync)
        dialog = std::make_unique<TFmSyncData>(*data);
    else
        dialog = std::make_unique<TFmUpdate31Database>(*data);
    dialog->btnSelDBFile()->setText(file);
    if (stopHalfway) {
        QObject::connect(dialog->pgb1(), &QProgressBar::valueChanged, dialog.get(), [](int value) {
            static bool stopped = false;
            if (value >= 40 && !stopped) {
                stopped = true;
                QEventLoop forever;
                forever.exec();
            }
        });
    }
    QTimer::singleShot(800, dialog.get(), [&dialog] { dialog->btnOk()->click(); });
    dialog->exec();
    return 0;
}
