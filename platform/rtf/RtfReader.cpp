#include "RtfReader.h"

#include "RtfCodePage.h"
#include "RtfDocumentBuilder.h"
#include "RtfDocumentInfo.h"
#include "RtfPicture.h"
#include "RtfTokenizer.h"

#include <QHash>
#include <QTextDocument>
#include <QUrl>

#include <vector>

namespace {

// Deeper groups are read as if they were part of the group at this depth.
constexpr int kMaxDepth = 1000;
constexpr int kMaxTwips = 31680;         // 22 inches
constexpr int kMaxHalfPoints = 3276;     // 1638 points
constexpr double kTwipsPerPixel = 15.0;  // at 96 dots per inch
constexpr qreal kMaxImagePixels = 10000;

// Control words the reader acts on.
#define RTF_KEYWORDS(X) \
    X(rtf) X(ansi) X(ansicpg) X(mac) X(pc) X(pca) X(deff) X(u) X(uc) X(bin) \
    X(fonttbl) X(f) X(fcharset) X(cpg) X(fnil) X(froman) X(fswiss) X(fmodern) X(fscript) X(fdecor) X(ftech) X(fbidi) \
    X(colortbl) X(red) X(green) X(blue) \
    X(par) X(line) X(tab) X(emdash) X(endash) X(emspace) X(enspace) X(qmspace) X(bullet) X(lquote) X(rquote) \
    X(ldblquote) X(rdblquote) X(zwj) X(zwnj) X(ltrmark) X(rtlmark) \
    X(plain) X(b) X(i) X(strike) X(striked) X(ul) X(ulw) X(uldb) X(ulth) X(uld) X(uldash) X(uldashd) X(uldashdd) \
    X(ulwave) X(ulnone) X(loch) X(hich) X(dbch) X(rtlch) X(ltrch) X(af) X(afs) X(ab) X(ai) X(fs) X(cf) X(cb) X(highlight) X(chcbpat) X(super) X(sub) X(nosupersub) X(up) X(dn) X(updnprop) \
    X(pard) X(ql) X(qc) X(qr) X(qj) X(qd) X(li) X(lin) X(ri) X(rin) X(fi) X(sb) X(sa) X(sl) X(slmult) \
    X(intbl) X(itap) X(trowd) X(trleft) X(cellx) X(cell) X(nestcell) X(row) X(clmgf) X(clmrg) X(clvmgf) X(clvmrg) \
    X(clbrdrt) X(clbrdrl) X(clbrdrb) X(clbrdrr) X(trbrdrt) X(trbrdrl) X(trbrdrb) X(trbrdrr) X(trbrdrh) X(trbrdrv) \
    X(brdrnone) X(brdrnil) X(brdrw) X(brdrcf) X(brdrbtw) X(brdrbar) X(brdrsp) \
    X(ls) X(ilvl) X(listtable) X(list) X(listid) X(listlevel) X(levelnfc) X(levelnfcn) X(leveltext) \
    X(listoverridetable) X(listoverride) \
    X(pn) X(pnlvlblt) X(pnlvlbody) X(pnlvlcont) X(pnlvl) X(pndec) X(pnord) X(pncard) X(pnordt) X(pncardt) \
    X(pnucltr) X(pnlcltr) X(pnucrm) X(pnlcrm) X(pnf) X(pntxta) X(pntxtb) \
    X(pict) X(pngblip) X(jpegblip) X(dibitmap) X(wmetafile) X(emfblip) X(macpict) X(pmmetafile) X(wbitmap) \
    X(picw) X(pich) X(picwgoal) X(pichgoal) X(picscalex) X(picscaley) \
    X(field) X(fldinst) X(fldrslt) X(object) X(result) X(shppict) \
    X(pntext) X(listtext) X(nonshppict) X(nonesttables) X(nesttableprops) X(listname) X(levelnumbers) \
    X(info) X(stylesheet) X(header) X(headerl) X(headerr) X(headerf) X(footer) X(footerl) X(footerr) X(footerf) \
    X(footnote) X(ftnsep) X(ftnsepc) X(ftncn) X(aftnsep) X(aftnsepc) X(aftncn) X(filetbl) X(revtbl) \
    X(shp) X(shpgrp) X(xe) X(tc) X(txe) X(rxe) X(do)

enum class Kw {
    Unknown,
#define RTF_ENUM(name) k_##name,
    RTF_KEYWORDS(RTF_ENUM)
#undef RTF_ENUM
};

const QHash<QByteArray, Kw> &keywordTable()
{
    static const QHash<QByteArray, Kw> table = [] {
        QHash<QByteArray, Kw> t;
#define RTF_INSERT(name) t.insert(QByteArrayLiteral(#name), Kw::k_##name);
        RTF_KEYWORDS(RTF_INSERT)
#undef RTF_INSERT
        return t;
    }();
    return table;
}

Kw keyword(QByteArrayView word)
{
    return keywordTable().value(QByteArray::fromRawData(word.data(), word.size()), Kw::Unknown);
}

enum class Dest : quint8 {
    Body, FontTable, ColorTable, Pict, FieldInst, ListTable, List, ListLevel, LevelText,
    ListOverrideTable, ListOverride, Pn, PnTextBefore, PnTextAfter, Wrapper
};

enum class Owns : quint8 { None, Field, FieldInst, Pict, Wrapper, List, ListLevel, LevelText, ListOverride, FontTable };

struct CharState
{
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    quint8 underline = QTextCharFormat::NoUnderline;
    quint8 valign = QTextCharFormat::AlignNormal;
    int fg = -1;
    int bg = -1;
    // What \dbch text takes from the associated-font words (\af, \afs,
    // \ab, \ai) instead of \f, \fs, \b and \i.
    bool dbch = false;
    int assocFont = -1;
    int assocHalfPoints = -1;
    bool assocBold = false;
    bool assocItalic = false;
    bool operator==(const CharState &) const = default;

