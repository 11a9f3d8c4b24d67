#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class IDataInterface;
class QAction;
class QTimer;
class QWidget;
class TFmOperatotMain;

// The main window's account, data, help and skin commands, the navigation
// commands of its application menu, its update timer and the bar layout kept
// in Config/MenuConfig.ini. The module commands live with their modules.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    // What the commands reach outside the window: dialogs, programs, pages.
    // Tests put fakes in; standard() is the running program's.
    struct Services
    {
        // The chosen file, empty when the dialog was cancelled. The save
        // dialog starts at proposed (a folder and a name) when one is given.
        std::function<QString(QWidget *owner, const QString &filter, const QString &proposed)> saveFile;
        std::function<QString(QWidget *owner, const QString &filter)> openFile;
        // ExecuteSysSet: true on OK.
        std::function<bool(QWidget *owner)> sysSet;
        // The account password dialog: true with the new password on OK.
        std::function<bool(IDataInterface &data, QString &newPassword, QWidget *owner)> editPassword;
        std::function<void(QWidget *owner)> timeOutTask;
        std::function<void(QWidget *owner)> about;
        // Starts a program by path with arguments, without a shell.
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        std::function<bool(const QUrl &url)> openUrl;
        // Shows a page (a path inside the help folder) in the help window.
        std::function<void(QWidget *owner, const QString &folder, const QString &page)> showHelp;
        // Registers the note-paper hot key anew with a virtual-key code.
        std::function<void(int virtualKey)> registerHotKey;
        // The recommended-documents window.
        std::function<void(QWidget *owner, bool atStart)> showRecommendedDocs;
        // The synchronisation dialogs by the name of their command: true on OK.
        // A sync command without one stays disabled.
        QHash<QString, std::function<bool(QWidget *owner)>> syncDialogs;
        // Where the help pages, the calculator and the updater are; the
        // demonstration page. An empty one disables its command.
        QString helpFolder;
        QString calculator;
        QString updater;
        QString demoAddress;

        static Services standard(IDataInterface &data, TFmOperatotMain &window);
    };

    // The filters and texts of the backup, restore and exchange boxes.
    static const QString kBackupFilter;
    static const QString kExchangeFilter;
    // Why a command that cannot run here is disabled (its tool tip).
    static const QString kSyncMissing;
    static const QString kUpdaterMissing;
    static const QString kHelpMissing;
    static const QString kCalculatorMissing;
    static const QString kDemoMissing;
    static const QString kModuleMissing;

    MainCommands(IDataInterface &data, TFmOperatotMain &window);

    const Services &services() const { return m_services; }
    // Takes other services; the commands' availability follows them.
    void setServices(Services services);

    QAction *action(const QString &name) const;

    void BackupData();
    void RestoreData();
    void OutSyncData();
    // Opens the sync dialog of the command; the active view reloads after OK.
    void RunSyncDialog(const QString &command);
    void SysSet();
    void EditPassword();
    void TimeOutTask();
    void ShowRecommendedDocs(bool atStart);
    void Help();
    void About();
    void Calc();
    // Starts the updater, which looks for an update and asks.
    void Update();
    void OperatorDemo();
    // Opens a page of the help by its path inside the help folder.
    void OpenHelpPage(const QString &page);
    // The help page of a module by its navigation group; the contents page
    // for none.
    static QString helpPageOf(const QString &group);
    // Where a backup is proposed: the documents folder (the home folder when
    // there is none), named after today, "Lumaro备份-2026-12-18.zip".
    static QString proposedBackupPath();
    // Sets the skin of the ribbon and the window, with the hourglass meanwhile.
    void ApplySkin(const QString &name);
    // The application menu's and the ribbon's navigation commands follow the
    // groups that can be chosen.
    void SyncNavigationCommands();

    // One second after the start: the memory of the start goes back, and the
    // updater looks for an update unseen, then the timer stops.
    QTimer *tmrUpdate() const { return m_tmrUpdate; }
    void tmrUpdateTimer();

    // Config/MenuConfig.ini: each tool bar's tab and position.
    void LoadBarLayout();
    void SaveBarLayout();

    static QString findCalculator();
    static QString readDemoAddress();

private:
    void buildDataTab();
    void buildHelpTab();
    void buildHomeTools();
    void buildNavigationCommands();
    QAction *addCommand(const QString &bar, const char *name, const QString &caption, const char *icon,
                        void (MainCommands::*run)());
    void disable(const char *name, const QString &reason);
    void syncAvailability();
    bool updaterInstalled() const;
    // The save dialog for a zip: ".zip" added when the name has no ending,
    // the replace question after that. Empty on cancel.
    QString chooseZipToSave(const QString &filter, const QString &proposed = QString());
    bool runBackup(const QString &fileName, QString &error);

    IDataInterface &m_data;
    TFmOperatotMain &m_window;
    Services m_services;
    QTimer *m_tmrUpdate;
};
