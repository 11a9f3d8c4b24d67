#include "ItemFixture.h"

#include "sql/RecordStore.h"

namespace {

template <typename R>
void fillCommon(R &r, const ItemSpec &fields)
{
    r.Title = fields.title;
    r.Content = fields.content;
    r.ProjectID = fields.projectId;
    r.BeginDT = fields.beginDT;
    r.EndDT = fields.endDT;
    r.DegreeLevel = fields.degreeLevel;
    r.Environment = fields.environment;
    r.Energy = fields.energy;
    r.LabelTag = fields.labelTag;
    r.LinkmanID = fields.linkmanIds;
    r.FormatContent = fields.formatContent;
    r.RemindType = fields.remindType;
    r.RemindID = fields.remindId;
    if constexpr (requires { r.Status; }) {
        r.IntendDT = fields.intendDT;
        r.Status = fields.status;
        r.ParentID = fields.parentId;
    }
}

template <typename R>
ItemSpec specOf(const R &r)
{
    ItemSpec fields;
    fields.title = r.Title;
    fields.content = r.Content;
    fields.projectId = r.ProjectID;
    fields.beginDT = r.BeginDT;
    fields.endDT = r.EndDT;
    fields.degreeLevel = r.DegreeLevel;
    fields.environment = r.Environment;
    fields.energy = r.Energy;
    fields.labelTag = r.LabelTag;
    fields.linkmanIds = r.LinkmanID;
    fields.formatContent = r.FormatContent;
    fields.remindType = r.RemindType;
    fields.remindId = r.RemindID;
    if constexpr (requires { r.Status; }) {
        fields.intendDT = r.IntendDT;
        fields.status = r.Status;
        fields.parentId = r.ParentID;
    }
    return fields;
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

QString ItemFixture::save(Family family, const ItemSpec &fields, const QString &existingId)
{
    QString err;
    bool saved = false;
    QString id;
    switch (family) {
    case Family::Await: {
        TAwait a;
        dm.InitAwait(a);
        fillCommon(a, fields);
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
        fillCommon(t, fields);
        if (!existingId.isEmpty())
            t.TaskID = existingId;
        saved = dm.SaveTask(t, err);
        id = t.TaskID;
        break;
    }
    case Family::Calendar: {
        TCalendar c;
        dm.InitCalendar(c);
        fillCommon(c, fields);
        c.EventType = fields.eventType;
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
        ItemSpec fields = specOf(c);
        fields.eventType = c.EventType;
        return fields;
    }
    }
    return {};
}
