#include "account/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kPrefix = QStringLiteral("pbkdf2-sha256");
const QString kExactPrefix = QStringLiteral("pbkdf2-sha256-exact");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Beyond this a stored text is not one of ours; refuse instead of spinning.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString &password, PasswordHash::Matching matching, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = PasswordHash::compared(password, matching).toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return QByteArray();
    return out;
}

} // namespace

QString PasswordHash::normalized(const QString &password)
{
    return password.trimmed().toCaseFolded();
}

QString PasswordHash::compared(const QString &password, Matching matching)
{
    return matching == Matching::Exact ? password : normalized(password);
}

QString PasswordHash::hash(const QString &password, Matching matching)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        return QString();
    const QByteArray derived = derive(password, matching, salt, kIterations);
    if (derived.isEmpty())
        return QString();
    return QStringList{matching == Matching::Exact ? kExactPrefix : kPrefix, QString::number(kIterations),
                       QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derived.toBase64())}
        .join(QLatin1Char('$'));
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(kPrefix + QLatin1Char('$')) || stored.startsWith(kExactPrefix + QLatin1Char('$'));
}

PasswordHash::Matching PasswordHash::matchingOf(const QString &stored)
{
    return stored.startsWith(kExactPrefix + QLatin1Char('$')) ? Matching::Exact : Matching::IgnoreBlanksAndCase;
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || (parts.at(0) != kPrefix && parts.at(0) != kExactPrefix))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations <= 0 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray derived = derive(password, matchingOf(stored), salt, iterations);
    return !expected.isEmpty() && derived.size() == expected.size()
        && CRYPTO_memcmp(derived.constData(), expected.constData(), size_t(derived.size())) == 0;
}
