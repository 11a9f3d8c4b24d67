#include "ItemFixture.h"

#include "RecordStore.h"

namespace {

template <typename R>
void fillCommon(R &r, const ItemSpec &spec)
{
    r.Title = spec.title;
    r.Content = spec.content;
    r.ProjectID = spec.projectId;
    r.BeginDT = spec.beginDT;
    r.EndDT = spec.endDT;
    r.DegreeLevel = spec.degreeLevel;
    r.Environment = spec.environment;
    r.Energy = spec.energy;
    r.LabelTag = spec.labelTag;
    r.LinkmanID = spec.linkmanIds;
    r.FormatContent = spec.formatContent;
    r.RemindType = spec.remindType;
    r.RemindID = spec.remindId;
    if constexpr (requires { r.Status; }) {
        r.IntendDT = spec.intendDT;
        r.Status = spec.status;
        r.ParentID = spec.parentId;
    }
}

template <typename R>
ItemSpec specOf(const R &r)
{
    ItemSpec spec;
    spec.title = r.Title;
    spec.content = r.Content;
    spec.projectId = r.ProjectID;
    spec.beginDT = r.BeginDT;
    spec.endDT = r.EndDT;
    spec.degreeLevel = r.DegreeLevel;
    spec.environment = r.Environment;
    spec.energy = r.Energy;
    spec.labelTag = r.LabelTag;
    spec.linkmanIds = r.LinkmanID;
    spec.formatContent = r.FormatContent;
    spec.remindType = r.RemindType;
    spec.remindId = r.RemindID;
    if constexpr (requires { r.Status; }) {
        spec.intendDT = r.IntendDT;
        spec.status = r.Status;
        spec.parentId = r.ParentID;
    }
    return spec;
}

} // namespace

const char *familyName(Family family)
{
    switch (family) {
    case Family::Await:
        return "Await";
    case Family::Task:
        return "Task";
    case Family::ConsignTask:
        return "ConsignTask";
    case Family::Calendar:
        return "Calendar";
    }
    return "";
}

QString ItemFixture::save(Family family, const ItemSpec &spec, const QString &existingId)
{
    QString err;
    bool saved = false;
    QString id;
    switch (family) {
    case Family::Await: {
        TAwait a;
        dm.InitAwait(a);
        fillCommon(a, spec);
        if (!existingId.isEmpty())
            a.AwaitID = existingId;
        saved = dm.SaveAwait(a, err);
        id = a.AwaitID;
        break;
    }
    case Family::Task:
    case Family::ConsignTask: {
        TTask t;
        dm.InitTask(family == Family::ConsignTask, t);
        fillCommon(t, spec);
        if (!existingId.isEmpty())
            t.TaskID = existingId;
        saved = dm.SaveTask(t, err);
        id = t.TaskID;
        break;
    }
    case Family::Calendar: {
        TCalendar c;
        dm.InitCalendar(c);
        fillCommon(c, spec);
        c.EventType = spec.eventType;
        if (!existingId.isEmpty())
            c.CalendarID = existingId;
        saved = dm.SaveCalendar(c, err);
        id = c.CalendarID;
        break;
    }
    }
    EXPECT_TRUE(saved) << qPrintable(err);
    return id;
}

void ItemFixture::addProject(const QString &id, const QString &name, const QString &levelIndex)
{
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("INSERT INTO Project (ProjectID, ProjectName, LevelIndex) VALUES (?, ?, ?)"),
        {id, name, levelIndex}));
}

QStringList ItemFixture::byProject(Family family, const QString &projectId)
{
    switch (family) {
    case Family::Await: {
        TDynAwait list;
        dm.GetAwaits(list, projectId);
        return titles(list);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TDynTask list;
        dm.GetTasks(list, projectId, family == Family::ConsignTask, 0, 0, false, true);
        return titles(list);
    }
    case Family::Calendar: {
        TDynCalendar list;
        dm.GetCalendars(list, projectId, 0, 0, false, true, true);
        return titles(list);
    }
    }
    return {};
}

QStringList ItemFixture::byLinkman(Family family, const QString &linkmanId)
{
    switch (family) {
    case Family::Await: {
        TDynAwait list;
        dm.GetAwaitsByLinkman(list, linkmanId);
        return titles(list);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TDynTask list;
        dm.GetTasksByLinkman(list, linkmanId, family == Family::ConsignTask);
        return titles(list);
    }
    case Family::Calendar: {
        TDynCalendar list;
        dm.GetCalendarsByLinkman(list, linkmanId);
        return titles(list);
    }
    }
    return {};
}

QStringList ItemFixture::search(Family family, const TJovFind &find)
{
    switch (family) {
    case Family::Await: {
        TDynAwait list;
        dm.SearchAwaits(list, find);
        return titles(list);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TDynTask list;
        dm.SearchTasks(list, family == Family::ConsignTask, find);
        return titles(list);
    }
    case Family::Calendar: {
        TDynCalendar list;
        dm.SearchCalendars(list, find);
        return titles(list);
    }
    }
    return {};
}

QStringList ItemFixture::find(Family family, const QString &keyword)
{
    switch (family) {
    case Family::Await: {
        TDynAwait list;
        dm.FindAwaits(list, keyword);
        return titles(list);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TDynTask list;
        dm.FindTasks(list, family == Family::ConsignTask, keyword);
        return titles(list);
    }
    case Family::Calendar: {
        TDynCalendar list;
        dm.FindCalendars(list, keyword);
        return titles(list);
    }
    }
    return {};
}

QStringList ItemFixture::recycled(Family family)
{
    switch (family) {
    case Family::Await: {
        TDynAwait list;
        dm.GetRecycledAwaits(list);
        return titles(list);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TDynTask list;
        dm.GetRecycledTasks(list, family == Family::ConsignTask);
        return titles(list);
    }
    case Family::Calendar: {
        TDynCalendar list;
        dm.GetRecycledCalendars(list);
        return titles(list);
    }
    }
    return {};
}

bool ItemFixture::setRecycled(Family family, const QString &id, bool recycle)
{
    QString err;
    switch (family) {
    case Family::Await:
        return recycle ? dm.RecycleAwait(id) : dm.RestoreAwait(id);
    case Family::Task:
    case Family::ConsignTask:
        return recycle ? dm.RecycleTask(id, err) : dm.RestoreTask(id, err);
    case Family::Calendar:
        return recycle ? dm.RecycleCalendar(id) : dm.RestoreCalendar(id);
    }
    return false;
}

bool ItemFixture::remove(Family family, const QString &id, QString &errMsg)
{
    switch (family) {
    case Family::Await:
        return dm.DeleteAwait(id, errMsg);
    case Family::Task:
    case Family::ConsignTask:
        return dm.DeleteTask(id, errMsg);
    case Family::Calendar:
        return dm.DeleteCalendar(id, errMsg);
    }
    return false;
}

ItemSpec ItemFixture::read(Family family, const QString &id)
{
    switch (family) {
    case Family::Await: {
        TAwait a;
        dm.GetAwait(a, id);
        return specOf(a);
    }
    case Family::Task:
    case Family::ConsignTask: {
        TTask t;
        dm.GetTask(t, id);
        return specOf(t);
    }
    case Family::Calendar: {
        TCalendar c;
        dm.GetCalendar(c, id);
        ItemSpec spec = specOf(c);
        spec.eventType = c.EventType;
        return spec;
    }
    }
    return {};
}
