#include "RtfWriter.h"

#include "RtfCodePage.h"
#include "RtfDocumentInfo.h"
#include "RtfPicture.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kHangingTwips = 360;       // room for a list item's number
constexpr int kTableWidthTwips = 9360;   // 6.5 inches, what columns of no fixed width share
constexpr int kHexLine = 128;

int twips(qreal pixels)
{
    return qRound(pixels * kTwipsPerPixel);
}

bool looksChinese(const QString &family)
{
    static const QStringList names = {
        QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("SimHei"), QStringLiteral("KaiTi"),
        QStringLiteral("KaiTi_GB2312"), QStringLiteral("FangSong"), QStringLiteral("FangSong_GB2312"),
        QStringLiteral("Microsoft YaHei"), QStringLiteral("DengXian"), QStringLiteral("STSong"),
        QStringLiteral("STHeiti"), QStringLiteral("STKaiti"), QStringLiteral("STFangsong")};
    for (const QChar c : family) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return names.contains(family, Qt::CaseInsensitive) || family.contains(u"CJK") || family.contains(u"WenQuanYi");
}

QString bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return QString(QChar(0x25CB));
    case QTextListFormat::ListSquare: return QString(QChar(0x25A0));
    default: return QString(QChar(0x2022));
    }
}

int nfcFor(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDecimal: return 0;
    default: return 23;
    }
}

bool isBullet(QTextListFormat::Style style)
{
    return nfcFor(style) == 23;
}

QString fontFamily(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.stringProperty(QTextFormat::FontFamily);
}

struct CharOut
{
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = QTextCharFormat::NoUnderline;
    int valign = QTextCharFormat::AlignNormal;
    int fg = -1;
    int bg = -1;
};

// Where the text stands as RTF: the open groups with their character state.
struct Scope
{
    CharOut chr;
    int uc = 1;
};

class Emitter
{
public:
    explicit Emitter(const QTextDocument &document)
        : m_document(document)
        , m_info(RtfDocumentInfo::fromDocument(document))
    {
    }

    QByteArray run();

private:
    // Output primitives.
    void word(const char *name) { m_out += '\\'; m_out += name; m_needSpace = true; }
    void word(const char *name, int param)
    {
        m_out += '\\';
        m_out += name;
        m_out += QByteArray::number(param);
        m_needSpace = true;
    }
    void raw(const QByteArray &bytes) { m_out += bytes; m_needSpace = false; }
    void newline() { m_out += '\n'; m_needSpace = false; }
    void open()
    {
        raw("{");
        m_scopes.push_back(m_scopes.back());
    }
    void close()
    {
        raw("}");
        if (m_scopes.size() > 1)
            m_scopes.pop_back();
    }
    Scope &scope() { return m_scopes.back(); }
    void setUc(int uc)
    {
        if (scope().uc != uc) {
            word("uc", uc);
            scope().uc = uc;
        }
    }
    void text(const QString &text);
    QByteArray gbk(char32_t ch)
    {
        auto it = m_gbk.constFind(ch);
        if (it == m_gbk.constEnd())
            it = m_gbk.insert(ch, RtfCodePage::encodeGbk(ch));
        return *it;
    }
    void gbkBytes(const QByteArray &bytes);
    void fontName(const RtfFont &font);

    int fontIndex(const QString &family);
    int freeFontNumber();
    int colorIndex(const QColor &color);
    int listNumber(QTextList *list);
    CharOut charOut(const QTextCharFormat &format);
    void setChar(const CharOut &target);

    void writeFrame(QTextFrame *frame);
    void writeRange(int from, int to, bool inTable);
    void writeTable(QTextTable *table);
    void writeBlock(const QTextBlock &block, bool inTable, bool lastInCell);
    void writeImage(const QTextImageFormat &format);
    void writeGroups(const QVariant &kept);
    void openField(const QTextCharFormat &format);
    void writeHeader();
    void writeListTables();

