#include "RtfDocumentDump.h"

#include "RtfDocumentInfo.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

QString number(qreal v)
{
    return QString::number(v, 'g', 6);
}

QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == QChar::LineSeparator)
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c == QChar::ObjectReplacementCharacter)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

QString rawGroup(const QByteArray &bytes)
{
    QByteArray shown = bytes.size() > 120 ? bytes.left(100) : bytes;
    QString out;
    for (const char c : shown) {
        const uchar u = uchar(c);
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || u >= 0x7F)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
        else
            out += QChar(u);
    }
    if (bytes.size() > 120)
        out += QStringLiteral("...(%1 bytes, crc %2)").arg(bytes.size()).arg(qChecksum(bytes));
    return out;
}

QString groups(const QString &label, const QVariant &value)
{
    QString out;
    for (const QByteArray &group : RtfDocumentInfo::groups(value))
        out += QStringLiteral(" %1=%2").arg(label, rawGroup(group));
    return out;
}

QString listStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDisc: return QStringLiteral("disc");
    case QTextListFormat::ListCircle: return QStringLiteral("circle");
    case QTextListFormat::ListSquare: return QStringLiteral("square");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("upper-roman");
    default: return QStringLiteral("none");
    }
}

QString charFormat(const QTextCharFormat &f)
{
    QString out;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        out += QStringLiteral(" font=") + quoted(families.first());
    if (f.hasProperty(QTextFormat::FontPointSize))
        out += QStringLiteral(" size=") + number(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontWeight))
        out += QStringLiteral(" weight=%1").arg(f.fontWeight());
    if (f.fontItalic())
        out += QStringLiteral(" italic");
    if (f.underlineStyle() != QTextCharFormat::NoUnderline)
        out += QStringLiteral(" underline=%1").arg(int(f.underlineStyle()));
    if (f.fontStrikeOut())
        out += QStringLiteral(" strike");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += QStringLiteral(" super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += QStringLiteral(" sub");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        out += QStringLiteral(" fg=") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        out += QStringLiteral(" bg=") + f.background().color().name();
    if (f.isAnchor())
        out += QStringLiteral(" href=") + quoted(f.anchorHref());
    if (f.hasProperty(RtfProperty::FieldInstruction))
        out += QStringLiteral(" field=") + rawGroup(f.property(RtfProperty::FieldInstruction).toByteArray());
    out += groups(QStringLiteral("before"), f.property(RtfProperty::GroupsBefore));
    return out;
}

QString image(const QTextDocument &document, const QTextImageFormat &f)
{
    QString out = QStringLiteral("image %1 %2x%3").arg(f.name(), number(f.width()), number(f.height()));
    const QByteArray bytes = document.resource(QTextDocument::ImageResource, QUrl(f.name())).toByteArray();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    out += QStringLiteral(" data=%1 %2x%3 %4 bytes").arg(QString::fromLatin1(reader.format())).arg(size.width())
               .arg(size.height()).arg(bytes.size());
    if (f.hasProperty(RtfProperty::SourceGroup))
        out += QStringLiteral(" source=") + rawGroup(f.property(RtfProperty::SourceGroup).toByteArray());
    return out;
}

struct Context
{
    const QTextDocument &document;
    QHash<QTextList *, int> lists;
    QString out;
};

void dumpBlock(Context &context, const QTextBlock &block, const QString &indent)
{
    const QTextDocument &document = context.document;
    QString &out = context.out;
    const QTextBlockFormat f = block.blockFormat();
    out += indent + QStringLiteral("block");
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: out += QStringLiteral(" center"); break;
    case Qt::AlignRight: out += QStringLiteral(" right"); break;
    case Qt::AlignJustify: out += QStringLiteral(" justify"); break;
    default: break;
    }
    if (f.leftMargin() != 0)
        out += QStringLiteral(" left=") + number(f.leftMargin());
    if (f.rightMargin() != 0)
        out += QStringLiteral(" right=") + number(f.rightMargin());
    if (f.textIndent() != 0)
        out += QStringLiteral(" first=") + number(f.textIndent());
    if (f.topMargin() != 0)
        out += QStringLiteral(" before=") + number(f.topMargin());
    if (f.bottomMargin() != 0)
        out += QStringLiteral(" after=") + number(f.bottomMargin());
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
        out += QStringLiteral(" line=%1:%2").arg(f.lineHeightType()).arg(number(f.lineHeight()));
    if (QTextList *list = block.textList()) {
        const QTextListFormat lf = list->format();
        if (!context.lists.contains(list))
            context.lists.insert(list, int(context.lists.size()) + 1);
        out += QStringLiteral(" list#%1=%2/%3").arg(context.lists.value(list)).arg(listStyle(lf.style())).arg(lf.indent());
        if (lf.hasProperty(QTextFormat::ListNumberPrefix))
            out += QStringLiteral(" prefix=") + quoted(lf.numberPrefix());
        if (lf.hasProperty(QTextFormat::ListNumberSuffix))
            out += QStringLiteral(" suffix=") + quoted(lf.numberSuffix());
        out += QStringLiteral(" item=") + quoted(list->itemText(block));
    }
    out += groups(QStringLiteral("trailing"), f.property(RtfProperty::TrailingGroups));
    if (block.length() <= 1) {
        const QString mark = charFormat(block.charFormat());
        if (!mark.isEmpty())
            out += QStringLiteral(" mark:") + mark;
    }
    out += u'\n';
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        if (cf.isImageFormat())
            out += indent + QStringLiteral("  ") + image(document, cf.toImageFormat()) + charFormat(cf) + u'\n';
        else
            out += indent + QStringLiteral("  text ") + quoted(fragment.text()) + charFormat(cf) + u'\n';
    }
}

void dumpFrame(Context &context, QTextFrame *frame, const QString &indent);

void dumpTable(Context &context, QTextTable *table, const QString &indent)
{
    QString &out = context.out;
    const QTextTableFormat f = table->format();
    out += indent + QStringLiteral("table %1x%2 border=%3 widths=").arg(table->rows()).arg(table->columns()).arg(number(f.border()));
    QStringList widths;
    for (const QTextLength &length : f.columnWidthConstraints())
        widths.append(length.type() == QTextLength::FixedLength ? number(length.rawValue()) : QStringLiteral("auto"));
    out += widths.join(u',') + u'\n';
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            out += indent + QStringLiteral("  cell %1,%2 span=%3x%4\n").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    dumpFrame(context, it.currentFrame(), indent + QStringLiteral("    "));
                else
                    dumpBlock(context, it.currentBlock(), indent + QStringLiteral("    "));
            }
        }
    }
}

void dumpFrame(Context &context, QTextFrame *frame, const QString &indent)
{
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        dumpTable(context, table, indent);
        return;
    }
    if (frame != context.document.rootFrame())
        context.out += indent + QStringLiteral("frame\n");
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            dumpFrame(context, it.currentFrame(), indent);
        else
            dumpBlock(context, it.currentBlock(), indent);
    }
}

} // namespace

QString dumpDocument(const QTextDocument &document)
{
    Context context{document, {}, QString()};
    const RtfDocumentInfo info = RtfDocumentInfo::fromDocument(document);
    for (const QByteArray &group : info.headerGroups)
        context.out += QStringLiteral("header ") + rawGroup(group) + u'\n';
    dumpFrame(context, document.rootFrame(), QString());
    return context.out;
}
