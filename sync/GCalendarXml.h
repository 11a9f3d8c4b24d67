#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

class QXmlStreamWriter;

// Namespaces of the calendar service's Atom documents.
namespace GCalendarXml {
inline const QString kAtom = QStringLiteral("http://www.w3.org/2005/Atom");
inline const QString kGData = QStringLiteral("http://schemas.google.com/g/2005");
inline const QString kGCal = QStringLiteral("http://schemas.google.com/gCal/2005");
inline const QString kEventKind = QStringLiteral("http://schemas.google.com/g/2005#event");
inline const QString kKindScheme = QStringLiteral("http://schemas.google.com/g/2005#kind");

// An element with more attributes than this makes a document unreadable:
// the service's elements have a handful, and the XML reader checks each
// attribute against all before it, which a hostile answer could make cost
// minutes.
constexpr int kMaxAttributes = 256;

// Looks at every start tag of a document in one pass, before the XML reader
// does; false, with the line, when one carries more than kMaxAttributes.
bool attributesWithinLimit(const QByteArray &document, qsizetype &line);

// Copying parts of a received document. QXmlStreamWriter puts the namespace
// addresses it is told about into its output as they are, unescaped, and
// an address from the service may hold any character. So what is copied
// goes by qualified names, and its declarations are written as ordinary
// attributes, escaped like any attribute value; the writer never learns of
// them and never declares one on its own.

// Into the start tag just written.
void writeDeclarations(QXmlStreamWriter &w, const QXmlStreamNamespaceDeclarations &declarations);
void copyAttributes(QXmlStreamWriter &w, const QXmlStreamReader &r);
// The reader's current token, a start tag with its declarations and attributes.
void copyCurrentToken(QXmlStreamWriter &w, const QXmlStreamReader &r);
} // namespace GCalendarXml
