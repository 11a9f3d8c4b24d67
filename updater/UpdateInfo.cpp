/*
 * Decides whether a piece of update information can be believed and whether it names a newer
 * version. read first has verifySignature check the raw bytes, and only then decodes them, parses
 * the ini text and fills an UpdateInfo. CompareVersion stands apart from that and works on two
 * version texts alone.
 */
#include "UpdateInfo.h"

#include "IniDocument.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>

namespace {

const QString kInfoSection = QStringLiteral("UpdateInfo");
const QString kNotesSection = QStringLiteral("VersionInfo");

QList<int> versionParts(const QString &version)
{
    QList<int> parts;
    const QStringList texts = version.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // value(i) gives an empty text past the end, so a missing part fails the conversion and
        // counts 0, as a non-number does.
        const int part = texts.value(i).trimmed().toInt(&ok);
        parts << (ok ? part : 0);
    }
    return parts;
}

} // namespace

// The first differing part decides: for 1.10 against 1.9 that is 10 against 9, so the remote is
// later, though a text comparison would say otherwise. Equal versions give false.
bool UpdateInfo::CompareVersion(const QString &remote, const QString &local)
{
    const QList<int> r = versionParts(remote);
    const QList<int> l = versionParts(local);
    for (int i = 0; i < 4; ++i) {
        if (r.at(i) != l.at(i))
            return r.at(i) > l.at(i);
    }
    return false;
}

bool UpdateInfo::verifySignature(const QByteArray &data, const QByteArray &signature, const QString &publicKey,
                                 QString &error)
{
    const auto decoded = [](const QByteArray &text) {
        // Trimming allows a line end after the base64 text; any other stray character makes
        // decoding fail instead of being skipped.
        return QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto key = decoded(publicKey.toLatin1());
    // An Ed25519 key has 32 bytes and a signature 64. These checks also make the fixed lengths
    // passed to OpenSSL below true.
    if (!key || key.decoded.size() != 32) {
        error = QStringLiteral("升级公钥设置无效");
        return false;
    }
    const auto sig = decoded(signature);
    if (!sig || sig.decoded.size() != 64) {
        error = QStringLiteral("升级信息没有有效的签名");
        return false;
    }
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.decoded.constData()), 32),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing. Only a result of 1 is a match; 0
    // and negative values are both refused.
    const bool good = pkey && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(sig.decoded.constData()), 64,
                            reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            == 1;
    if (!good)
        error = QStringLiteral("升级信息的签名不正确");
    return good;
}

bool UpdateInfo::read(const QByteArray &text, const QByteArray &signature, const QString &publicKey, UpdateInfo &info,
                      QString &error)
{
    // Emptied first, so a failure leaves no values of an earlier read behind.
    info = UpdateInfo();
    error.clear();
    if (!verifySignature(text, signature, publicKey, error))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    // Broken UTF-8 is refused, not carried on as replacement characters.
    if (utf8.hasError()) {
        error = QStringLiteral("升级信息的内容无法识别");
        return false;
    }
    const IniDocument ini = IniDocument::parse(decoded);
    info.version = ini.value(kInfoSection, QStringLiteral("Version")).trimmed();
    bool sizeOk = false;
    info.packageSize = ini.value(kInfoSection, QStringLiteral("Size")).trimmed().toLongLong(&sizeOk);
    const QString hash = ini.value(kInfoSection, QStringLiteral("SHA256")).trimmed();
    info.packageSha256 = QByteArray::fromHex(hash.toLatin1());
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The hash is judged by its text, because fromHex skips characters that are not hex digits; 64
    // digits make the 32 bytes.
    if (info.version.isEmpty() || !sizeOk || info.packageSize <= 0 || info.packageSize > kMaxPackageSize
        || !hex.match(hash).hasMatch()) {
        error = QStringLiteral("升级信息不完整");
        info = UpdateInfo();
        return false;
    }
    const QStringList keys = ini.keys(kNotesSection);
    for (const QString &key : keys) {
        if (info.notes.size() == kMaxNoteLines)
            break;
        QString note = ini.value(kNotesSection, key);
        // A note of 450 characters keeps its first 400 and gets an ellipsis.
        if (note.size() > kMaxNoteLength)
            note = note.left(kMaxNoteLength) + QStringLiteral("…");
        info.notes << note;
    }
    info.notesLeftOut = keys.size() - info.notes.size();
    return true;
}
