#include "LegacyCodec.h"

#include <gtest/gtest.h>

TEST(LegacyCodec, GbkRoundTrip)
{
    const QString text = QStringLiteral("提示: 农历腊月 abc");
    const QByteArray gbk = LegacyCodec::encode(text);
    // 提 in GBK is CC E1.
    EXPECT_EQ(gbk.left(2), QByteArray("\xCC\xE1"));
    EXPECT_EQ(LegacyCodec::decode(gbk), text);
}

TEST(LegacyCodec, AutoDetectsUtf8AndLegacyBytes)
{
    const QString text = QStringLiteral("联系人");
    EXPECT_EQ(LegacyCodec::decodeAuto(text.toUtf8()), text);
    EXPECT_EQ(LegacyCodec::decodeAuto(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    EXPECT_EQ(LegacyCodec::decodeAuto(LegacyCodec::encode(text)), text);
    EXPECT_FALSE(LegacyCodec::isValidUtf8(LegacyCodec::encode(text)));
}

TEST(LegacyCodec, BrokenInputStillDecodes)
{
    // A lead byte cut off at the end of the data.
    const QString s = LegacyCodec::decode(QByteArray("ab\xD6"));
    EXPECT_TRUE(s.startsWith(QStringLiteral("ab")));
}
