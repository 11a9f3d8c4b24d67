#pragma once

#include <QString>
#include <QTextFrame>

class DocxPictures;
class QTextBlock;
class QTextDocument;
class QTextImageFormat;
class QTextTable;

// Block content (paragraphs and tables) of WordprocessingML made from a rich
// text document: alignment, bold, italic, underline, strike-out, size,
// colour and font of each run, line breaks, list item marks, tables, and
// pictures, stored as PNG in the document's pictures. Pictures come only
// from the document's own resources, never from a file or address that an
// image's name points to.
class DocxRichText
{
public:
    // maxWidth: the width in twips that pictures are shrunk to fit into.
    DocxRichText(DocxPictures &pictures, int maxWidth);

    QString blocks(const QTextDocument &document);

private:
    // The blocks and tables from it to the end of its frame or table cell.
    void appendFrame(QString &out, QTextFrame::iterator it);
    void appendTable(QString &out, QTextTable *table);
    void appendBlock(QString &out, const QTextBlock &block);
    void appendPicture(QString &out, const QTextImageFormat &format);

    DocxPictures &m_pictures;
    int m_maxWidth;
    // While blocks() runs: a copy of the document that holds only its own pictures.
    const QTextDocument *m_resources = nullptr;
};
