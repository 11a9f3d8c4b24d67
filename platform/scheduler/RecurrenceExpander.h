#pragma once

#include "RecurrenceInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One occurrence of a series. index counts every occurrence from the series
// start, the ones taken out by exceptions included, so it stays the same
// when other occurrences are taken out.
struct Occurrence
{
    int index = -1;
    QDateTime start;
    QDateTime finish;

    friend bool operator==(const Occurrence &, const Occurrence &) = default;
};

// Expands a series for a range through libical. The rule runs on the wall
// clock of the series' start, and each occurrence is placed at that wall
// clock in the start's zone: a 09:00 meeting stays at 09:00 across a change
// to or from daylight-saving time.
class RecurrenceExpander
{
public:
    // A guard against rules that would run for ever: no expansion steps
    // further than this through a series.
    static constexpr int kMaxSteps = 200000;
    // No range gets more occurrences of one series than this: decades of a
    // daily series, far more than any view can show.
    static constexpr int kMaxOccurrences = 20000;

    // Shortest: daily and plain weekly rules take libical's first period and
    // repeat it. EveryStep walks every occurrence through libical; the two
    // must agree.
    enum class Path { Shortest, EveryStep };

    // The occurrences that overlap [from, to), in order, without the
    // excluded ones. False with an error text when the rule cannot be read or
    // is one RecurrenceRuleCheck refuses (nothing is expanded then), or when
    // a guard stopped it (what was found until then is returned).
    static bool expand(const RecurrenceInfo &info, const QDateTime &seriesStart, const QDateTime &seriesFinish,
                       const QDateTime &from, const QDateTime &to, QList<Occurrence> &occurrences,
                       QString *error = nullptr, Path path = Path::Shortest);
};
