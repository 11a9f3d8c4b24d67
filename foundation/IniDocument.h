#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text of one ini file as the Windows profile functions see it, kept line
// by line so that a rewrite leaves comments, blank lines, unknown lines and
// the order of sections and keys as they were.
//
// Reading rules (those of the Windows profile functions the files come from):
//  - section and key names compare case-insensitively, surrounding blanks
//    do not count;
//  - of a section that occurs twice the first one counts, likewise for a key
//    within a section; later copies stay in the file untouched;
//  - a value loses its surrounding blanks and then one pair of enclosing
//    double or single quotes;
//  - lines starting with ";" and lines without "=" are kept but never read.
//
// Writing keeps those rules reversible: a value that would lose blanks or
// quotes on reading is written inside one more pair of double quotes. What
// cannot be written without breaking the line structure is refused, see
// writeProblem().
class IniDocument
{
public:
    static IniDocument parse(const QString &text);
    QString toText() const;

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The value of the key, or def when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    QStringList keys(const QString &section) const;
    // Section names in file order, each name once.
    QStringList sections() const;

    // Each returns whether the text changed. setValue appends a missing key at
    // the end of its section and a missing section at the end of the file.
    bool setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    // Removes every copy of the section with its keys and comments.
    bool removeSection(const QString &section);

    // Why the write cannot be stored, or an empty text when it can. A line
    // break in a name or value, "]" in a section name, "=" in a key name or a
    // key that would read as a comment or section would change the meaning
    // of the file; such writes are refused rather than escaped, so that the
    // files stay plain "key=value" text that the Windows program reads too.
    static QString writeProblem(const QString &section, const QString &key, const QString &value);

private:
    struct Line
    {
        enum Kind { Other, Section, Entry };
        Kind kind = Other;
        QString text;  // the line as it stands in the file
        QString name;  // section or key name, trimmed
        QString value; // entry value as read
    };

    // Index range [first, end) of the first copy of the section: the header
    // line and everything up to the next header. first is -1 when missing.
    struct Range
    {
        qsizetype first = -1;
        qsizetype end = -1;
    };

    Range findSection(const QString &section) const;
    qsizetype findKey(const Range &range, const QString &key) const;
    static QString encodeValue(const QString &value);
    static QString decodeValue(const QString &raw);

    QList<Line> m_lines;
    QString m_lineBreak = QStringLiteral("\n");
    bool m_endsWithBreak = true;
};
