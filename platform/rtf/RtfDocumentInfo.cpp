/*
 * Carries the RTF header through a QTextDocument as properties of its root frame format. storeIn()
 * writes them and fromDocument() reads them back, so both must agree on the order of the five font
 * fields. keptGroups() and groups() are a similar pair for the numbered groups in other formats.
 */
#include "RtfDocumentInfo.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QVariantList>

#include <atomic>

RtfDocumentInfo RtfDocumentInfo::fromDocument(const QTextDocument &document)
{
    RtfDocumentInfo info;
    const QTextFrameFormat root = document.rootFrame()->frameFormat();
    const QVariantList fonts = root.property(RtfProperty::FontTable).toList();
    for (const QVariant &entry : fonts) {
        const QVariantList fields = entry.toList();
        if (fields.size() != 5)
            continue;
        RtfFont font;
        font.index = fields.at(0).toInt();
        font.name = fields.at(1).toString();
        font.charset = fields.at(2).toInt();
        font.codePage = fields.at(3).toInt();
        font.family = fields.at(4).toByteArray();
        info.fonts.append(font);
    }
    const QVariantList colors = root.property(RtfProperty::ColorTable).toList();
    for (const QVariant &color : colors)
        info.colors.append(color.value<QColor>());
    // intProperty() gives 0 for an absent property, and 0 can be a real font number, so absence is
    // tested first.
    info.defaultFont = root.hasProperty(RtfProperty::DefaultFont) ? root.intProperty(RtfProperty::DefaultFont) : -1;
    info.headerGroups = root.property(RtfProperty::HeaderGroups).value<QByteArrayList>();
    return info;
}

QVariant RtfDocumentInfo::keptGroups(const QByteArrayList &groups)
{
    // Unique in the process, so that text pasted between documents keeps its groups apart.
    static std::atomic<quint64> next{1};
    // Numbers start at 1, which leaves 0 for groups() to report when a value is not such a pair.
    return QVariantList{QVariant::fromValue(next++), QVariant::fromValue(groups)};
}

QByteArrayList RtfDocumentInfo::groups(const QVariant &kept, quint64 *number)
{
    const QVariantList parts = kept.toList();
    if (number)
        *number = parts.size() == 2 ? parts.at(0).toULongLong() : 0;
    return parts.size() == 2 ? parts.at(1).value<QByteArrayList>() : QByteArrayList();
}

void RtfDocumentInfo::storeIn(QTextDocument &document) const
{
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    // Old values are cleared first, since empty fields below set nothing and would let an earlier
    // header show through.
    root.clearProperty(RtfProperty::FontTable);
    root.clearProperty(RtfProperty::ColorTable);
    root.clearProperty(RtfProperty::DefaultFont);
    root.clearProperty(RtfProperty::HeaderGroups);
    if (!fonts.isEmpty()) {
        QVariantList list;
        // The outer QVariant makes the five fields one entry; a bare list would be appended field
        // by field.
        for (const RtfFont &font : fonts)
            list.append(QVariant(QVariantList{font.index, font.name, font.charset, font.codePage, font.family}));
        root.setProperty(RtfProperty::FontTable, list);
    }
    if (!colors.isEmpty()) {
        QVariantList list;
        for (const QColor &color : colors)
            list.append(color);
        root.setProperty(RtfProperty::ColorTable, list);
    }
    if (defaultFont >= 0)
        root.setProperty(RtfProperty::DefaultFont, defaultFont);
    if (!headerGroups.isEmpty())
        root.setProperty(RtfProperty::HeaderGroups, QVariant::fromValue(headerGroups));
    // root is a copy, so nothing changes in the document until it is set here.
    document.rootFrame()->setFrameFormat(root);
}
