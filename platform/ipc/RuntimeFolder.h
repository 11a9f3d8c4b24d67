#pragma once

#include <QString>

// Where the suite's programs meet: the lock files of the named mutexes and the
// sockets of the message endpoints. $XDG_RUNTIME_DIR when the session has one
// (a folder only its user can enter), else the suite's home folder (0700).
class RuntimeFolder
{
public:
    static QString path();
    // Joins a name that came from outside (a mutex or window class name) to
    // the folder; characters that could leave the folder become "_".
    static QString filePath(const QString &name);
    static uint userId();
};