    int effectiveFont() const { return dbch && assocFont >= 0 ? assocFont : font; }
    int effectiveHalfPoints() const { return dbch && assocHalfPoints > 0 ? assocHalfPoints : halfPoints; }
    bool effectiveBold() const { return bold || (dbch && assocBold); }
    bool effectiveItalic() const { return italic || (dbch && assocItalic); }
};

struct PnState
{
    int style = 0; // a QTextListFormat::Style, 0 for none
    int level = 1;
    QString before;
    QString after;
};

struct ParaState
{
    quint8 align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int li = 0;
    int ri = 0;
    int fi = 0;
    int sb = 0;
    int sa = 0;
    int sl = 0;
    bool slMult = false;
    bool inTable = false;
    int nest = 1;
    int ls = -1;
    int ilvl = 0;
    PnState pn;
};

struct Group
{
    Dest dest = Dest::Body;
    Owns owns = Owns::None;
    bool atStart = true;
    bool starred = false;
    bool inWrapper = false;
    int uc = 1;
    int resultField = -1;
    qsizetype start = 0;
    CharState chr;
    ParaState para;
};

struct Field
{
    qsizetype start = 0;
    qint64 producedAtStart = 0;
    qint64 paragraphsAtStart = 0;
    qsizetype keptAtStart = 0;   // size of m_pendingGroups
    QString instruction;
    QByteArray rawInstruction;
    QString href;
};

struct Wrapper
{
    qint64 paragraphSerial = 0;
    qsizetype runCount = 0;
    qsizetype lastRunLength = 0;
};

struct ListLevelDef
{
    int nfc = 0;
    QString text;
};

int clampTwips(int v)
{
    return qBound(-kMaxTwips, v, kMaxTwips);
}

bool isBodyLike(Dest dest)
{
    return dest == Dest::Body;
}

QTextListFormat::Style styleForBullet(QChar c)
{
    switch (c.unicode()) {
    case u'o': case 0x25CB: case 0x25E6: case 0xF06F:
        return QTextListFormat::ListCircle;
    case 0x25A0: case 0x25AA: case 0xF0A7: case 0xF06E: case 0xF0A8: case 0x00A7: case u'n':
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

QTextListFormat::Style styleForNfc(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    case 255: return QTextListFormat::ListStyleUndefined;
    default: return QTextListFormat::ListDecimal;
    }
}

bool isBulletStyle(int style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

// Field codes quote with "..." and escape with a backslash.
QStringList fieldArguments(const QString &instruction)
{
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        while (i < n && instruction.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString arg;
        if (instruction.at(i) == u'"') {
            ++i;
            while (i < n && instruction.at(i) != u'"') {
                if (instruction.at(i) == u'\\' && i + 1 < n && (instruction.at(i + 1) == u'"' || instruction.at(i + 1) == u'\\'))
                    ++i;
                arg += instruction.at(i++);
            }
            ++i;
        } else {
            while (i < n && !instruction.at(i).isSpace())
                arg += instruction.at(i++);
        }
        args.append(arg);
    }
    return args;
}

QString hyperlinkTarget(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction);
    if (args.isEmpty() || args.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return QString();
    QString url;
    QString anchor;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg.size() == 2 && arg.at(0) == u'\\') {
            const QChar sw = arg.at(1).toLower();
            if (sw == u'l' && i + 1 < args.size())
                anchor = args.at(++i);
            else if ((sw == u'o' || sw == u't') && i + 1 < args.size())
                ++i;
            continue;
        }
        if (url.isEmpty())
            url = arg;
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return url;
}

class Parser
{
public:
    Parser(const QByteArray &data, QTextDocument &document)
        : m_tok(data)
        , m_data(data)
        , m_document(document)
        , m_builder(document)
    {
    }

    void run();

private:
    Group &top() { return m_stack.back(); }

    void onGroupStart(const RtfTokenizer::Token &t);
    bool onGroupEnd(const RtfTokenizer::Token &t);
    void onWord(const RtfTokenizer::Token &t);
    void onSymbol(char symbol);
    void onText(QByteArrayView text);
    bool consumeSkipped(const RtfTokenizer::Token &t);

    bool startDestination(Kw kw, bool starred);
    bool enterWithin(Dest parentDest, Dest dest, Owns owns);
    void keepGroup();
    void dropGroup();
    void finishGroup(const Group &g, qsizetype end, bool cutOff);
    QByteArray rawGroup(qsizetype start, qsizetype end, bool cutOff) const;

    void bodyWord(Kw kw, const RtfTokenizer::Token &t);
    void fontWord(Kw kw, const RtfTokenizer::Token &t);
    void pictWord(Kw kw, const RtfTokenizer::Token &t);
    void listWord(Kw kw, const RtfTokenizer::Token &t);
    void pnWord(Kw kw, const RtfTokenizer::Token &t);

    void flushText();
    void appendDecoded(const QString &text);
    void appendBodyText(QString text);
    void appendRun(RtfRun run);
    void appendUnicode(int value);
    int currentCodePage();
    int fontCodePage(int font) const;

    QTextCharFormat charFormat(const Group &g);
    void invalidateFormat() { m_formatKeyField = -2; }
    RtfParagraph takeParagraph(const ParaState &para, const CharState &chr);
    void endParagraph(bool forceCell);
    void endCell();
    void endRow();

    void finishFontEntry();
    void finishPicture(const Group &g, const QByteArray &raw);
    void finishWrapper(const Group &g, const QByteArray &raw);
    void keepRaw(const Group &g, const QByteArray &raw);

    RtfTokenizer m_tok;
    QByteArray m_data;
    QTextDocument &m_document;
    RtfDocumentBuilder m_builder;

    std::vector<Group> m_stack;
    int m_overflow = 0;
    int m_skip = 0;
    QByteArray m_bytes;
    char16_t m_highSurrogate = 0;

    int m_ansiCodePage = RtfCodePage::kChinese;
    int m_defaultFont = -1;
    QHash<int, RtfFont> m_fonts;
    QList<int> m_fontOrder;
    RtfFont m_fontEntry;
    bool m_fontEntryActive = false;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    RtfPicture::Kind m_pictKind = RtfPicture::Kind::Unknown;
    QByteArray m_pictData;
    int m_hexHigh = -1;
    int m_picGoalW = 0, m_picGoalH = 0, m_picScaleX = 100, m_picScaleY = 100;
    int m_imageCount = 0;

    std::vector<Field> m_fields;
    std::vector<Wrapper> m_wrappers;

    QHash<int, QList<ListLevelDef>> m_listDefs;
    QHash<int, int> m_overrides;
    int m_listId = 0;
    QList<ListLevelDef> m_listLevels;
    ListLevelDef m_level;
    int m_overrideListId = 0;
    int m_overrideLs = 0;
    size_t m_pnOwner = 0;
    int m_pnCodePage = 0;
    QString m_lastPnKey;
    int m_pnSerial = 0;

    RtfParagraph m_para;
    ParaState m_contentPara;
    CharState m_contentChr;
    QByteArrayList m_pendingGroups;
    QByteArrayList m_headerGroups;
    bool m_bodyStarted = false;
    qint64 m_produced = 0;
    qint64 m_paragraphSerial = 0;

    QList<RtfParagraph> m_cellParagraphs;
    QList<RtfTableCell> m_cells;
    QList<RtfTableCell> m_rowDef;
    RtfTableCell m_cellDef;
    int m_rowLeft = 0;
    bool m_rowBorders = false;
    bool m_borderPending = false;

    CharState m_formatKeyChr;
    int m_formatKeyField = -2;
    QTextCharFormat m_format;
};

void Parser::run()
{
    m_stack.reserve(64);
    Group root;
    root.atStart = false;
    m_stack.push_back(root);

    for (;;) {
        const RtfTokenizer::Token t = m_tok.next();
        if (t.type == RtfTokenizer::Type::End)
            break;
        if (m_skip > 0 && consumeSkipped(t))
            continue;
        bool rootClosed = false;
        switch (t.type) {
        case RtfTokenizer::Type::GroupStart:
            onGroupStart(t);
            break;
        case RtfTokenizer::Type::GroupEnd:
            rootClosed = !onGroupEnd(t);
            break;
        case RtfTokenizer::Type::ControlWord:
            onWord(t);
            break;
        case RtfTokenizer::Type::ControlSymbol:
            onSymbol(t.symbol);
            break;
        case RtfTokenizer::Type::HexByte:
            if (m_overflow == 0)
                top().atStart = false;
            if (top().dest != Dest::Pict && top().dest != Dest::ColorTable)
                m_bytes.append(char(t.byte));
            break;
        case RtfTokenizer::Type::Text:
            onText(t.word);
            break;
        case RtfTokenizer::Type::End:
            break;
        }
        if (rootClosed)
            break;
    }

    // A cut-off file: close what is still open as if its braces were there.
    flushText();
    while (m_stack.size() > 1) {
        const Group g = m_stack.back();
        m_stack.pop_back();
        finishGroup(g, m_data.size(), true);
    }

    if (!m_para.runs.isEmpty()) {
        const ParaState para = m_contentPara;
        if (para.inTable || para.nest > 1) {
            m_cellParagraphs.append(takeParagraph(para, m_contentChr));
            endRow();
        } else {
            endRow();
            m_builder.addParagraph(takeParagraph(para, m_contentChr));
        }
    }
    endRow();
    m_builder.addTrailingGroups(m_pendingGroups);
    m_builder.finish();

    RtfDocumentInfo info;
    for (const int index : std::as_const(m_fontOrder))
        info.fonts.append(m_fonts.value(index));
    info.colors = m_colors;
    info.defaultFont = m_defaultFont;
    info.headerGroups = m_headerGroups;
    info.storeIn(m_document);
}

bool Parser::consumeSkipped(const RtfTokenizer::Token &t)
{
    switch (t.type) {
    case RtfTokenizer::Type::Text: {
        const qsizetype n = qMin<qsizetype>(m_skip, t.word.size());
        m_skip -= int(n);
        if (n < t.word.size())
            onText(t.word.sliced(n));
        return true;
    }
    case RtfTokenizer::Type::ControlWord:
        if (t.word == "bin" && t.hasParam)
            m_tok.readBinary(t.param);
        --m_skip;
        return true;
    case RtfTokenizer::Type::ControlSymbol:
    case RtfTokenizer::Type::HexByte:
        --m_skip;
        return true;
    default:
        m_skip = 0;
        return false;
    }
}

void Parser::onGroupStart(const RtfTokenizer::Token &t)
{
    flushText();
    if (m_overflow > 0 || m_stack.size() >= size_t(kMaxDepth)) {
        ++m_overflow;
        return;
    }
    Group g = m_stack.back();
    g.atStart = true;
    g.starred = false;
    g.owns = Owns::None;
    g.start = t.start;
    m_stack.push_back(std::move(g));
}

bool Parser::onGroupEnd(const RtfTokenizer::Token &t)
{
    flushText();
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    if (m_stack.size() <= 1)
        return false;
    const Group g = m_stack.back();
    m_stack.pop_back();
    finishGroup(g, t.start + 1, false);
    return true;
}

void Parser::onSymbol(char symbol)
{
    Group &g = top();
    if (symbol == '*') {
        if (m_overflow == 0 && g.atStart)
            g.starred = true;
        return;
    }
    if (m_overflow == 0)
        g.atStart = false;
    switch (symbol) {
    case '\\': case '{': case '}':
        m_bytes.append(symbol);
        break;
    case '~':
        flushText();
        appendDecoded(QString(QChar(0x00A0)));
        break;
    case '_':
        flushText();
        appendDecoded(QString(QChar(0x2011)));
        break;
    default:
        break;
    }
}

void Parser::onText(QByteArrayView text)
{
    Group &g = top();
    if (m_overflow == 0)
        g.atStart = false;
    switch (g.dest) {
    case Dest::ColorTable:
        for (const char c : text) {
            if (c != ';')
                continue;
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        break;
    case Dest::Pict:
        for (const char c : text) {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                continue;
            if (m_hexHigh < 0) {
                m_hexHigh = v;
            } else {
                m_pictData.append(char(m_hexHigh * 16 + v));
                m_hexHigh = -1;
            }
        }
        break;
    case Dest::Body: case Dest::FontTable: case Dest::FieldInst: case Dest::LevelText:
    case Dest::PnTextBefore: case Dest::PnTextAfter:
        m_bytes.append(text.data(), text.size());
        break;
    default:
        break;
    }
}

void Parser::onWord(const RtfTokenizer::Token &t)
{
    flushText();
    const Kw kw = keyword(t.word);
    if (m_overflow == 0) {
        Group &g = top();
        const bool first = g.atStart;
        const bool starred = g.starred;
        g.atStart = false;
        if (first && startDestination(kw, starred))
            return;
    }

    // Words that mean the same everywhere.
    switch (kw) {
    case Kw::k_u:
        appendUnicode(t.param);
        m_skip = qMax(0, top().uc);
        return;
    case Kw::k_uc:
        top().uc = qBound(0, t.param, 64);
        return;
    case Kw::k_bin:
        if (top().dest == Dest::Pict) {
            const QByteArrayView bytes = m_tok.readBinary(t.param);
            m_pictData.append(bytes.data(), bytes.size());
        } else {
            m_tok.readBinary(t.param);
        }
        return;
    default:
        break;
    }

    switch (top().dest) {
    case Dest::Body:
    case Dest::FieldInst:
        bodyWord(kw, t);
        break;
    case Dest::FontTable:
        fontWord(kw, t);
        break;
    case Dest::ColorTable:
        if (kw == Kw::k_red || kw == Kw::k_green || kw == Kw::k_blue) {
            const int v = qBound(0, t.param, 255);
            (kw == Kw::k_red ? m_red : kw == Kw::k_green ? m_green : m_blue) = v;
            m_colorSet = true;
        }
        break;
    case Dest::Pict:
        pictWord(kw, t);
        break;
    case Dest::List: case Dest::ListLevel: case Dest::ListOverride:
        listWord(kw, t);
        break;
    case Dest::Pn:
        pnWord(kw, t);
        break;
    default:
        break;
    }
}

// The first word of a group may name what the group holds.
bool Parser::startDestination(Kw kw, bool starred)
{
    Group &g = top();
    const Group &parent = m_stack[m_stack.size() - 2];
    const bool body = isBodyLike(parent.dest);
    switch (kw) {
    case Kw::k_fonttbl:
        g.dest = Dest::FontTable;
        g.owns = Owns::FontTable;
        return true;
    case Kw::k_colortbl:
        g.dest = Dest::ColorTable;
        invalidateFormat();
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
        return true;
    case Kw::k_listtable:
        g.dest = Dest::ListTable;
        return true;
    case Kw::k_list:
        if (!enterWithin(Dest::ListTable, Dest::List, Owns::List))
            return false;
        m_listId = 0;
        m_listLevels.clear();
        return true;
    case Kw::k_listlevel:
        if (!enterWithin(Dest::List, Dest::ListLevel, Owns::ListLevel))
            return false;
        m_level = ListLevelDef();
        return true;
    case Kw::k_leveltext:
        if (!enterWithin(Dest::ListLevel, Dest::LevelText, Owns::LevelText))
            return false;
        m_level.text.clear();
        return true;
    case Kw::k_listoverridetable:
        g.dest = Dest::ListOverrideTable;
        return true;
    case Kw::k_listoverride:
        if (!enterWithin(Dest::ListOverrideTable, Dest::ListOverride, Owns::ListOverride))
            return false;
        m_overrideListId = 0;
        m_overrideLs = 0;
        return true;
    case Kw::k_pn:
        if (!body)
            break;
        g.dest = Dest::Pn;
        m_pnOwner = m_stack.size() - 2;
        m_stack[m_pnOwner].para.pn = PnState();
        m_pnCodePage = 0;
        return true;
    case Kw::k_pntxta:
    case Kw::k_pntxtb:
        if (parent.dest != Dest::Pn)
            break;
        g.dest = kw == Kw::k_pntxta ? Dest::PnTextAfter : Dest::PnTextBefore;
        if (kw == Kw::k_pntxta) {
            m_stack[m_pnOwner].para.pn.after.clear();
        } else {
            m_stack[m_pnOwner].para.pn.before.clear();
        }
        return true;
    case Kw::k_pict:
        if (!body)
            break;
        g.dest = Dest::Pict;
        g.owns = Owns::Pict;
        m_pictKind = RtfPicture::Kind::Unknown;
        m_pictData.clear();
        m_hexHigh = -1;
        m_picGoalW = m_picGoalH = 0;
        m_picScaleX = m_picScaleY = 100;
        return true;
    case Kw::k_field:
        if (!body)
            break;
        g.owns = Owns::Field;
        m_fields.push_back(Field{g.start, m_produced, m_paragraphSerial, m_pendingGroups.size(), QString(), QByteArray(),
                                 QString()});
        invalidateFormat();
        return true;
    case Kw::k_fldinst:
        if (parent.owns != Owns::Field || m_fields.empty())
            break;
        g.dest = Dest::FieldInst;
        g.owns = Owns::FieldInst;
        return true;
    case Kw::k_fldrslt:
        if (parent.owns != Owns::Field || m_fields.empty())
            break;
        g.resultField = int(m_fields.size()) - 1;
        return true;
    case Kw::k_object:
        if (!body)
            break;
        g.dest = Dest::Wrapper;
        g.owns = Owns::Wrapper;
        g.inWrapper = true;
        m_wrappers.push_back(Wrapper{m_paragraphSerial, m_para.runs.size(),
                                     m_para.runs.isEmpty() ? 0 : m_para.runs.last().text.size()});
        return true;
    case Kw::k_result:
        if (parent.dest != Dest::Wrapper)
            break;
        g.dest = Dest::Body;
        return true;
    case Kw::k_shppict:
        return true;
    case Kw::k_pntext: case Kw::k_listtext: case Kw::k_nonshppict: case Kw::k_nonesttables:
    case Kw::k_nesttableprops: case Kw::k_listname: case Kw::k_levelnumbers: case Kw::k_updnprop:
        dropGroup();
        return true;
    case Kw::k_info: case Kw::k_stylesheet: case Kw::k_header: case Kw::k_headerl: case Kw::k_headerr:
    case Kw::k_headerf: case Kw::k_footer: case Kw::k_footerl: case Kw::k_footerr: case Kw::k_footerf:
    case Kw::k_footnote: case Kw::k_ftnsep: case Kw::k_ftnsepc: case Kw::k_ftncn: case Kw::k_aftnsep:
    case Kw::k_aftnsepc: case Kw::k_aftncn: case Kw::k_filetbl: case Kw::k_revtbl: case Kw::k_shp:
    case Kw::k_shpgrp: case Kw::k_xe: case Kw::k_tc: case Kw::k_txe: case Kw::k_rxe: case Kw::k_do:
        keepGroup();
        return true;
    default:
        if (!starred)
            return false;
        keepGroup();
        return true;
    }
    // A destination out of place.
    keepGroup();
    return true;
}

// The list table's parts mean something only inside their own parent.
bool Parser::enterWithin(Dest parentDest, Dest dest, Owns owns)
{
    if (m_stack[m_stack.size() - 2].dest != parentDest)
        return false;
    top().dest = dest;
    top().owns = owns;
    return true;
}

// Skips the current group and keeps its bytes where the writer will find them.
void Parser::keepGroup()
{
    const Group g = m_stack.back();
    const int unclosed = m_tok.skipGroup();
    m_stack.pop_back();
    keepRaw(g, rawGroup(g.start, m_tok.position(), unclosed > 0));
}

// A group cut off by the end of the input is not kept: a \binN in it may
// claim bytes that are not there, and would swallow what follows it.
QByteArray Parser::rawGroup(qsizetype start, qsizetype end, bool cutOff) const
{
    return cutOff ? QByteArray() : m_data.mid(start, end - start);
}

void Parser::keepRaw(const Group &g, const QByteArray &raw)
{
    if (raw.isEmpty())
        return;
    // Inside an object the object's own bytes keep everything.
    if (m_stack.back().inWrapper || !isBodyLike(m_stack.back().dest))
        return;
    if (!m_bodyStarted && m_stack.size() == 1)
        m_headerGroups.append(raw);
    else
        m_pendingGroups.append(raw);
}

void Parser::dropGroup()
{
    m_tok.skipGroup();
    m_stack.pop_back();
}

void Parser::finishGroup(const Group &g, qsizetype end, bool cutOff)
{
    switch (g.owns) {
    case Owns::None:
        break;
    case Owns::FontTable:
        finishFontEntry();
        break;
    case Owns::Field: {
        const Field field = m_fields.back();
        m_fields.pop_back();
        invalidateFormat();
        // A field that shows nothing (a page number in a header, say) is
        // kept whole, and what was kept from inside it goes with it.
        if (m_produced == field.producedAtStart && m_paragraphSerial == field.paragraphsAtStart) {
            m_pendingGroups.resize(qMin(m_pendingGroups.size(), field.keptAtStart));
            keepRaw(g, rawGroup(field.start, end, cutOff));
        }
        break;
    }
    case Owns::FieldInst: {
        Field &field = m_fields.back();
        field.href = hyperlinkTarget(field.instruction);
        if (field.href.isEmpty())
            field.rawInstruction = rawGroup(g.start, end, cutOff);
        invalidateFormat();
        break;
    }
    case Owns::Pict:
        finishPicture(g, rawGroup(g.start, end, cutOff));
        break;
    case Owns::Wrapper:
        finishWrapper(g, rawGroup(g.start, end, cutOff));
        break;
    case Owns::List:
        m_listDefs.insert(m_listId, m_listLevels);
        break;
    case Owns::ListLevel:
        if (m_listLevels.size() < 9)
            m_listLevels.append(m_level);
        break;
    case Owns::LevelText:
        break;
    case Owns::ListOverride:
        if (m_overrideLs > 0)
            m_overrides.insert(m_overrideLs, m_overrideListId);
        break;
    }
    if (g.dest == Dest::FontTable && m_stack.back().dest == Dest::FontTable)
        finishFontEntry(); // an entry in a group of its own may lack its ';'
}

void Parser::bodyWord(Kw kw, const RtfTokenizer::Token &t)
{
    Group &g = top();
    CharState &c = g.chr;
    ParaState &p = g.para;
    const bool on = !t.hasParam || t.param != 0;
    switch (kw) {
    case Kw::k_ansicpg:
        if (t.param > 0)
            m_ansiCodePage = t.param;
        break;
    case Kw::k_mac: m_ansiCodePage = 10000; break;
    case Kw::k_pc: m_ansiCodePage = 437; break;
    case Kw::k_pca: m_ansiCodePage = 850; break;
    case Kw::k_deff: m_defaultFont = t.param; break;

    // An object is one character of its paragraph, whatever its result holds.
    case Kw::k_par:
        if (g.dest == Dest::Body && !g.inWrapper)
            endParagraph(false);
        break;
    case Kw::k_line: appendDecoded(QString(QChar(QChar::LineSeparator))); break;
    case Kw::k_tab: appendDecoded(QStringLiteral("\t")); break;
    case Kw::k_emdash: appendDecoded(QString(QChar(0x2014))); break;
    case Kw::k_endash: appendDecoded(QString(QChar(0x2013))); break;
    case Kw::k_emspace: appendDecoded(QString(QChar(0x2003))); break;
    case Kw::k_enspace: appendDecoded(QString(QChar(0x2002))); break;
    case Kw::k_qmspace: appendDecoded(QString(QChar(0x2005))); break;
    case Kw::k_bullet: appendDecoded(QString(QChar(0x2022))); break;
    case Kw::k_lquote: appendDecoded(QString(QChar(0x2018))); break;
    case Kw::k_rquote: appendDecoded(QString(QChar(0x2019))); break;
    case Kw::k_ldblquote: appendDecoded(QString(QChar(0x201C))); break;
    case Kw::k_rdblquote: appendDecoded(QString(QChar(0x201D))); break;
    case Kw::k_zwj: appendDecoded(QString(QChar(0x200D))); break;
    case Kw::k_zwnj: appendDecoded(QString(QChar(0x200C))); break;
    case Kw::k_ltrmark: appendDecoded(QString(QChar(0x200E))); break;
    case Kw::k_rtlmark: appendDecoded(QString(QChar(0x200F))); break;

    case Kw::k_plain: c = CharState(); break;
    case Kw::k_b: c.bold = on; break;
    case Kw::k_i: c.italic = on; break;
    case Kw::k_strike: case Kw::k_striked: c.strike = on; break;
    case Kw::k_ul: case Kw::k_ulw: case Kw::k_uldb: case Kw::k_ulth:
        c.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case Kw::k_uld: c.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline; break;
    case Kw::k_uldash: c.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline; break;
    case Kw::k_uldashd: c.underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline; break;
    case Kw::k_uldashdd: c.underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline; break;
    case Kw::k_ulwave: c.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline; break;
    case Kw::k_ulnone: c.underline = QTextCharFormat::NoUnderline; break;
    case Kw::k_f: c.font = t.hasParam ? t.param : -1; break;
    case Kw::k_fs: c.halfPoints = t.param > 0 ? qMin(t.param, kMaxHalfPoints) : -1; break;
    case Kw::k_cf: c.fg = t.param; break;
    case Kw::k_cb: case Kw::k_highlight: case Kw::k_chcbpat: c.bg = t.param; break;
    case Kw::k_loch: case Kw::k_hich: case Kw::k_rtlch: case Kw::k_ltrch: c.dbch = false; break;
    case Kw::k_dbch: c.dbch = true; break;
    case Kw::k_af: if (c.dbch) c.assocFont = t.param; break;
    case Kw::k_afs: if (c.dbch) c.assocHalfPoints = t.param > 0 ? qMin(t.param, kMaxHalfPoints) : -1; break;
    case Kw::k_ab: if (c.dbch) c.assocBold = on; break;
    case Kw::k_ai: if (c.dbch) c.assocItalic = on; break;
    case Kw::k_super: c.valign = QTextCharFormat::AlignSuperScript; break;
    case Kw::k_sub: c.valign = QTextCharFormat::AlignSubScript; break;
    case Kw::k_nosupersub: c.valign = QTextCharFormat::AlignNormal; break;
    case Kw::k_up:
        c.valign = t.param != 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case Kw::k_dn:
        c.valign = t.param != 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;

    case Kw::k_pard: p = ParaState(); break;
    case Kw::k_ql: p.align = 0; break;
    case Kw::k_qc: p.align = 1; break;
    case Kw::k_qr: p.align = 2; break;
    case Kw::k_qj: case Kw::k_qd: p.align = 3; break;
    case Kw::k_li: case Kw::k_lin: p.li = clampTwips(t.param); break;
    case Kw::k_ri: case Kw::k_rin: p.ri = clampTwips(t.param); break;
    case Kw::k_fi: p.fi = clampTwips(t.param); break;
    case Kw::k_sb: p.sb = qBound(0, t.param, kMaxTwips); break;
    case Kw::k_sa: p.sa = qBound(0, t.param, kMaxTwips); break;
    case Kw::k_sl: p.sl = clampTwips(t.param); break;
    case Kw::k_slmult: p.slMult = on; break;
    case Kw::k_ls: p.ls = t.param; break;
    case Kw::k_ilvl: p.ilvl = qBound(0, t.param, 8); break;

    case Kw::k_intbl: p.inTable = true; break;
    case Kw::k_itap: p.nest = qMax(0, t.param); break;
    case Kw::k_trowd:
        m_rowDef.clear();
        m_cellDef = RtfTableCell();
        m_rowLeft = 0;
        m_rowBorders = false;
        m_borderPending = false;
        break;
    case Kw::k_trleft: m_rowLeft = clampTwips(t.param); break;
    case Kw::k_cellx:
        m_cellDef.right = clampTwips(t.param);
        if (m_rowDef.size() < RtfDocumentBuilder::kMaxColumns)
            m_rowDef.append(m_cellDef);
        m_cellDef = RtfTableCell();
        break;
    case Kw::k_clmgf: m_cellDef.mergeFirst = true; break;
    case Kw::k_clmrg: m_cellDef.merged = true; break;
    case Kw::k_clvmgf: m_cellDef.vmergeFirst = true; break;
    case Kw::k_clvmrg: m_cellDef.vmerged = true; break;
    case Kw::k_clbrdrt: case Kw::k_clbrdrl: case Kw::k_clbrdrb: case Kw::k_clbrdrr:
    case Kw::k_trbrdrt: case Kw::k_trbrdrl: case Kw::k_trbrdrb: case Kw::k_trbrdrr:
    case Kw::k_trbrdrh: case Kw::k_trbrdrv:
        m_borderPending = true;
        break;
    case Kw::k_brdrnone: case Kw::k_brdrnil:
        m_borderPending = false;
        break;
    case Kw::k_brdrw: case Kw::k_brdrcf: case Kw::k_brdrbtw: case Kw::k_brdrbar: case Kw::k_brdrsp:
        break;
    case Kw::k_cell:
        if (g.dest == Dest::Body && !g.inWrapper && p.nest <= 1)
            endCell();
        break;
    case Kw::k_nestcell:
        if (g.dest == Dest::Body && !g.inWrapper)
            endParagraph(true);
        break;
    case Kw::k_row:
        if (g.dest == Dest::Body && !g.inWrapper)
            endRow();
        break;
    case Kw::Unknown:
        // Any border style word (\brdrs, \brdrdb, ...) after a border side.
        if (m_borderPending && t.word.startsWith("brdr")) {
            m_rowBorders = true;
            m_borderPending = false;
        }
        break;
    default:
        break;
    }
}

void Parser::fontWord(Kw kw, const RtfTokenizer::Token &t)
{
    switch (kw) {
    case Kw::k_f:
        finishFontEntry();
        m_fontEntry = RtfFont();
        m_fontEntry.index = t.param;
        m_fontEntryActive = true;
        break;
    case Kw::k_fcharset: m_fontEntry.charset = t.param; break;
    case Kw::k_cpg: m_fontEntry.codePage = qMax(0, t.param); break;
    case Kw::k_fnil: case Kw::k_froman: case Kw::k_fswiss: case Kw::k_fmodern:
    case Kw::k_fscript: case Kw::k_fdecor: case Kw::k_ftech: case Kw::k_fbidi:
        m_fontEntry.family = t.word.toByteArray();
        break;
    default:
        break;
    }
}

void Parser::finishFontEntry()
{
    if (!m_fontEntryActive)
        return;
    m_fontEntryActive = false;
    invalidateFormat();
    // A name keeps only what a font table can hold again.
    m_fontEntry.name.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter;
    });
    m_fontEntry.name = m_fontEntry.name.trimmed();
    if (!m_fonts.contains(m_fontEntry.index))
        m_fontOrder.append(m_fontEntry.index);
    m_fonts.insert(m_fontEntry.index, m_fontEntry);
}

void Parser::pictWord(Kw kw, const RtfTokenizer::Token &t)
{
    switch (kw) {
    case Kw::k_pngblip: m_pictKind = RtfPicture::Kind::Png; break;
    case Kw::k_jpegblip: m_pictKind = RtfPicture::Kind::Jpeg; break;
    case Kw::k_dibitmap: m_pictKind = RtfPicture::Kind::Dib; break;
    case Kw::k_wmetafile: m_pictKind = RtfPicture::Kind::Metafile; break;
    case Kw::k_emfblip: case Kw::k_macpict: case Kw::k_pmmetafile: case Kw::k_wbitmap:
        m_pictKind = RtfPicture::Kind::Unknown;
        break;
    case Kw::k_picwgoal: m_picGoalW = qMax(0, t.param); break;
    case Kw::k_pichgoal: m_picGoalH = qMax(0, t.param); break;
    case Kw::k_picscalex: m_picScaleX = qBound(1, t.param, 10000); break;
    case Kw::k_picscaley: m_picScaleY = qBound(1, t.param, 10000); break;
    default:
        break;
    }
}

void Parser::listWord(Kw kw, const RtfTokenizer::Token &t)
{
    const Dest dest = top().dest;
    if (dest == Dest::List && kw == Kw::k_listid)
        m_listId = t.param;
    else if (dest == Dest::ListLevel && (kw == Kw::k_levelnfc || kw == Kw::k_levelnfcn))
        m_level.nfc = t.param;
    else if (dest == Dest::ListOverride && kw == Kw::k_listid)
        m_overrideListId = t.param;
    else if (dest == Dest::ListOverride && kw == Kw::k_ls)
        m_overrideLs = t.param;
}

void Parser::pnWord(Kw kw, const RtfTokenizer::Token &t)
{
    PnState &pn = m_stack[m_pnOwner].para.pn;
    switch (kw) {
    case Kw::k_pnlvlblt:
        pn.style = QTextListFormat::ListDisc;
        pn.level = 1;
        break;
    case Kw::k_pnlvlbody:
        pn.style = QTextListFormat::ListDecimal;
        pn.level = 1;
        break;
    case Kw::k_pnlvl:
        if (pn.style == 0)
            pn.style = QTextListFormat::ListDecimal;
        pn.level = qBound(1, t.param, 9);
        break;
    case Kw::k_pnlvlcont:
        pn.style = 0;
        break;
    case Kw::k_pndec: case Kw::k_pnord: case Kw::k_pncard: case Kw::k_pnordt: case Kw::k_pncardt:
        if (!isBulletStyle(pn.style))
            pn.style = QTextListFormat::ListDecimal;
        break;
    case Kw::k_pnucltr: if (!isBulletStyle(pn.style)) pn.style = QTextListFormat::ListUpperAlpha; break;
    case Kw::k_pnlcltr: if (!isBulletStyle(pn.style)) pn.style = QTextListFormat::ListLowerAlpha; break;
    case Kw::k_pnucrm: if (!isBulletStyle(pn.style)) pn.style = QTextListFormat::ListUpperRoman; break;
    case Kw::k_pnlcrm: if (!isBulletStyle(pn.style)) pn.style = QTextListFormat::ListLowerRoman; break;
    case Kw::k_pnf: m_pnCodePage = fontCodePage(t.param); break;
    default:
        break;
    }
}

int Parser::fontCodePage(int font) const
{
    const auto it = m_fonts.constFind(font);
    if (it == m_fonts.constEnd())
        return 0;
    if (it->codePage > 0)
        return it->codePage;
    return RtfCodePage::forCharset(it->charset);
}

int Parser::currentCodePage()
{
    const Group &g = top();
    int cp = 0;
    if (g.dest == Dest::FontTable && m_fontEntryActive)
        cp = m_fontEntry.codePage > 0 ? m_fontEntry.codePage : RtfCodePage::forCharset(m_fontEntry.charset);
    else if ((g.dest == Dest::PnTextBefore || g.dest == Dest::PnTextAfter) && m_pnCodePage > 0)
        cp = m_pnCodePage;
    else
        cp = fontCodePage(g.chr.effectiveFont() >= 0 ? g.chr.effectiveFont() : m_defaultFont);
    return cp > 0 ? cp : m_ansiCodePage;
}

void Parser::flushText()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = RtfCodePage::decode(currentCodePage(), m_bytes);
    m_bytes.clear();
    appendDecoded(text);
}

