#pragma once

#include <QString>

class QTextDocument;

// Rich text as the suite passes it around: an .rtf file.
class RtfFile
{
public:
    // Replaces the document's content with the file's. An empty file gives
    // an empty document. On failure the document is left as it was.
    static bool load(const QString &path, QTextDocument &document, QString &error);
    // Writes the document to the file, which is replaced only once the new
    // content is complete.
    static bool save(const QTextDocument &document, const QString &path, QString &error);
};
