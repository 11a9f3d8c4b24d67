#pragma once

#include <QString>

#include <memory>

// Starts the desktop's default application for an attachment file. The
// watcher gets the id of the process it started, when there is one, and
// follows it besides the file itself.
class AttachLauncher
{
public:
    virtual ~AttachLauncher();

    // False when nothing could be started, with the reason in error. pid is
    // the started helper's process id, 0 when none is known.
    virtual bool launch(const QString &fileName, qint64 &pid, QString &error) = 0;

    // xdg-open, the file passed as one argument; no shell sees it.
    static std::shared_ptr<AttachLauncher> system();

    // Programs, scripts, desktop entries and installers are never started from
    // an attachment: by their ending or by what they hold (an ELF image,
    // AppImages included, a Windows program, a "#!" line, a desktop entry),
    // never by their mode bits.
    static bool isRefused(const QString &fileName);
};
