#pragma once

#include <QString>

// Passwords that the suite must send on (the reminder-mail password) are kept
// in the account database encrypted with a key of this installation:
// AES-256-GCM under 32 random bytes in the owner-only file
// Config/SecretKey of the home folder, made on first use. A copied or
// restored account therefore keeps no readable password; on another
// installation it has to be typed again.
class StoredSecret
{
public:
    // The stored form of a password; the empty password stays empty. False
    // with the reason when the key cannot be had or encryption fails.
    static bool encrypt(const QString &plain, QString &stored, QString &error);
    // The password of a stored form. A text without our marker was written in
    // clear by an older version and comes back as it is, with wasClear set.
    // False (plain empty) when it cannot be decrypted here.
    static bool decrypt(const QString &stored, QString &plain, bool *wasClear = nullptr);
    static bool isEncrypted(const QString &stored);

private:
    static bool key(QByteArray &key, QString &error);
};
