/*
 * Turns vCard text into a list of properties and back. Reading unfolds the bytes into lines, finds
 * the colon that starts the value, cuts the head into name and parameters, and splits the value by
 * semicolon and then comma before undoing escapes. Writing runs the other way: escape each item,
 * join, then fold the UTF-8 bytes. Parameters use caret encoding and quotes instead of
 * backslashes, so they have their own pair of helpers.
 */
#include "VCardDocument.h"

namespace {

// Escaping works on one item at a time, before joining, so the separators that join items stay
// bare. A CRLF inside a value becomes a single \n escape, because the carriage return is dropped.
QString escape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
    }
    return out;
}

// Splits at unescaped separators; escapes stay for the next level.
QStringList splitRaw(const QString &text, QChar separator)
{
    QStringList parts;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The backslash and the character after it are copied together, so an escaped separator
        // does not split. Splitting a\,b,c at commas gives a\,b and c, and unescape then makes the
        // first a,b.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
        } else if (c == separator) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is added even when empty, so the result has at least one entry and trailing
    // empty components keep their place.
    parts << current;
    return parts;
}

QString unescape(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            // Both n and N mean a line break; any other escaped character stands for itself. A
            // lone backslash at the end of the text is kept.
            out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else {
            out += c;
        }
    }
    return out;
}

// Parameter values carry line breaks, quotes and carets as ^n, ^' and ^^.
QString paramValue(const QString &value)
{
    QString encoded;
    for (const QChar c : value) {
        if (c == QLatin1Char('^'))
            encoded += QStringLiteral("^^");
        else if (c == QLatin1Char('\n'))
            encoded += QStringLiteral("^n");
        else if (c == QLatin1Char('"'))
            encoded += QStringLiteral("^'");
        else if (c != QLatin1Char('\r'))
            encoded += c;
    }
    // Without the quotes a reader would take these characters for the end of the parameter or of
    // the head. A quote inside the value is already ^' here, so it cannot close them early.
    if (encoded.contains(QLatin1Char(',')) || encoded.contains(QLatin1Char(';')) || encoded.contains(QLatin1Char(':')))
        return QLatin1Char('"') + encoded + QLatin1Char('"');
    return encoded;
}

QString decodeParamValue(const QString &value)
{
    QString decoded;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('^') && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            // A caret before any other character is kept as it is, and that character is then read
            // normally.
            if (next == QLatin1Char('n') || next == QLatin1Char('^') || next == QLatin1Char('\'')) {
                decoded += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                                     : next == QLatin1Char('^') ? QChar(QLatin1Char('^'))
                                                                                : QChar(QLatin1Char('"'));
                ++i;
                continue;
            }
        }
        decoded += c;
    }
    return decoded;
}

} // namespace

void VCardDocument::appendFolded(QByteArray &out, const QByteArray &line)
{
    int start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        int cut = start + limit;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the next piece would begin
        // with one, the cut moves back to the start of that character, giving a shorter line.
        while (cut > start && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += line.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        // The leading blank of a continuation line takes one of the 75 bytes. A 160-byte ASCII
        // line therefore goes out as pieces of 75, 74 and 11 bytes.
        limit = 74;
    }
    out += line.mid(start);
    out += "\r\n";
}

QList<QByteArray> VCardDocument::unfoldLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        // Dropping the carriage return here lets texts with CRLF and with bare LF ends both be
        // read.
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the first blank is the fold mark; further blanks belong to the value.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString VCardProperty::param(const QString &paramName) const
{
    // Repeated parameters (TYPE=work;TYPE=voice) count as one list.
    QStringList values;
    // The comparison is exact, and read stores keys in upper case, so paramName must be upper case
    // too.
    for (const auto &[key, value] : params)
        if (key == paramName)
            values << value;
    return values.join(QLatin1Char(','));
}

QString VCardProperty::text() const
{
    // Properties that were read have at least one item; the checks serve those added with empty
    // component lists.
    return components.isEmpty() || components.first().isEmpty() ? QString() : components.first().first();
}

