#pragma once

#include "AttachWatchRule.h"

#include <QString>
#include <QThread>

#include <memory>

class FileUseProbe;
class WatchPacer;

// Watches one opened attachment until its application is done with it, then
// reports closed() (queued to the monitor on the GUI thread) and ends. It
// touches only its own copies and the file system.
class TMoniterThread : public QThread
{
    Q_OBJECT
public:
    TMoniterThread(const QString &id, const QString &fileName, qint64 pid, std::shared_ptr<FileUseProbe> probe,
                   std::shared_ptr<WatchPacer> pacer, AttachWatchRule::Limits limits, QObject *parent = nullptr);
    ~TMoniterThread() override;

    QString id() const { return m_id; }
    QString fileName() const { return m_fileName; }

    // Ends the watch without a report; returns at once, wait() for the end.
    void requestStop();

Q_SIGNALS:
    void closed(const QString &id, const QString &fileName);

protected:
    void run() override;

private:
    const QString m_id;
    const QString m_fileName;
    const qint64 m_pid;
    const std::shared_ptr<FileUseProbe> m_probe;
    const std::shared_ptr<WatchPacer> m_pacer;
    const AttachWatchRule::Limits m_limits;
};
