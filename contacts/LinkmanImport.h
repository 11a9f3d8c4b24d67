#pragma once

#include "DataInterface.h"

#include <QList>

#include <algorithm>
#include <QString>
#include <QStringList>

class TSysSet;

// One column of the import file's header: its text and its 1-based position.
struct TNameIndex
{
    QString Name;
    int Index = 0;

    bool operator==(const TNameIndex &other) const = default;
};

// Contacts read from a delimited text file whose first record names the
// columns: the file's records, the local fields they fill and the saving of
// one record as a contact. No widgets; the wizard drives it.
class LinkmanImport
{
public:
    static constexpr int kFieldCount = 64;
    static constexpr int kNameField = 0;
    enum class DuplicateRule { Update, NoImport };

    struct Options
    {
        DuplicateRule rule = DuplicateRule::Update;
        QString typeIds;
        QString typeNames;
    };

    // What one import file may hold; a file past any of them is refused with
    // a message that names the limit, before anything is imported.
    struct Limits
    {
        qint64 fileBytes = 64 * 1024 * 1024;
        int columns = 1000;
        int rows = 200000; // data records, the header not counted
    };

    LinkmanImport() = default;
    explicit LinkmanImport(const Limits &limits)
        : m_limits(limits)
    {
    }

    // The caption of a local field as designed, and as the settings name the
    // phone, e-mail and user fields.
    static QString designedCaption(int field);
    static QStringList fieldCaptions(const TSysSet *settings);

    // 1 for "男"/"man", 2 for "女"/"woman" (any case), else 0.
    static quint8 ParseSexText(const QString &text);
    // A birthday as written in the file, 0 when it is not a date.
    static TDateTime ParseDateText(const QString &text);
    // The text of an import file: UTF-16 when it starts with its byte-order
    // mark, UTF-8 when it is UTF-8 but for a few damaged sequences, else GBK.
    static QString DecodeText(const QByteArray &bytes);
    // The text of a regular file of at most maxBytes. False with a message
    // when it cannot be read or is larger.
    static bool ReadFileText(const QString &path, qint64 maxBytes, QString &text, QString &error);

    // Forgets the file.
    void clear();
    // Reads the file and splits it; the header's columns become the sources.
    bool Load(const QString &path, QChar separator, QString &error);
    // The records of a delimited text: fields split at the separator, a field
    // in double quotes may hold the separator, line breaks and doubled
    // quotes. False, with nothing kept, for a quote that is never closed or
    // a text past the limits; the message names the line.
    bool SetText(const QString &text, QChar separator, QString &error);
    const QList<TNameIndex> &sources() const { return m_sources; }
    // Data records (the header excluded), split when asked for.
    int dataCount() const { return std::max<qsizetype>(0, m_records.size() - 1); }
    QStringList dataRecord(int k) const;
    // The line of the file on which data record k starts, from 1.
    int dataLine(int k) const { return m_records[k + 1].line; }

    // Writes the mapped values of one record into the contact; a mapping whose
    // index is past the record's end leaves its field as it is.
    static void ApplyFields(TLinkman &linkman, const QStringList &pieces, const QList<TNameIndex> &mapping,
                            bool skipName);
    // Imports one data record through the mapping (kFieldCount entries, Index
    // 0 for a field not mapped). With the name mapped, the name is stored
    // trimmed and a live contact of that name is updated; a record whose name
    // is blank is not imported (NoName). Skipped: a name already there under
    // NoImport. Blank: a record without text. Failed, with the error text,
    // when the save failed.
    enum class Outcome { Added, Updated, Skipped, NoName, Blank, Failed };
    static Outcome ImportRecord(IDataInterface &data, const QStringList &pieces, const QList<TNameIndex> &mapping,
                                const Options &options, QString &error);

private:
    // Where a record starts in the text, and on which line.
    struct RecordStart
    {
        qsizetype at = 0;
        int line = 1;
    };

    Limits m_limits;
    QString m_text;
    QChar m_separator = QLatin1Char(',');
    QList<RecordStart> m_records;
    QList<TNameIndex> m_sources;
};
