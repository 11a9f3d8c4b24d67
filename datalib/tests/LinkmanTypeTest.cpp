// Contact categories: level codes, order numbers, moves and deletes of
// subtrees, the fixed sync categories.
#include "LinkmanFixture.h"

namespace {

// The tests reach the two fixed categories by these ids because their names can be changed. They
// must equal the ids that the Ensure calls insert, or orderOf() would read an empty record and
// return 0.
const QString kOutLookTypeID = QStringLiteral("{24D20877-CCF9-4AAD-807E-C741BB028E82}");
const QString kWMTypeID = QStringLiteral("{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}");

} // namespace

// A level code is a chain of eight-digit segments, one per level: 0000000200000001 is child
// 00000001 below root 00000002. Sorted as text, the codes give each parent before its subtree.
class LinkmanTypeTest : public LinkmanFixture
{
protected:
    // "name=code" of every category, in the list's order.
    QStringList shape()
    {
        TDynLinkmanType list;
        dm.GetLinkmanTypes(list);
        QStringList result;
        for (const TLinkmanType &t : list)
            result << t.TypeName + QLatin1Char('=') + t.LevelIndex;
        return result;
    }

    int orderOf(const QString &typeId)
    {
        TLinkmanType type;
        dm.GetLinkmanType(type, typeId);
        return type.OrderIndex;
    }

    QString newCode(const QString &parentCode)
    {
        // Starts from a recognisable text, so a call that leaves its output alone shows up as
        // "unchanged" and not as an empty code.
        QString code = QStringLiteral("unchanged");
        dm.GetNewLinkmanTypeLevelIndex(parentCode, code);
        return code;
    }
};

