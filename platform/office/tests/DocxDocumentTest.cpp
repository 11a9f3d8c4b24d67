/*
 * Saves small documents through DocxDocument, reads them back with DocxDump and compares the
 * resulting JSON with what was put in. Most tests go through writeAndRead, which writes into a
 * temporary directory owned by the test, and pick tables apart with cellAt. The two save tests
 * call save() themselves, because one expects it to fail and the other writes twice to one path.
 * Blocks, cells and runs are looked up by position, so the order in which a test adds content
 * matters to its checks.
 */
#include "DocxDocument.h"
#include "DocxDump.h"
#include "DocxTable.h"
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// Failures are noted with EXPECT because ASSERT returns without a value and cannot be used in a
// function that returns one. After a failure the caller goes on with an empty object, so its own
// checks fail as well.
QJsonObject writeAndRead(const DocxDocument &document, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("文档.docx"));
    QString error;
    EXPECT_TRUE(document.save(path, error)) << error.toStdString();
    const QJsonObject dump = DocxDump::read(path, error);
    EXPECT_FALSE(dump.isEmpty()) << error.toStdString();
    return dump;
}

// cell is a position in the dumped row, not a grid column: a merged cell counts once, so after a
// merge of columns 1 to 4 it is cell 1 and no cell 2 follows. An index past the end gives an empty
// object.
QJsonObject cellAt(const QJsonObject &table, int row, int cell)
{
    return table[QLatin1String("rows")].toArray().at(row).toArray().at(cell).toObject();
}

} // namespace

TEST(DocxDocument, TableShapeMergesShadingAndWidths)
{
    QTemporaryDir dir;
    DocxDocument document;
    document.setLandscape(true);
    DocxTable table(4, 5);
    for (int c = 0; c < 5; ++c) {
        table.cell(0, c).text = QStringLiteral("列%1").arg(c + 1);
        table.cell(0, c).shading = QColor(210, 227, 250);
    }
    table.mergeWholeRow(1);
    table.cell(1, 0).text = QStringLiteral("项目:甲");
    table.cell(1, 0).bold = true;
    table.mergeRow(2, 1, 3);
    table.cell(2, 1).text = QStringLiteral("合并");
    table.mergeRow(2, 2, 4); // reaches into the earlier merge: one cell from 1 to 4
    // Both line ends must come back as a plain \n, the trailing one included.
    table.cell(3, 0).text = QStringLiteral("张三\r\n李四\r\n");
    // The other four columns are expected to share evenly what the wide one leaves of the text
    // width; 5000 is in the unit of textWidth().
    table.setWideColumn(1, 5000, document.textWidth());
    document.addTable(table);

    const QJsonObject dump = writeAndRead(document, dir);
    EXPECT_EQ(dump[QLatin1String("orientation")].toString(), QLatin1String("landscape"));
    const QJsonObject t = DocxDump::blocks(dump, QStringLiteral("table")).at(0).toObject();
    const QList<QStringList> texts = DocxDump::cellTexts(t);
    // The lines below index the list directly, which a shorter list would not survive, so a wrong
    // row count ends the test here.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], (QStringList{QStringLiteral("列1"), QStringLiteral("列2"), QStringLiteral("列3"),
                                     QStringLiteral("列4"), QStringLiteral("列5")}));
    EXPECT_EQ(texts[1], QStringList{QStringLiteral("项目:甲")});
    // Column 0 lies outside both merges, so the row reads as an empty cell and one cell spanning
    // 4, together the 5 columns of the grid.
    EXPECT_EQ(texts[2], (QStringList{QString(), QStringLiteral("合并")}));
    EXPECT_EQ(texts[3][0], QStringLiteral("张三\n李四\n"));
    EXPECT_EQ(cellAt(t, 1, 0)[QLatin1String("span")].toInt(), 5);
    EXPECT_EQ(cellAt(t, 2, 1)[QLatin1String("span")].toInt(), 4);
    // 210, 227, 250 in hexadecimal is D2, E3, FA.
    EXPECT_EQ(cellAt(t, 0, 4)[QLatin1String("fill")].toString(), QLatin1String("D2E3FA"));
    // Only row 0 was shaded. An absent fill also reads as an empty string, so this holds whether
    // the dump leaves the key out or not.
    EXPECT_EQ(cellAt(t, 1, 0)[QLatin1String("fill")].toString(), QString());
    EXPECT_TRUE(cellAt(t, 1, 0)[QLatin1String("blocks")].toArray().at(0)[QLatin1String("runs")].toArray().at(0)
                    [QLatin1String("bold")].toBool());

    const QJsonArray widths = t[QLatin1String("widths")].toArray();
    ASSERT_EQ(widths.size(), 5);
    EXPECT_EQ(widths.at(1).toInt(), 5000);
    EXPECT_EQ(widths.at(0).toInt(), widths.at(2).toInt());
    // Less than or equal, since dividing the remaining width by four may leave a remainder unused.
    EXPECT_LE(widths.at(0).toInt() * 4 + 5000, document.textWidth());
}

