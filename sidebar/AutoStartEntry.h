#pragma once

#include <QString>

// Start with the session: an XDG autostart entry for the program,
// <config folder>/autostart/<program name>.desktop, whose Exec names the
// program's full path.
class AutoStartEntry
{
public:
    explicit AutoStartEntry(const QString &programPath);

    // The entry exists and starts this program.
    bool isSet() const;
    bool set(bool on) const;

    QString entryPath() const;
    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static QString autostartFolder();

private:
    QString execLine() const;

    QString m_program;
};
