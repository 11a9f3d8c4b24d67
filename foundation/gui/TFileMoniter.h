#pragma once

#include "AttachWatchServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TMoniterThread;

// Opens attachment files in their default application and keeps one watch
// thread per open file. When a watch ends, the owner receives
// WM_ATTACH_CLOSED (sent: wParam the attachment id, lParam the file path);
// the pair stays listed until Remove. Lives on the GUI thread; only the
// threads run elsewhere.
class TFileMoniter : public QObject
{
    Q_OBJECT
public:
    explicit TFileMoniter(QObject *owner, AttachWatchServices services = AttachWatchServices::system());
    // Stops the watches; the applications go on.
    ~TFileMoniter() override;

    // Starts the file's application and its watch. False, with the reason,
    // when the file may not be started (see AttachLauncher::isRefused) or
    // nothing could be started; the pair is then not listed.
    bool Add(const QString &id, const QString &fileName, QString &error);
    // Forgets the pair of id; its watch, when still running, stops unheard.
    void Remove(const QString &id);
    // The ids, one a line.
    QString GetIDs() const;
    // Position of id (letter case ignored), -1 when it is not listed.
    int IndexOf(const QString &id) const;
    // Ends the watch of id now as if the application had let go of the file:
    // the owner gets WM_ATTACH_CLOSED. For watches the system cannot follow.
    void Finish(const QString &id);

private:
    struct Watch
    {
        QString id;
        QString fileName;
        quint64 serial = 0;
        TMoniterThread *thread = nullptr; // nullptr once the watch has ended
    };

    void threadClosed(quint64 serial);
    void stopThread(Watch &watch);

    QPointer<QObject> m_owner;
    AttachWatchServices m_services;
    QList<Watch> m_watches;
    quint64 m_nextSerial = 1;
};
