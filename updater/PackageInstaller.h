#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Puts an update package in place over the installation in steps that can
// each fail without leaving a half-updated installation. The package has two
// roots: its entries under "share/" belong in the share folder (widgets,
// skins, help, Update.ini), all others in the program folder; each entry
// stays inside its root.
//  1. verify: the downloaded file has the size and SHA-256 the signed
//     information names;
//  2. stage: the package is unpacked into Update/Staging through the suite's
//     zip reader (no absolute paths, "..", drive letters, backslashes, links,
//     special files; caps on sizes and entry count; nothing under Update/);
//  3. swap: each file is renamed into place, the file it replaces first
//     moved to Update/Backup; when any rename fails, everything done so far is
//     undone in reverse order, so the installation is as it was.
// cleanUp() removes the work folders and the package afterwards.
class PackageInstaller
{
public:
    // shareFolder empty: a package with share/ entries is refused.
    explicit PackageInstaller(const QString &installFolder, const QString &shareFolder = QString());

    static constexpr const char *kShareRoot = "share/";
    // Where an entry of the package goes.
    QString targetOf(const QString &entry) const;

    // The folder that holds the downloads and the work folders.
    QString workFolder() const;
    QString packageFile() const;

    bool verify(const QString &zipFile, qint64 size, const QByteArray &sha256, QString &error) const;
    bool stage(const QString &zipFile, QString &error);
    bool swap(QString &error);
    void cleanUp();

    // Whether the user can change the installation: a folder of the user's
    // own that the user may write. A system-wide one is updated by the
    // system's package manager.
    static bool checkWritable(const QString &installFolder, QString &error);

    // The rename used for every move of the swap and its undoing; tests put
    // one in that fails on purpose.
    std::function<bool(const QString &from, const QString &to)> rename;
    // Told how far the check of the package has come (0 .. 100); it may be
    // called from the thread that runs verify.
    std::function<void(int percent)> verifyProgress;

    static constexpr quint64 kMaxEntrySize = quint64(512) << 20;
    static constexpr quint64 kMaxTotalSize = quint64(2) << 30;
    static constexpr qsizetype kMaxEntries = 20000;
    // What a package may hold; tests lower the caps.
    quint64 maxEntrySize = kMaxEntrySize;
    quint64 maxTotalSize = kMaxTotalSize;
    qsizetype maxEntries = kMaxEntries;

private:
    QString rootOf(const QString &entry) const;

    QString m_folder;
    QString m_share;
    QStringList m_files; // relative paths of the staged files
    bool m_keepBackup = false; // a file could not be put back
};
