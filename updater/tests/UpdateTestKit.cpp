/*
 * Makes the material the tests feed to the updater: Ed25519 keys and signatures through OpenSSL,
 * zip packages through libzip, and the information text that names a package's size and hash. The
 * usual path is makeZip(), then infoFile() over its bytes, then KeyPair::sign() over that text.
 * snapshot() serves the other end, turning a folder into a map that can be compared before and
 * after.
 */
#include "UpdateTestKit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <sys/stat.h>

#include <stdexcept>

namespace UpdateTestKit {

// A new random key each time, so two KeyPair objects never accept each other's signatures.
KeyPair::KeyPair()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    if (!m_key)
        throw std::runtime_error("no Ed25519 key");
}

KeyPair::~KeyPair()
{
    EVP_PKEY_free(m_key);
}

QString KeyPair::publicKey() const
{
    unsigned char raw[32];
    size_t size = sizeof raw;
    // size goes in as the room in raw and comes back as the length written.
    EVP_PKEY_get_raw_public_key(m_key, raw, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), int(size)).toBase64());
}

QByteArray KeyPair::sign(const QByteArray &data) const
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t size = sizeof signature;
    // Ed25519 takes no separate digest, so the digest argument is null and the whole message is
    // signed in one call instead of piece by piece.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
    EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char *>(data.constData()),
                   size_t(data.size()));
    EVP_MD_CTX_free(context);
    return QByteArray(reinterpret_cast<const char *>(signature), int(size)).toBase64() + "\n";
}

QByteArray KeyPair::privateKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, m_key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so it is copied before BIO_free() releases it.
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
}

QByteArray makeZip(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int code = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // libzip does not copy a buffer given with a last argument of 0 and reads it only in
    // zip_close(), so the bytes must stay alive until then.
    QList<QByteArray> keep;
    for (const ZipEntry &entry : entries) {
        keep << entry.data;
        zip_source_t *source = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        const zip_uint32_t mode = entry.link ? (S_IFLNK | 0777) : (S_IFREG | (entry.executable ? 0755 : 0644));
        // For Unix entries the file mode sits in the upper 16 bits of the attributes. This is
        // where an unpacker finds the executable bit and the link type.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    zip_close(zip);
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray infoFile(const QString &version, const QByteArray &package, const QStringList &notes)
{
    QString text = QStringLiteral("[UpdateInfo]\nVersion=%1\nSize=%2\nSHA256=%3\n[VersionInfo]\n")
                       .arg(version)
                       .arg(package.size())
                       .arg(QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex()));
    for (int i = 0; i < notes.size(); ++i)
        text += QStringLiteral("%1=%2\n").arg(i + 1).arg(notes.at(i));
    return text.toUtf8();
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Only the folder itself and what lies below it are skipped; a file such as Update.ini
        // stays in the snapshot.
        if (relative == QLatin1String("Update") || relative.startsWith(QLatin1String("Update/")))
            continue;
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        // lstat() describes a link itself, not its target. A folder has nothing after the colon,
        // as in 40755:, so a change of its mode or a leftover empty folder still shows.
        QByteArray value = QByteArray::number(st.st_mode, 8) + ":";
        if (S_ISLNK(st.st_mode)) {
            value += QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            value += file.readAll();
        }
        files.insert(relative, value);
    }
    return files;
}

} // namespace UpdateTestKit
