#pragma once

#include "AttachWatchServices.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

// Stand-ins for the desktop while attachments are opened and watched: no
// application is started, and each watch takes a look only when told to.

class FakeLauncher : public AttachLauncher
{
public:
    bool launch(const QString &fileName, qint64 &pid, QString &error) override;

    QStringList launched;
    bool fail = false;
    qint64 nextPid = 4000;
};

class FakeProbe : public FileUseProbe
{
public:
    bool isProcessRunning(qint64 pid) override;
    bool isFileHeld(const QString &fileName) override;

    void setHeld(const QString &fileName, bool held);
    void setRunning(qint64 pid, bool running);

private:
    QMutex m_mutex;
    QSet<QString> m_held;
    QSet<qint64> m_running;
};

// Lets its watch thread take one look per step().
class SteppedPacer : public WatchPacer
{
public:
    bool waitForPoll() override;
    void stop() override;
    void finished() override;

    // Returns once the look is taken (or the watch has ended).
    void step();
    bool ended();

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    int m_allowed = 0;
    bool m_waiting = false;
    bool m_stopped = false;
    bool m_finished = false;
};

// The fakes bundled as the services of a file monitor, with small limits:
// a file seen held counts as closed after two free looks, one never seen
// held after five looks.
class FakeWatch
{
public:
    FakeWatch();

    AttachWatchServices services();
    // The pacer of the watch of id (letter case as given to Open).
    SteppedPacer &pacer(const QString &id);
    // Steps the watch of id until it has ended or count looks were taken;
    // then delivers its report.
    void steps(const QString &id, int count);

    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
    QHash<QString, std::shared_ptr<SteppedPacer>> pacers;
};

// Records WM_ATTACH_CLOSED as the attachment frame receives it.
class ClosedReceiver : public QObject
{
public:
    bool event(QEvent *event) override;

    QList<QPair<QString, QString>> closed; // id, file path
};
