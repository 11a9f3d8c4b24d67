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

    // The caption of a local field as designed, and as the settings name the
    // phone, e-mail and user fields.
    static QString designedCaption(int field);
    static QStringList fieldCaptions(const TSysSet *settings);

    // 1 for "男"/"man", 2 for "女"/"woman" (any case), else 0.
    static quint8 ParseSexText(const QString &text);
    // A birthday as written in the file, 0 when it is not a date.
    static TDateTime ParseDateText(const QString &text);
    // The records of a delimited text: fields split at the separator, a field
    // in double quotes may hold the separator, line breaks and doubled quotes.
    static QList<QStringList> SplitRecords(const QString &text, QChar separator);
    // The file's text: UTF-8 when its bytes are valid UTF-8, else GBK. False
    // with a message when it cannot be read.
    static bool ReadFileText(const QString &path, QString &text, QString &error);

    // Reads the file and splits it; the header's columns become the sources.
    bool Load(const QString &path, QChar separator, QString &error);
    void SetText(const QString &text, QChar separator);
    const QList<TNameIndex> &sources() const { return m_sources; }
    // Data records (the header excluded).
    int dataCount() const { return std::max<qsizetype>(0, m_records.size() - 1); }
    const QStringList &dataRecord(int k) const { return m_records[k + 1]; }

    // Writes the mapped values of one record into the contact; a mapping whose
    // index is past the record's end leaves its field as it is.
    static void ApplyFields(TLinkman &linkman, const QStringList &pieces, const QList<TNameIndex> &mapping,
                            bool skipName);
    // Imports one data record through the mapping (kFieldCount entries, Index
    // 0 for a field not mapped). Skipped: a blank record, or a name already
    // there under NoImport. False with the error text when the save failed.
    enum class Outcome { Saved, Skipped, Failed };
    static Outcome ImportRecord(IDataInterface &data, const QStringList &pieces, const QList<TNameIndex> &mapping,
                                const Options &options, QString &error);

private:
    QList<QStringList> m_records;
    QList<TNameIndex> m_sources;
};
