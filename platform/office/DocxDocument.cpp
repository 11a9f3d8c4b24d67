/*
 * Collects a WordprocessingML document in memory and writes it as a zip package. The add methods
 * append finished XML to one body string in call order; header, footer and page size are rendered
 * only when parts() builds the package. The page direction is also read earlier, by addTable()
 * through textWidth(), so setLandscape() belongs before the tables. A header or footer shows up in
 * the section, the relationships, the content types and the list of parts, and these four places
 * must keep the same test for an empty text.
 */
#include "DocxDocument.h"

#include "DocxRichText.h"
#include "DocxTable.h"
#include "DocxXml.h"
#include "ReplacingFile.h"
#include "ZipWriter.h"

namespace {

// A4 in twips, with the margins Word gives a Chinese document.
constexpr int kPageShort = 11906;
constexpr int kPageLong = 16838;
// 1440 twips make an inch, so this is 1 inch above and below, and 1800 is 1.25 inches at each
// side.
constexpr int kMarginTopBottom = 1440;
constexpr int kMarginLeftRight = 1800;

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// The prefixes that body, header and footer may use; an undeclared prefix makes the XML
// ill-formed. Picture runs declare their own "a" and "pic" prefixes.
const char kNamespaces[] =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";
// The common front of the relationship types; relationsXml() adds the last word, such as "styles"
// or "image".
const char kRelationType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Leads a reader from the package to the main part. Its rId1 does not clash with the rId1 of
// relationsXml(), because ids count within one relationships part.
const char kPackageRelations[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
    " Target=\"word/document.xml\"/></Relationships>";

// w:sz counts half-points: 21 is 10.5 pt for the body, 28 is 14 pt for headings and 18 is 9 pt for
// header and footer. The code refers to Heading1, Header, Footer and TableGrid by these style ids,
// so a renamed id must change there too.
const char kStyles[] =
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" w:cs=\"Times New Roman\"/>"
    "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
    "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
    "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
    "<w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:jc w:val=\"left\"/><w:outlineLvl w:val=\"0\"/></w:pPr>"
    "<w:rPr><w:b/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:pPr><w:jc w:val=\"left\"/></w:pPr><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
    "<w:semiHidden/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar>"
    "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"TableNormal\"/>"
    "<w:pPr><w:jc w:val=\"left\"/></w:pPr><w:tblPr><w:tblBorders>"
    "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
    "</w:tblBorders></w:tblPr></w:style>"
    "</w:styles>";

// Tab stops stand every 420 twips, which is 21 pt or two characters of the 10.5 pt body text. The
// tab that DocxRichText puts after a list label moves to one of them.
const char kSettings[] =
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\""
    " w:val=\"15\"/></w:compat></w:settings>";

// Style and alignment go into the attributes as they are, so they must be plain words without XML
// special characters; only the text goes through DocxXml.
void appendStoryParagraph(QString &xml, const QString &style, const QString &alignment, const QString &text)
{
    xml += QLatin1String("<w:p><w:pPr><w:pStyle w:val=\"") + style + QLatin1String("\"/><w:jc w:val=\"") + alignment
        + QLatin1String("\"/></w:pPr><w:r>");
    DocxXml::appendRunContent(xml, text);
    xml += QLatin1String("</w:r></w:p>");
}

// The conversion must stay UTF-8, as the XML head declares that encoding.
QByteArray withHead(const QString &xml)
{
    return QByteArray(kXmlHead) + xml.toUtf8();
}

} // namespace

// Portrait gives 11906 - 3600 = 8306 twips, landscape 16838 - 3600 = 13238.
int DocxDocument::textWidth() const
{
    return (m_landscape ? kPageLong : kPageShort) - 2 * kMarginLeftRight;
}

void DocxDocument::addHeading(const QString &text)
{
    m_body += QLatin1String("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>");
    DocxXml::appendRunContent(m_body, text);
    m_body += QLatin1String("</w:r></w:p>");
}

// An empty text still gives a paragraph, without a run, and so makes a blank line.
void DocxDocument::addParagraph(const QString &text, bool bold)
{
    m_body += QLatin1String("<w:p>");
    if (!text.isEmpty()) {
        m_body += bold ? QLatin1String("<w:r><w:rPr><w:b/></w:rPr>") : QLatin1String("<w:r>");
        DocxXml::appendRunContent(m_body, text);
        m_body += QLatin1String("</w:r>");
    }
    m_body += QLatin1String("</w:p>");
}

// The width is fixed at this moment; turning the page later does not change tables already in the
// body.
void DocxDocument::addTable(const DocxTable &table)
{
    table.appendXml(m_body, textWidth());
}

// The pictures join m_pictures at once, even when the returned blocks are never added. The blocks
// name them by relationship id, so they fit only this document.
QString DocxDocument::richText(const QTextDocument &document, int maxWidth)
{
    return DocxRichText(m_pictures, maxWidth).blocks(document);
}

QByteArray DocxDocument::documentXml() const
{
    // Landscape swaps the two sides here and also needs the w:orient attribute below.
    const int width = m_landscape ? kPageLong : kPageShort;
    const int height = m_landscape ? kPageShort : kPageLong;
    QString xml;
    xml.reserve(m_body.size() + 1024);
    xml += QLatin1String("<w:document") + QLatin1String(kNamespaces) + QLatin1String("><w:body>");
    xml += m_body;
    // The section properties must be the last child of the body, and inside them the header and
    // footer references come before the page size.
    xml += QLatin1String("<w:sectPr>");
    // Left out for an empty header, because relationsXml() then has no rId3 and the reference
    // would point at nothing. The footer and rId4 follow the same rule.
    if (!m_header.isEmpty())
        xml += QLatin1String("<w:headerReference w:type=\"default\" r:id=\"rId3\"/>");
    if (!m_footer.isEmpty())
        xml += QLatin1String("<w:footerReference w:type=\"default\" r:id=\"rId4\"/>");
    xml += QLatin1String("<w:pgSz w:w=\"") + QString::number(width) + QLatin1String("\" w:h=\"")
        + QString::number(height) + QLatin1Char('"')
        + (m_landscape ? QLatin1String(" w:orient=\"landscape\"/>") : QLatin1String("/>"));
    // arg() replaces each occurrence of the lowest place marker, so the first value fills both top
    // and bottom and the second both right and left.
    xml += QStringLiteral("<w:pgMar w:top=\"%1\" w:right=\"%2\" w:bottom=\"%1\" w:left=\"%2\" w:header=\"851\""
                          " w:footer=\"992\" w:gutter=\"0\"/>")
               .arg(kMarginTopBottom)
               .arg(kMarginLeftRight);
    xml += QLatin1String("</w:sectPr></w:body></w:document>");
    return withHead(xml);
}

QByteArray DocxDocument::headerXml() const
{
    QString xml = QLatin1String("<w:hdr") + QLatin1String(kNamespaces) + QLatin1Char('>');
    appendStoryParagraph(xml, QStringLiteral("Header"), QStringLiteral("center"), m_header);
    xml += QLatin1String("</w:hdr>");
    return withHead(xml);
}

QByteArray DocxDocument::footerXml() const
{
    QString xml = QLatin1String("<w:ftr") + QLatin1String(kNamespaces) + QLatin1Char('>');
    appendStoryParagraph(xml, QStringLiteral("Footer"), QStringLiteral("left"), m_footer);
    // The page number gets a paragraph of its own below the text. The "1" is just the stored
    // result of the PAGE field, which Word replaces with the number of each page.
    xml += QLatin1String("<w:p><w:pPr><w:pStyle w:val=\"Footer\"/><w:jc w:val=\"right\"/></w:pPr>"
                         "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:ftr>");
    return withHead(xml);
}

QByteArray DocxDocument::relationsXml() const
{
    // Targets are relative to word/, the folder of the document part that owns these
    // relationships.
    auto relation = [](const QString &id, const char *type, const QString &target) -> QString {
        return QLatin1String("<Relationship Id=\"") + id + QLatin1String("\" Type=\"") + QLatin1String(kRelationType)
            + QLatin1String(type) + QLatin1String("\" Target=\"") + target + QLatin1String("\"/>");
    };
    QString xml = QLatin1String("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    xml += relation(QStringLiteral("rId1"), "styles", QStringLiteral("styles.xml"));
    xml += relation(QStringLiteral("rId2"), "settings", QStringLiteral("settings.xml"));
    // The ids are fixed rather than counted: a document with a footer but no header has rId4 and
    // no rId3, just as documentXml() writes it.
    if (!m_header.isEmpty())
        xml += relation(QStringLiteral("rId3"), "header", QStringLiteral("header1.xml"));
    if (!m_footer.isEmpty())
        xml += relation(QStringLiteral("rId4"), "footer", QStringLiteral("footer1.xml"));
    // Picture ids start at rId101, clear of the fixed ones.
    for (const DocxPictures::Picture &picture : m_pictures.pictures())
        xml += relation(picture.relationId, "image", picture.partName);
    xml += QLatin1String("</Relationships>");
    return withHead(xml);
}

QByteArray DocxDocument::contentTypesXml() const
{
    const QLatin1String main("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    auto override = [&](const char *part, const char *type) -> QString {
        return QLatin1String("<Override PartName=\"") + QLatin1String(part) + QLatin1String("\" ContentType=\"") + main
            + QLatin1String(type) + QLatin1String("\"/>");
    };
    // Pictures get their type from the png default alone, so a picture part in another format
    // would need an entry here. The XML parts need the overrides below because their default is
    // only the general application/xml.
    QString xml = QLatin1String(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>");
    xml += override("/word/document.xml", "document.main+xml");
    xml += override("/word/styles.xml", "styles+xml");
    xml += override("/word/settings.xml", "settings+xml");
    if (!m_header.isEmpty())
        xml += override("/word/header1.xml", "header+xml");
    if (!m_footer.isEmpty())
        xml += override("/word/footer1.xml", "footer+xml");
    xml += QLatin1String("</Types>");
    return withHead(xml);
}

QList<QPair<QString, QByteArray>> DocxDocument::parts() const
{
    QList<QPair<QString, QByteArray>> parts;
    parts.append({QStringLiteral("[Content_Types].xml"), contentTypesXml()});
    parts.append({QStringLiteral("_rels/.rels"), QByteArray(kXmlHead) + kPackageRelations});
    parts.append({QStringLiteral("word/document.xml"), documentXml()});
    parts.append({QStringLiteral("word/_rels/document.xml.rels"), relationsXml()});
    parts.append({QStringLiteral("word/styles.xml"), QByteArray(kXmlHead) + kStyles});
    parts.append({QStringLiteral("word/settings.xml"), QByteArray(kXmlHead) + kSettings});
    if (!m_header.isEmpty())
        parts.append({QStringLiteral("word/header1.xml"), headerXml()});
    if (!m_footer.isEmpty())
        parts.append({QStringLiteral("word/footer1.xml"), footerXml()});
    // Part names are relative to word/, but zip entries are named from the package root, so the
    // folder goes in front.
    for (const DocxPictures::Picture &picture : m_pictures.pictures())
        parts.append({QStringLiteral("word/") + picture.partName, picture.png});
    return parts;
}

bool DocxDocument::save(const QString &fileName, QString &error) const
{
    ReplacingFile file(fileName);
    if (!file.open(&error))
        return false;
    QString reason;
    ZipWriter zip(file.tempPath(), ZipWriter::Access::Default);
    bool written = zip.open(reason);
    // Kept in a local because each call of parts() builds a new list; begin and end taken from two
    // calls would not belong together.
    const auto packageParts = parts();
    // Testing written in the condition skips the loop when the zip did not open and stops it at
    // the first failing part, so reason still describes that failure.
    for (auto part = packageParts.cbegin(); written && part != packageParts.cend(); ++part)
        written = zip.addData(part->first, part->second, reason);
    // Two commits in a fixed order: this one completes the archive at the temporary path, and
    // file.commit() then puts it in place. Swapped, an unfinished archive could take the name.
    if (!written || !zip.commit(reason)) {
        error = file.failure(reason);
        return false;
    }
    return file.commit(&error);
}
