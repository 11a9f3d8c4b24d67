#pragma once

#include <QString>

// With TZ unset, the C library looks at /etc/localtime again on every
// conversion to local time, which makes laying out thousands of calendar
// events several times slower. Programs therefore name the system's zone in
// TZ when they start.
namespace LocalTimeZone {

struct Sources
{
    QString timezoneFile = QStringLiteral("/etc/timezone");
    QString localtimeLink = QStringLiteral("/etc/localtime");
    QString zoneFolder = QStringLiteral("/usr/share/zoneinfo");
};

// The system's zone name: the first line of the timezone file, else the part
// of the link's target below the zone folder. Only a name of a file in the
// zone folder counts; empty when there is none.
QString systemZoneName(const Sources &sources = {});

// Sets TZ to the system's zone when TZ is not set at all; a TZ that is set,
// even empty, stays as it is. True when TZ was set here.
bool nameInEnvironment(const Sources &sources = {});

} // namespace LocalTimeZone
