// Documents made the way an editor makes them (cursor, formats, lists,
// tables, images) are written as RTF that reads back the same.
#include "RtfDocumentDump.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Writes the document, reads the bytes into a fresh document and returns that one's dump, so a
// test can compare it with the original's dump. The bytes are handed out before the read, and a
// failed read is only an EXPECT, so the caller's own checks on them still run.
QString roundTrip(const QTextDocument &document, QByteArray *written = nullptr)
{
    const QByteArray rtf = RtfWriter().write(document);
    if (written)
        *written = rtf;
    QTextDocument again;
    QString error;
    EXPECT_TRUE(RtfReader().read(rtf, again, error)) << error.toStdString();
    return dumpDocument(again);
}

TEST(RtfWriter, ChineseGoesAsUnicodeWithGbkFallbackAndComesBack)
{
    QTextDocument document;
    // One sample for each way of encoding: characters with a two-byte or a one-byte fallback, one
    // outside the 16-bit range, the three characters RTF reserves, a tab and a line break inside
    // the paragraph.
    const QString text = QStringLiteral("中文，€ 한 😀 ·é \\{} tab\there") + QChar(QChar::LineSeparator) + u"next";
    QTextCursor(&document).insertText(text);
    QByteArray written;
    roundTrip(document, &written);
    // \u for readers that know Unicode, the GBK bytes for those that do not.
    EXPECT_TRUE(written.contains("\\uc2\\u20013\\'d6\\'d0\\u25991\\'ce\\'c4\\u-244\\'a3\\'ac"));
    EXPECT_TRUE(written.contains("\\uc1\\u8364\\'80"));
    EXPECT_TRUE(written.contains("\\u-10179?\\u-8704?"));
    // The space after \tab and \line only ends the control word and must not come back as text.
    EXPECT_TRUE(written.contains("\\\\\\{\\} tab\\tab here\\line next"));

    QTextDocument again;
    QString error;
    ASSERT_TRUE(RtfReader().read(written, again, error));
    // The whole text is expected in the first block, so this also fails if \line is read as a new
    // paragraph.
    EXPECT_EQ(text.toStdString(), again.firstBlock().text().toStdString());
}

TEST(RtfWriter, CharacterAndParagraphFormatsComeBack)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat big;
    big.setFontFamilies({QStringLiteral("黑体")});
    // RTF counts font sizes in half points, so 10.5 is written exactly, as 21.
    big.setFontPointSize(10.5);
    big.setFontWeight(QFont::Bold);
    big.setFontItalic(true);
    big.setFontUnderline(true);
    big.setFontStrikeOut(true);
    big.setForeground(QColor(Qt::red));
    big.setBackground(QColor(Qt::yellow));
    cursor.insertText(QStringLiteral("格式"), big);
    // Text in the default format right after the heavily formatted run shows whether any of those
    // properties leak into it.
    cursor.insertText(QStringLiteral("默认"), QTextCharFormat());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLeftMargin(20);
    block.setRightMargin(10);
    // A negative indent makes a hanging first line, so the sign has to survive as well.
    block.setTextIndent(-5);
    block.setTopMargin(4);
    block.setBottomMargin(6);
    block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.insertBlock(block);
    cursor.insertText(QStringLiteral("段落"));
    EXPECT_EQ(dumpDocument(document).toStdString(), roundTrip(document).toStdString());
}

TEST(RtfWriter, ListsComeBackWithTheirStyleAndLevel)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("一"));
    // createList makes the current block the first item, and the block inserted next inherits the
    // membership, which makes it item 2.
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("二"));
    QTextListFormat nested;
    nested.setStyle(QTextListFormat::ListLowerRoman);
    nested.setIndent(2);
    nested.setNumberPrefix(QStringLiteral("("));
    nested.setNumberSuffix(QStringLiteral(")"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("子项"));
    // The new block starts out in the decimal list; this call moves it to a list of its own at
    // level 2.
    cursor.createList(nested);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("要点"));
    cursor.createList(QTextListFormat::ListSquare);
    const QString dump = dumpDocument(document);
    EXPECT_EQ(dump.toStdString(), roundTrip(document).toStdString());
    // Equal dumps prove little if both leave the labels out, so these two lines check that the
    // dump really shows them.
    EXPECT_TRUE(dump.contains(u"item=\"2.\""));
    EXPECT_TRUE(dump.contains(u"lower-roman/2 prefix=\"(\" suffix=\")\" item=\"(i)\""));
}

