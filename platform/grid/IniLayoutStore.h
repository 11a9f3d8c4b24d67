#pragma once

#include "GridLayoutStore.h"
#include "IniFile.h"

// A grid layout in one of the suite's ini files (Config/LastCondition.ini).
// Reads answer from the file as it stood when the store was made (or at its
// last write): a store lives for one load or one save.
class IniLayoutStore : public GridLayoutStore
{
public:
    explicit IniLayoutStore(const QString &path);

    QString readString(const QString &section, const QString &key, const QString &def) const override;
    int readInteger(const QString &section, const QString &key, int def) const override;
    bool readBool(const QString &section, const QString &key, bool def) const override;
    void writeString(const QString &section, const QString &key, const QString &value) override;
    void writeInteger(const QString &section, const QString &key, int value) override;
    void writeBool(const QString &section, const QString &key, bool value) override;
    void beginWrites() override;
    void endWrites() override;

    // Why the first failed write failed; empty while every write succeeded.
    QString error() const { return m_error; }

private:
    void check(bool written);

    IniFile m_file;
    QString m_error;
};
