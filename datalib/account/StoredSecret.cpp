#include "account/StoredSecret.h"

#include "AppFolders.h"
#include "account/DataFolders.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

const QString kMarker = QStringLiteral("AES1:");
const char *const kKeyFile = "Config/SecretKey";
constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char *bytes(QByteArray &a)
{
    return reinterpret_cast<unsigned char *>(a.data());
}

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

bool readKey(const QString &path, QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    key = file.read(kKeyBytes + 1);
    return key.size() == kKeyBytes;
}

} // namespace

bool StoredSecret::key(QByteArray &key, QString &error)
{
    const QString path = AppFolders::homePath(QString::fromLatin1(kKeyFile));
    if (readKey(path, key))
        return true;
    if (QFileInfo::exists(path)) {
        // Never replace a key: whatever it encrypted would be lost.
        error = QStringLiteral("密钥文件“%1”已损坏或无法读取").arg(path);
        return false;
    }
    if (!DataFolders::makeFolder(QFileInfo(path).path())) {
        error = QStringLiteral("无法创建目录“%1”").arg(QFileInfo(path).path());
        return false;
    }
    QByteArray fresh(kKeyBytes, '\0');
    if (RAND_bytes(bytes(fresh), kKeyBytes) != 1) {
        error = QStringLiteral("无法生成密钥");
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another process may just have made it.
        if (errno == EEXIST && readKey(path, key))
            return true;
        error = QStringLiteral("无法创建密钥文件“%1”：%2").arg(path, systemError());
        return false;
    }
    const bool written = ::write(fd, fresh.constData(), kKeyBytes) == kKeyBytes && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        error = QStringLiteral("无法写入密钥文件“%1”").arg(path);
        QFile::remove(path);
        return false;
    }
    key = fresh;
    return true;
}

bool StoredSecret::isEncrypted(const QString &stored)
{
    return stored.startsWith(kMarker);
}

bool StoredSecret::encrypt(const QString &plain, QString &stored, QString &error)
{
    stored.clear();
    if (plain.isEmpty())
        return true;
    QByteArray k;
    if (!key(k, error))
        return false;
    const QByteArray text = plain.toUtf8();
    QByteArray iv(kIvBytes, '\0');
    QByteArray out(text.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    if (RAND_bytes(bytes(iv), kIvBytes) != 1 || !ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(k), bytes(iv)) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(out), &len, bytes(text), int(text.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(out) + len, &finalLen) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1) {
        error = QStringLiteral("无法加密密码");
        return false;
    }
    stored = kMarker + QString::fromLatin1(QByteArray(iv + out + tag).toBase64());
    return true;
}

bool StoredSecret::decrypt(const QString &stored, QString &plain, bool *wasClear)
{
    plain.clear();
    if (wasClear)
        *wasClear = false;
    if (!isEncrypted(stored)) {
        plain = stored;
        if (wasClear)
            *wasClear = !stored.isEmpty();
        return true;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMarker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QByteArray k;
    QString error;
    if (!decoded || decoded.decoded.size() < kIvBytes + kTagBytes || !key(k, error))
        return false;
    const QByteArray &all = decoded.decoded;
    const QByteArray iv = all.left(kIvBytes);
    QByteArray tag = all.right(kTagBytes);
    const QByteArray cipher = all.mid(kIvBytes, all.size() - kIvBytes - kTagBytes);
    QByteArray out(cipher.size(), '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(k), bytes(iv)) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(out) + len, &finalLen) != 1)
        return false;
    plain = QString::fromUtf8(out.left(len + finalLen));
    return true;
}