TEST_F(LinkmanTypeTest, NewCodesAndOrderNumbers)
{
    EXPECT_EQ(newCode(QString()), "00000001");
    EXPECT_EQ(newCode(QStringLiteral("00000001")), "0000000100000001");
    EXPECT_EQ(dm.GetNextLinkmanTypeOrderIndex(QString()), 1);

    const QString a = addType(QStringLiteral("甲"), QStringLiteral("00000001"), 1);
    // Number 2 stays free for both code and order. Both counters go on from the highest value in
    // use, 3, so the next root gets 4.
    addType(QStringLiteral("丙"), QStringLiteral("00000003"), 3);
    // A freed segment is not handed out again unless it was the highest.
    EXPECT_EQ(newCode(QString()), "00000004");
    // A category without children starts at 1. An id that is not found is answered like the empty
    // one, with the next number at root level.
    EXPECT_EQ(dm.GetNextLinkmanTypeOrderIndex(a), 1);
    EXPECT_EQ(dm.GetNextLinkmanTypeOrderIndex(QString()), 4);
    EXPECT_EQ(dm.GetNextLinkmanTypeOrderIndex(QStringLiteral("{no such category}")), 4);

    // Once the last segment is taken, the lowest free one follows.
    addType(QStringLiteral("满"), QStringLiteral("0000000199999999"));
    // 99999999 + 1 would need nine digits and break the fixed segment width that prefixes and
    // sorting rely on.
    EXPECT_EQ(newCode(QStringLiteral("00000001")), "0000000100000001");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LinkmanTypeTest, MovesAndDeletesKeepTheTreeShape)
{
    const QString a = addType(QStringLiteral("A"), QStringLiteral("00000001"), 1);
    const QString a1 = addType(QStringLiteral("A1"), QStringLiteral("0000000100000001"), 1);
    const QString a1a = addType(QStringLiteral("A1a"), QStringLiteral("000000010000000100000001"), 1);
    const QString b = addType(QStringLiteral("B"), QStringLiteral("00000002"), 2);
    // Damaged rows without a code stand for themselves alone.
    const QString e = addType(QStringLiteral("E"), QString());
    // An empty code is a prefix of every other code. Moving E or deleting F must touch that one
    // row, or the whole table would go along.
    const QString f = addType(QStringLiteral("F"), QString());
    const QString unknown = QStringLiteral("{no such category}");

    enum Op { Move, Delete };
    // The steps run in turn on one tree, so each expected shape builds on the one before. In the
    // first, A goes below the childless B and becomes 0000000200000001; A1 and A1a swap the old
    // prefix 00000001 for that code and keep their own last segments.
    const struct
    {
        Op op;
        QString parent; // Move only
        QString id;
        bool ok;
        QStringList shape;
    } steps[] = {
        {Move, b, a, true,
         {"E=", "F=", "B=00000002", "A=0000000200000001", "A1=000000020000000100000001",
          "A1a=00000002000000010000000100000001"}},
        // Under its own descendant, or under itself: refused, nothing changes.
        {Move, a1a, b, false,
         {"E=", "F=", "B=00000002", "A=0000000200000001", "A1=000000020000000100000001",
          "A1a=00000002000000010000000100000001"}},
        {Move, a, a, false,
         {"E=", "F=", "B=00000002", "A=0000000200000001", "A1=000000020000000100000001",
          "A1a=00000002000000010000000100000001"}},
        {Move, QString(), a1, true,
         {"E=", "F=", "B=00000002", "A=0000000200000001", "A1=00000003", "A1a=0000000300000001"}},
        {Move, b, e, true,
         {"F=", "B=00000002", "A=0000000200000001", "E=0000000200000002", "A1=00000003", "A1a=0000000300000001"}},
        {Move, b, unknown, false,
         {"F=", "B=00000002", "A=0000000200000001", "E=0000000200000002", "A1=00000003", "A1a=0000000300000001"}},
        {Delete, QString(), f, true,
         {"B=00000002", "A=0000000200000001", "E=0000000200000002", "A1=00000003", "A1a=0000000300000001"}},
        {Delete, QString(), b, true, {"A1=00000003", "A1a=0000000300000001"}},
        {Delete, QString(), unknown, true, {"A1=00000003", "A1a=0000000300000001"}},
    };
    int stepNo = 0;
    for (const auto &step : steps) {
        ++stepNo;
        QString errMsg;
        const bool ok = step.op == Move ? dm.MoveLinkmanType(step.parent, step.id, errMsg)
                                        : dm.DeleteLinkmanType(step.id, errMsg);
        EXPECT_EQ(ok, step.ok) << "step " << stepNo;
        // A message appears exactly when the call fails. Deleting an unknown id counts as success,
        // while moving one is a failure.
        EXPECT_EQ(errMsg.isEmpty(), step.ok) << "step " << stepNo << ": " << qPrintable(errMsg);
        EXPECT_EQ(shape(), step.shape) << "step " << stepNo;
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(LinkmanTypeTest, MovedCategoryBecomesTheLastChild)
{
    const QString a = addType(QStringLiteral("A"), QStringLiteral("00000001"), 1);
    const QString b = addType(QStringLiteral("B"), QStringLiteral("00000002"), 2);
    // Order number 5 beside code segment 1 shows that the two are counted apart: A becomes child
    // 00000002 but gets order number 5 + 1 = 6.
    addType(QStringLiteral("B1"), QStringLiteral("0000000200000001"), 5);
    QString errMsg;
    ASSERT_TRUE(dm.MoveLinkmanType(b, a, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(orderOf(a), 6);
    // At the root only B is left, with 2 as code and order number, so A gets 3 for both; its
    // former code 00000001 is not reused.
    ASSERT_TRUE(dm.MoveLinkmanType(QString(), a, errMsg)) << qPrintable(errMsg);
    EXPECT_EQ(orderOf(a), 3);
    EXPECT_EQ(shape(), (QStringList{"B=00000002", "B1=0000000200000001", "A=00000003"}));
}

TEST_F(LinkmanTypeTest, ReadsAndSetters)
{
    // The rows go in out of tree order, so the expected list can only come from sorting by code.
    addType(QStringLiteral("a-2"), QStringLiteral("0000000100000002"));
    addType(QStringLiteral("b"), QStringLiteral("00000002"));
    const QString a1 = addType(QStringLiteral("a-1"), QStringLiteral("0000000100000001"));
    addType(QStringLiteral("a"), QStringLiteral("00000001"));
    EXPECT_EQ(shape(), (QStringList{"a=00000001", "a-1=0000000100000001", "a-2=0000000100000002", "b=00000002"}));

    QString errMsg;
    EXPECT_TRUE(dm.SetLinkmanTypeName(a1, QStringLiteral("客户'; DROP TABLE LinkmanType;--"), errMsg));
    EXPECT_TRUE(dm.SetLinkmanTypeOrderIndex(a1, 7, errMsg));
    EXPECT_TRUE(dm.SetLinkmanTypeImageIndex(a1, 12, errMsg));
    TLinkmanType type;
    dm.GetLinkmanType(type, a1.toLower());
    EXPECT_EQ(type.TypeName, QStringLiteral("客户'; DROP TABLE LinkmanType;--"));
    EXPECT_EQ(type.OrderIndex, 7);
    EXPECT_EQ(type.ImageIndex, 12);

    // The record still holds 7 and 12 from the read above, which shows that a lookup without a
    // match clears old values.
    dm.GetLinkmanType(type, QStringLiteral("{no such category}"));
    EXPECT_TRUE(type.TypeID.isEmpty() && type.TypeName.isEmpty() && type.LevelIndex.isEmpty());
    EXPECT_EQ(type.OrderIndex + type.ImageIndex, 0);
}

TEST_F(LinkmanTypeTest, FixedSyncCategoriesAreMadeOnce)
{
    addType(QStringLiteral("朋友"), QStringLiteral("00000001"), 1);
    dm.EnsureOutLookLinkmanType();
    // The second call must find the row made by the first; a duplicate would show in shape() and
    // push the next category to 00000004.
    dm.EnsureOutLookLinkmanType();
    dm.EnsureWMLinkmanType();
    EXPECT_EQ(shape(), (QStringList{"朋友=00000001", "OutLook同步人脉=00000002", "手机同步人脉=00000003"}));
    EXPECT_EQ(orderOf(kWMTypeID), 3);

    // Found by id: a renamed fixed category stays as the user left it.
    QString errMsg;
    ASSERT_TRUE(dm.SetLinkmanTypeName(kOutLookTypeID, QStringLiteral("同步"), errMsg));
    dm.EnsureOutLookLinkmanType();
    // A lookup by name would miss the renamed category and add a fourth row.
    EXPECT_EQ(rowCount(QStringLiteral("LinkmanType")), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT TypeName FROM LinkmanType WHERE TypeID = ?"), {kOutLookTypeID}),
              QStringLiteral("同步"));
}
