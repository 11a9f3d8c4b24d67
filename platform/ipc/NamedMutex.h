#pragma once

#include <QString>

#include <memory>

class QLockFile;

// A named mutex between the suite's programs of one user: a lock file in the
// runtime folder. The owner holds it for as long as it lives (or until
// release()); a program that ends in any way gives it up, and a lock file left
// by a dead process is taken over.
//
// isRunning() only looks: it never creates the file or takes the lock, so
// asking whether a program runs cannot make a starting program fail.
class NamedMutex
{
public:
    explicit NamedMutex(const QString &name);
    ~NamedMutex();

    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // True when this object now owns the mutex; false when another process
    // (or another NamedMutex of this process) holds it, or the folder cannot
    // be written (error() then says why).
    bool tryCreate();
    bool isOwned() const;
    void release();
    QString error() const { return m_error; }

    QString name() const { return m_name; }
    static QString lockFilePath(const QString &name);
    static bool isRunning(const QString &name);

private:
    QString m_name;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};
