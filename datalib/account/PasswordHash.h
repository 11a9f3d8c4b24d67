#pragma once

#include <QString>

// Salted hashes of account passwords (PBKDF2-HMAC-SHA256), stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" with base64 salt and hash.
class PasswordHash
{
public:
    static constexpr int kIterations = 600000;

    // The account's passwords are compared without surrounding blanks and
    // without regard to letter case; both sides pass through here first.
    static QString normalized(const QString &password);

    // A new salted hash of the normalized password.
    static QString hash(const QString &password);
    static bool isHash(const QString &stored);
    // True when password matches a stored hash.
    static bool verify(const QString &password, const QString &stored);
};
