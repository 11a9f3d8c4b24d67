#include "GCalendarXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace GCalendarXml {

void writeDeclarations(QXmlStreamWriter &w, const QXmlStreamNamespaceDeclarations &declarations)
{
    for (const QXmlStreamNamespaceDeclaration &d : declarations) {
        const QString name = d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix();
        w.writeAttribute(name, d.namespaceUri().toString());
    }
}

void copyAttributes(QXmlStreamWriter &w, const QXmlStreamReader &r)
{
    for (const QXmlStreamAttribute &a : r.attributes())
        w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
}

void copyCurrentToken(QXmlStreamWriter &w, const QXmlStreamReader &r)
{
    if (!r.isStartElement()) {
        w.writeCurrentToken(r);
        return;
    }
    w.writeStartElement(r.qualifiedName().toString());
    writeDeclarations(w, r.namespaceDeclarations());
    copyAttributes(w, r);
}

} // namespace GCalendarXml
