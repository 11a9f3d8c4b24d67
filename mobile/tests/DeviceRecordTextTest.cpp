/*
 * Checks the text form of device records in both directions, the byte forms of texts and ids, and
 * the frames that carry calls and replies. A record is a row of key=value segments, each closed by
 * |&|; a reply puts a Num count before the records and [End] after them. Several tests write a
 * record and read it back, which holds writer and reader to the same escaping. The frame test
 * works on byte buffers from which a finished frame is taken out.
 */
#include "DeviceCallFrame.h"
#include "DeviceRecordText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Keeps the order of the list, since the tests compare the written text as a whole.
DeviceRecord recordOf(std::initializer_list<std::pair<QString, QString>> segments)
{
    DeviceRecord record;
    for (const auto &[key, value] : segments)
        record.append(key, value);
    return record;
}

} // namespace

TEST(DeviceRecordText, WritesSegmentsAsTheDeviceDoes)
{
    const DeviceRecord record = recordOf({{"Oid", "12"}, {"subject", "开会"}, {"ReCreate", "0"}});
    EXPECT_EQ(DeviceRecordText::writeRecord(record), QStringLiteral("Oid=12|&|subject=开会|&|ReCreate=0|&|"));
    EXPECT_EQ(DeviceRecordText::writeReply({record}),
              QStringLiteral("Num=1|&|Oid=12|&|subject=开会|&|ReCreate=0|&|[End]"));
    EXPECT_EQ(DeviceRecordText::writeReply({}), QStringLiteral("Num=0|&|[End]"));
}

// Whatever a value holds, it comes back as it was and no other field moves.
TEST(DeviceRecordText, ValuesNeverReachIntoOtherFields)
{
    // The values use the format's own signs: the separator, a whole made-up segment, an equals
    // sign, a closing backslash that would touch the separator, and the end mark. The last one is
    // only long.
    const QString values[] = {
        QStringLiteral("a|&|b"),
        QStringLiteral("|&|FileAs=假名|&|"),
        QStringLiteral("Body=x"),
        QStringLiteral("ends with \\"),
        QStringLiteral("\\|&|"),
        QStringLiteral("[End]"),
        QStringLiteral("|"),
        QStringLiteral("=="),
        QString(3000, QChar(u'长')),
    };
    for (const QString &value : values) {
        // Body stands between two fields, so a value that leaks either way changes Oid, FileAs or
        // the count of three.
        const DeviceRecord record = recordOf({{"Oid", "7"}, {"Body", value}, {"FileAs", "张伟"}});
        const QString text = DeviceRecordText::writeRecord(record);
        const DeviceRecord back = DeviceRecordText::readRecord(text);
        EXPECT_EQ(back.segments().size(), 3) << qPrintable(value);
        EXPECT_EQ(back.text("Body"), value);
        EXPECT_EQ(back.text("FileAs"), QStringLiteral("张伟")) << qPrintable(value);
        EXPECT_EQ(back.integer("Oid"), 7);

        // The record goes in twice, so a value that upset the split between records would show in
        // the second.
        const auto reply = DeviceRecordText::readReply(DeviceRecordText::writeReply({record, record}), "Oid");
        ASSERT_TRUE(reply) << qPrintable(value);
        ASSERT_EQ(reply->size(), 2);
        EXPECT_EQ(reply->at(1).text("Body"), value);
        // With a Body of [End], the cut must fall at the mark that closes the reply and not inside
        // the value.
        EXPECT_EQ(DeviceRecordText::cutAtEndMark(DeviceRecordText::writeReply({record})),
                  QStringLiteral("Num=1|&|") + text);
    }
}

TEST(DeviceRecordText, KeysAreWholeNotParts)
{
    // The longer key ends in the shorter one and comes first, so a plain search for "CompanyName="
    // would find 山田.
    const DeviceRecord record =
        DeviceRecordText::readRecord(QStringLiteral("YomiCompanyName=山田|&|CompanyName=华东|&|"));
    EXPECT_EQ(record.text("CompanyName"), QStringLiteral("华东"));
    EXPECT_FALSE(record.has("Birthday"));
    // The second argument is the answer for a missing field.
    EXPECT_EQ(record.date("Birthday", 0), 0);
    // A segment without its separator is not a field.
    EXPECT_FALSE(DeviceRecordText::readRecord(QStringLiteral("Oid=3|&|Body=cut")).has("Body"));
}

