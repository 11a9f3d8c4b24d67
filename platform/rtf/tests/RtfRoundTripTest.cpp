// A note is saved every time it is edited: whatever the reader makes of a
// file must be written so that reading and writing it again changes nothing,
// however often it happens.
#include "RtfDocumentDump.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A 2x1 PNG, as hex digits for \pict.
#define RTF_TINY_PNG                                                                                                  \
    "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000d49444154789c63f8dfc00044000c7e02ff2f" \
    "24e4920000000049454e44ae426082"

struct RoundTripCase
{
    const char *name;
    QByteArray rtf;
    QString text;          // the document's plain text after every reading
    QByteArray written;    // when not empty, what the first save must hold
    void (*edit)(QTextDocument &) = nullptr;   // what the user does before the first save
};

// Text in two fonts the file did not have, typed at the end.
void typeInNewFonts(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (const QString &family : {QStringLiteral("楷体"), QStringLiteral("黑体")}) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        cursor.insertText(family, format);
    }
}

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtfRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

constexpr int kSaves = 4;

TEST_P(RtfRoundTripTest, SavingAgainChangesNothing)
{
    const RoundTripCase &c = GetParam();
    QString error;
    QTextDocument first;
    first.setDefaultFont(QFont(QStringLiteral("宋体")));
    ASSERT_TRUE(RtfReader().read(c.rtf, first, error)) << error.toStdString();
    if (c.edit)
        c.edit(first);
    EXPECT_EQ(c.text.toStdString(), first.toPlainText().toStdString());
    const QString dump = dumpDocument(first);
    const QByteArray written = RtfWriter().write(first);
    if (!c.written.isEmpty()) {
        EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
    }

    QByteArray previous = written;
    for (int save = 2; save <= kSaves; ++save) {
        SCOPED_TRACE(save);
        QTextDocument again;
        again.setDefaultFont(QFont(QStringLiteral("宋体")));
        ASSERT_TRUE(RtfReader().read(previous, again, error)) << error.toStdString();
        EXPECT_EQ(dump.toStdString(), dumpDocument(again).toStdString());
        previous = RtfWriter().write(again);
        EXPECT_EQ(written.toStdString(), previous.toStdString());
    }
}

const QString kObject = QString(QChar(QChar::ObjectReplacementCharacter));

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfRoundTripTest,
    ::testing::Values(
        // The object shows as the picture of its result; the rest of the
        // result stays in the object's own bytes.
        RoundTripCase{"ObjectResultHoldingAParagraphBreak",
                      "{\\rtf1\\ansicpg936 \\'c7\\'b0{\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict\\pngblip "
                      RTF_TINY_PNG "}\\par \\'cb\\'b5\\'c3\\'f7}}\\'ba\\'f3\\par}",
                      QStringLiteral("前") + kObject + QStringLiteral("后"), QByteArray()},
        RoundTripCase{"FieldHoldingOnlyAParagraphMark", "{\\rtf1\\ansicpg936 \\'bc\\'d7{\\field\\par}\\'d2\\'d2\\par}",
                      QStringLiteral("甲\n乙"), QByteArray()},
        RoundTripCase{"FieldResultHoldingOnlyAParagraphMark",
                      "{\\rtf1\\ansicpg936 \\'bc\\'d7{\\field{\\*\\fldinst PAGE}{\\fldrslt \\par}}\\'d2\\'d2\\par}",
                      QStringLiteral("甲\n乙"), QByteArray()},
        // U+20087 has a two-byte code in GB18030; U+241FE too; U+1F600 has none.
        RoundTripCase{"CharactersBeyondTheBasicPlane",
                      "{\\rtf1\\uc1 \\u-10176?\\u-9081?\\u-10160?\\u-8706?\\u-10179?\\u-8704?x\\par}",
                      QStringLiteral("𠂇𤇾😀x"), "\\u-10176?\\u-9081?\\u-10160?\\u-8706?\\u-10179?\\u-8704?x"},
        RoundTripCase{"HyperlinkAroundAPictureThatCannotBeShown",
                      "{\\rtf1\\ansicpg936 \\'bc\\'d7{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}"
                      "{\\fldrslt{\\pict\\emfblip 0100}}}\\'d2\\'d2\\par}",
                      QStringLiteral("甲乙"), QByteArray()},
        RoundTripCase{"FontNameHoldingAControlCharacter",
                      "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Ari\\'01al;}{\\f1\\fcharset134 \\'cb\\'ce\\u1?\\'cc\\'e5;}}"
                      "\\f0 x\\f1 y\\par}",
                      QStringLiteral("xy"), QByteArray()},
        // The writer numbers the fonts it adds (the default font, then the
        // two typed in) after the highest it read, and there is no room there.
        RoundTripCase{"FontNumberNearTheIntegerLimit",
                      "{\\rtf1{\\fonttbl{\\f2147483646\\fcharset0 Big;}}\\f2147483646 x}",
                      QStringLiteral("x楷体黑体"), "{\\f0\\fnil\\fcharset134\\'bf\\'ac\\'cc\\'e5;}", typeInNewFonts}),
    [](const ::testing::TestParamInfo<RoundTripCase> &info) { return std::string(info.param.name); });

} // namespace