    const QTextDocument &m_document;
    RtfDocumentInfo m_info;
    QByteArray m_out;
    bool m_needSpace = false;
    std::vector<Scope> m_scopes{Scope()};
    QHash<char32_t, QByteArray> m_gbk;
    QHash<QString, int> m_fontByName;
    QSet<int> m_fontNumbers;
    qint64 m_nextFont = 0;
    int m_defaultFont = -1;
    int m_autoColor = -1;
    QHash<QRgb, int> m_colorByRgb;
    QList<QTextList *> m_lists;
    QHash<QTextList *, int> m_listNumbers;
    QSet<quint64> m_writtenGroups;
};

QByteArray Emitter::run()
{
    // Fonts and colours keep the numbers they had when read, so that kept
    // groups still mean what they meant.
    for (const RtfFont &font : std::as_const(m_info.fonts)) {
        if (!m_fontByName.contains(font.name))
            m_fontByName.insert(font.name, font.index);
        m_fontNumbers.insert(font.index);
        m_nextFont = qMax(m_nextFont, qint64(font.index) + 1);
    }
    if (m_info.colors.isEmpty())
        m_info.colors.append(QColor());
    if (!m_info.colors.first().isValid())
        m_autoColor = 0;
    for (qsizetype i = m_info.colors.size() - 1; i >= 0; --i) {
        if (m_info.colors.at(i).isValid())
            m_colorByRgb.insert(m_info.colors.at(i).rgb() | 0xff000000u, int(i));
    }
    m_defaultFont = m_info.defaultFont;
    const bool known = std::any_of(m_info.fonts.cbegin(), m_info.fonts.cend(),
                                   [this](const RtfFont &font) { return font.index == m_defaultFont; });
    if (!known)
        m_defaultFont = fontIndex(m_document.defaultFont().family());

    writeFrame(m_document.rootFrame());

    QByteArray body;
    body.swap(m_out);
    m_scopes.assign(1, Scope());
    writeHeader();
    return m_out + body + "}\n";
}

void Emitter::writeHeader()
{
    raw("{\\rtf1\\ansi\\ansicpg936");
    if (m_defaultFont >= 0)
        word("deff", m_defaultFont);
    newline();

    // Sort by index: the table lists what was read first, then our own.
    QList<RtfFont> fonts = m_info.fonts;
    std::sort(fonts.begin(), fonts.end(), [](const RtfFont &a, const RtfFont &b) { return a.index < b.index; });
    raw("{");
    word("fonttbl");
    for (const RtfFont &font : std::as_const(fonts)) {
        open();
        word("f", font.index);
        word(font.family.isEmpty() ? "fnil" : font.family.constData());
        if (font.charset >= 0)
            word("fcharset", font.charset);
        if (font.codePage > 0)
            word("cpg", font.codePage);
        fontName(font);
        raw(";");
        close();
    }
    raw("}");
    newline();

    raw("{");
    word("colortbl");
    for (const QColor &c : std::as_const(m_info.colors)) {
        if (c.isValid()) {
            word("red", c.red());
            word("green", c.green());
            word("blue", c.blue());
        }
        raw(";");
    }
    raw("}");
    newline();

    for (const QByteArray &group : std::as_const(m_info.headerGroups)) {
        raw(group);
        newline();
    }
    writeListTables();
}

