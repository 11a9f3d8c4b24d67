#pragma once

#include <QString>

// Where a grid keeps its layout: values by section and key, as in the
// suite's ini files. Booleans are integers, non-zero meaning true.
class GridLayoutStore
{
public:
    virtual ~GridLayoutStore();

    virtual QString readString(const QString &section, const QString &key, const QString &def) const = 0;
    virtual int readInteger(const QString &section, const QString &key, int def) const = 0;
    virtual bool readBool(const QString &section, const QString &key, bool def) const;
    virtual void writeString(const QString &section, const QString &key, const QString &value) = 0;
    virtual void writeInteger(const QString &section, const QString &key, int value) = 0;
    virtual void writeBool(const QString &section, const QString &key, bool value);

    // Brackets a run of writes that a store may keep and write at once.
    virtual void beginWrites() {}
    virtual void endWrites() {}
};
