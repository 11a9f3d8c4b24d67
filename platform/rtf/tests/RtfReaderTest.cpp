// What the golden samples do not pin down on their own: code page choice,
// kept groups surviving edits, and what reading replaces.
#include "RtfDocumentDump.h"
#include "RtfDocumentInfo.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString readText(const QByteArray &rtf)
{
    QTextDocument document;
    QString error;
    EXPECT_TRUE(RtfReader().read(rtf, document, error)) << error.toStdString();
    return document.toPlainText();
}

struct CodePageCase
{
    const char *name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const CodePageCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtfCodePageTest : public ::testing::TestWithParam<CodePageCase>
{
};

TEST_P(RtfCodePageTest, DecodesBytesInTheRightCodePage)
{
    EXPECT_EQ(GetParam().text.toStdString(), readText(GetParam().rtf).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, RtfCodePageTest,
    ::testing::Values(
        CodePageCase{"NoCodePageMeansChinese", "{\\rtf1 \\'d6\\'d0}", QStringLiteral("中")},
        CodePageCase{"AnsiCodePage", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", QStringLiteral("café")},
        CodePageCase{"FontCharsetBeatsAnsiCodePage",
                     "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset134 A;}}\\f0 \\'d6\\'d0}", QStringLiteral("中")},
        CodePageCase{"FontCodePageBeatsCharset",
                     "{\\rtf1{\\fonttbl{\\f0\\fcharset134\\cpg1251 A;}}\\f0 \\'cf}", QStringLiteral("П")},
        CodePageCase{"DefaultFontCharsetForTextWithoutFont",
                     "{\\rtf1\\ansicpg1252\\deff1{\\fonttbl{\\f1\\fcharset134 A;}}\\'d6\\'d0}", QStringLiteral("中")},
        CodePageCase{"DoubleByteAssociatedFont",
                     "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset134 B;}}\\f0\\dbch\\af1 \\'d6\\'d0}",
                     QStringLiteral("中")},
        // 0x80 is the euro sign on its own, an ordinary trail byte after a lead byte.
        CodePageCase{"EuroSignOfCodePage936", "{\\rtf1\\ansicpg936 \\'80\\'81\\'80}", QStringLiteral("€亐")},
        CodePageCase{"TrailByteWrittenAsLetter", "{\\rtf1\\ansicpg936 \\'b0A}", QStringLiteral("癆")},
        CodePageCase{"UnicodeSkipsItsFallback", "{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}", QStringLiteral("中x")},
        CodePageCase{"FallbackCountEndsAtGroupEnd", "{\\rtf1{\\uc4\\u20013 ab}cd}", QStringLiteral("中cd")}),
    [](const ::testing::TestParamInfo<CodePageCase> &info) { return std::string(info.param.name); });

TEST(RtfReader, EmptyInputGivesAnEmptyDocument)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("旧"));
    QString error;
    EXPECT_TRUE(RtfReader().read(QByteArray(), document, error));
    EXPECT_TRUE(document.isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST(RtfReader, ReadingReplacesContentAndWhatWasKeptBefore)
{
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read("{\\rtf1{\\info{\\title x}}{\\pict\\pngblip 00}old}", document, error));
    ASSERT_FALSE(RtfDocumentInfo::fromDocument(document).headerGroups.isEmpty());
    ASSERT_TRUE(RtfReader().read("{\\rtf1 new}", document, error));
    EXPECT_EQ("new", document.toPlainText().toStdString());
    EXPECT_TRUE(RtfDocumentInfo::fromDocument(document).headerGroups.isEmpty());
    EXPECT_EQ("block\n  text \"new\"\n", dumpDocument(document).toStdString());
}

// The point of keeping groups: what the editor does not understand is
// still in the file after the user has edited the text around it.
TEST(RtfReader, KeptGroupsSurviveEditingAndAreWrittenBackByteForByte)
{
    const QByteArray bookmark = "{\\*\\bkmkstart \\'d6\\'d0}";
    const QByteArray trailing = "{\\*\\unknown {nested}\\bin2 {}}";
    const QByteArray rtf = "{\\rtf1\\ansicpg936{\\fonttbl{\\f5\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                           "{\\stylesheet{\\s1\\f5 S;}}\\f5 ab" + bookmark + "cd" + trailing + "\\par}";
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read(rtf, document, error));
    EXPECT_EQ("abcd", document.toPlainText().toStdString());

    // Typing on after a marked character and splitting the paragraph copy
    // the formats that hold the groups; the copies are not written again.
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("新"));
    cursor.setPosition(4);
    cursor.insertText(QStringLiteral("插"));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("尾"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("下一段"));

    const QByteArray written = RtfWriter().write(document);
    EXPECT_TRUE(written.contains("{\\stylesheet{\\s1\\f5 S;}}"));
    EXPECT_EQ(1, written.count(bookmark));
    EXPECT_TRUE(written.contains(QByteArray(bookmark + "c\\u25554\\'b2\\'e5d")));
    EXPECT_EQ(1, written.count(trailing));
    EXPECT_TRUE(written.contains(QByteArray(trailing + "\\par")));
    // The kept style sheet names font 5, so the font keeps its number.
    EXPECT_TRUE(written.contains("{\\f5\\fnil\\fcharset134\\'cb\\'ce\\'cc\\'e5;}"));

    QTextDocument again;
    ASSERT_TRUE(RtfReader().read(written, again, error));
    EXPECT_EQ("新abc插d尾\n下一段", again.toPlainText().toStdString());
    EXPECT_EQ(written.toStdString(), RtfWriter().write(again).toStdString());
}

TEST(RtfReader, PicturesBecomeImageResourcesOfTheDocument)
{
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8"
                                               "dd0000000d49444154789c63f8dfc00044000c7e02ff2f24e492000000004945"
                                               "4e44ae426082");
    QTextDocument document;
    QString error;
    ASSERT_TRUE(RtfReader().read("{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}}", document, error));
    const QTextFragment fragment = document.firstBlock().begin().fragment();
    ASSERT_TRUE(fragment.charFormat().isImageFormat());
    const QString name = fragment.charFormat().toImageFormat().name();
    EXPECT_EQ(png, document.resource(QTextDocument::ImageResource, QUrl(name)).toByteArray());
}

} // namespace
