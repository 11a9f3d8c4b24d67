/*
 * Turns a QTextDocument into WordprocessingML blocks by walking its frame tree from the root.
 * appendFrame() sends tables to appendTable() and paragraphs to appendBlock(), and table cells
 * lead back into appendFrame(), which is how nested tables work. Two members carry state through
 * this recursion: m_maxWidth, narrowed while a cell is written, and m_resources, a copy of the
 * document that exists only during blocks() and supplies the pictures. The pictures land in the
 * caller's DocxPictures in the order they are met.
 */
#include "DocxRichText.h"

#include "DocxPictures.h"
#include "DocxXml.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// 1440 twips to the inch divided by 96 pixels to the inch.
constexpr int kTwipsPerPixel = 15;

// Left alignment gives an empty string; appendBlock() then writes no w:jc and the styles decide.
QString alignment(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignJustify)
        return QStringLiteral("both");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QString();
}

// The elements follow the order the schema sets for run properties: fonts, bold, italic, strike,
// colour, size, underline. A new property has to go in at its own place, not simply at the end.
void appendRunProperties(QString &out, const QTextCharFormat &format)
{
    QString props;
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? QString() : families.first();
    if (!family.isEmpty()) {
        const QString name = DocxXml::escaped(family);
        props += QLatin1String("<w:rFonts w:ascii=\"") + name + QLatin1String("\" w:hAnsi=\"") + name
            + QLatin1String("\" w:eastAsia=\"") + name + QLatin1String("\"/>");
    }
    if (format.fontWeight() >= QFont::Bold)
        props += QLatin1String("<w:b/>");
    if (format.fontItalic())
        props += QLatin1String("<w:i/>");
    if (format.fontStrikeOut())
        props += QLatin1String("<w:strike/>");
    // name() gives "#ff8000", while w:val takes the digits alone: "FF8000".
    if (format.foreground().style() != Qt::NoBrush && format.foreground().color().isValid())
        props += QLatin1String("<w:color w:val=\"") + format.foreground().color().name().mid(1).toUpper()
            + QLatin1String("\"/>");
    // Half-points again: 10.5 pt becomes 21. A format without a point size reads as 0 and writes
    // no size, so the style's size applies.
    if (format.fontPointSize() > 0)
        props += QLatin1String("<w:sz w:val=\"") + QString::number(qRound(format.fontPointSize() * 2))
            + QLatin1String("\"/>");
    // Whatever the underline style, dotted or wavy too, the result is a single line.
    if (format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline)
        props += QLatin1String("<w:u w:val=\"single\"/>");
    if (!props.isEmpty())
        out += QLatin1String("<w:rPr>") + props + QLatin1String("</w:rPr>");
}

// The parent of a copy of the document whose pictures are read: a text
// document asks its parent for a resource it does not hold, and reads a file
// of that name itself only when the parent is no document. So the copy gives
// the pictures stored in it and nothing that a name points to outside.
class OwnResourcesOnly : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// Takes an image, a pixmap or encoded bytes and encodes each anew as PNG, the one picture type the
// package declares. Anything else, or bytes that do not decode, gives an empty result.
QByteArray pngOf(const QVariant &resource)
{
    QImage image;
    if (resource.userType() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

DocxRichText::DocxRichText(DocxPictures &pictures, int maxWidth)
    : m_pictures(pictures)
    , m_maxWidth(maxWidth)
{
}

QString DocxRichText::blocks(const QTextDocument &document)
{
    // The guard owns the copy as its parent and destroys it on return, so m_resources is cleared
    // before that. The walk itself goes over the original document; the copy serves only for
    // looking up pictures.
    OwnResourcesOnly guard;
    m_resources = document.clone(&guard);
    QString out;
    appendFrame(out, document.rootFrame()->begin());
    m_resources = nullptr;
    return out;
}

// At each step the iterator stands on either a child frame or a block. A child frame that is no
// table is flattened: its content is written in place and its own border and margins are dropped.
void DocxRichText::appendFrame(QString &out, QTextFrame::iterator it)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (QTextTable *table = qobject_cast<QTextTable *>(child))
                appendTable(out, table);
            else
                appendFrame(out, child->begin());
        } else {
            appendBlock(out, it.currentBlock());
        }
    }
}

