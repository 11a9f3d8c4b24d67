#include "IniDocument.h"

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument IniDocument::parse(const QString &text)
{
    IniDocument doc;
    if (text.isEmpty())
        return doc;
    QStringList raw = text.split(QLatin1Char('\n'));
    doc.m_endsWithBreak = raw.last().isEmpty();
    if (doc.m_endsWithBreak)
        raw.removeLast();
    bool crlf = false;
    for (QString lineText : raw) {
        if (lineText.endsWith(QLatin1Char('\r'))) {
            lineText.chop(1);
            crlf = true;
        }
        Line line;
        line.text = lineText;
        const QString trimmed = lineText.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                line.kind = Line::Section;
                line.name = trimmed.mid(1, close - 1).trimmed();
            }
        } else if (!trimmed.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            if (eq > 0) {
                line.name = trimmed.left(eq).trimmed();
                if (!line.name.isEmpty()) {
                    line.kind = Line::Entry;
                    line.value = decodeValue(trimmed.mid(eq + 1));
                }
            }
        }
        doc.m_lines.append(line);
    }
    if (crlf)
        doc.m_lineBreak = QStringLiteral("\r\n");
    return doc;
}

QString IniDocument::toText() const
{
    QString out;
    for (const Line &line : m_lines)
        out += line.text + m_lineBreak;
    if (!m_endsWithBreak && !out.isEmpty())
        out.chop(m_lineBreak.size());
    return out;
}

IniDocument::Range IniDocument::findSection(const QString &section) const
{
    const QString name = section.trimmed();
    Range range;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Line::Section)
            continue;
        if (range.first >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(m_lines[i].name, name))
            range.first = i;
    }
    if (range.first >= 0)
        range.end = m_lines.size();
    return range;
}

qsizetype IniDocument::findKey(const Range &range, const QString &key) const
{
    const QString name = key.trimmed();
    for (qsizetype i = range.first + 1; i < range.end; ++i)
        if (m_lines[i].kind == Line::Entry && sameName(m_lines[i].name, name))
            return i;
    return -1;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSection(section).first >= 0;
}

bool IniDocument::hasKey(const QString &section, const QString &key) const
{
    const Range range = findSection(section);
    return range.first >= 0 && findKey(range, key) >= 0;
}

QString IniDocument::value(const QString &section, const QString &key, const QString &def) const
{
    const Range range = findSection(section);
    if (range.first < 0)
        return def;
    const qsizetype at = findKey(range, key);
    return at < 0 ? def : m_lines[at].value;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    const Range range = findSection(section);
    if (range.first < 0)
        return result;
    for (qsizetype i = range.first + 1; i < range.end; ++i) {
        const Line &line = m_lines[i];
        if (line.kind != Line::Entry)
            continue;
        if (!result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

QStringList IniDocument::sections() const
{
    QStringList result;
    for (const Line &line : m_lines) {
        if (line.kind != Line::Section)
            continue;
        if (!result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const auto entry = [&value](const QString &name) {
        Line line;
        line.kind = Line::Entry;
        line.name = name;
        line.value = value;
        line.text = name + QLatin1Char('=') + encodeValue(value);
        return line;
    };

    const Range range = findSection(section);
    if (range.first < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines.append(Line());
        Line header;
        header.kind = Line::Section;
        header.name = section.trimmed();
        header.text = QLatin1Char('[') + header.name + QLatin1Char(']');
        m_lines.append(header);
        m_lines.append(entry(key.trimmed()));
        return true;
    }

    const qsizetype at = findKey(range, key);
    if (at >= 0) {
        if (m_lines[at].value == value)
            return false;
        // The key keeps the spelling it has in the file.
        m_lines[at] = entry(m_lines[at].name);
        return true;
    }

    // After the section's last key, so that comments and blank lines that
    // lead into the next section stay with it.
    qsizetype insertAt = range.first + 1;
    for (qsizetype i = range.first + 1; i < range.end; ++i)
        if (m_lines[i].kind == Line::Entry)
            insertAt = i + 1;
    m_lines.insert(insertAt, entry(key.trimmed()));
    return true;
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    bool changed = false;
    for (;;) {
        const Range range = findSection(section);
        const qsizetype at = range.first < 0 ? -1 : findKey(range, key);
        if (at < 0)
            return changed;
        m_lines.removeAt(at);
        changed = true;
    }
}

bool IniDocument::removeSection(const QString &section)
{
    bool changed = false;
    for (;;) {
        const Range range = findSection(section);
        if (range.first < 0)
            return changed;
        m_lines.remove(range.first, range.end - range.first);
        changed = true;
    }
}

QString IniDocument::writeProblem(const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty())
        return QStringLiteral("节名不能为空");
    if (hasLineBreak(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("节名不能含有“]”或换行符：%1").arg(section);
    const QString name = key.trimmed();
    if (name.isEmpty())
        return QStringLiteral("键名不能为空");
    if (hasLineBreak(key) || key.contains(QLatin1Char('=')))
        return QStringLiteral("键名不能含有“=”或换行符：%1").arg(key);
    if (name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('[')))
        return QStringLiteral("键名不能以“;”或“[”开头：%1").arg(key);
    if (hasLineBreak(value))
        return QStringLiteral("键 %1 的值不能含有换行符").arg(name);
    return QString();
}

QString IniDocument::encodeValue(const QString &value)
{
    const bool losesBlanks = value != value.trimmed();
    const bool looksQuoted = value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
    if (losesBlanks || looksQuoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

QString IniDocument::decodeValue(const QString &raw)
{
    const QString value = raw.trimmed();
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}
