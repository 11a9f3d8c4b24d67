#pragma once

#include <QDateTime>

#include "DateTimeUtils.h"

// The one source of "now" for the whole suite. Tests fix or advance it;
// everything else reads it instead of asking the system directly.
class Clock
{
public:
    static QDateTime now();
    static TDateTime nowDateTime();
    static QDate today();
    // Milliseconds from an arbitrary start, never going backwards.
    static quint64 tickCount();

    static void setNow(const QDateTime &fixed);
    static void advance(qint64 msecs);
    static void reset();
    static bool isFixed();
};
