#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF: \ansicpg936, font and colour tables,
// character and paragraph formats, lists, tables, PNG and JPEG pictures,
// hyperlinks as fields, and every group RtfReader kept. Characters outside
// ASCII are written as \uN followed by their code page 936 bytes for readers
// without Unicode (\uc2), or by "?" (\uc1) when GBK has no place for them;
// those beyond 16 bits as their two UTF-16 units, each a \uN with its "?".
class RtfWriter
{
public:
    QByteArray write(const QTextDocument &document);
};
