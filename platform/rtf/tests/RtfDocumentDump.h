#pragma once

#include <QString>

class QTextDocument;

// A plain-text account of a document's blocks, runs, lists, tables, images
// and kept RTF groups: what the golden files hold and what the tests compare.
QString dumpDocument(const QTextDocument &document);
