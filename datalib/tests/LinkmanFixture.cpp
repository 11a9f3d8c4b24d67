/*
 * Builds test rows through the data interface and reads them back. Each add helper takes one path:
 * an Init call fills the record, the helper sets the fields the test cares about, and the matching
 * Save call stores it. A failed save is a non-fatal expectation, so the test goes on and still
 * gets an id.
 */
#include "LinkmanFixture.h"

#include <algorithm>

QString LinkmanFixture::addType(const QString &name, const QString &levelIndex, int orderIndex)
{
    TLinkmanType type;
    dm.InitLinkmanType(type);
    type.TypeName = name;
    type.LevelIndex = levelIndex;
    type.OrderIndex = orderIndex;
    QString errMsg;
    EXPECT_TRUE(dm.SaveLinkmanType(type, errMsg)) << qPrintable(errMsg);
    return type.TypeID;
}

QString LinkmanFixture::addLinkman(const QString &name, const std::function<void(TLinkman &)> &fill)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = name;
    linkman.DisplayName = name;
    // Runs after both names are set, so fill can replace DisplayName as well; calling an empty
    // std::function would throw.
    if (fill)
        fill(linkman);
    QString errMsg;
    EXPECT_TRUE(dm.SaveLinkman(linkman, errMsg)) << qPrintable(errMsg);
    return linkman.LinkmanID;
}

QString LinkmanFixture::addTimeRemind(const QString &jovId, qint8 jovType)
{
    TTimeRemind remind;
    dm.InitTimeRemind(remind);
    remind.JovID = jovId;
    remind.JovType = jovType;
    remind.Title = QStringLiteral("联系提醒");
    QString errMsg;
    EXPECT_TRUE(dm.SaveTimeRemind(remind, errMsg)) << qPrintable(errMsg);
    return remind.RemindID;
}

QString LinkmanFixture::addConnect(const QString &linkmanId, TDateTime connectDT, const QString &content,
                                   const QString &remindId)
{
    TConnectList entry;
    dm.InitConnectList(linkmanId, entry);
    entry.ConnectDT = connectDT;
    entry.Content = content;
    if (!remindId.isEmpty()) {
        entry.RemindType = RemindType::kTime;
        entry.RemindID = remindId;
    }
    QString errMsg;
    EXPECT_TRUE(dm.SaveConnectList(entry, errMsg)) << qPrintable(errMsg);
    return entry.ConnectID;
}

int LinkmanFixture::rowCount(const QString &table, const QString &where, const QVariantList &params)
{
    // Table and condition become part of the SQL text; values belong in params.
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return value(sql, params).toInt();
}

QStringList LinkmanFixture::names(const TDynLinkman &list)
{
    QStringList result;
    for (const TLinkman &linkman : list)
        result << linkman.DisplayName;
    // Plain QString order, not pinyin: expected lists must be written that way.
    std::sort(result.begin(), result.end());
    return result;
}
