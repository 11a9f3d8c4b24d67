// Damaged and hostile input: every case must finish with an error or with a
// document that the writer can write and the reader read again.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QByteArray repeat(const QByteArray &piece, int count)
{
    return piece.repeated(count);
}

QByteArray garbage(int size)
{
    QByteArray bytes("{\\rtf1 ");
    quint32 state = 12345;
    // No '}': the root group would close and end the reading early.
    const char alphabet[] = "{\\\\'*abcdefuxbinparcellrow0123456789-; \n\xd6\xd0";
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += alphabet[(state >> 16) % (sizeof(alphabet) - 1)];
    }
    return bytes;
}

struct HostileCase
{
    const char *name;
    QByteArray rtf;
};

std::vector<HostileCase> hostileCases()
{
    const int n = 100000;
    return {
        {"OnlyTheHeader", "{\\rtf1"},
        {"ExtraClosingBraces", "{\\rtf1 a}}}} b"},
        {"MissingClosingBraces", "{\\rtf1 {{{ {\\b x"},
        {"DeepNesting", "{\\rtf1 " + repeat("{", n) + "deep" + repeat("}", n) + "}"},
        {"DeepNestingNeverClosed", "{\\rtf1 " + repeat("{\\b ", n) + "x"},
        {"DeepUnknownDestinations", "{\\rtf1 " + repeat("{\\*\\x ", n) + "y" + repeat("}", n) + "}"},
        {"DeepFields", "{\\rtf1 " + repeat("{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt ", n) + "z"},
        {"DeepObjects", "{\\rtf1 " + repeat("{\\object{\\result ", n) + "o"},
        {"DeepPnText", "{\\rtf1 {\\*\\pn\\pnlvlblt " + repeat("{\\pntxtb ", n) + "}"},
        {"HugeBinLength", "{\\rtf1 {\\pict\\pngblip\\bin2147483647 abc}} after}"},
        {"NegativeBinLength", "{\\rtf1 {\\pict\\pngblip\\bin-5 abc}} after}"},
        {"BinOutsidePicture", "{\\rtf1 text\\bin99999999999999 x}"},
        {"HugeNumbers", "{\\rtf1 \\fs99999999999999999999 \\li-99999999999 \\fi2147483647 \\sb-5 \\u99999999 "
                        "\\cf2147483647 \\f-2147483648 \\ls2147483647\\ilvl-7 \\sl-2147483648 x\\par}"},
        {"HugeUcSkip", "{\\rtf1 {\\uc2147483647 \\u20013 skipped} shown}"},
        {"BrokenHexEscapes", "{\\rtf1 a\\'4 b\\'zz c\\'"},
        {"CutOffPicture", "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a00"},
        {"PictureWithGarbage", "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000000d494844520000ffff0000ffff08020000}}"},
        {"MetafileWithLyingSizes", "{\\rtf1 {\\pict\\wmetafile8 0100090000030000000000000000000000000000ffffffff430f}}"},
        {"DibWithLyingHeader", "{\\rtf1 {\\pict\\dibitmap0 28000000ffffff7fffffff7f0100080000000000}}"},
        {"ManyCellsNoRow", "{\\rtf1 \\trowd\\cellx100\\intbl " + repeat("a\\cell ", n) + "}"},
        {"ManyRows", "{\\rtf1 " + repeat("\\trowd\\cellx100\\pard\\intbl r\\cell\\row ", 20000) + "}"},
        {"ManyCellEdges", "{\\rtf1 \\trowd" + repeat("\\cellx5", n) + "\\pard\\intbl a\\cell\\row}"},
        {"ManyMergedCells", "{\\rtf1 " + repeat("\\trowd\\clvmgf\\clmgf\\cellx100\\clmrg\\clvmrg\\cellx200\\pard\\intbl a\\cell b\\cell\\row ", 2000) + "}"},
        {"ManyParagraphs", "{\\rtf1 " + repeat("\\par ", n) + "}"},
        {"ManyColours", "{\\rtf1 {\\colortbl " + repeat("\\red1;", n) + "}\\cf99999 x}"},
        {"ManyListLevels", "{\\rtf1 {\\*\\listtable{\\list" + repeat("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}", 10000)
                               + "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\ls1\\ilvl8 x\\par}"},
        {"LyingLevelText", "{\\rtf1 {\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'ff;}}\\listid1}}"
                           "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\ls1 x\\par}"},
        {"LongControlWord", "{\\rtf1 \\" + repeat("a", n) + "123 x}"},
        {"BackslashAtEnd", "{\\rtf1 x\\"},
        {"LoneSurrogates", "{\\rtf1 \\u-10179?\\u-10179?\\u-8704?\\u-8704? x\\u55357}"},
        {"NulBytesAndControls", QByteArray("{\\rtf1 a\0b\x01\x1f\\u0 \\u65532 \\u8233 c}", 31)},
        {"FieldResultOutsideField", "{\\rtf1 {\\fldrslt x}{\\*\\fldinst y}{\\result z}{\\leveltext w}}"},
        {"Garbage", garbage(200000)},
    };
}

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtfHostileInputTest : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(RtfHostileInputTest, FinishesWithADocumentTheWriterCanWrite)
{
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read(GetParam().rtf, document, error)) << error.toStdString();
    const QByteArray written = RtfWriter().write(document);
    ASSERT_TRUE(written.startsWith("{\\rtf1"));
    QTextDocument again;
    EXPECT_TRUE(RtfReader().read(written, again, error));
    EXPECT_EQ(document.toPlainText().toStdString(), again.toPlainText().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Hostile, RtfHostileInputTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST(RtfHostileInput, TextBeyondTheDepthLimitIsKeptAndFormattingEndsWithItsGroup)
{
    const QByteArray rtf = "{\\rtf1 " + repeat("{", 5000) + "\\b deep" + repeat("}", 5000) + " after}";
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read(rtf, document, error));
    EXPECT_EQ("deep after", document.toPlainText().toStdString());
    const QTextBlock block = document.firstBlock();
    EXPECT_EQ(QFont::Bold, block.begin().fragment().charFormat().fontWeight());
    EXPECT_NE(QFont::Bold, (++block.begin()).fragment().charFormat().fontWeight());
}

TEST(RtfHostileInput, CutOffFileKeepsWhatCameBeforeTheCut)
{
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read("{\\rtf1\\ansicpg936 first\\par \\b sec\\'d6\\'d0", document, error));
    EXPECT_EQ("first\nsec中", document.toPlainText().toStdString());
}

// Kept as it was, its \bin would swallow whatever the writer puts after it.
TEST(RtfHostileInput, CutOffGroupsAreNotKept)
{
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read("{\\rtf1 a{\\*\\x\\bin100 b", document, error));
    const QByteArray written = RtfWriter().write(document);
    EXPECT_FALSE(written.contains("bin100"));
    EXPECT_TRUE(written.endsWith("a\\par\n}\n"));
}

TEST(RtfHostileInput, NotRtfIsRefusedAndLeavesTheDocumentAsItWas)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("原有内容"));
    QString error;
    EXPECT_FALSE(RtfReader().read("plain text, not rich text", document, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QStringLiteral("原有内容"), document.toPlainText());
}

} // namespace