TEST(DeviceRecordText, NumbersAndFlags)
{
    struct Case
    {
        QString text;
        bool flag;
    };
    // Among these only the exact text 0 is false; 00 and an empty text count as set.
    const Case flags[] = {{"0", false}, {"-1", true}, {"1", true}, {"00", true}, {"", true}};
    for (const Case &c : flags)
        EXPECT_EQ(DeviceRecordText::parseFlag(c.text), c.flag) << qPrintable(c.text);

    EXPECT_EQ(DeviceRecordText::parseInteger("01"), 1);
    EXPECT_EQ(DeviceRecordText::parseInteger("-42"), -42);
    // The whole text must be a number: 4x is not read as 4, and an empty text is not 0.
    EXPECT_FALSE(DeviceRecordText::parseInteger("4x"));
    EXPECT_FALSE(DeviceRecordText::parseInteger(""));
    EXPECT_EQ(DeviceRecordText::parseDate("39873.395833"), 39873.395833);
    EXPECT_EQ(DeviceRecordText::parseDate("949998"), 949998.0);
    EXPECT_FALSE(DeviceRecordText::parseDate("39873,5"));
}

TEST(DeviceRecordText, DatesUseAPointUnderACommaLocale)
{
    const QLocale previous;
    // Qt and the C library each keep a locale of their own, so both are switched. A German number
    // would read 39873,395833, and parseDate refuses a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Null when the system lacks this locale. The C side is then unchanged and needs no reset, and
    // the Qt side is still tested.
    const char *const cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(DeviceRecordText::formatDate(39873.395833), QStringLiteral("39873.395833"));
    EXPECT_EQ(DeviceRecordText::formatDate(949998), QStringLiteral("949998.000000"));
    EXPECT_EQ(DeviceRecordText::parseDate("39873.5"), 39873.5);
    if (cLocale)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
}

TEST(DeviceRecordText, RepliesThatAreNotRecordTexts)
{
    // A reply has to open with a numeric Num, so a null text, a text that starts with a record and
    // Num=x are all refused.
    EXPECT_FALSE(DeviceRecordText::readReply(QString(), "Oid"));
    EXPECT_FALSE(DeviceRecordText::readReply("Oid=1|&|", "Oid"));
    EXPECT_FALSE(DeviceRecordText::readReply("Num=x|&|", "Oid"));
    // Fewer records than announced.
    EXPECT_FALSE(DeviceRecordText::readReply("Num=2|&|Oid=1|&|subject=a|&|", "Oid"));
    // A count of 0 gives an empty list, not a refusal, and readReply does not need the end mark.
    const auto empty = DeviceRecordText::readReply("Num=0|&|", "Oid");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(DeviceRecordText::cutAtEndMark("Num=0|&|[End]"), QStringLiteral("Num=0|&|"));
    EXPECT_EQ(DeviceRecordText::cutAtEndMark("Num=0|&|"), QStringLiteral("Num=0|&|"));
}

// Texts a peer can send to hold the other end: read in one pass, and a
// record with more fields than any record has is refused whole.
TEST(DeviceRecordText, HostileTextsAreReadInOnePassOrRefused)
{
    // Makes n real fields with distinct keys: k0, k1 and so on.
    const auto manyFields = [](qsizetype n) {
        QString text;
        for (qsizetype i = 0; i < n; ++i)
            text += QStringLiteral("k%1=v|&|").arg(i);
        return text;
    };
    struct Case
    {
        const char *shape;
        QString text;
        qsizetype fields; // -1: refused
        QString lastValue;
    };
    // Empty segments are not fields. The first text has 1 + 299,998 + 1 = 300,000 separators and
    // yields only Oid and subject. In the third, each backslash and bar pair reads as one bar, so
    // 600,000 characters become 300,000.
    const Case cases[] = {
        {"300,000 separators between two fields",
         "Oid=1|&|" + QStringLiteral("|&|").repeated(299998) + "subject=开会|&|", 2, "开会"},
        {"300,000 separators and no field after them", "Oid=1|&|" + QStringLiteral("|&|").repeated(300000), 1, "1"},
        {"300,000 escapes in one value", "Body=" + QStringLiteral("\\|").repeated(300000) + "|&|", 1,
         QStringLiteral("|").repeated(300000)},
        {"an equals sign far after a cut segment", "Oid=1|&|Body" + QString(100000, 'x') + "=y|&|", 2, "y"},
        {"fields at the limit", manyFields(DeviceRecordText::kMaxFieldsPerRecord),
         DeviceRecordText::kMaxFieldsPerRecord, "v"},
        {"one field over the limit", manyFields(DeviceRecordText::kMaxFieldsPerRecord + 1), -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        const std::optional<DeviceRecord> record = DeviceRecordText::tryReadRecord(c.text);
        ASSERT_EQ(record.has_value(), c.fields >= 0);
        // readRecord cannot report a refusal and gives a record without fields instead, so the
        // expected -1 becomes 0.
        EXPECT_EQ(DeviceRecordText::readRecord(c.text).segments().size(), std::max<qsizetype>(c.fields, 0));
        if (!record)
            continue;
        ASSERT_EQ(record->segments().size(), c.fields);
        EXPECT_EQ(record->segments().last().second, c.lastValue);
        // Written again and read back, the record is the same.
        const QString again = DeviceRecordText::writeRecord(*record);
        EXPECT_EQ(DeviceRecordText::readRecord(again).segments(), record->segments());
    }
    // A reply refuses the same record.
    const QString over = manyFields(DeviceRecordText::kMaxFieldsPerRecord + 1);
    EXPECT_FALSE(DeviceRecordText::readReply("Num=1|&|Oid=1|&|" + over + "[End]", "Oid"));
    // Oid counts as a field of the record while Num does not: 1 + (kMaxFieldsPerRecord - 1) is
    // exactly the limit.
    const auto atLimit = DeviceRecordText::readReply(
        "Num=1|&|Oid=1|&|" + manyFields(DeviceRecordText::kMaxFieldsPerRecord - 1) + "[End]", "Oid");
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->first().segments().size(), DeviceRecordText::kMaxFieldsPerRecord);
}

