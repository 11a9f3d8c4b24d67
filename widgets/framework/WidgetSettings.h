#pragma once

#include "IniFile.h"

class WidgetFiles;

// A widget's Seting.ini: read from the user's copy, a key the user's copy
// lacks from the shipped file, and the caller's default after that; written
// to the user's copy only. Every call opens the files anew.
class WidgetSettings
{
public:
    explicit WidgetSettings(const WidgetFiles &files);

    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    QString userPath() const { return m_user.path(); }

private:
    const IniFile &source(const QString &section, const QString &key) const;

    IniFile m_user;
    IniFile m_shipped;
};