// Texts reach the reader as typed; what XML cannot carry is dropped rather
// than making the whole file unreadable.
TEST(DocxDocument, TextIsEscapedAndForbiddenCharactersDropped)
{
    struct Case
    {
        QString typed;
        QString read;
    };
    // Control characters, the two noncharacters and lone surrogates are dropped. The b between the
    // two surrogates keeps them from forming a valid pair, whereas the emoji is such a pair and
    // must survive. Tab is a control character that XML does allow.
    const QList<Case> cases = {
        {QStringLiteral("A&B <c> \"d\" 'e'"), QStringLiteral("A&B <c> \"d\" 'e'")},
        {QStringLiteral("钟\x01表\x0B\x0C\x1F"), QStringLiteral("钟表")},
        {QStringLiteral("x") + QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00), QStringLiteral("ab")},
        {QStringLiteral("时间😀管理"), QStringLiteral("时间😀管理")},
        {QStringLiteral("一\t二"), QStringLiteral("一\t二")},
        {QStringLiteral("]]></w:t>"), QStringLiteral("]]></w:t>")},
    };
    QTemporaryDir dir;
    DocxDocument document;
    document.setHeaderText(QStringLiteral("页眉<&>"));
    for (const Case &c : cases)
        document.addParagraph(c.typed);
    const QJsonObject dump = writeAndRead(document, dir);
    const QJsonArray paragraphs = DocxDump::blocks(dump, QStringLiteral("p"));
    // Each case became one paragraph, so index i links them; with a different count the loop would
    // compare the wrong pairs.
    ASSERT_EQ(paragraphs.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(paragraphs.at(i)[QLatin1String("text")].toString(), cases[i].read) << i;
    EXPECT_EQ(dump[QLatin1String("header")].toString(), QStringLiteral("页眉<&>"));
}

// Nothing here sets an orientation or asks for a page number, yet portrait and a page number in
// the footer are expected, so both come without a call of their own. The heading has to be bold on
// its run as well as carry the Heading1 style.
TEST(DocxDocument, HeaderFooterWithPageNumberAndHeading)
{
    QTemporaryDir dir;
    DocxDocument document;
    document.setHeaderText(QStringLiteral("Lumaro时间管理"));
    document.setFooterText(QStringLiteral("www.example.cn"));
    document.addHeading(QStringLiteral("待办事项"));
    const QJsonObject dump = writeAndRead(document, dir);
    EXPECT_EQ(dump[QLatin1String("orientation")].toString(), QLatin1String("portrait"));
    EXPECT_EQ(dump[QLatin1String("header")].toString(), QStringLiteral("Lumaro时间管理"));
    EXPECT_EQ(dump[QLatin1String("footer")].toString(), QStringLiteral("www.example.cn"));
    EXPECT_TRUE(dump[QLatin1String("footerPage")].toBool());
    const QJsonObject heading = DocxDump::blocks(dump, QStringLiteral("p")).at(0).toObject();
    EXPECT_EQ(heading[QLatin1String("text")].toString(), QStringLiteral("待办事项"));
    EXPECT_EQ(heading[QLatin1String("style")].toString(), QLatin1String("Heading1"));
    EXPECT_TRUE(heading[QLatin1String("runs")].toArray().at(0)[QLatin1String("bold")].toBool());
}

