#pragma once

#include <QEvent>
#include <QVariant>

class QObject;

// A message posted to a window of the same program: event type is
// QEvent::User + the message number; wParam and lParam ride along.
class SuiteEvent : public QEvent
{
public:
    SuiteEvent(int message, QVariant wParam = QVariant(), QVariant lParam = QVariant());

    int message() const { return m_message; }
    const QVariant &wParam() const { return m_wParam; }
    const QVariant &lParam() const { return m_lParam; }

    static QEvent::Type typeFor(int message);
    // The message number of an event, or -1 when it is not a suite message.
    static int messageOf(const QEvent *event);

    // Queues the message for receiver; it is delivered from the event loop.
    static void post(QObject *receiver, int message, QVariant wParam = QVariant(), QVariant lParam = QVariant());
    // Delivers the message at once and returns whether the receiver took it.
    static bool send(QObject *receiver, int message, QVariant wParam = QVariant(), QVariant lParam = QVariant());

private:
    int m_message;
    QVariant m_wParam;
    QVariant m_lParam;
};
