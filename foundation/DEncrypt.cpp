#include "DEncrypt.h"

#include "LegacyCodec.h"

#include <QByteArray>

#include <algorithm>

namespace {

// Values already stored in settings files depend on these two.
constexpr quint8 kBase = 0xA5;
constexpr char kSuffix[] = "Jv";
constexpr int kSuffixSize = 2;

quint8 keyAt(qsizetype i)
{
    return quint8((kBase + i) % 256);
}

bool isUpperHexDigit(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
}

} // namespace

int HexDigitValue(QChar ch)
{
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return ch.unicode() - '0';
    return ch.unicode() - 55;
}

QString ScrambleText(const QString &text)
{
    const QByteArray bytes = LegacyCodec::encode(text) + QByteArray(kSuffix, kSuffixSize);
    QString hex;
    hex.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        hex += QStringLiteral("%1").arg(quint8(bytes[i]) ^ keyAt(i), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

bool UnscrambleText(const QString &hex, QString &text)
{
    text.clear();
    if (hex.isEmpty())
        return true;
    if (hex.size() % 2 != 0 || hex.size() / 2 < kSuffixSize)
        return false;
    if (!std::all_of(hex.cbegin(), hex.cend(), isUpperHexDigit))
        return false;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size() / 2; ++i) {
        const int value = HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]);
        bytes.append(char(quint8(value) ^ keyAt(i)));
    }
    if (!bytes.endsWith(QByteArray(kSuffix, kSuffixSize)))
        return false;
    bytes.chop(kSuffixSize);
    const QString decoded = LegacyCodec::decode(bytes);
    if (LegacyCodec::encode(decoded) != bytes)
        return false;
    text = decoded;
    return true;
}