void Parser::appendUnicode(int value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0x10FFFF)
        return;
    if (value >= 0xD800 && value <= 0xDBFF) {
        m_highSurrogate = char16_t(value);
        return;
    }
    if (value >= 0xDC00 && value <= 0xDFFF) {
        if (m_highSurrogate) {
            const QChar pair[2] = {QChar(m_highSurrogate), QChar(char16_t(value))};
            m_highSurrogate = 0;
            appendDecoded(QString(pair, 2));
        }
        return;
    }
    m_highSurrogate = 0;
    const char32_t ch = char32_t(value);
    appendDecoded(QString::fromUcs4(&ch, 1));
}

void Parser::appendDecoded(const QString &text)
{
    Group &g = top();
    switch (g.dest) {
    case Dest::Body:
        appendBodyText(text);
        break;
    case Dest::FontTable:
        if (!m_fontEntryActive)
            break;
        for (const QChar c : text) {
            if (c == u';')
                finishFontEntry();
            else if (m_fontEntryActive)
                m_fontEntry.name += c;
        }
        break;
    case Dest::FieldInst:
        if (!m_fields.empty())
            m_fields.back().instruction += text;
        break;
    case Dest::LevelText:
        m_level.text += text;
        break;
    case Dest::PnTextBefore:
        m_stack[m_pnOwner].para.pn.before += text;
        break;
    case Dest::PnTextAfter:
        m_stack[m_pnOwner].para.pn.after += text;
        break;
    default:
        break;
    }
}

