#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF into a QTextDocument: text in code page bytes and \uN, fonts,
// colours, character and paragraph formats, lists, tables, pictures and
// hyperlinks. Groups it does not understand are kept in the document (see
// RtfDocumentInfo) for RtfWriter to give back.
//
// Damaged input (unbalanced braces, cut-off files, absurd numbers, deep
// nesting) gives whatever could be read; the reader never recurses on the
// input's structure.
class RtfReader
{
public:
    // Replaces the document's content. False, with a message in error, only
    // when the bytes are not RTF at all; an empty input gives an empty document.
    bool read(const QByteArray &rtf, QTextDocument &document, QString &error);
};
