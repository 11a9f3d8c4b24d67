#pragma once

#include "DocxPictures.h"

#include <QString>

class DocxTable;
class QTextDocument;

// A Word document built front to back: paragraphs, tables and rich text on
// A4 pages, with a centred header text and a footer of a text and the page
// number. Chinese text takes the east-Asian font of the styles.
class DocxDocument
{
public:
    // Portrait by default; a landscape document turns the whole page.
    void setLandscape(bool landscape) { m_landscape = landscape; }
    bool isLandscape() const { return m_landscape; }
    // Width in twips between the margins.
    int textWidth() const;

    void setHeaderText(const QString &text) { m_header = text; }
    // The text stands left; the page number follows on every page.
    void setFooterText(const QString &text) { m_footer = text; }

    void addHeading(const QString &text);
    void addParagraph(const QString &text, bool bold = false);
    void addTable(const DocxTable &table);
    // Block content ready for the body, from richText().
    void addBlocks(const QString &blocks) { m_body += blocks; }
    // The rich text as block content for this document (its pictures join
    // the document's), to go into a cell or the body.
    QString richText(const QTextDocument &document, int maxWidth);

    // Writes the package through a ReplacingFile: an earlier file of that
    // name stays as it was unless the whole package was written. On failure
    // the error names the file.
    bool save(const QString &fileName, QString &error) const;

    // The parts of the package by name, as save() writes them.
    QList<QPair<QString, QByteArray>> parts() const;

private:
    QByteArray documentXml() const;
    QByteArray headerXml() const;
    QByteArray footerXml() const;
    QByteArray relationsXml() const;
    QByteArray contentTypesXml() const;

    bool m_landscape = false;
    QString m_header;
    QString m_footer;
    QString m_body;
    DocxPictures m_pictures;
};