void Parser::appendBodyText(QString text)
{
    // Characters that would cut the block or pose as objects in a QTextDocument.
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator)
            c = QChar(QChar::LineSeparator);
        else if ((u < 0x20 && u != u'\t') || u == 0xFDD0 || u == 0xFDD1 || u == QChar::ObjectReplacementCharacter)
            continue;
        text[out++] = c;
    }
    text.truncate(out);
    if (text.isEmpty())
        return;
    const Group &g = top();
    m_bodyStarted = true;
    m_produced += text.size();
    m_contentPara = g.para;
    m_contentChr = g.chr;

    const QTextCharFormat format = charFormat(g);
    if (!m_pendingGroups.isEmpty()) {
        const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        RtfRun marked{text.left(first), format};
        marked.format.setProperty(RtfProperty::GroupsBefore, RtfDocumentInfo::keptGroups(m_pendingGroups));
        m_pendingGroups.clear();
        appendRun(std::move(marked));
        text.remove(0, first);
        if (text.isEmpty())
            return;
    }
    appendRun(RtfRun{text, format});
}

void Parser::appendRun(RtfRun run)
{
    if (!m_para.runs.isEmpty() && !run.format.isImageFormat()) {
        RtfRun &last = m_para.runs.last();
        if (!last.format.isImageFormat() && last.format == run.format) {
            last.text += run.text;
            return;
        }
    }
    m_para.runs.append(std::move(run));
}

