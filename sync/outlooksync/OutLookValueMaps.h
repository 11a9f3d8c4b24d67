#pragma once

#include <QtGlobal>

// The value maps between the desktop store's task status and importance and
// the suite's item status and DegreeLevel, used by both directions.
namespace OutLookValueMaps {
// 0 not started, 1 in progress, 2 complete, 3 waiting, 4 deferred give 0, 1,
// 4, 3, 5; any other value -1 (no status).
qint8 OutLookStatusToStatus(int outLookStatus);
// 0 low, 1 normal, 2 high give 3, 1, 0; any other value -1 (not set).
qint8 OutLookImportanceToDegree(int importance);
// 1, 3, 4, 5 give 1, 3, 2, 4; every other status (not started, paused, none) 0.
int StatusToOutLookStatus(qint8 status);
// DegreeLevel 0, 1, 3 give high, normal, low; any other (urgent only, not
// set) normal, which a download then leaves as it is.
int DegreeToOutLookImportance(qint8 degree);
} // namespace OutLookValueMaps
