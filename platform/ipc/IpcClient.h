#pragma once

#include "IpcFrame.h"

#include <QString>

// The sending end: delivers a message to the program that listens for a
// window class (see IpcEndpoint). Both calls block the calling thread for at
// most timeoutMs and never reach a program of another user. Messages to a
// window of the own program are suite events, not these.
class IpcClient
{
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    // Waits until the receiver has handled the message; false when nobody
    // listens, the receiver is of another user, or no answer came in time.
    static bool send(const QString &className, const IpcMessage &message, qint64 *result = nullptr,
                     int timeoutMs = kDefaultTimeoutMs);
    // Hands the message over and returns without waiting for it to be handled.
    static bool post(const QString &className, const IpcMessage &message, int timeoutMs = kDefaultTimeoutMs);
    // Whether a program listens for the class (a window of that class exists).
    static bool isListening(const QString &className);
};
