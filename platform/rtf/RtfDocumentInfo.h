#pragma once

#include <QByteArrayList>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextFormat>

class QTextDocument;

// What the reader keeps in a document beyond Qt's own formats, so that the
// writer can give back what it did not understand. Everything lives in
// format properties: it goes where the text goes, clear() drops it, and an
// editor never shows it.
namespace RtfProperty {
enum : int {
    // Char format, kept groups (see RtfDocumentInfo::keptGroups) that stood
    // right before this character.
    GroupsBefore = QTextFormat::UserProperty + 0x5210,
    // Char format, QByteArray: the {\*\fldinst ...} group of a field other
    // than a hyperlink whose result these characters are.
    FieldInstruction,
    // Image format, QByteArray: the group the picture came from when it was
    // not a plain PNG or JPEG picture (a metafile, an embedded object). The
    // writer gives back these bytes instead of the shown image.
    SourceGroup,
    // Block format, kept groups after the paragraph's last character.
    TrailingGroups,
    // Root frame format: the header as read (see RtfDocumentInfo).
    HeaderGroups,
    FontTable,
    ColorTable,
    DefaultFont,
};
}

struct RtfFont
{
    int index = 0;
    QString name;
    int charset = -1;  // -1: not given
    int codePage = 0;  // \cpgN, 0: not given
    QByteArray family = "fnil";
};

// The document header the reader found: font and colour tables with their
// numbers (kept groups may refer to them) and the header groups it did not
// understand.
class RtfDocumentInfo
{
public:
    QList<RtfFont> fonts;
    QList<QColor> colors;   // an invalid colour is the "auto" entry
    int defaultFont = -1;
    QByteArrayList headerGroups;

    static RtfDocumentInfo fromDocument(const QTextDocument &document);
    void storeIn(QTextDocument &document) const;

    // Groups kept in a char or block format carry a number of their own:
    // Qt copies formats (typing on after a character, splitting a paragraph)
    // and the copies must not write the groups a second time.
    static QVariant keptGroups(const QByteArrayList &groups);
    static QByteArrayList groups(const QVariant &kept, quint64 *number = nullptr);
};