void Emitter::writeListTables()
{
    if (m_lists.isEmpty())
        return;
    raw("{\\*");
    word("listtable");
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat format = m_lists.at(i)->format();
        const QTextListFormat::Style style = format.style();
        const int nfc = nfcFor(style);
        const QString prefix = format.numberPrefix();
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                  : QStringLiteral(".");
        newline();
        open();
        word("list");
        // A list at the first level needs one level; others the full nine.
        const int levels = format.indent() <= 1 ? 1 : 9;
        word("listsimple", levels == 1 ? 1 : 0);
        for (int level = 0; level < levels; ++level) {
            open();
            word("listlevel");
            word("levelnfc", nfc);
            word("levelnfcn", nfc);
            word("leveljc", 0);
            word("levelfollow", 0);
            word("levelstartat", 1);
            open();
            word("leveltext");
            setUc(1);
            if (isBullet(style)) {
                raw("\\'01");
                text(bulletText(style));
            } else {
                const qsizetype length = prefix.size() + 1 + suffix.size();
                raw(QByteArray("\\'") + QByteArray::number(qMin<qsizetype>(length, 255), 16).rightJustified(2, '0'));
                text(prefix);
                raw(QByteArray("\\'0") + QByteArray::number(level));
                text(suffix);
            }
            raw(";");
            close();
            open();
            word("levelnumbers");
            if (!isBullet(style))
                raw(QByteArray("\\'") + QByteArray::number(qMin<qsizetype>(prefix.size() + 1, 255), 16).rightJustified(2, '0'));
            raw(";");
            close();
            word("fi", -kHangingTwips);
            word("li", twips((level + 1) * m_document.indentWidth()));
            close();
        }
        word("listid", int(i + 1));
        close();
    }
    raw("}");
    newline();
    raw("{\\*");
    word("listoverridetable");
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        open();
        word("listoverride");
        word("listid", int(i + 1));
        word("listoverridecount", 0);
        word("ls", int(i + 1));
        close();
    }
    raw("}");
    newline();
}

void Emitter::text(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text.at(i).unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            const char escaped[3] = {'\\', char(ch), 0};
            raw(escaped);
        } else if (ch == u'\t') {
            word("tab");
        } else if (ch == QChar::LineSeparator) {
            word("line");
        } else if (ch == 0x00A0) {
            raw("\\~");
        } else if (ch < 0x20 || ch == QChar::ObjectReplacementCharacter || (ch >= 0xD800 && ch <= 0xDFFF)) {
            continue;
        } else if (ch < 0x80) {
            if (m_needSpace)
                m_out += ' ';
            m_out += char(ch);
            m_needSpace = false;
        } else {
            // \uN holds one UTF-16 unit; a few characters beyond 16 bits
            // have two-byte GB18030 codes, but still need two units.
            const QByteArray bytes = QChar::requiresSurrogates(ch) ? QByteArray() : gbk(ch);
            if (!bytes.isEmpty()) {
                setUc(int(bytes.size()));
                word("u", ch > 32767 ? int(ch) - 65536 : int(ch));
                gbkBytes(bytes);
            } else {
                setUc(1);
                // Beyond 16 bits as a surrogate pair, each half a \u of its own.
                auto unit = [this](int v) {
                    word("u", v > 32767 ? v - 65536 : v);
                    raw("?");
                };
                if (QChar::requiresSurrogates(ch)) {
                    unit(QChar::highSurrogate(ch));
                    unit(QChar::lowSurrogate(ch));
                } else {
                    unit(int(ch));
                }
            }
        }
    }
}

void Emitter::gbkBytes(const QByteArray &bytes)
{
    static const char hex[] = "0123456789abcdef";
    for (const char b : bytes) {
        const char escaped[5] = {'\\', '\'', hex[uchar(b) >> 4], hex[uchar(b) & 15], 0};
        raw(escaped);
    }
}

// Chinese font names go in the font's own code page, as RTF readers of
// every age expect; other names as any text.
void Emitter::fontName(const RtfFont &font)
{
    const int codePage = font.codePage > 0 ? font.codePage : RtfCodePage::forCharset(font.charset);
    const bool chinese = codePage == RtfCodePage::kChinese || (codePage == 0 && font.charset != 0);
    const QList<uint> chars = font.name.toUcs4();
    const bool representable = std::all_of(chars.cbegin(), chars.cend(), [this](uint ch) {
        return ch >= 0x20 && !gbk(ch).isEmpty();
    });
    if (!chinese || !representable) {
        text(font.name);
        return;
    }
    for (const uint ch : chars) {
        if (ch < 0x80)
            text(QString(QChar(ch)));
        else
            gbkBytes(gbk(ch));
    }
}

