#pragma once

#include "PackageInstaller.h"
#include "ProgramCloser.h"
#include "UpdateInfo.h"
#include "UpdateSettings.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class UpdateDownload;

// The updater's window. It checks the signed update information, shows the
// release notes and asks, downloads the package, has the sidebar and the
// main program closed, puts the package in place and starts the sidebar.
// Started with "-Hide" it stays invisible, and silent, unless an update is
// found: what goes wrong before that goes to the log only.
class TFmMain : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        UpdateSettings settings;
        QString installFolder;
        // Where the package's share/ entries go.
        QString shareFolder;
        // askClose is the form's own question boxes.
        ProgramCloser::Services closer;
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        std::function<void(const QString &text)> log;

        static Services standard();
    };

    TFmMain(bool hide, Services services, QWidget *parent = nullptr);
    ~TFmMain() override;

    void CheckUpdate();
    // False when no update is wanted; error then says why when the check
    // itself failed (empty: the installation is up to date).
    bool ReadUpdateInfo(const QByteArray &text, const QByteArray &signature, QString &error);
    static bool CompareVersion(const QString &remote, const QString &local);
    void DownloadPackage();
    void InstallPackage(const QString &zipFileName);
    // True when the user refused.
    bool CloseRunningPrograms();

    // The installed version: the VERSION file the build puts beside the
    // programs; empty when it or the main program is missing.
    static QString installedVersion(const QString &installFolder);

    QLabel *lblInfo() const { return m_lblInfo; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *lblProgress() const { return m_lblProgress; }
    QPlainTextEdit *mmoInfo() const { return m_mmoInfo; }
    QProgressBar *pgb1() const { return m_pgb1; }
    UpdateDownload *ahtp1() const { return m_ahtp1; }
    PackageInstaller &installer() { return m_installer; }

    // "-Hide" or "/hide": a switch named Hide, in any case.
    static bool isHideSwitch(const QString &argument);

    static const QString kTitle;
    static const QString kQuestion;
    // The question with the installed and the new version under it.
    static QString questionText(const QString &installed, const QString &remote);

Q_SIGNALS:
    // The flow has ended; the program ends with it.
    void finished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void tmrUpdateTimer();
    void ahtp1Done(const QString &error);
    void ahtp1Progress(int percent);
    void ahtp1HTTPError(const QString &error);
    void fail(const QString &text);
    void info(const QString &text, int icon);
    void finish();
    // Checks and unpacks the package on a worker thread while the window
    // goes on; false with the reason.
    bool verifyAndStage(const QString &zipFileName, QString &error);

    bool m_hide;
    Services m_services;
    PackageInstaller m_installer;
    UpdateInfo m_info;
    QByteArray m_infoText;
    QString m_installedVersion;
    bool m_checking = false;
    bool m_signatureNext = false;
    bool m_downloading = false;
    bool m_finished = false;
    bool m_installing = false;

    QLabel *m_lbl1;
    QLabel *m_lblInfo;
    QLabel *m_lblVersion;
    QPlainTextEdit *m_mmoInfo;
    QLabel *m_lblProgress;
    QProgressBar *m_pgb1;
    UpdateDownload *m_ahtp1;
    QTimer *m_tmrUpdate;
};
