#pragma once

#include <libical/ical.h>

#include <cstddef>

// How many entries of one BY... list of a libical rule are in use.
template <std::size_t N>
int IcalUsedEntries(const short (&values)[N])
{
    int n = 0;
    while (n < static_cast<int>(N) && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}