int Emitter::fontIndex(const QString &family)
{
    if (family.isEmpty())
        return -1;
    const auto it = m_fontByName.constFind(family);
    if (it != m_fontByName.constEnd())
        return *it;
    RtfFont font;
    font.index = freeFontNumber();
    font.name = family;
    font.charset = looksChinese(family) ? 134 : 0;
    m_info.fonts.append(font);
    m_fontByName.insert(family, font.index);
    return font.index;
}

// After the highest number read; when that is the largest there is, the
// lowest one not taken.
int Emitter::freeFontNumber()
{
    while (m_nextFont > std::numeric_limits<int>::max() || m_fontNumbers.contains(int(m_nextFont)))
        m_nextFont = m_nextFont > std::numeric_limits<int>::max() ? 0 : m_nextFont + 1;
    const int number = int(m_nextFont++);
    m_fontNumbers.insert(number);
    return number;
}

int Emitter::colorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb() | 0xff000000u;
    const auto it = m_colorByRgb.constFind(rgb);
    if (it != m_colorByRgb.constEnd())
        return *it;
    m_info.colors.append(QColor(rgb));
    const int index = int(m_info.colors.size() - 1);
    m_colorByRgb.insert(rgb, index);
    return index;
}

int Emitter::listNumber(QTextList *list)
{
    const auto it = m_listNumbers.constFind(list);
    if (it != m_listNumbers.constEnd())
        return *it;
    m_lists.append(list);
    m_listNumbers.insert(list, int(m_lists.size()));
    return int(m_lists.size());
}

CharOut Emitter::charOut(const QTextCharFormat &format)
{
    CharOut c;
    c.font = fontIndex(fontFamily(format));
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        c.halfPoints = qRound(format.fontPointSize() * 2);
    c.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Medium;
    c.italic = format.fontItalic();
    c.strike = format.fontStrikeOut();
    c.underline = format.underlineStyle();
    if (c.underline == QTextCharFormat::SpellCheckUnderline)
        c.underline = QTextCharFormat::NoUnderline;
    if (c.underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        c.underline = QTextCharFormat::SingleUnderline;
    c.valign = format.verticalAlignment();
    if (c.valign != QTextCharFormat::AlignSuperScript && c.valign != QTextCharFormat::AlignSubScript)
        c.valign = QTextCharFormat::AlignNormal;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        c.fg = colorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        c.bg = colorIndex(format.background().color());
    return c;
}

void Emitter::setChar(const CharOut &target)
{
    CharOut &cur = scope().chr;
    // Sizes and fonts have no "off" word: start again from \plain.
    if ((cur.font >= 0 && target.font < 0) || (cur.halfPoints > 0 && target.halfPoints < 0)
        || (cur.fg >= 0 && target.fg < 0 && m_autoColor < 0) || (cur.bg >= 0 && target.bg < 0 && m_autoColor < 0)) {
        word("plain");
        cur = CharOut();
        scope().uc = -1;
    }
    if (cur.font != target.font && target.font >= 0)
        word("f", target.font);
    if (cur.halfPoints != target.halfPoints && target.halfPoints > 0)
        word("fs", target.halfPoints);
    if (cur.bold != target.bold)
        target.bold ? word("b") : word("b", 0);
    if (cur.italic != target.italic)
        target.italic ? word("i") : word("i", 0);
    if (cur.underline != target.underline) {
        switch (target.underline) {
        case QTextCharFormat::NoUnderline: word("ulnone"); break;
        case QTextCharFormat::DotLine: word("uld"); break;
        case QTextCharFormat::DashUnderline: word("uldash"); break;
        case QTextCharFormat::DashDotLine: word("uldashd"); break;
        case QTextCharFormat::DashDotDotLine: word("uldashdd"); break;
        case QTextCharFormat::WaveUnderline: word("ulwave"); break;
        default: word("ul"); break;
        }
    }
    if (cur.strike != target.strike)
        target.strike ? word("strike") : word("strike", 0);
    if (cur.valign != target.valign) {
        if (target.valign == QTextCharFormat::AlignSuperScript)
            word("super");
        else if (target.valign == QTextCharFormat::AlignSubScript)
            word("sub");
        else
            word("nosupersub");
    }
    if (cur.fg != target.fg)
        word("cf", target.fg >= 0 ? target.fg : m_autoColor);
    if (cur.bg != target.bg)
        word("highlight", target.bg >= 0 ? target.bg : m_autoColor);
    cur = target;
}

void Emitter::writeFrame(QTextFrame *frame)
{
    // Qt keeps an empty block in front of a table that opens a frame and
    // after one that closes it; RTF has no such paragraphs.
    struct Item
    {
        QTextBlock block;
        QTextFrame *frame = nullptr;
    };
    std::vector<Item> items;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it)
        items.push_back(Item{it.currentBlock(), it.currentFrame()});
    auto isTable = [&](size_t i) { return i < items.size() && qobject_cast<QTextTable *>(items[i].frame); };
    auto isBare = [](const QTextBlock &b) {
        return b.length() <= 1 && !b.textList()
            && !b.blockFormat().hasProperty(RtfProperty::TrailingGroups);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (item.frame) {
            if (auto *table = qobject_cast<QTextTable *>(item.frame))
                writeTable(table);
            else
                writeRange(item.frame->firstPosition(), item.frame->lastPosition(), false);
            continue;
        }
        if (isBare(item.block) && ((i == 0 && isTable(1)) || (i + 1 == items.size() && i > 0 && isTable(i - 1))))
            continue;
        writeBlock(item.block, false, false);
    }
}