// RTF goes through RtfReader into a QTextDocument, richText() turns that into blocks, and these
// fill the only cell of a table. All checks but the image count therefore look inside that cell.
TEST(DocxDocument, RichTextKeepsRunFormatsAlignmentAndPictures)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 \\'ba\\'da\\'cc\\'e5;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\qc\\b \\u31895?\\u20307?\\b0  \\cf1 \\u32418?\\cf0  \\i it\\i0  \\ul un\\ulnone "
                           " \\strike st\\strike0  \\fs40 big\\fs24  \\f1 \\u40657?\\f0\\par"
                           "\\pard before\\line after\\par"
                           "\\pard{\\pict\\pngblip\\picw40\\pich20 "
        + png.toHex() + "}\\par"
                        "\\trowd\\cellx2000\\cellx4000\\intbl \\u30002?\\cell\\intbl \\u20057?\\cell\\row"
                        "\\pard after table\\par}";
    QTextDocument rich;
    QString error;
    ASSERT_TRUE(RtfReader().read(rtf, rich, error)) << error.toStdString();

    QTemporaryDir dir;
    DocxDocument document;
    DocxTable table(1, 1);
    table.cell(0, 0).blocks = document.richText(rich, document.textWidth());
    document.addTable(table);
    const QJsonObject dump = writeAndRead(document, dir);
    EXPECT_EQ(dump[QLatin1String("images")].toInt(), 1);

    const QJsonArray blocks = cellAt(DocxDump::blocks(dump, QStringLiteral("table")).at(0).toObject(), 0, 0)
                                  [QLatin1String("blocks")].toArray();
    // Positions 0 to 2 are read below: the centred paragraph, the one with a line break and the
    // picture.
    ASSERT_GE(blocks.size(), 3);
    const QJsonObject first = blocks.at(0).toObject();
    // Only the start is compared, so the dumped value may carry more after the name.
    EXPECT_TRUE(first[QLatin1String("align")].toString().startsWith(QLatin1String("CENTER")));
    // Keyed by trimmed text, so a run is found whatever spaces it took along. Runs of spaces alone
    // all fall under the empty key, which is not looked up.
    QHash<QString, QJsonObject> runs;
    for (const QJsonValue &run : first[QLatin1String("runs")].toArray())
        runs.insert(run[QLatin1String("text")].toString().trimmed(), run.toObject());
    struct Expect
    {
        const char *text;
        const char *property;
        QJsonValue value;
    };
    // \fs counts half-points, so \fs40 is size 20. The second entry for the red character checks
    // that \b0 really ended the bold run before it.
    const QList<Expect> expects = {
        {"粗体", "bold", true},      {"红", "color", QStringLiteral("FF0000")}, {"红", "bold", false},
        {"it", "italic", true},      {"un", "underline", true},                 {"st", "strike", true},
        {"big", "size", 20.0},       {"黑", "font", QStringLiteral("黑体")},
    };
    for (const Expect &e : expects) {
        const QString text = QString::fromUtf8(e.text);
        // Without this check, operator[] would insert an empty object for a missing run and the
        // failure would look like a wrong format.
        ASSERT_TRUE(runs.contains(text)) << e.text;
        EXPECT_EQ(runs[text][QLatin1String(e.property)], e.value) << e.text << " " << e.property;
    }
    // \line breaks the line within a paragraph, so both words stay in one block.
    EXPECT_EQ(blocks.at(1)[QLatin1String("text")].toString(), QStringLiteral("before\nafter"));
    EXPECT_EQ(blocks.at(2)[QLatin1String("pictures")].toInt(), 1);
    // A table of the note becomes a table inside the cell, and the cell still ends with a paragraph.
    QJsonObject inner;
    for (const QJsonValue &block : blocks)
        if (block[QLatin1String("type")] == QLatin1String("table"))
            inner = block.toObject();
    // If no table was found, inner is still empty and gives no rows, so the comparison fails.
    EXPECT_EQ(DocxDump::cellTexts(inner), QList<QStringList>{(QStringList{QStringLiteral("甲"), QStringLiteral("乙")})});
    EXPECT_EQ(blocks.last()[QLatin1String("type")].toString(), QLatin1String("p"));
}

TEST(DocxDocument, RichTextTakesPicturesOnlyFromTheDocumentsOwnResources)
{
    QTemporaryDir dir;
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString outside = dir.filePath(QStringLiteral("outside.png"));
    // The outside picture really exists and is a valid PNG, so its absence from the document
    // cannot be put down to a missing file.
    ASSERT_TRUE(image.save(outside, "PNG"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // An HTML source names its pictures: one the document holds, a file
    // beside the page and a file by its full path. (A device that never ends
    // would be read the same way as these files.)
    QTextDocument rich;
    // The document URL is the base for relative names: outside.png then means the file just
    // written beside page.html.
    rich.setMetaInformation(QTextDocument::DocumentUrl,
                            QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).toString());
    rich.setHtml(QStringLiteral("<p>甲<img src=\"own-1\"/>乙<img src=\"outside.png\"/>丙<img src=\"%1\"/>丁</p>")
                     .arg(QUrl::fromLocalFile(outside).toString()));
    // The resource is registered under the same URL as the src in the HTML, as encoded PNG bytes
    // rather than as a QImage.
    rich.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("own-1")), png);

    DocxDocument document;
    document.addBlocks(document.richText(rich, document.textWidth()));
    const QJsonObject dump = writeAndRead(document, dir);
    // Three img tags, of which only own-1 may be embedded.
    EXPECT_EQ(dump[QLatin1String("images")].toInt(), 1);
}

TEST(DocxDocument, FailedSaveNamesTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    DocxDocument document;
    document.addParagraph(QStringLiteral("内容"));
    // The folder in this path does not exist, and save() is expected to fail rather than create
    // it.
    const QString path = dir.filePath(QStringLiteral("没有的文件夹/导出.docx"));
    QString error;
    EXPECT_FALSE(document.save(path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// Exporting twice to one name, or over a file that is no document, replaces it.
TEST(DocxDocument, SaveReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.docx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a zip at all");
    old.close();
    // The first round replaces plain text, the second the document written by the first. Each
    // round uses a new DocxDocument, so the text found can only come from that round.
    for (const QString &text : {QStringLiteral("第一次"), QStringLiteral("第二次")}) {
        DocxDocument document;
        document.addParagraph(text);
        QString error;
        ASSERT_TRUE(document.save(path, error)) << error.toStdString();
        const QJsonObject dump = DocxDump::read(path, error);
        ASSERT_FALSE(dump.isEmpty()) << error.toStdString();
        EXPECT_EQ(DocxDump::blocks(dump, QStringLiteral("p")).at(0)[QLatin1String("text")].toString(), text);
    }
}