TEST(DeviceRecordText, BytesAndIds)
{
    // UTF-16 with the low byte first: A is 41 00 and 中, U+4E2D, is 2D 4E. The length is passed
    // because the zero byte would end a C string.
    EXPECT_EQ(DeviceRecordText::toBytes(QStringLiteral("A中")), QByteArray("A\0\x2d\x4e", 4));
    EXPECT_EQ(DeviceRecordText::fromBytes(QByteArray("A\0\x2d\x4e", 4)), QStringLiteral("A中"));
    // Three bytes are one and a half UTF-16 units.
    EXPECT_FALSE(DeviceRecordText::fromBytes(QByteArray("A\0B", 3)));
    // An id is four bytes, low byte first. decodeId refuses other lengths, here none and five.
    EXPECT_EQ(DeviceRecordText::encodeId(0x01020304), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(DeviceRecordText::decodeId(QByteArray("\x04\x03\x02\x01", 4)), 0x01020304);
    EXPECT_FALSE(DeviceRecordText::decodeId(QByteArray()));
    EXPECT_FALSE(DeviceRecordText::decodeId(QByteArray(5, 0)));
}

TEST(DeviceCallFrame, FramesAreLengthCheckedAndCapped)
{
    QByteArray buffer = DeviceCallFrame::encodeCall({"PcSuiteAddTask", QByteArray("ab")});
    // Five bytes are the four-byte length and one byte more, so the rest is still to come.
    QByteArray half = buffer.left(5);
    DeviceCall call;
    EXPECT_EQ(DeviceCallFrame::takeCall(half, call), DeviceCallFrame::Take::NeedMore);
    EXPECT_EQ(DeviceCallFrame::takeCall(buffer, call), DeviceCallFrame::Take::Done);
    EXPECT_EQ(call.operation, QStringLiteral("PcSuiteAddTask"));
    EXPECT_EQ(call.input, QByteArray("ab"));
    // Done takes the frame out of the buffer, so a frame behind it would be next in line.
    EXPECT_TRUE(buffer.isEmpty());

    // This length must be refused at once. NeedMore would have the reader collect bytes for a
    // frame of about 2 GB.
    QByteArray huge("\x7f\xff\xff\xff", 4);
    DeviceReply reply;
    EXPECT_EQ(DeviceCallFrame::takeReply(huge, reply), DeviceCallFrame::Take::Bad);
    // The length of 1 is right, but 9 is no known status.
    QByteArray badStatus = QByteArray("\0\0\0\x01\x09", 5);
    EXPECT_EQ(DeviceCallFrame::takeReply(badStatus, reply), DeviceCallFrame::Take::Bad);
    // The body is two bytes that announce a name length of 9, with nothing behind them.
    QByteArray nameTooLong = QByteArray("\0\0\0\x02\x00\x09", 6);
    EXPECT_EQ(DeviceCallFrame::takeCall(nameTooLong, call), DeviceCallFrame::Take::Bad);
}
