/*
 * Reads each key from one of two ini files and writes to the user's. The choice is made key by key
 * on whether the key exists, not on its value: a user's 0 still wins over a shipped 1, while the
 * keys beside it may come from the shipped file.
 */
#include "WidgetSettings.h"

#include "WidgetFiles.h"

WidgetSettings::WidgetSettings(const WidgetFiles &files)
    : m_user(files.userFile(QString::fromLatin1(WidgetFiles::kSettingsFile)))
    , m_shipped(files.defaultFile(QString::fromLatin1(WidgetFiles::kSettingsFile)))
{
}

const IniFile &WidgetSettings::source(const QString &section, const QString &key) const
{
    return m_user.valueExists(section, key) ? m_user : m_shipped;
}

int WidgetSettings::readInteger(const QString &section, const QString &key, int def) const
{
    return source(section, key).readInteger(section, key, def);
}

bool WidgetSettings::readBool(const QString &section, const QString &key, bool def) const
{
    return source(section, key).readBool(section, key, def);
}

bool WidgetSettings::writeInteger(const QString &section, const QString &key, int value)
{
    return m_user.writeInteger(section, key, value);
}

bool WidgetSettings::writeBool(const QString &section, const QString &key, bool value)
{
    return m_user.writeBool(section, key, value);
}
