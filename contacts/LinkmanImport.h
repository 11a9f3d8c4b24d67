#pragma once

#include "DataInterface.h"

#include <QList>

#include <algorithm>
#include <atomic>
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
    // How the bytes of a file become text. Auto: UTF-16 by its byte-order
    // mark or, without one, by the zero bytes of its ASCII characters; else
    // UTF-8 or GB18030, whichever of the two readings is damaged less.
    enum class Encoding { Auto, Utf8, Gb18030, Utf16LE, Utf16BE };
    static QString encodingName(Encoding encoding);
    struct Decoded
    {
        QString text;
        Encoding encoding = Encoding::Utf8;
        qsizetype unreadable = 0; // characters that could not be read
    };
    static Decoded Decode(const QByteArray &bytes, Encoding choice = Encoding::Auto);
    static QString DecodeText(const QByteArray &bytes) { return Decode(bytes).text; }
    // The bytes of a regular file of at most maxBytes. False with a message
    // when it cannot be read or is larger.
    static bool ReadFileBytes(const QString &path, qint64 maxBytes, QByteArray &bytes, QString &error);

    // Forgets the file.
    void clear();
    // Reads the file and splits it; the header's columns become the sources.
    // Checks cancel now and then; a cancelled load keeps nothing and gives
    // false with error empty.
    bool Load(const QString &path, QChar separator, QString &error, Encoding choice = Encoding::Auto,
              const std::atomic<bool> *cancel = nullptr);
    // The records of a delimited text: fields split at the separator, a field
    // in double quotes may hold the separator, line breaks and doubled
    // quotes. False, with nothing kept, for a quote that is never closed or
    // a text past the limits; the message names the line.
    bool SetText(const QString &text, QChar separator, QString &error, const std::atomic<bool> *cancel = nullptr);
    // The encoding the loaded file was read in and how many of its
    // characters could not be read.
    Encoding encoding() const { return m_encoding; }
    qsizetype unreadable() const { return m_unreadable; }
    // Both as a sentence for the user.
    QString readingText() const;
    const QList<TNameIndex> &sources() const { return m_sources; }
    // Data records (the header excluded), split when asked for.
    int dataCount() const { return std::max<qsizetype>(0, m_records.size() - 1); }
    QStringList dataRecord(int k) const;
    // The line of the file on which data record k starts, from 1.
    int dataLine(int k) const { return m_records[k + 1].line; }

    // A name as it is looked up and stored: without the blanks and invisible
    // characters (zero-width spaces, marks, controls) around it; empty when
    // it holds nothing else.
    static QString visibleName(const QString &text);

    // Writes the mapped values of one record into the contact. A mapping
    // whose index is past the record's end, an empty value and a value that
    // cannot be read (damaged characters, a birthday that is no date, a sex
    // that is none) leave the field as it is; gives the number of values that
    // could not be read.
    static int ApplyFields(TLinkman &linkman, const QStringList &pieces, const QList<TNameIndex> &mapping,
                           bool skipName);
    // Imports one data record through the mapping (kFieldCount entries, Index
    // 0 for a field not mapped). With the name mapped, the name is stored
    // trimmed and a live contact of that name is updated; a record whose name
    // is blank is not imported (NoName), nor one whose name cannot be read
    // (Unreadable). Skipped: a name already there under NoImport. Blank: a
    // record without text. Failed, with the error text, when the save
    // failed. unreadable gets the number of values left out as unreadable.
    enum class Outcome { Added, Updated, Skipped, NoName, Unreadable, Blank, Failed };
    static Outcome ImportRecord(IDataInterface &data, const QStringList &pieces, const QList<TNameIndex> &mapping,
                                const Options &options, QString &error, int *unreadable = nullptr);

    // What an import did so far.
    struct Tally
    {
        int outcomes[int(Outcome::Failed) + 1] = {};
        int rowsWithUnreadable = 0;
        int unreadableValues = 0;
        int records = 0; // records handled

        int count(Outcome outcome) const { return outcomes[int(outcome)]; }
        // "新增…个，更新…个，跳过…行" with the reasons for skipped rows and
        // the values left out.
        QString text() const;
    };
    // One data record and the line of the file it starts on.
    struct Record
    {
        QStringList fields;
        int line = 0;
    };
    // The next at most count data records, in order, from the record after
    // the last one read (the first after load or rewind).
    QList<Record> nextRecords(int count);
    void rewind() { m_next = 0; }
    // Imports records in one transaction, adding to tally only when it was
    // committed. False with the failing line and the error when one could not
    // be saved; then none of them was kept.
    static bool ImportRecords(IDataInterface &data, const QList<Record> &records, const QList<TNameIndex> &mapping,
                              const Options &options, Tally &tally, QString &error);

private:
    // Where a record starts in the text, and on which line.
    struct RecordStart
    {
        qsizetype at = 0;
        int line = 1;
    };

    Limits m_limits;
    Encoding m_encoding = Encoding::Utf8;
    qsizetype m_unreadable = 0;
    int m_next = 0;
    QString m_text;
    QChar m_separator = QLatin1Char(',');
    QList<RecordStart> m_records;
    QList<TNameIndex> m_sources;
};
