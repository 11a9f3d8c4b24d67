/*
 * Turns message numbers into Qt event types and back, and hands such events to a receiver, queued
 * or at once; without a receiver nothing is sent, and send returns false.
 */
#include "SuiteEvent.h"

#include <QCoreApplication>

SuiteEvent::SuiteEvent(int message, QVariant wParam, QVariant lParam)
    : QEvent(typeFor(message))
    , m_message(message)
    , m_wParam(std::move(wParam))
    , m_lParam(std::move(lParam))
{
}

QEvent::Type SuiteEvent::typeFor(int message)
{
    return QEvent::Type(QEvent::User + message);
}

int SuiteEvent::messageOf(const QEvent *event)
{
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser)
        return -1;
    // Other event classes may use the same type range, so the class must match too; type 1005
    // gives message 5.
    return dynamic_cast<const SuiteEvent *>(event) ? int(event->type()) - QEvent::User : -1;
}

void SuiteEvent::post(QObject *receiver, int message, QVariant wParam, QVariant lParam)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new SuiteEvent(message, std::move(wParam), std::move(lParam)));
}

bool SuiteEvent::send(QObject *receiver, int message, QVariant wParam, QVariant lParam)
{
    if (!receiver)
        return false;
    SuiteEvent event(message, std::move(wParam), std::move(lParam));
    return QCoreApplication::sendEvent(receiver, &event);
}
