#pragma once

#include <QString>

// Salted hashes of account passwords (PBKDF2-HMAC-SHA256), stored as
// "<form>$<iterations>$<salt>$<hash>" with base64 salt and hash. The form
// tells how the password was compared: "pbkdf2-sha256" for the login
// password, which ignores surrounding blanks and letter case, and
// "pbkdf2-sha256-exact" for the document password, which counts them.
class PasswordHash
{
public:
    static constexpr int kIterations = 600000;

    enum class Matching { IgnoreBlanksAndCase, Exact };

    // The login password without surrounding blanks and letter case.
    static QString normalized(const QString &password);
    // The text compared under matching.
    static QString compared(const QString &password, Matching matching);

    // A new salted hash of the password as matching compares it.
    static QString hash(const QString &password, Matching matching = Matching::IgnoreBlanksAndCase);
    static bool isHash(const QString &stored);
    // How a stored hash compares; only for isHash(stored).
    static Matching matchingOf(const QString &stored);
    // True when password matches a stored hash, compared as the hash says.
    static bool verify(const QString &password, const QString &stored);
};
