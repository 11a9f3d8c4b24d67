#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

struct evp_pkey_st;

// What the updater's tests share: a release key pair of their own, packages
// made to order and a picture of an installation folder.
namespace UpdateTestKit {

class KeyPair
{
public:
    KeyPair();
    ~KeyPair();
    KeyPair(const KeyPair &) = delete;
    KeyPair &operator=(const KeyPair &) = delete;

    // Base64 of the 32-byte public key, as the settings hold it.
    QString publicKey() const;
    // Base64 of the signature, as the .sig file holds it.
    QByteArray sign(const QByteArray &data) const;
    // The private key in PEM, for the signing script.
    QByteArray privateKeyPem() const;

private:
    evp_pkey_st *m_key;
};

struct ZipEntry
{
    QString name;
    QByteArray data;
    bool executable = false;
    bool link = false; // a symbolic link to data
};

// A zip archive with exactly these entries, names as given.
QByteArray makeZip(const QList<ZipEntry> &entries);

// An information file naming the package.
QByteArray infoFile(const QString &version, const QByteArray &package, const QStringList &notes);

// Every file and link below folder except the updater's work folder
// "Update": its relative path, kind, mode and content.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace UpdateTestKit
