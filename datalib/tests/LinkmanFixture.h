#pragma once

#include "DataFixture.h"

#include <functional>

// Contacts, their categories and what hangs on them, made through the data
// interface.
class LinkmanFixture : public DataFixture
{
protected:
    // A category with a given level code; its id.
    QString addType(const QString &name, const QString &levelIndex, int orderIndex = 1);
    // InitLinkman, Name and DisplayName, then fill; saved; its id.
    QString addLinkman(const QString &name, const std::function<void(TLinkman &)> &fill = {});
    // A one-time reminder owned by the item; its id.
    QString addTimeRemind(const QString &jovId, qint8 jovType);
    // A contact-log entry of the contact; its id.
    QString addConnect(const QString &linkmanId, TDateTime connectDT, const QString &content = QString(),
                       const QString &remindId = QString());
    int rowCount(const QString &table, const QString &where = QString(), const QVariantList &params = {});

    // The display names of a list, sorted.
    static QStringList names(const TDynLinkman &list);
};

// A day of March 2024, with a time of day as a fraction.
inline TDateTime marchDay(int day, double time = 0)
{
    return DateTimeUtils::encodeDate(2024, 3, day) + time;
}
