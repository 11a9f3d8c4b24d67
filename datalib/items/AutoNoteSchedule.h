#pragma once

#include "DataInterface.h"

#include <QList>

// The calendar arithmetic of recurring note papers: which due dates a rule
// has reached since its mark, and the mark it leaves. No database access.
//
// Each run normalises the mark to the start of the rule's period (the day, the
// Monday of the week, the first of the month) and catches up every due date
// missed since then, up to and including the current period. Two limits keep
// one start from flooding the account: a rule without a mark counts as made
// now (nothing for the past), and catch-up reaches back at most one year.
// Yearly rules make at most one item, at the first run in their month (by the
// solar or the lunar calendar).
struct AutoNoteRun
{
    bool skipped = true;         // outside its range, or the mark lies ahead
    QList<TDateTime> dueDates;   // midnight of each due date, in creation order
    TDateTime mark = 0;          // the rule's new LastDate when not skipped
};

class AutoNoteSchedule
{
public:
    static constexpr int kCatchUpYears = 1;

    // beginDT and endDT: the note's range; either one unset (no date after
    // dropping the time) lets the rule run without a range.
    static AutoNoteRun run(const TAutoNotePaperInfo &rule, TDateTime beginDT, TDateTime endDT, TDateTime now);

    // The n-th (1 to 4) or the last (5) occurrence of weekDay (1 Sunday to 7
    // Saturday) in the month of anyDateOfMonth; kNoDate for n or weekDay out
    // of range.
    static TDateTime GetNthWeekdayOfMonth(int n, int weekDay, TDateTime anyDateOfMonth);
};
