#include "items/ItemFilter.h"

ItemFilter ItemFilter::live()
{
    ItemFilter filter;
    filter.add(QStringLiteral("t.DeleteFlag <> 1"));
    return filter;
}

ItemFilter ItemFilter::recycled()
{
    ItemFilter filter;
    filter.add(QStringLiteral("t.DeleteFlag = 1"));
    return filter;
}

ItemFilter &ItemFilter::add(const QString &condition, const QVariantList &params)
{
    m_conditions << condition;
    m_params << params;
    return *this;
}

ItemFilter &ItemFilter::inProjectTree(const QString &projectId)
{
    if (projectId.isEmpty())
        return *this;
    // A project with an empty code stands for itself alone rather than for
    // every project.
    return add(QStringLiteral("t.ProjectID IN (SELECT s.ProjectID FROM Project r JOIN Project s "
                              "ON s.ProjectID = r.ProjectID OR (r.LevelIndex <> '' "
                              "AND substr(s.LevelIndex, 1, length(r.LevelIndex)) = r.LevelIndex) "
                              "WHERE r.ProjectID = ?)"),
               {projectId});
}

ItemFilter &ItemFilter::contains(const char *column, const QString &text)
{
    return add(QStringLiteral("t.") + QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
               {likePattern(text)});
}

ItemFilter &ItemFilter::linkedTo(const QString &linkmanId)
{
    return contains("LinkmanID", linkmanId);
}

ItemFilter &ItemFilter::matching(const TJovFind &find, bool withStatus)
{
    if (withStatus && find.UseStatus)
        add(QStringLiteral("t.Status = ?"), {int(find.Status)});
    // The text has to be in the title and in the content alike.
    if (!find.Text.isEmpty())
        contains("Title", find.Text).contains("Content", find.Text);
    if (find.UseDegreeLevel)
        add(QStringLiteral("t.DegreeLevel = ?"), {int(find.DegreeLevel)});
    if (find.UseEnvironment)
        contains("Environment", find.Environment);
    if (find.UseEnergy)
        contains("Energy", find.Energy);
    if (find.UseLabelTag)
        contains("LabelTag", find.LabelTag);
    if (find.UseProject)
        add(QStringLiteral("t.ProjectID = ?"), {find.ProjectID});
    for (QString id : find.LinkmanIDs.split(QLatin1Char('\n'))) {
        if (id.endsWith(QLatin1Char('\r')))
            id.chop(1);
        if (!id.isEmpty())
            linkedTo(id);
    }
    return *this;
}

ItemFilter &ItemFilter::withKeyword(const QString &keyword)
{
    const QString pattern = likePattern(keyword);
    return add(QStringLiteral("(t.Title LIKE ? ESCAPE '\\' OR t.Content LIKE ? ESCAPE '\\' "
                              "OR t.Environment LIKE ? ESCAPE '\\' OR t.Energy LIKE ? ESCAPE '\\' "
                              "OR t.LabelTag LIKE ? ESCAPE '\\')"),
               {pattern, pattern, pattern, pattern, pattern});
}

ItemFilter &ItemFilter::inPeriod(TDateTime startDate, TDateTime endDate, bool orIntended)
{
    // A begin date removed in the editor is stored as NULL; it is the no-date
    // value, earlier than every period.
    const TDateTime noDate = DateTimeUtils::kNoDate;
    if (!orIntended)
        return add(QStringLiteral("coalesce(t.BeginDT, ?) <= ? AND t.EndDT >= ?"), {noDate, endDate, startDate});
    return add(QStringLiteral("((coalesce(t.BeginDT, ?) <= ? AND t.EndDT >= ?) "
                              "OR (coalesce(t.BeginDT, ?) <= ? AND t.IntendDT >= ?))"),
               {noDate, endDate, startDate, noDate, endDate, startDate});
}

ItemFilter &ItemFilter::open()
{
    return add(QStringLiteral("t.Status IN (-1, 0, 1, 2, 3)"));
}

ItemFilter &ItemFilter::inPeriodOrOpen(bool all, bool byPeriod, TDateTime startDate, TDateTime endDate,
                                       bool orIntended)
{
    if (all)
        return *this;
    return byPeriod ? inPeriod(startDate, endDate, orIntended) : open();
}

QString ItemFilter::sql() const
{
    return m_conditions.join(QStringLiteral(" AND "));
}

QString ItemFilter::likePattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}