const VCardProperty *VCardDocument::first(const QString &name) const
{
    // The pointer goes into the properties list, so it must not be used after that list is
    // changed.
    for (const VCardProperty &p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

void VCardDocument::add(const QString &name, const QString &value, const QList<std::pair<QString, QString>> &params)
{
    addComponents(name, {{value}}, params);
}

void VCardDocument::addComponents(const QString &name, const QList<QStringList> &components,
                                  const QList<std::pair<QString, QString>> &params)
{
    properties.append({name, params, components});
}

bool VCardDocument::read(const QByteArray &text, VCardDocument &card, QString &error)
{
    // The card is emptied first, so nothing from an earlier read remains. After a failed read it
    // may still hold the properties met before the text ended.
    card.properties.clear();
    // Unfold: a line that begins with a blank continues the one before. The
    // bytes are joined first, as a writer may fold inside a UTF-8 sequence.
    QStringList lines;
    for (const QByteArray &line : unfoldLines(text))
        lines << QString::fromUtf8(line);
    bool inCard = false;
    for (const QString &line : std::as_const(lines)) {
        // The value begins at the first colon outside quotes.
        int colon = -1;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            if (line.at(i) == QLatin1Char('"'))
                quoted = !quoted;
            else if (line.at(i) == QLatin1Char(':') && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            continue;
        const QString head = line.left(colon);
        const QString value = line.mid(colon + 1);
        QStringList headParts;
        QString current;
        quoted = false;
        for (const QChar c : head) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (c == QLatin1Char(';') && !quoted) {
                headParts << current;
                current.clear();
            } else {
                // Quotes stay in the part for now and only switch the splitting off: TYPE="a;b"
                // remains one parameter.
                current += c;
            }
        }
        headParts << current;
        QString name = headParts.takeFirst().toUpper();
        // A group prefix is cut off, so item1.EMAIL is found as EMAIL.
        if (const int dot = name.indexOf(QLatin1Char('.')); dot >= 0)
            name = name.mid(dot + 1);
        if (name == QLatin1String("BEGIN") && value.compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            inCard = true;
            continue;
        }
        // Reading stops at the end of the first card. The BEGIN:VCARD and END lines are not stored
        // as properties, which is why write adds its own.
        if (name == QLatin1String("END") && inCard) {
            return true;
        }
        if (!inCard)
            continue;
        VCardProperty property;
        property.name = name;
        for (const QString &part : std::as_const(headParts)) {
            const int eq = part.indexOf(QLatin1Char('='));
            QString key = (eq < 0 ? part : part.left(eq)).toUpper();
            QString v = eq < 0 ? QString() : part.mid(eq + 1);
            // The enclosing quotes must go before decoding, as decoding turns ^' into a quote that
            // belongs to the value.
            v.remove(QLatin1Char('"'));
            property.params.append({key, decodeParamValue(v)});
        }
        // Semicolons are split first and commas second, with escapes undone last; unescaping
        // earlier would turn escaped separators into real ones.
        for (const QString &component : splitRaw(value, QLatin1Char(';'))) {
            QStringList items;
            for (const QString &item : splitRaw(component, QLatin1Char(',')))
                items << unescape(item);
            property.components << items;
        }
        card.properties << property;
    }
    // A card cut off before its END line is an error, with a different reason from a text that has
    // no card.
    error = inCard ? QStringLiteral("名片没有结尾") : QStringLiteral("文件里没有名片");
    return false;
}

QByteArray VCardDocument::write() const
{
    QByteArray out;
    appendFolded(out, "BEGIN:VCARD");
    for (const VCardProperty &p : properties) {
        QString line = p.name;
        for (const auto &[key, value] : p.params)
            line += QLatin1Char(';') + key + QLatin1Char('=') + paramValue(value);
        line += QLatin1Char(':');
        QStringList components;
        for (const QStringList &items : p.components) {
            QStringList escaped;
            for (const QString &item : items)
                escaped << escape(item);
            components << escaped.join(QLatin1Char(','));
        }
        line += components.join(QLatin1Char(';'));
        // The line is converted to UTF-8 before folding because the limit counts bytes, not
        // characters.
        appendFolded(out, line.toUtf8());
    }
    appendFolded(out, "END:VCARD");
    return out;
}