TEST(RtfWriter, TablesComeBackWithMergedCells)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("前"));
    QTextTableFormat format;
    format.setBorder(1);
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 60),
                                      QTextLength(QTextLength::FixedLength, 80)});
    QTextTable *table = cursor.insertTable(3, 3, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("横跨"));
    table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("竖跨"));
    QTextCursor cell = table->cellAt(2, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("甲"));
    // A second paragraph in the cell checks that a paragraph end inside a cell is not taken for
    // the end of the cell.
    cell.insertBlock();
    cell.insertText(QStringLiteral("乙"));
    // The arguments are row, column, rows, columns: this joins the first two cells of the top row,
    // the next call the last two cells of the right column.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(1, 2, 2, 1);
    // insertTable left the cursor in the first cell; without this move the closing text would land
    // there instead of after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("后"));
    EXPECT_EQ(dumpDocument(document).toStdString(), roundTrip(document).toStdString());
}

TEST(RtfWriter, ImagesAreWrittenAsPngAndComeBack)
{
    QTextDocument document;
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("inserted")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("inserted"));
    // The shown size differs from the 5x3 pixels on purpose, so that the two cannot be mixed up
    // unnoticed.
    format.setWidth(50);
    format.setHeight(30);
    QTextCursor cursor(&document);
    cursor.insertImage(format);
    // An image whose data is gone is left out rather than written broken.
    QTextImageFormat missing;
    missing.setName(QStringLiteral("missing"));
    cursor.insertImage(missing);

    QByteArray written;
    const QString dump = roundTrip(document, &written);
    // The goal sizes are in twips, 15 to a pixel here: 50 gives 750 and 30 gives 450.
    EXPECT_TRUE(written.contains("\\picwgoal750\\pichgoal450\\pngblip"));
    // The reader gives the image a name of its own, so the dump is checked directly and not
    // against the original's.
    EXPECT_TRUE(dump.startsWith(u"block\n  image rtf-image-1 50x30 data=png 5x3 ")) << dump.toStdString();
    EXPECT_EQ(1, dump.count(u"image "));
}

TEST(RtfWriter, LinksBecomeHyperlinkFields)
{
    QTextDocument document;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.com/a\"b\\c"));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("链接"), link);
    cursor.insertText(QStringLiteral(" 文字"), QTextCharFormat());
    QByteArray written;
    const QString dump = roundTrip(document, &written);
    EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst HYPERLINK \"https://example.com/a\\\\\"b\\\\\\\\c\"}{\\fldrslt"));
    EXPECT_EQ(dumpDocument(document).toStdString(), dump.toStdString());
}

TEST(RtfWriter, FormatsThatEndAreSwitchedOff)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat sized;
    sized.setFontPointSize(20);
    sized.setFontFamilies({QStringLiteral("Arial")});
    cursor.insertText(QStringLiteral("big"), sized);
    cursor.insertText(QStringLiteral("plain"), QTextCharFormat());
    QByteArray written;
    EXPECT_EQ(dumpDocument(document).toStdString(), roundTrip(document, &written).toStdString());
    // The old size and font end with one \plain; the space after it is its delimiter and the
    // second "plain" is the text.
    EXPECT_TRUE(written.contains("big\\plain plain"));
}

TEST(RtfWriter, EmptyDocumentGivesSmallValidRtf)
{
    QTextDocument document;
    QByteArray written;
    // Even an empty QTextDocument holds one block, so the dump is not empty.
    EXPECT_EQ("block\n", roundTrip(document, &written).toStdString());
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(written.endsWith("}\n"));
}

} // namespace
