#pragma once

#include "DataInterface.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The WHERE clause of a list of items (to-do items, tasks, calendar items) over
// their table aliased "t": conditions joined with AND. Column names come only
// from the fixed texts of the callers; every value is a bound parameter.
class ItemFilter
{
public:
    // Rows outside the recycle bin. DeleteFlag is 0/1 and never empty.
    static ItemFilter live();
    static ItemFilter recycled();

    ItemFilter &add(const QString &condition, const QVariantList &params = {});
    // The items of the project and of every project below it (its LevelIndex
    // is a prefix of theirs). No condition for an empty id; no item at all for
    // an id that no project has.
    ItemFilter &inProjectTree(const QString &projectId);
    // The column's text contains text, taken literally ("%" and "_" too).
    ItemFilter &contains(const char *column, const QString &text);
    // The item's contact list holds the contact id.
    ItemFilter &linkedTo(const QString &linkmanId);
    // The criteria of the find dialog; the status only when the kind has one.
    ItemFilter &matching(const TJovFind &find, bool withStatus);
    // The keyword occurs in the title, the content, the environment, the
    // energy or the labels.
    ItemFilter &withKeyword(const QString &keyword);
    // Begins by the end of the period and ends (or, with orIntended, is
    // planned to end) at its start or later. No begin date is earlier than
    // any period; no end date fails its test.
    ItemFilter &inPeriod(TDateTime startDate, TDateTime endDate, bool orIntended);
    // Neither complete nor suspended.
    ItemFilter &open();
    // The filter of the dated lists: unless all, inPeriod when byPeriod, else open.
    ItemFilter &inPeriodOrOpen(bool all, bool byPeriod, TDateTime startDate, TDateTime endDate, bool orIntended);

    QString sql() const;
    const QVariantList &params() const { return m_params; }

    // "%" + text + "%" for LIKE … ESCAPE '\', with the wildcards of text escaped.
    static QString likePattern(const QString &text);

private:
    QStringList m_conditions;
    QVariantList m_params;
};