void DocxRichText::appendTable(QString &out, QTextTable *table)
{
    const int columns = table->columns();
    // Columns share the width equally, rounded down: 8306 twips over 3 columns give 2768 each,
    // with 2 left over.
    const int width = m_maxWidth / qMax(1, columns);
    out += QLatin1String("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/>"
                         "<w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>");
    for (int c = 0; c < columns; ++c)
        out += QLatin1String("<w:gridCol w:w=\"") + QString::number(width) + QLatin1String("\"/>");
    out += QLatin1String("</w:tblGrid>");
    for (int r = 0; r < table->rows(); ++r) {
        out += QLatin1String("<w:tr>");
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt() returns the same merged cell for each position it covers, so c jumps over
            // the whole span. The lower bound of 1 keeps the loop moving, and the upper one keeps
            // the row inside the grid.
            const int span = qBound(1, cell.columnSpan(), columns - c);
            out += QLatin1String("<w:tc><w:tcPr><w:tcW w:w=\"") + QString::number(width * span)
                + QLatin1String("\" w:type=\"dxa\"/>");
            if (span > 1)
                out += QLatin1String("<w:gridSpan w:val=\"") + QString::number(span) + QLatin1String("\"/>");
            // A cell merged over rows must appear in each of them. For one over rows 0 and 1, row
            // 0 writes "restart" and the content, and row 1 writes a bare w:vMerge with an empty
            // paragraph.
            const bool first = cell.row() == r;
            if (!first)
                out += QLatin1String("<w:vMerge/>");
            else if (cell.rowSpan() > 1)
                out += QLatin1String("<w:vMerge w:val=\"restart\"/>");
            out += QLatin1String("</w:tcPr>");
            QString content;
            if (first) {
                // Pictures and inner tables must fit the cell, not the page, so the limit shrinks
                // while its content is written and is put back for what follows.
                const int outer = m_maxWidth;
                m_maxWidth = width * span;
                appendFrame(content, cell.begin());
                m_maxWidth = outer;
            }
            // A cell must end with a paragraph, also after an inner table.
            if (!content.endsWith(QLatin1String("</w:p>")))
                content += QLatin1String("<w:p/>");
            out += content + QLatin1String("</w:tc>");
            c += span;
        }
        out += QLatin1String("</w:tr>");
    }
    out += QLatin1String("</w:tbl>");
}

void DocxRichText::appendBlock(QString &out, const QTextBlock &block)
{
    out += QLatin1String("<w:p>");
    const QString jc = alignment(block.blockFormat().alignment());
    if (!jc.isEmpty())
        out += QLatin1String("<w:pPr><w:jc w:val=\"") + jc + QLatin1String("\"/></w:pPr>");
    // The label goes in as ordinary text followed by a tab, since the package has no numbering
    // part; Word will not renumber such a list.
    if (QTextList *list = block.textList()) {
        out += QLatin1String("<w:r>");
        DocxXml::appendRunContent(out, QString(list->itemText(block) + QLatin1Char('\t')));
        out += QLatin1String("</w:r>");
    }
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        if (format.isImageFormat()) {
            // Neighbouring characters of equal format share one fragment, so the same picture set
            // twice in a row arrives as two replacement characters and needs two runs.
            for (QChar c : text) {
                if (c == QChar::ObjectReplacementCharacter)
                    appendPicture(out, format.toImageFormat());
            }
            continue;
        }
        QString plain = text;
        // Other embedded objects leave this character too; a fragment of nothing else writes no
        // run.
        plain.remove(QChar::ObjectReplacementCharacter);
        if (plain.isEmpty())
            continue;
        out += QLatin1String("<w:r>");
        appendRunProperties(out, format);
        DocxXml::appendRunContent(out, plain);
        out += QLatin1String("</w:r>");
    }
    out += QLatin1String("</w:p>");
}

void DocxRichText::appendPicture(QString &out, const QTextImageFormat &format)
{
    const QByteArray png = pngOf(m_resources->resource(QTextDocument::ImageResource, QUrl(format.name())));
    // A picture that is not stored in the document, or cannot be decoded, is left out without a
    // sign.
    if (png.isEmpty())
        return;
    QSizeF size(format.width(), format.height());
    // A size the format does not set reads as 0. If either side is missing, both come from the
    // image itself.
    if (size.width() <= 0 || size.height() <= 0) {
        QImage image;
        image.loadFromData(png, "PNG");
        size = image.size();
    }
    // Shrinks a picture that is too wide and keeps its proportions; a smaller one is not enlarged.
    // With 4800 twips the limit is 320 pixels, so 640 by 200 becomes 320 by 100.
    const qreal maxPixels = qreal(m_maxWidth) / kTwipsPerPixel;
    if (size.width() > maxPixels && maxPixels > 0)
        size = QSizeF(maxPixels, size.height() * maxPixels / size.width());
    out += m_pictures.addRun(png, size);
}
