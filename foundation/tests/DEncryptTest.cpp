#include "DEncrypt.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Worked out by hand from the algorithm with base 0xA5 and suffix "Jv":
// "A" + "Jv" = 41 4A 76, keys A5 A6 A7 -> E4 EC D1; "中" is GBK D6 D0.
TEST(DEncrypt, KnownValues)
{
    EXPECT_EQ(ScrambleText(QString()), QStringLiteral("EFD0"));
    EXPECT_EQ(ScrambleText(QStringLiteral("A")), QStringLiteral("E4ECD1"));
    EXPECT_EQ(ScrambleText(QStringLiteral("中")), QStringLiteral("7376EDDE"));
    QString text;
    EXPECT_TRUE(UnscrambleText(QStringLiteral("7376EDDE"), text));
    EXPECT_EQ(text, QStringLiteral("中"));
}

TEST(DEncrypt, RoundTrip)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("P@ss w0rd!~"),
        QStringLiteral("密码123"),
        QStringLiteral("😀€"),
        // Longer than 256 bytes, so that the key sequence wraps.
        QStringLiteral("长密码").repeated(50),
    };
    const QRegularExpression upperHex(QStringLiteral("^([0-9A-F]{2})*$"));
    for (const QString &t : texts) {
        const QString hex = ScrambleText(t);
        EXPECT_TRUE(upperHex.match(hex).hasMatch()) << hex.toStdString();
        EXPECT_FALSE(hex.contains(t.isEmpty() ? QStringLiteral("\x01") : t));
        QString back = QStringLiteral("old");
        EXPECT_TRUE(UnscrambleText(hex, back)) << t.toStdString();
        EXPECT_EQ(back, t);
    }
    EXPECT_EQ(ScrambleText(QStringLiteral("密码123")).size(), 2 * (7 + 2));
}

TEST(DEncrypt, MalformedInputIsRefused)
{
    const char *const inputs[] = {
        "EFD",      // odd length
        "efd0",     // lower-case digits
        "EFDG",     // not hexadecimal
        " EFD0",    // blank
        "EF",       // shorter than the suffix
        "E4ECD2",   // wrong suffix
        "00EFD0",   // suffix not at the end
        "24ECD1",   // a GBK lead byte without its second byte
    };
    for (const char *input : inputs) {
        QString text = QStringLiteral("old");
        EXPECT_FALSE(UnscrambleText(QString::fromLatin1(input), text)) << input;
        EXPECT_TRUE(text.isEmpty()) << input;
    }
}

TEST(DEncrypt, HexDigitValue)
{
    EXPECT_EQ(HexDigitValue(QLatin1Char('0')), 0);
    EXPECT_EQ(HexDigitValue(QLatin1Char('9')), 9);
    EXPECT_EQ(HexDigitValue(QLatin1Char('A')), 10);
    EXPECT_EQ(HexDigitValue(QLatin1Char('F')), 15);
    EXPECT_EQ(HexDigitValue(QLatin1Char('a')), 42);
}
