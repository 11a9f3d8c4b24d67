#pragma once

#include "DateTimeUtils.h"

// The phase, the completion rate and the completion time of a project as
// the project view edits them, and how each follows the other: the last
// phase is complete at 100 %, the first one at 0 %.
struct ProjectProgress
{
    static constexpr int kFirstPhase = 0;
    static constexpr int kCompletePhase = 5;

    int phase = -1; // -1: no phase chosen
    int rate = 0;
    TDateTime completed = 0; // 0 or below: not completed

    // The user chose a phase: complete sets the rate to 100 and, when no
    // completion time is set, the completion time to now; the first phase
    // sets the rate to 0.
    void phaseChosen(int newPhase, TDateTime now);
    // The user set the rate: 100 completes the project as above, 0 puts it
    // back into the first phase.
    void rateChosen(int newRate, TDateTime now);

    friend bool operator==(const ProjectProgress &, const ProjectProgress &) = default;

private:
    void complete(TDateTime now);
};
