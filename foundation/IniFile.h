#pragma once

#include "DateTimeUtils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IniDocument;

// One settings file with the behaviour of the Windows profile functions that
// the suite's files were made with (see IniDocument for the reading rules):
// anything missing reads as the caller's default, and every write is in the
// file when the call returns.
//
// Files written by the Windows program are read as GBK; every write stores
// UTF-8. A write re-reads the file under an advisory lock on a side file
// (".<name>.lock" in the same folder), changes the one key and replaces the
// file atomically, so that programs writing different keys of one file at
// the same time lose nothing and readers never see half a file. Readers take
// no lock. Writes create a missing folder, never throw, and report a failure
// through their result and lastError().
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const;
    // Why the last failed call failed; empty after a call that succeeded.
    QString lastError() const;

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // An integer (non-zero is true) or "true"/"false"; anything else gives def.
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    // ISO 8601, or the Chinese short date and long time form the Windows
    // program wrote ("2009-3-5 14:02:33", "2009/3/5 14:02:33").
    TDateTime readDateTime(const QString &section, const QString &key, TDateTime def) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    // Written "1" or "0".
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeFloat(const QString &section, const QString &key, double value);
    // Written in ISO 8601.
    bool writeDateTime(const QString &section, const QString &key, TDateTime value);

    // Key names of the section in file order.
    QStringList readSection(const QString &section) const;
    QStringList readSections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

    // Batches writes: from beginUpdate to the matching endUpdate the file's
    // lock is held, writes change the document in memory (reads see them),
    // and endUpdate stores the file once. For callers that write many keys
    // at a time, such as a grid saving its layout.
    bool beginUpdate();
    bool endUpdate();

    // Until releaseReads or the next write, reads answer from one copy of the
    // file taken now instead of reading the file each time. For callers that
    // read many keys at a time, such as a grid loading its layout.
    void holdReads() const;
    void releaseReads() const;

    // Shared by the typed readers; exposed for values that come from
    // elsewhere in the same forms.
    static bool parseInteger(const QString &text, int &value);
    static bool parseDateTime(const QString &text, TDateTime &value);

private:
    struct Batch;

    IniDocument load() const;
    bool update(const std::function<bool(IniDocument &)> &change);
    bool store(const IniDocument &doc);

    QString m_path;
    mutable QString m_lastError;
    std::shared_ptr<Batch> m_batch;
    mutable std::shared_ptr<const IniDocument> m_held;
};
