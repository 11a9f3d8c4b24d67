#pragma once

#include "DataFixture.h"

#include <algorithm>
#include <ostream>

// The dated item families, driven alike: to-do items, own and delegated
// tasks, calendar items.
enum class Family { Await, Task, ConsignTask, Calendar };

const char *familyName(Family family);
inline void PrintTo(Family family, std::ostream *os)
{
    *os << familyName(family);
}

// What a test sets of an item, whatever its family.
struct ItemSpec
{
    QString title = {};
    QString content = {};
    QString projectId = {};
    TDateTime beginDT = 0;
    TDateTime intendDT = 0; // tasks and calendar items
    TDateTime endDT = 0;
    qint8 status = ItemStatus::kNotStarted; // tasks and calendar items
    qint8 degreeLevel = DegreeLevel::kNotSet;
    QString environment = {};
    QString energy = {};
    QString labelTag = {};
    QString linkmanIds = {};
    QString parentId = {}; // tasks and calendar items
    int eventType = 0; // calendar items
    QString formatContent = {}; // the rich-text file, saved and read back
    quint8 remindType = RemindType::kNone;
    QString remindId = {};
};

class ItemFixture : public DataFixture
{
protected:
    // Init, the given fields (and the id when given), save; the item's id.
    QString save(Family family, const ItemSpec &fields, const QString &id = QString());
    void addProject(const QString &id, const QString &name, const QString &levelIndex);

    // The titles of a list, sorted.
    template <typename R>
    static QStringList titles(const QList<R> &list)
    {
        QStringList result;
        for (const R &r : list)
            result << r.Title;
        std::sort(result.begin(), result.end());
        return result;
    }

    // The family's operations, each giving the titles of its list.
    QStringList byProject(Family family, const QString &projectId);
    QStringList byLinkman(Family family, const QString &linkmanId);
    QStringList search(Family family, const TJovFind &find);
    QStringList find(Family family, const QString &keyword);
    QStringList recycled(Family family);
    bool setRecycled(Family family, const QString &id, bool recycled);
    bool remove(Family family, const QString &id, QString &errMsg);
    // Read by id: the fields ItemSpec knows; an empty ItemSpec when not found.
    ItemSpec read(Family family, const QString &id);
};

constexpr Family kAllFamilies[] = {Family::Await, Family::Task, Family::ConsignTask, Family::Calendar};

// Dates of March 2024 at 09:00.
inline TDateTime march(int day)
{
    return DateTimeUtils::encodeDateTime(2024, 3, day, 9, 0);
}
