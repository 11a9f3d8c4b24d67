/*
 * Translates task status and importance between the two numberings by plain switches without
 * state. Coming down, an unknown value gives -1, which no known value maps to; going up, it falls
 * back to not started or normal.
 */
#include "OutLookValueMaps.h"

#include "OutLookItem.h"

namespace OutLookValueMaps {

qint8 OutLookStatusToStatus(int outLookStatus)
{
    switch (outLookStatus) {
    case OutLookTaskStatus::kNotStarted:
        return 0;
    case OutLookTaskStatus::kInProgress:
        return 1;
    case OutLookTaskStatus::kComplete:
        return 4;
    case OutLookTaskStatus::kWaiting:
        return 3;
    case OutLookTaskStatus::kDeferred:
        return 5;
    default:
        return -1;
    }
}

qint8 OutLookImportanceToDegree(int importance)
{
    switch (importance) {
    case OutLookImportance::kLow:
        return 3;
    case OutLookImportance::kNormal:
        return 1;
    case OutLookImportance::kHigh:
        return 0;
    default:
        return -1;
    }
}

// Not a full inverse of OutLookStatusToStatus: status 2 goes up as not started, which maps back to
// 0.
int StatusToOutLookStatus(qint8 status)
{
    switch (status) {
    case 1:
        return OutLookTaskStatus::kInProgress;
    case 3:
        return OutLookTaskStatus::kWaiting;
    case 4:
        return OutLookTaskStatus::kComplete;
    case 5:
        return OutLookTaskStatus::kDeferred;
    default:
        return OutLookTaskStatus::kNotStarted;
    }
}

// The scale runs the other way round: 0 is the highest degree here, while the store's high is its
// largest number.
int DegreeToOutLookImportance(qint8 degree)
{
    switch (degree) {
    case 0:
        return OutLookImportance::kHigh;
    case 3:
        return OutLookImportance::kLow;
    default:
        return OutLookImportance::kNormal;
    }
}

} // namespace OutLookValueMaps
