/*
 * Checks how versions are compared, how the signed information file is read and refused, and that
 * the signing script and the reader agree. The tests build the text with infoFile(), sign it with
 * a key pair made on the spot and pass text, signature and public key to UpdateInfo::read().
 * Refusals are told apart by their error text, so each bad input is wrong in one respect only.
 */
#include "UpdateInfo.h"
#include "UpdateTestKit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace UpdateTestKit;

TEST(UpdateInfo, CompareVersionTakesTheFirstFourPartsAsNumbers)
{
    const struct
    {
        const char *remote;
        const char *local;
        bool newer;
    } cases[] = {
        {"5.2", "5.1.9.9", true},
        {"5.1", "5.1.0.0", false},
        {"5.1.0.1", "5.1.0.0", true},
        {"6.0.0.0.7", "5.9", true},      // the fifth part does not count
        {"5.9.0.0.7", "5.9", false},
        {"abc", "0.0.0.0", false},       // letters count 0
        {"0.0.0.1", "", true},           // nothing installed: anything above 0.0.0.0
        {"0.0.0.0", "", false},
        {"5.10", "5.9", true},           // numbers, not text
        {"5.1.x.2", "5.1.0.1", true},
        {"5.0", "5.1", false},
        {"4.9.9.9", "5.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateInfo::CompareVersion(QString::fromLatin1(c.remote), QString::fromLatin1(c.local)), c.newer)
            << c.remote << " against " << c.local;
}

// A signed file may carry any number of notes; the window gets the first
// few hundred lines, each of a length that fits, and the count of the rest.
TEST(UpdateInfo, ReleaseNotesAreCappedForTheWindow)
{
    const KeyPair key;
    QStringList notes;
    // This note is number 0 of 12000. The window keeps 300, so the last one kept is number 299 and
    // 12000 - 300 = 11700 are counted as left out; this long one is cut to 400 characters and an
    // ellipsis.
    notes << QString(1000, QChar(u'长'));
    for (int i = 1; i < 12000; ++i)
        notes << QStringLiteral("第%1条").arg(i);
    const QByteArray text = infoFile(QStringLiteral("0.2"), QByteArray("zip"), notes);
    UpdateInfo info;
    QString error;
    ASSERT_TRUE(UpdateInfo::read(text, key.sign(text), key.publicKey(), info, error)) << qPrintable(error);
    ASSERT_EQ(info.notes.size(), 300);
    EXPECT_EQ(info.notes.first(), QString(400, QChar(u'长')) + QStringLiteral("…"));
    EXPECT_EQ(info.notes.last(), QStringLiteral("第299条"));
    EXPECT_EQ(info.notesLeftOut, 11700);
}

// Only a file signed by the configured key is read, and only a whole one.
TEST(UpdateInfo, ReadsOnlyAWholeFileSignedByTheKey)
{
    const KeyPair release;
    const KeyPair stranger;
    const QByteArray package = "PK package bytes";
    const QByteArray good = infoFile(QStringLiteral("5.2.0.0"), package, {QStringLiteral("修正了提醒"), QStringLiteral("新的相册")});

    UpdateInfo info;
    QString error;
    ASSERT_TRUE(UpdateInfo::read(good, release.sign(good), release.publicKey(), info, error)) << qPrintable(error);
    EXPECT_EQ(info.version, QStringLiteral("5.2.0.0"));
    EXPECT_EQ(info.packageSize, 16);
    // Written out rather than computed, so the check does not lean on the same hash call that
    // infoFile() uses.
    EXPECT_EQ(info.packageSha256.toHex(), QByteArray("a9e8baab7ab677b369d62d790f831920b699326f292de423abcaa2db5d3860b9"));
    EXPECT_EQ(info.notes, (QStringList{QStringLiteral("修正了提醒"), QStringLiteral("新的相册")}));

    QByteArray changed = good;
    // The text stays well formed and of the same length, so only the signature can give the change
    // away.
    changed.replace("5.2.0.0", "9.9.9.9");
    // The incomplete texts are signed with the right key further down, so the signature passes and
    // the refusal has to come from the content.
    const QByteArray noVersion = "[UpdateInfo]\nSize=16\nSHA256=" + QByteArray(64, 'a') + "\n";
    const QByteArray badHash = "[UpdateInfo]\nVersion=5.2\nSize=16\nSHA256=xyz\n";
    // The bytes ff and fe never occur in UTF-8. They stand after otherwise complete fields, so a
    // reader that decoded loosely would accept the file.
    const QByteArray notUtf8 = "[UpdateInfo]\nVersion=5.2\nSize=16\nSHA256=" + QByteArray(64, 'a') + "\n\xff\xfe";
    const struct
    {
        const char *what;
        QByteArray text;
        QByteArray signature;
        QString key;
        QString error;
    } cases[] = {
        {"another key", good, stranger.sign(good), release.publicKey(), QStringLiteral("升级信息的签名不正确")},
        {"changed after signing", changed, release.sign(good), release.publicKey(), QStringLiteral("升级信息的签名不正确")},
        {"no signature", good, QByteArray(), release.publicKey(), QStringLiteral("升级信息没有有效的签名")},
        {"an HTML page as signature", good, "<html>404</html>", release.publicKey(), QStringLiteral("升级信息没有有效的签名")},
        {"no key set", good, release.sign(good), QString(), QStringLiteral("升级公钥设置无效")},
        {"no version", noVersion, release.sign(noVersion), release.publicKey(), QStringLiteral("升级信息不完整")},
        {"no hash", badHash, release.sign(badHash), release.publicKey(), QStringLiteral("升级信息不完整")},
        {"not UTF-8", notUtf8, release.sign(notUtf8), release.publicKey(), QStringLiteral("升级信息的内容无法识别")},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(UpdateInfo::read(c.text, c.signature, c.key, info, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(info.version.isEmpty()) << c.what;
    }
}

// The release script's signature is one the updater accepts.
TEST(UpdateInfo, TheSigningScriptSignsForTheUpdater)
{
    const KeyPair release;
    QTemporaryDir dir;
    QFile key(dir.filePath(QStringLiteral("release.pem")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(release.privateKeyPem());
    // Closing writes out the buffered bytes; the script is another process and would otherwise
    // find an empty or partial file.
    key.close();
    const QByteArray text = infoFile(QStringLiteral("5.3"), "zip", {QStringLiteral("说明")});
    QFile info(dir.filePath(QStringLiteral("Update4.txt")));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(text);
    info.close();

    QProcess script;
    // The script gets the key file and the information file, and is expected to leave the
    // signature beside the latter with .sig added.
    script.start(QStringLiteral(SIGN_UPDATE_SCRIPT), {key.fileName(), info.fileName()});
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    QFile signature(info.fileName() + QStringLiteral(".sig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    UpdateInfo read;
    QString error;
    // The text comes from memory, not from the file, so this passes only if the script signed
    // exactly the bytes that were written.
    EXPECT_TRUE(UpdateInfo::read(text, signature.readAll(), release.publicKey(), read, error)) << qPrintable(error);
    EXPECT_EQ(read.version, QStringLiteral("5.3"));
}
