#pragma once

#include <QString>

class IDataInterface;

// The transaction of a dialog whose commands write while it is open: begun
// before the first write, committed when the dialog closes with OK and rolled
// back otherwise, also when it goes away without closing. Inside a caller's
// transaction it is a nested one.
class HeldTransaction
{
public:
    explicit HeldTransaction(IDataInterface *data);
    ~HeldTransaction();
    HeldTransaction(const HeldTransaction &) = delete;
    HeldTransaction &operator=(const HeldTransaction &) = delete;

    // Begins the transaction unless it is open; false, with the reason, when
    // it cannot be begun. Nothing happens without a data interface.
    bool join(QString &error);
    // Commits when keep is set, else rolls back; the transaction is closed
    // afterwards either way (a failed commit is rolled back). False, with the
    // reason, when the writes could not be kept.
    bool finish(bool keep, QString &error);
    bool isOpen() const { return m_open; }

private:
    void rollback();

    IDataInterface *m_data;
    bool m_open = false;
};
