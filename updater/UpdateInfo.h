#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The update information file: an ini file, UTF-8, signed by the release key
// (a detached Ed25519 signature of its exact bytes, base64). [UpdateInfo]
// names the new "Version", the package's "Size" in bytes and its "SHA256"
// (hex); the values of [VersionInfo], in file order, are the release notes.
struct UpdateInfo
{
    QString version;
    qint64 packageSize = 0;
    QByteArray packageSha256; // 32 bytes
    QStringList notes;
    // Notes beyond the first kMaxNoteLines, not read.
    qsizetype notesLeftOut = 0;

    // The information file is small; anything larger is not one.
    static constexpr qint64 kMaxInfoSize = 256 * 1024;
    static constexpr qint64 kMaxSignatureSize = 1024;
    static constexpr qint64 kMaxPackageSize = qint64(1) << 30;
    // What the window shows of the release notes: lines, and characters a line.
    static constexpr qsizetype kMaxNoteLines = 300;
    static constexpr qsizetype kMaxNoteLength = 400;

    // Checks the signature with the public key (base64 of 32 bytes), then
    // reads the file; false with the reason when anything is wrong.
    static bool read(const QByteArray &text, const QByteArray &signature, const QString &publicKey, UpdateInfo &info,
                     QString &error);

    // Whether the signature (base64) over data was made by the key (base64).
    static bool verifySignature(const QByteArray &data, const QByteArray &signature, const QString &publicKey,
                                QString &error);

    // True only when remote is a later version than local: the first four
    // dot-separated parts compared as numbers in turn (a part that is no
    // number and a missing part count 0; parts after the fourth are ignored).
    static bool CompareVersion(const QString &remote, const QString &local);
};
