/*
 * Keeps phase, rate and completion time in step: the value just chosen drives the other at both
 * ends only, so phase 3 leaves a rate of 40 alone.
 */
#include "ProjectProgress.h"

void ProjectProgress::complete(TDateTime now)
{
    // A completion time already set is kept.
    if (completed <= 0)
        completed = now;
}

void ProjectProgress::phaseChosen(int newPhase, TDateTime now)
{
    phase = newPhase;
    if (phase == kCompletePhase) {
        complete(now);
        rate = 100;
    } else if (phase == kFirstPhase) {
        rate = 0;
    }
}

void ProjectProgress::rateChosen(int newRate, TDateTime now)
{
    rate = newRate;
    if (rate == 100) {
        complete(now);
        phase = kCompletePhase;
    } else if (rate == 0) {
        phase = kFirstPhase;
    }
}