void Emitter::writeRange(int from, int to, bool inTable)
{
    QList<QTextBlock> blocks;
    for (QTextBlock b = m_document.findBlock(from); b.isValid() && b.position() <= to; b = b.next())
        blocks.append(b);
    for (qsizetype i = 0; i < blocks.size(); ++i)
        writeBlock(blocks.at(i), inTable, inTable && i + 1 == blocks.size());
}

void Emitter::writeTable(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    QList<int> widths(columns, 0);
    int fixed = 0;
    int flexible = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[c] = qMax(1, twips(length.rawValue()));
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = qMax(1, qRound(length.rawValue() * kTableWidthTwips / 100));
        else
            ++flexible;
        fixed += widths[c];
    }
    for (int c = 0; c < columns; ++c) {
        if (widths[c] == 0)
            widths[c] = qMax(720, (kTableWidthTwips - fixed) / qMax(1, flexible));
    }
    const bool borders = format.border() > 0;

    for (int r = 0; r < rows; ++r) {
        word("trowd");
        word("trgaph", 108);
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            const bool origin = cell.row() == r && cell.column() == c;
            if (origin && cell.rowSpan() > 1)
                word("clvmgf");
            if (!origin && cell.row() < r)
                word("clvmrg");
            if (origin && cell.columnSpan() > 1)
                word("clmgf");
            if (!origin && cell.column() < c)
                word("clmrg");
            if (borders) {
                for (const char *side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    word(side);
                    word("brdrs");
                    word("brdrw", 10);
                }
            }
            right += widths[c];
            word("cellx", right);
        }
        newline();
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                writeRange(cell.firstPosition(), cell.lastPosition(), true);
            } else {
                word("pard");
                word("intbl");
                word("cell");
                newline();
            }
        }
        word("row");
        newline();
    }
}

