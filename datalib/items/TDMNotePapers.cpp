// One-off note papers of the collect basket (table NotePaper) and their
// conversion into the other kinds.

#include "Clock.h"
#include "items/NoteCopy.h"
#include "sql/RecordStore.h"
#include "TDM.h"

#include <QFile>

namespace {

const RecordMap<TNotePaper> kNotePaperMap{
    QStringLiteral("NotePaper"),
    {
        field("NotePaperID", &TNotePaper::NotePaperID),
        field("Title", &TNotePaper::Title),
        field("Content", &TNotePaper::Content),
        fileField("FormatContent", &TNotePaper::FormatContent),
        field("CollectDate", &TNotePaper::CollectDate, WriteRule::NullOutsideWindow),
        field("OrderIndex", &TNotePaper::OrderIndex),
        field("AutoCirle", &TNotePaper::AutoCirle),
        field("LinkmanID", &TNotePaper::LinkmanID),
        field("LinkmanName", &TNotePaper::LinkmanName),
        field("DeleteFlag", &TNotePaper::DeleteFlag),
        field("BeginDT", &TNotePaper::BeginDT, WriteRule::NullOutsideWindow),
        field("EndDT", &TNotePaper::EndDT, WriteRule::NullOutsideWindow),
        field("ProjectID", &TNotePaper::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TNotePaper::ProjectName),
        field("Energy", &TNotePaper::Energy),
        field("Environment", &TNotePaper::Environment),
        field("DegreeLevel", &TNotePaper::DegreeLevel),
        field("LabelTag", &TNotePaper::LabelTag),
        field("AutoType", &TNotePaper::AutoType),
        rawDateField("TimeBegin", &TNotePaper::TimeBegin),
        rawDateField("TimeEnd", &TNotePaper::TimeEnd),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

RecordStore<TNotePaper> notePapers(TDM &dm)
{
    return RecordStore<TNotePaper>(dm, kNotePaperMap);
}

// Reads the note for a conversion; false with a message when it is gone.
bool readNote(TDM &dm, const QString &notePaperId, TNotePaper &note, QString &errMsg)
{
    if (notePapers(dm).readById(notePaperId, note))
        return true;
    errMsg = QStringLiteral("该收集项已不存在。");
    return false;
}

// Steps 2 and 3 of the conversions that hand back an unsaved record: the
// note's attachments go to the new id, then the note goes.
bool handOverNote(TDM &dm, const QString &notePaperId, const QString &newId, QString &errMsg)
{
    return dm.handOverItem(notePaperId, newId, RemindType::kNone, QString(), JovType::kNone,
                           [&](QString &err) {
                               if (dm.DeleteNotePaper(notePaperId))
                                   return true;
                               err = QStringLiteral("无法删除收集项。");
                               return false;
                           },
                           errMsg);
}

} // namespace

void TDM::GetNotePapers(TDynNotePaper &list)
{
    const RecordStore<TNotePaper> &store = notePapers(*this);
    store.readList(store.selectSql(QStringLiteral("t.DeleteFlag = 0 AND COALESCE(t.AutoCirle, 0) = 0"),
                                   {QStringLiteral("NotePaperID"), QStringLiteral("Title"), QStringLiteral("Content"),
                                    QStringLiteral("CollectDate"), QStringLiteral("LinkmanName")})
                       + QStringLiteral(" ORDER BY t.CollectDate"),
                   {}, list);
}

void TDM::GetNotePaper(const QString &notePaperId, TNotePaper &note)
{
    notePapers(*this).readByIdOrEmpty(notePaperId, note);
}

bool TDM::SaveNotePaper(const TNotePaper &note, QString &errMsg)
{
    return notePapers(*this).insertOrUpdate(note, errMsg);
}

bool TDM::DeleteNotePaper(const QString &notePaperId)
{
    for (const char *table : {"ACDay", "ACWeek", "ACMonth", "ACYear", "NotePaper"}) {
        if (!ExecuteStatement(QStringLiteral("DELETE FROM %1 WHERE NotePaperID = ?").arg(QLatin1String(table)),
                              {notePaperId}))
            return false;
    }
    return DeleteItemAttachs(notePaperId);
}

void TDM::InitNotePaper(bool isAuto, TNotePaper &note)
{
    note = TNotePaper{};
    note.NotePaperID = RecordStore<TNotePaper>::newId();
    note.CollectDate = Clock::nowDateTime();
    note.OrderIndex = -1;
    note.AutoCirle = isAuto;
    note.DegreeLevel = DegreeLevel::kNotSet;
    note.AutoType = JovType::kTask;
}

bool TDM::ConvertNotePaperToAwait(const QString &notePaperId, TAwait &await, QString &errMsg)
{
    TNotePaper note;
    if (!readNote(*this, notePaperId, note, errMsg))
        return false;
    InitAwait(await);
    copyNote(note, await);
    return handOverNote(*this, notePaperId, await.AwaitID, errMsg);
}

bool TDM::ConvertNotePaperToTask(const QString &notePaperId, TTask &task, bool isConsign, QString &errMsg)
{
    TNotePaper note;
    if (!readNote(*this, notePaperId, note, errMsg))
        return false;
    InitTask(isConsign, task);
    copyNote(note, task);
    return handOverNote(*this, notePaperId, task.TaskID, errMsg);
}

bool TDM::ConvertNotePaperToCalendar(const QString &notePaperId, TCalendar &calendar, QString &errMsg)
{
    TNotePaper note;
    if (!readNote(*this, notePaperId, note, errMsg))
        return false;
    InitCalendar(calendar);
    copyNote(note, calendar);
    return handOverNote(*this, notePaperId, calendar.CalendarID, errMsg);
}

bool TDM::ConvertNotePaperToNotandum(const QString &notePaperId, TNotandum &notandum, QString &errMsg)
{
    TNotePaper note;
    if (!readNote(*this, notePaperId, note, errMsg))
        return false;
    InitNotandum(notandum);
    copyNote(note, notandum);
    return handOverNote(*this, notePaperId, notandum.NotandumID, errMsg);
}

bool TDM::ConvertNotePaperToKnowledge(const QString &notePaperId, const QString &parentId, QString &knowledgeId,
                                      QString &errMsg)
{
    TNotePaper note;
    TKnowledge document;
    InitKnowledge(document);
    const bool done = transacted(errMsg, [&] {
        if (!readNote(*this, notePaperId, note, errMsg))
            return false;
        document.ParentID = parentId;
        document.OrderIndex = GetNextKnowledgeOrderIndex(parentId);
        copyNote(note, document);
        return handOverNote(*this, notePaperId, document.KnowledgeID, errMsg) && SaveKnowledge(document, errMsg);
    });
    // The document has taken in the rich text; the file was only ours.
    if (!note.FormatContent.isEmpty())
        QFile::remove(note.FormatContent);
    if (done)
        knowledgeId = document.KnowledgeID;
    return done;
}
