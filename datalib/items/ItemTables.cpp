#include "items/ItemTables.h"

#include "DataInterface.h"

namespace {

constexpr ItemTable kItemTables[] = {
    {JovType::kNotePaper, "NotePaper", "NotePaperID", true, false},
    {JovType::kAwait, "Await", "AwaitID", true, true},
    {JovType::kTask, "Task", "TaskID", true, true},
    {JovType::kConsignTask, "Task", "TaskID", true, true},
    {JovType::kCalendar, "Calendar", "CalendarID", true, true},
    // A contact's rich text goes with the contact record, not through the
    // rich-text operations.
    {JovType::kLinkman, "Linkman", "LinkmanID", false, true},
    {JovType::kKnowledge, "Knowledge", "KnowledgeID", true, false},
    {JovType::kDiary, "Diary", "DiaryID", true, false},
    {JovType::kNotandum, "Notandum", "NotandumID", false, true},
    {JovType::kConnectList, "ConnectList", "ConnectID", false, true},
};

} // namespace

const ItemTable *ItemTable::of(qint8 jovType)
{
    for (const ItemTable &t : kItemTables) {
        if (t.jovType == jovType)
            return &t;
    }
    return nullptr;
}
