#pragma once

#include "TDM.h"

// The failure rule of the reads that raise: a failing query goes to the
// host's handler and is then thrown on to the caller.
template <typename Work>
auto reportedRead(TDM &dm, Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const DatabaseError &e) {
        dm.reportError(e);
        throw;
    }
}
