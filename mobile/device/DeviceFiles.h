#pragma once

#include <QByteArray>
#include <QString>

// The simulated device's file tree, below "files" in the device folder.
// Device paths ("\windows\", "/Windows/Quorrin") are split at either slash and
// case-folded, as the device's file system ignores case; a path with ".." or
// one that would leave the tree (through a link too) names nothing. Files
// copied here are only stored: nothing is ever loaded or run from them.
class DeviceFiles
{
public:
    enum class Kind { None, File, Folder };

    explicit DeviceFiles(const QString &deviceFolder);

    QString root() const { return m_root; }
    // The host path of a device path; empty when it leaves the tree.
    QString hostPath(const QString &devicePath) const;
    Kind kind(const QString &devicePath) const;
    bool makeFolder(const QString &devicePath);
    // Writes the whole file or nothing: a file is never left half-written.
    // Refused when the folder it goes in does not exist or the path is a folder.
    bool write(const QString &devicePath, const QByteArray &content);
    QByteArray read(const QString &devicePath) const;

private:
    bool isInside(const QString &hostPath) const;

    QString m_root;
};