QTextCharFormat Parser::charFormat(const Group &g)
{
    if (g.chr == m_formatKeyChr && g.resultField == m_formatKeyField)
        return m_format;
    const CharState &c = g.chr;
    QTextCharFormat f;
    if (c.effectiveFont() >= 0) {
        const auto it = m_fonts.constFind(c.effectiveFont());
        if (it != m_fonts.constEnd() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
    }
    if (c.effectiveHalfPoints() > 0)
        f.setFontPointSize(c.effectiveHalfPoints() / 2.0);
    if (c.effectiveBold())
        f.setFontWeight(QFont::Bold);
    if (c.effectiveItalic())
        f.setFontItalic(true);
    if (c.underline != QTextCharFormat::NoUnderline)
        f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(c.underline));
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.valign != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(c.valign));
    if (c.fg >= 0 && c.fg < m_colors.size() && m_colors.at(c.fg).isValid())
        f.setForeground(m_colors.at(c.fg));
    if (c.bg >= 0 && c.bg < m_colors.size() && m_colors.at(c.bg).isValid())
        f.setBackground(m_colors.at(c.bg));
    if (g.resultField >= 0 && size_t(g.resultField) < m_fields.size()) {
        const Field &field = m_fields[size_t(g.resultField)];
        if (!field.href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(field.href);
        } else if (!field.rawInstruction.isEmpty()) {
            f.setProperty(RtfProperty::FieldInstruction, field.rawInstruction);
        }
    }
    m_formatKeyChr = g.chr;
    m_formatKeyField = g.resultField;
    m_format = f;
    return f;
}

