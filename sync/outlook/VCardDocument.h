#pragma once

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// One vCard (RFC 6350) as a list of properties: a small reader and writer of
// the text form. Values are kept as components: ";" separates them, ","
// the items of a component; escapes are undone on reading and made on writing.
struct VCardProperty
{
    QString name;                    // upper case, group prefix dropped
    QList<std::pair<QString, QString>> params; // upper-case names, values unquoted
    QList<QStringList> components;   // components, each a list of items

    QString param(const QString &paramName) const;
    // The first item of the first component.
    QString text() const;
};

class VCardDocument
{
public:
    QList<VCardProperty> properties;

    const VCardProperty *first(const QString &name) const;
    void add(const QString &name, const QString &value, const QList<std::pair<QString, QString>> &params = {});
    void addComponents(const QString &name, const QList<QStringList> &components,
                       const QList<std::pair<QString, QString>> &params = {});

    // The first card of the text; false, with the reason, when there is none.
    static bool read(const QByteArray &text, VCardDocument &card, QString &error);
    // BEGIN/END around the properties; lines folded at 75 bytes, CRLF ends.
    QByteArray write() const;
    // Appends one content line folded at 75 bytes (never inside a UTF-8
    // sequence) and ended by CRLF; iCalendar folds the same way.
    static void appendFolded(QByteArray &out, const QByteArray &line);
    // The content lines of a text, unfolded, without their line ends; empty
    // lines are left out.
    static QList<QByteArray> unfoldLines(const QByteArray &text);
};
