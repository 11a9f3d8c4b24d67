#pragma once

#include "AttachWatchServices.h"

#include <QString>

#include <memory>

class QObject;
class TFileMoniter;

// What the attachment frame asks about open attachments. An attachment is
// open from Open until the frame, having handled WM_ATTACH_CLOSED, calls Closed.
class TAttachManager
{
public:
    // owner receives WM_ATTACH_CLOSED.
    explicit TAttachManager(QObject *owner, AttachWatchServices services = AttachWatchServices::system());
    ~TAttachManager();

    bool IsOpen(const QString &id) const;
    // Starts the file's application and watches it; false with the reason when
    // it cannot be opened.
    bool Open(const QString &id, const QString &fileName, QString &error);
    void Closed(const QString &id);
    // The user's word that the application is done with the file.
    void CloseByHand(const QString &id);

    TFileMoniter *moniter() const { return m_moniter.get(); }

private:
    std::unique_ptr<TFileMoniter> m_moniter;
};
