/*
 * Serves grid layout reads and writes from one ini file. Reads return the file's answer or the
 * caller's default; each write, like the opening and closing of a batch, hands its result to
 * check(), so a caller can run a whole save and ask error() once at the end.
 */
#include "IniLayoutStore.h"

IniLayoutStore::IniLayoutStore(const QString &path)
    : m_file(path)
{
    // A layout is a few hundred keys read at once: the file is read once.
    m_file.holdReads();
}

QString IniLayoutStore::readString(const QString &section, const QString &key, const QString &def) const
{
    return m_file.readString(section, key, def);
}

int IniLayoutStore::readInteger(const QString &section, const QString &key, int def) const
{
    return m_file.readInteger(section, key, def);
}

bool IniLayoutStore::readBool(const QString &section, const QString &key, bool def) const
{
    return m_file.readBool(section, key, def);
}

void IniLayoutStore::writeString(const QString &section, const QString &key, const QString &value)
{
    check(m_file.writeString(section, key, value));
}

void IniLayoutStore::writeInteger(const QString &section, const QString &key, int value)
{
    check(m_file.writeInteger(section, key, value));
}

void IniLayoutStore::writeBool(const QString &section, const QString &key, bool value)
{
    check(m_file.writeBool(section, key, value));
}

void IniLayoutStore::beginWrites()
{
    check(m_file.beginUpdate());
}

void IniLayoutStore::endWrites()
{
    check(m_file.endUpdate());
}

void IniLayoutStore::check(bool written)
{
    // Once m_error holds a text, later failures leave it alone and later successes do not clear
    // it.
    if (!written && m_error.isEmpty())
        m_error = m_file.lastError();
}