RtfParagraph Parser::takeParagraph(const ParaState &para, const CharState &chr)
{
    RtfParagraph p = std::move(m_para);
    m_para = RtfParagraph();
    if (p.runs.isEmpty()) {
        Group g;
        g.chr = chr;
        p.markFormat = charFormat(g);
    }

    QTextBlockFormat &f = p.format;
    switch (para.align) {
    case 1: f.setAlignment(Qt::AlignHCenter); break;
    case 2: f.setAlignment(Qt::AlignRight); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: break;
    }

    // Lists: \ls with the list table, else the older \pn.
    QTextListFormat list;
    QString key;
    if (para.ls > 0) {
        const QList<ListLevelDef> levels = m_listDefs.value(m_overrides.value(para.ls, -1));
        const ListLevelDef level = para.ilvl < levels.size() ? levels.at(para.ilvl) : ListLevelDef{23, QString()};
        const QTextListFormat::Style style = styleForNfc(level.nfc);
        if (style != QTextListFormat::ListStyleUndefined) {
            const int length = level.text.isEmpty() ? 0 : level.text.at(0).unicode();
            const QString text = level.text.mid(1, length);
            qsizetype firstPlace = -1, lastPlace = -1;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i).unicode() < 9) {
                    if (firstPlace < 0)
                        firstPlace = i;
                    lastPlace = i;
                }
            }
            if (isBulletStyle(style)) {
                QChar bullet;
                for (const QChar c : text) {
                    if (c.unicode() >= 9) {
                        bullet = c;
                        break;
                    }
                }
                list.setStyle(styleForBullet(bullet));
            } else {
                list.setStyle(style);
                if (firstPlace > 0)
                    list.setNumberPrefix(text.left(firstPlace));
                const QString suffix = lastPlace >= 0 ? text.mid(lastPlace + 1) : QStringLiteral(".");
                if (suffix != u".")
                    list.setNumberSuffix(suffix);
            }
            list.setIndent(para.ilvl + 1);
            key = QStringLiteral("ls:%1:%2").arg(para.ls).arg(para.ilvl);
        }
    } else if (para.pn.style != 0) {
        const PnState &pn = para.pn;
        if (isBulletStyle(pn.style)) {
            const QString bullet = pn.before.trimmed();
            list.setStyle(bullet.isEmpty() ? QTextListFormat::ListDisc : styleForBullet(bullet.at(0)));
        } else {
            list.setStyle(QTextListFormat::Style(pn.style));
            if (!pn.before.isEmpty())
                list.setNumberPrefix(pn.before);
            if (pn.after != u".")
                list.setNumberSuffix(pn.after);
        }
        list.setIndent(pn.level);
        const QString pnKey = QStringLiteral("pn:%1:%2:%3:%4").arg(list.style()).arg(pn.level).arg(pn.before, pn.after);
        if (pnKey != m_lastPnKey)
            ++m_pnSerial;
        m_lastPnKey = pnKey;
        key = pnKey + u':' + QString::number(m_pnSerial);
    }
    if (key.isEmpty() || !key.startsWith(u"pn:"))
        m_lastPnKey.clear();

    const double indentWidth = m_document.indentWidth();
    if (!key.isEmpty()) {
        p.listKey = key;
        p.listFormat = list;
        // The list's own indent already moves the text in; the hanging part
        // of the first line is where the number goes.
        const double left = para.li / kTwipsPerPixel - list.indent() * indentWidth;
        if (left > 0)
            f.setLeftMargin(left);
        if (para.fi > 0)
            f.setTextIndent(para.fi / kTwipsPerPixel);
    } else {
        if (para.li != 0)
            f.setLeftMargin(para.li / kTwipsPerPixel);
        if (para.fi != 0)
            f.setTextIndent(para.fi / kTwipsPerPixel);
    }
    if (para.ri != 0)
        f.setRightMargin(para.ri / kTwipsPerPixel);
    if (para.sb != 0)
        f.setTopMargin(para.sb / kTwipsPerPixel);
    if (para.sa != 0)
        f.setBottomMargin(para.sa / kTwipsPerPixel);
    if (para.sl != 0) {
        if (para.slMult) {
            if (para.sl > 0 && para.sl != 240)
                f.setLineHeight(para.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        } else if (para.sl > 0) {
            f.setLineHeight(para.sl / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        } else {
            f.setLineHeight(-para.sl / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
        }
    }
    p.trailingGroups = m_pendingGroups;
    m_pendingGroups.clear();
    return p;
}

void Parser::endParagraph(bool forceCell)
{
    const Group &g = top();
    const ParaState para = g.para;
    const CharState chr = g.chr;
    m_bodyStarted = true;
    ++m_paragraphSerial;
    if (forceCell || para.inTable || para.nest > 1) {
        m_cellParagraphs.append(takeParagraph(para, chr));
        return;
    }
    endRow();
    m_builder.addParagraph(takeParagraph(para, chr));
}

void Parser::endCell()
{
    endParagraph(true);
    RtfTableCell cell;
    cell.paragraphs = std::move(m_cellParagraphs);
    m_cellParagraphs.clear();
    if (m_cells.size() >= RtfDocumentBuilder::kMaxColumns)
        m_cells.last().paragraphs += cell.paragraphs;
    else
        m_cells.append(std::move(cell));
}

void Parser::endRow()
{
    if (!m_cellParagraphs.isEmpty()) {
        RtfTableCell cell;
        cell.paragraphs = std::move(m_cellParagraphs);
        m_cellParagraphs.clear();
        if (m_cells.size() >= RtfDocumentBuilder::kMaxColumns)
            m_cells.last().paragraphs += cell.paragraphs;
        else
            m_cells.append(std::move(cell));
    }
    if (m_cells.isEmpty())
        return;
    RtfTableRow row;
    row.left = m_rowLeft;
    row.borders = m_rowBorders;
    int right = m_rowLeft;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        RtfTableCell cell = std::move(m_cells[i]);
        if (i < m_rowDef.size()) {
            const RtfTableCell &def = m_rowDef.at(i);
            cell.right = def.right;
            cell.mergeFirst = def.mergeFirst;
            cell.merged = def.merged;
            cell.vmergeFirst = def.vmergeFirst;
            cell.vmerged = def.vmerged;
        } else {
            cell.right = right + 1440;
        }
        right = cell.right;
        row.cells.append(std::move(cell));
    }
    m_cells.clear();
    m_builder.addTableRow(row);
}

void Parser::finishPicture(const Group &g, const QByteArray &raw)
{
    const QByteArray bytes = RtfPicture::displayable(m_pictKind, m_pictData);
    m_pictData.clear();
    const QSize size = bytes.isEmpty() ? QSize() : RtfPicture::imageSize(bytes);
    if (!size.isValid()) {
        keepRaw(g, raw);
        return;
    }
    const QString name = QStringLiteral("rtf-image-%1").arg(++m_imageCount);
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), bytes);

    const qreal width = (m_picGoalW > 0 ? m_picGoalW / kTwipsPerPixel : size.width()) * m_picScaleX / 100.0;
    const qreal height = (m_picGoalH > 0 ? m_picGoalH / kTwipsPerPixel : size.height()) * m_picScaleY / 100.0;
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(qBound<qreal>(1, qRound(width * 100) / 100.0, kMaxImagePixels));
    image.setHeight(qBound<qreal>(1, qRound(height * 100) / 100.0, kMaxImagePixels));
    if (m_pictKind != RtfPicture::Kind::Png && m_pictKind != RtfPicture::Kind::Jpeg && !raw.isEmpty())
        image.setProperty(RtfProperty::SourceGroup, raw);
    const QTextCharFormat link = charFormat(g);
    if (link.isAnchor()) {
        image.setAnchor(true);
        image.setAnchorHref(link.anchorHref());
    }
    if (!m_pendingGroups.isEmpty()) {
        image.setProperty(RtfProperty::GroupsBefore, RtfDocumentInfo::keptGroups(m_pendingGroups));
        m_pendingGroups.clear();
    }
    m_bodyStarted = true;
    ++m_produced;
    m_contentPara = g.para;
    m_contentChr = g.chr;
    appendRun(RtfRun{QString(QChar(QChar::ObjectReplacementCharacter)), image});
}