void Emitter::writeBlock(const QTextBlock &block, bool inTable, bool lastInCell)
{
    const QTextBlockFormat format = block.blockFormat();
    word("pard");
    if (inTable)
        word("intbl");
    switch (format.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: word("qc"); break;
    case Qt::AlignRight: word("qr"); break;
    case Qt::AlignJustify: word("qj"); break;
    default: break;
    }
    QTextList *list = block.textList();
    int left = twips(format.leftMargin());
    int first = twips(format.textIndent());
    if (list) {
        left += twips(list->format().indent() * m_document.indentWidth());
        first -= kHangingTwips;
    }
    if (left != 0)
        word("li", left);
    if (format.rightMargin() != 0)
        word("ri", twips(format.rightMargin()));
    if (first != 0)
        word("fi", first);
    if (format.topMargin() != 0)
        word("sb", twips(format.topMargin()));
    if (format.bottomMargin() != 0)
        word("sa", twips(format.bottomMargin()));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        word("sl", qRound(format.lineHeight() * 240 / 100));
        word("slmult", 1);
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", twips(format.lineHeight()));
        word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        word("sl", -twips(format.lineHeight()));
        word("slmult", 0);
        break;
    default:
        break;
    }
    if (list) {
        word("ls", listNumber(list));
        word("ilvl", qBound(0, list->format().indent() - 1, 8));
        const QTextListFormat::Style style = list->format().style();
        open();
        word("listtext");
        word("pard");
        word("plain");
        scope().chr = CharOut();
        scope().uc = -1;
        text(isBullet(style) ? bulletText(style) : list->itemText(block));
        word("tab");
        close();
    }

    QVariant field;   // href or field instruction of the open field, if any
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        const bool isImage = cf.isImageFormat();
        writeGroups(cf.property(RtfProperty::GroupsBefore));

        QVariant fragmentField;
        if (cf.isAnchor() && !cf.anchorHref().isEmpty())
            fragmentField = cf.anchorHref();
        else if (cf.hasProperty(RtfProperty::FieldInstruction))
            fragmentField = cf.property(RtfProperty::FieldInstruction);
        if (fragmentField != field) {
            if (field.isValid()) {
                close();
                close();
            }
            field = fragmentField;
            if (field.isValid())
                openField(cf);
        }

        if (isImage) {
            const QString chars = fragment.text();
            for (qsizetype k = 0; k < chars.size(); ++k)
                writeImage(cf.toImageFormat());
            continue;
        }
        setChar(charOut(cf));
        text(fragment.text());
    }
    if (field.isValid()) {
        close();
        close();
    }
    writeGroups(format.property(RtfProperty::TrailingGroups));
    if (block.length() <= 1)
        setChar(charOut(block.charFormat()));
    word(lastInCell ? "cell" : "par");
    newline();
}

void Emitter::openField(const QTextCharFormat &format)
{
    open();
    word("field");
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        open();
        raw("\\*");
        word("fldinst");
        QString href = format.anchorHref();
        href.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        QString target;
        const qsizetype hash = href.indexOf(u'#');
        if (hash == 0)
            target = QStringLiteral("HYPERLINK \\l \"%1\"").arg(href.mid(1));
        else
            target = QStringLiteral("HYPERLINK \"%1\"").arg(href);
        text(target);
        close();
    } else {
        raw(format.property(RtfProperty::FieldInstruction).toByteArray());
    }
    open();
    word("fldrslt");
}

void Emitter::writeGroups(const QVariant &kept)
{
    quint64 number = 0;
    const QByteArrayList groups = RtfDocumentInfo::groups(kept, &number);
    if (groups.isEmpty() || m_writtenGroups.contains(number))
        return;
    m_writtenGroups.insert(number);
    for (const QByteArray &group : groups)
        raw(group);
}

void Emitter::writeImage(const QTextImageFormat &format)
{
    if (format.hasProperty(RtfProperty::SourceGroup)) {
        raw(format.property(RtfProperty::SourceGroup).toByteArray());
        return;
    }
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QByteArray bytes;
    QByteArray blip;
    QSize size;
    if (!RtfPicture::toBlip(resource, bytes, blip, size))
        return;
    const qreal width = format.width() > 0 ? format.width() : size.width();
    const qreal height = format.height() > 0 ? format.height() : size.height();
    open();
    word("pict");
    word("picw", size.width());
    word("pich", size.height());
    word("picwgoal", twips(width));
    word("pichgoal", twips(height));
    word(blip.constData());
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += kHexLine) {
        newline();
        raw(hex.mid(i, kHexLine));
    }
    close();
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document)
{
    return Emitter(document).run();
}
