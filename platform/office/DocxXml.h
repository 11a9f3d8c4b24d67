#pragma once

#include <QString>
#include <QStringView>

// Text for WordprocessingML: markup characters escaped, characters that XML
// 1.0 forbids (control characters, lone surrogates, U+FFFE/U+FFFF) dropped,
// since any of them makes Word refuse the whole document.
namespace DocxXml {

void appendEscaped(QString &out, QStringView text);
QString escaped(QStringView text);

// The runs' content for plain text: line ends ("\r\n", "\n", "\r", U+2028)
// become line breaks, tabs become tabs, the rest goes into <w:t> elements.
void appendRunContent(QString &out, QStringView text);

} // namespace DocxXml