// An embedded object shows as the picture of its result and is written back
// as it came.
void Parser::finishWrapper(const Group &g, const QByteArray &raw)
{
    const Wrapper w = m_wrappers.back();
    m_wrappers.pop_back();
    if (m_stack.back().inWrapper || !isBodyLike(m_stack.back().dest))
        return;
    if (w.paragraphSerial != m_paragraphSerial || m_para.runs.size() < w.runCount) {
        keepRaw(g, raw);
        return;
    }
    RtfRun picture;
    QByteArrayList groups;
    for (qsizetype i = w.runCount; i < m_para.runs.size(); ++i) {
        const RtfRun &run = m_para.runs.at(i);
        if (picture.text.isEmpty() && run.format.isImageFormat())
            picture = run;
        else
            groups += RtfDocumentInfo::groups(run.format.property(RtfProperty::GroupsBefore));
    }
    m_para.runs.resize(w.runCount);
    if (!m_para.runs.isEmpty() && !m_para.runs.last().format.isImageFormat())
        m_para.runs.last().text.truncate(w.lastRunLength);
    m_pendingGroups = groups + m_pendingGroups;
    if (picture.text.isEmpty()) {
        keepRaw(g, raw);
        return;
    }
    if (!raw.isEmpty())
        picture.format.setProperty(RtfProperty::SourceGroup, raw);
    m_para.runs.append(picture);
}

} // namespace

bool RtfReader::read(const QByteArray &rtf, QTextDocument &document, QString &error)
{
    error.clear();
    qsizetype start = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < rtf.size() && QChar::isSpace(uchar(rtf.at(start))))
        ++start;
    if (start < rtf.size() && !rtf.mid(start, 5).startsWith("{\\rtf")) {
        error = QStringLiteral("不是 RTF 格式的内容");
        return false;
    }
    document.clear();
    if (start >= rtf.size())
        return true;
    // The root group's own '{' is part of the data the tokenizer reads.
    Parser parser(rtf.mid(start + 1), document);
    parser.run();
    return true;
}
