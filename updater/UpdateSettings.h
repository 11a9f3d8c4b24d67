#pragma once

#include <QString>
#include <QUrl>

// Where updates come from and how they are checked: a settings file of the
// installation, Update.ini in the share folder, [Update] Server (the update
// server's base address, https unless the host is loopback) and PublicKey
// (the release key, base64 of the 32-byte Ed25519 public key). The file's
// PublicKey is the suite's release key; a missing key means that key too.
struct UpdateSettings
{
    QString server;
    QString publicKey;
    long connectTimeoutMs = 20000;
    // A transfer that moves no byte for this long has stalled.
    long stallMs = 30000;
    // The whole of each download, however slowly the bytes come: the small
    // information file and its signature, and the package.
    long infoTimeoutSeconds = 120;
    long packageTimeoutSeconds = 2 * 3600;

    static UpdateSettings load();
    static QString FileName();

    QUrl infoUrl() const;
    QUrl signatureUrl() const;
    QUrl packageUrl() const;

    // Whether url may be fetched: http or https with a host, and https
    // unless the host is loopback.
    static bool checkAddress(const QUrl &url, QString &error);
    // Whether a redirect from one address to another stays with the server:
    // same scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    static const char *const kReleaseKey;
};
