// Contact lists: by category, names of given contacts, by contact-log date,
// by the items that name them, the criteria and keyword searches, the
// recycle bin and the value lists.
#include "LinkmanFixture.h"

namespace {

// Builds the stored form of an id list: every id is closed by CR LF, the last one too. Two ids a
// and b give "a\r\nb\r\n", and no ids give an empty string.
QString lines(const QStringList &ids)
{
    QString text;
    for (const QString &id : ids)
        text += id + QStringLiteral("\r\n");
    return text;
}

} // namespace

class LinkmanListTest : public LinkmanFixture
{
protected:
    // The names come back sorted, so these checks say which contacts are listed and nothing about
    // the order GetLinkmans gives them.
    QStringList byType(const QString &typeId, bool withSubgroups)
    {
        TDynLinkman list;
        dm.GetLinkmans(list, typeId, 0, withSubgroups);
        return names(list);
    }

    // ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed but
    // runs on.
    void recycle(const QString &id)
    {
        QString errMsg;
        ASSERT_TRUE(dm.RecycleLinkman(id, errMsg)) << qPrintable(errMsg);
    }
};

TEST_F(LinkmanListTest, ByCategoryAndSubtree)
{
    // A level code grows by eight digits per level and starts with the code of its parent. So
    // 00000001 is the start of both the child's and the grandchild's code, while 00000002 shares
    // no start with them.
    const QString top = addType(QStringLiteral("客户"), QStringLiteral("00000001"));
    const QString child = addType(QStringLiteral("北京"), QStringLiteral("0000000100000001"));
    const QString grandchild = addType(QStringLiteral("海淀"), QStringLiteral("000000010000000100000001"));
    const QString other = addType(QStringLiteral("同学"), QStringLiteral("00000002"));
    // No category is saved under this id, so it plays the part of one that has been deleted while
    // a contact is still filed in it.
    const QString gone = QStringLiteral("{DE1E7ED0-0000-0000-0000-000000000000}");
    addLinkman(QStringLiteral("top"), [&](TLinkman &l) { l.TypeID = lines({top}); });
    // The id is stored in lower case here and asked for as addType returned it, so the match must
    // not depend on letter case.
    addLinkman(QStringLiteral("grandchild"), [&](TLinkman &l) { l.TypeID = lines({grandchild.toLower()}); });
    // Filed in two categories at once: it has to show up under either of them, but just once in
    // the list of all contacts.
    addLinkman(QStringLiteral("two"), [&](TLinkman &l) { l.TypeID = lines({other, child}); });
    addLinkman(QStringLiteral("none"));
    // A null TypeID must count as "no category" just like the one "none" keeps from InitLinkman.
    addLinkman(QStringLiteral("null"), [&](TLinkman &l) { l.TypeID = QString(); });
    addLinkman(QStringLiteral("gone"), [&](TLinkman &l) { l.TypeID = lines({gone}); });
    // Neither recycled contact appears in any expected list below, whether it was filed in a
    // category or not.
    recycle(addLinkman(QStringLiteral("recycled"), [&](TLinkman &l) { l.TypeID = lines({top}); }));
    recycle(addLinkman(QStringLiteral("recycled none")));

    // An empty id has two meanings. With subgroups it asks for every live contact, filed or not;
    // without them it asks only for contacts that have no category. "gone" is therefore in the
    // first list and not in the second, since its TypeID still holds an id.
    const struct
    {
        QString typeId;
        bool withSubgroups;
        QStringList expected;
    } cases[] = {
        {top, true, {"grandchild", "top", "two"}},
        {child, true, {"grandchild", "two"}},
        {other, true, {"two"}},
        {top, false, {"top"}},
        {other, false, {"two"}},
        {child, false, {"two"}},
        {QString(), true, {"gone", "grandchild", "none", "null", "top", "two"}},
        {QString(), false, {"none", "null"}},
        // A category that no longer exists lists only those still filed in it.
        {gone, true, {"gone"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(byType(c.typeId, c.withSubgroups), c.expected) << qPrintable(c.typeId) << " " << c.withSubgroups;
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

// The sorted list is put together outside the database; its order must be the
// one the database's own ZH collation gives, for Chinese, Latin, mixed, empty
// and equal names, within a category and over all.
TEST_F(LinkmanListTest, SortedListFollowsTheDatabaseOrder)
{
    const QString type = addType(QStringLiteral("客户"), QStringLiteral("00000001"));
    // Thirteen names. The two equal ones sit at positions 6 and 7, so one falls inside the
    // category and the other outside, and both meet in the list over all.
    const QStringList names{"张三", "Zoe", "alice", "", "阿李", "Bob", "王五", "王五", "李4", "李10", "zhang", "Ábc", "。"};
    QStringList ids;
    for (qsizetype i = 0; i < names.size(); ++i)
        ids << addLinkman(names[i], [&](TLinkman &l) {
            // Even positions 0, 2, 4 up to 12 are filed in the category, which makes seven
            // contacts; the odd ones have none.
            if (i % 2 == 0)
                l.TypeID = type + QStringLiteral("\r\n");
        });
    // Position 1 is odd, so recycling it shortens the list over all to twelve and leaves the seven
    // of the category as they are.
    recycle(ids.at(1));
    for (const QString &typeId : {QString(), type}) {
        TDynLinkman list;
        dm.GetLinkmans(list, typeId, 1, true);
        QStringList listed;
        for (const TLinkman &l : list)
            listed << l.LinkmanID;
        // The reference order is asked of the database itself. The rowid settles ties between
        // equal display names; without it the order of the two equal names would be open and the
        // comparison of ids could fail at random.
        QStringList expected;
        QString where = QStringLiteral("DeleteFlag <> 1");
        // TypeID is a list of lines, so the id is looked for anywhere in the text.
        if (!typeId.isEmpty())
            where += QStringLiteral(" AND TypeID LIKE '%") + typeId + QStringLiteral("%'");
        auto q = dm.OpenQuery(QStringLiteral("SELECT LinkmanID FROM Linkman WHERE ") + where
                              + QStringLiteral(" ORDER BY DisplayName COLLATE ZH, rowid"));
        ASSERT_TRUE(q);
        while (q->next())
            expected << q->text(0);
        EXPECT_EQ(listed, expected) << qPrintable(typeId);
        // Guards against two lists that agree because both are empty or short: 13 - 1 = 12 over
        // all, 7 in the category.
        EXPECT_EQ(listed.size(), typeId.isEmpty() ? names.size() - 1 : 7);
    }
}

TEST_F(LinkmanListTest, SortOrdersAndListFields)
{
    addLinkman(QStringLiteral("张三"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("B公司");
        // Both id lists get a value only so that the checks at the end can tell "not loaded" from
        // "nothing stored". No category or contact with these ids is needed.
        l.TypeID = QStringLiteral("x\r\n");
        l.LinkmanCircleID = QStringLiteral("y\r\n");
        l.Birthday = marchDay(1);
    });
    addLinkman(QStringLiteral("阿李"), [](TLinkman &l) { l.CompanyName = QStringLiteral("C公司"); });
    addLinkman(QStringLiteral("王五"), [](TLinkman &l) { l.CompanyName = QStringLiteral("A公司"); });
    TDynLinkman list;
    // Sort order 1 goes by display name, order 2 further down by company name. The companies are
    // dealt out so that the two orders differ.
    dm.GetLinkmans(list, QString(), 1, true);
    QStringList order;
    for (const TLinkman &l : list)
        order << l.DisplayName;
    EXPECT_EQ(order, (QStringList{"阿李", "王五", "张三"})); // pinyin a, w, z
    dm.GetLinkmans(list, QString(), 2, true);
    order.clear();
    for (const TLinkman &l : list)
        order << l.CompanyName;
    EXPECT_EQ(order, (QStringList{"A公司", "B公司", "C公司"}));
    // By company the contacts stand as A, B, C, so index 1 is the one with B公司. The reference
    // points into list and holds only as long as list is not filled again.
    const TLinkman &zhang = list.at(1);
    EXPECT_EQ(zhang.Birthday, marchDay(1));
    // The test sets no certificate name; this is a default that the contact was given, and the
    // list carries it.
    EXPECT_EQ(zhang.CertificateName, QStringLiteral("身份证"));
    // Not list fields.
    EXPECT_TRUE(zhang.TypeID.isEmpty());
    EXPECT_TRUE(zhang.LinkmanCircleID.isEmpty());
    EXPECT_TRUE(zhang.FormatContent.isEmpty());
}

// The contacts handed one at a time come in the order of the list, with the
// same fields, and nothing of one contact is left on the next.
TEST_F(LinkmanListTest, ContactsHandedOneAtATimeMatchTheList)
{
    const QString type = addType(QStringLiteral("客户"), QStringLiteral("00000001"));
    // The contacts fill different fields on purpose. A nickname, star count or date left over from
    // this one would show on a neighbour that has none of its own.
    addLinkman(QStringLiteral("张三"), [&](TLinkman &l) {
        l.TypeID = type + QStringLiteral("\r\n");
        l.CompanyName = QStringLiteral("B公司");
        l.NickName = QStringLiteral("小张");
        l.HomeProvince = QStringLiteral("北京");
        l.Sex = LinkmanSex::kMale;
        l.Star = 3;
        l.Birthday = marchDay(1);
        l.NextConnectDT = marchDay(2, 0.5);
    });
    addLinkman(QStringLiteral("阿李"), [](TLinkman &l) { l.HeadShip = QStringLiteral("经理"); });
    addLinkman(QStringLiteral("王五"), [&](TLinkman &l) {
        l.TypeID = type + QStringLiteral("\r\n");
        l.CompanyName = QStringLiteral("A公司");
        l.DepartName = QStringLiteral("销售部");
    });
    addLinkman(QStringLiteral("赵六"));
    addLinkman(QStringLiteral("Bob"), [](TLinkman &l) { l.PersonEmail = QStringLiteral("bob@example.com"); });
    // Joins the fields to one string per contact, so a mismatch prints readable text and both ways
    // of reading go through the same conversion.
    const auto fields = [](const TLinkman &l) {
        return QStringList{l.LinkmanID,     l.Name,          l.DisplayName,        l.CompanyName,
                           l.DepartName,    l.HeadShip,      l.NickName,           l.HomeProvince,
                           l.PersonEmail,   l.CertificateName, QString::number(l.Sex), QString::number(l.Star),
                           QString::number(l.Birthday), QString::number(l.NextConnectDT),
                           QString::number(l.CreateDT), l.TypeName}
            .join(QLatin1Char('|'));
    };
    for (const QString &typeId : {QString(), type}) {
        // Two category choices times five sort orders give ten runs. The list from GetLinkmans is
        // the yardstick in each, so no expected order has to be written down here.
        for (quint8 sortOrder = 0; sortOrder <= 4; ++sortOrder) {
            // Adds the category and sort order to every failure message of this round, which the
            // loop would otherwise hide.
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(typeId).arg(sortOrder).toStdString());
            TDynLinkman list;
            dm.GetLinkmans(list, typeId, sortOrder, true);
            QStringList expected;
            for (const TLinkman &l : std::as_const(list))
                expected << fields(l);
            QStringList handed;
            // No list can have this size, so the check below also fails when the count is never
            // handed over.
            qsizetype count = -1;
            // The empty field list asks for all the list fields. The count must arrive before the
            // first contact, hence the check inside its handler that nothing has been handed yet.
            dm.ForEachLinkman(typeId, sortOrder, true, {}, [&](qsizetype n) {
                EXPECT_TRUE(handed.isEmpty());
                count = n;
            }, [&](const TLinkman &l) { handed << fields(l); });
            EXPECT_EQ(handed, expected);
            EXPECT_EQ(count, list.size());
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(LinkmanListTest, ContactsHandedOneAtATimeCarryOnlyTheFieldsAsked)
{
    // Company, nickname, stars and birthday are all stored, so a field that comes back empty below
    // was left out and not merely missing.
    addLinkman(QStringLiteral("张三"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("B公司");
        l.NickName = QStringLiteral("小张");
        l.Star = 3;
        l.Birthday = marchDay(1);
    });
    addLinkman(QStringLiteral("阿李"), [](TLinkman &l) { l.CompanyName = QStringLiteral("A公司"); });
    QStringList handed;
    // Sorted by company: its column comes along although not asked.
    dm.ForEachLinkman(QString(), 2, true, {QStringLiteral("Name"), QStringLiteral("star")}, [](qsizetype) {},
                      [&](const TLinkman &l) {
                          // The id is not asked for either, but it comes with each contact.
                          EXPECT_FALSE(l.LinkmanID.isEmpty());
                          // Name and Star were asked for and CompanyName serves the sort.
                          // DisplayName and NickName stay empty and Birthday stays 0, even for 张三,
                          // who has all three stored.
                          handed << QStringList{l.Name, l.CompanyName, l.DisplayName, l.NickName,
                                                QString::number(l.Star), QString::number(l.Birthday)}
                                        .join(QLatin1Char('|'));
                      });
    // A new contact has one star.
    EXPECT_EQ(handed, (QStringList{QStringLiteral("阿李|A公司|||1|0"), QStringLiteral("张三|B公司|||3|0")}));
}

TEST_F(LinkmanListTest, NamesOfGivenContacts)
{
    const QString b = addLinkman(QStringLiteral("乙"), [](TLinkman &l) { l.Sex = LinkmanSex::kMale; });
    const QString a = addLinkman(QStringLiteral("甲"));
    recycle(a);
    TDynLinkman list;
    // Three kinds of id in one call: one in lower case, one that no contact has, and one of a
    // recycled contact. Every id gets an entry, and the recycled contact is named like a live one.
    dm.GetLinkmanNames(list, {b.toLower(), QStringLiteral("{no such contact}"), a});
    // A fatal check, because the lines below read the entries at 0 to 2.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).LinkmanID, a); // 甲 (jia) before 乙 (yi)
    EXPECT_EQ(list.at(1).LinkmanID, b);
    EXPECT_EQ(list.at(1).Sex, LinkmanSex::kMale);
    EXPECT_EQ(list.at(1).Name, QStringLiteral("乙"));
    // The unknown id is not dropped: it yields an empty contact, placed after the real ones
    // whatever its position in the request.
    EXPECT_TRUE(list.at(2).LinkmanID.isEmpty());
}

TEST_F(LinkmanListTest, ByLastContactDate)
{
    const QString early = addLinkman(QStringLiteral("early"));
    const QString atEnd = addLinkman(QStringLiteral("at end"));
    const QString late = addLinkman(QStringLiteral("late"));
    addLinkman(QStringLiteral("never"));
    addConnect(early, marchDay(2));
    addConnect(atEnd, marchDay(1));
    // Only the latest entry of a contact counts. For this one it is day 10.5, not day 1, which
    // lies before the period asked for.
    addConnect(atEnd, marchDay(10, 0.5));
    addConnect(late, marchDay(5));
    // Day 5 lies in the period, but the last contact was on day 20, so "late" must stay out.
    addConnect(late, marchDay(20));
    // Recycling does not take a contact out of this list: "early" is still expected.
    recycle(early);

    TDynLinkman list;
    // Both ends belong to the period: "early" was last contacted exactly on day 2, "at end"
    // exactly on day 10.5.
    dm.GetLinkmansByLastConnect(list, false, marchDay(2), marchDay(10, 0.5));
    EXPECT_EQ(names(list), (QStringList{"at end", "early"}));
    // With the flag set the call lists contacts without any log entry, and the two dates are
    // passed as 0.
    dm.GetLinkmansByLastConnect(list, true, 0, 0);
    EXPECT_EQ(names(list), QStringList{"never"});
}

TEST_F(LinkmanListTest, ContactsOfItems)
{
    const QString a = addLinkman(QStringLiteral("a"));
    const QString b = addLinkman(QStringLiteral("b"));
    const QString c = addLinkman(QStringLiteral("c"));
    const QString d = addLinkman(QStringLiteral("d"));
    // No item names this contact, so it must not turn up in any of the lists.
    addLinkman(QStringLiteral("unnamed"));
    recycle(b);
    // Saves an item naming the given contacts; an end of 0 stands for "no end date".
    auto await = [&](const QStringList &ids, TDateTime end) {
        TAwait item;
        dm.InitAwait(item);
        item.LinkmanID = lines(ids);
        item.EndDT = end;
        QString errMsg;
        EXPECT_TRUE(dm.SaveAwait(item, errMsg)) << qPrintable(errMsg);
    };
    auto task = [&](const QStringList &ids, TDateTime end, qint8 status) {
        TTask item;
        dm.InitTask(false, item);
        item.LinkmanID = lines(ids);
        item.EndDT = end;
        item.Status = status;
        QString errMsg;
        EXPECT_TRUE(dm.SaveTask(item, errMsg)) << qPrintable(errMsg);
    };
    // The same contact twice, and a recycled contact: each once.
    await({a, a.toLower(), b}, 0);
    // Has no end date like the item above, but it is complete, so c must not be listed with the
    // open ones.
    task({c}, 0, ItemStatus::kComplete);
    task({d}, marchDay(10), ItemStatus::kInProgress);
    task({c}, marchDay(20), ItemStatus::kInProgress); // at the end of the period: out

    TDynLinkman list;
    // The flag selects items without an end date; the period is then passed as 0.
    dm.GetLinkmansOfItems(list, true, 0, 0);
    EXPECT_EQ(names(list), (QStringList{"a", "b"}));
    // The period takes in its start and leaves out its end. Day 10 counts, which brings in d; day
    // 20 does not, which keeps c out.
    dm.GetLinkmansOfItems(list, false, marchDay(10), marchDay(20));
    EXPECT_EQ(names(list), QStringList{"d"});
    dm.GetLinkmansOfItems(list, false, marchDay(21), marchDay(22));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(LinkmanListTest, SearchCriteria)
{
    const QString mk = addLinkman(QStringLiteral("mk"), [](TLinkman &l) { l.CompanyName = QStringLiteral("星河科技"); });
    addLinkman(QStringLiteral("mail"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("星河科技");
        // Stored with capitals and searched as "boss@", so the e-mail search has to ignore letter
        // case.
        l.CompanyEmail = QStringLiteral("Boss@Example.com");
    });
    addLinkman(QStringLiteral("phone"), [](TLinkman &l) {
        l.AssistantPhone = QStringLiteral("010-8888");
        // Makes the wildcard cases below tell something. As a LIKE pattern, "5_%" would match this
        // text, since "_" would take the 0; as plain characters it occurs nowhere, so no contact
        // is expected.
        l.User4 = QStringLiteral("50%折扣");
    });
    // Has the same company as two live contacts, so any search for 星河 would show it if recycled
    // contacts were let in.
    recycle(addLinkman(QStringLiteral("recycled"), [](TLinkman &l) { l.CompanyName = QStringLiteral("星河科技"); }));
    TMk66 item;
    dm.InitMk66(mk, 2, item);
    item.MkName = QStringLiteral("客户来源");
    // The quote inside the value is part of a later search text and must not end a string in the
    // SQL.
    item.MkValue = QStringLiteral("展会'引荐");
    QString errMsg;
    ASSERT_TRUE(dm.SaveMk66s({item}, mk, errMsg)) << qPrintable(errMsg);

    // Each pair is a switch and its text. The texts are read as UTF-8, which the Chinese ones
    // need.
    auto find = [](bool useText, const char *text, bool useEmail, const char *email, bool usePhone,
                   const char *phone, bool useMk66, const char *mk66) {
        TLinkmanFind f;
        f.UseText = useText;
        f.Text = QString::fromUtf8(text);
        f.UseEmail = useEmail;
        f.Email = QString::fromUtf8(email);
        f.UsePhone = usePhone;
        f.Phone = QString::fromUtf8(phone);
        f.UseMk66 = useMk66;
        f.Mk66Text = QString::fromUtf8(mk66);
        return f;
    };
    // Switches that are on narrow the result together: 星河 alone finds "mail" and "mk", and with
    // "boss@" added only "mail" is left. With none on, every live contact is listed. The last kind
    // of search looks at both MkName and MkValue, as 来源 and 引荐 show.
    const struct
    {
        TLinkmanFind find;
        QStringList expected;
    } cases[] = {
        {find(false, "", false, "", false, "", false, ""), {"mail", "mk", "phone"}},
        {find(true, "星河", false, "", false, "", false, ""), {"mail", "mk"}},
        {find(true, "星河", true, "boss@", false, "", false, ""), {"mail"}},
        {find(false, "星河", true, "nobody", false, "", false, ""), {}},
        // AssistantPhone is in both the text and the phone columns.
        {find(true, "8888", false, "", true, "8888", false, ""), {"phone"}},
        {find(false, "", false, "", false, "", true, "引荐"), {"mk"}},
        {find(false, "", false, "", false, "", true, "来源"), {"mk"}},
        // Typed wildcards are plain characters.
        {find(true, "50%", false, "", false, "", false, ""), {"phone"}},
        {find(true, "5_%", false, "", false, "", false, ""), {}},
        {find(false, "", false, "", false, "", true, "展会'"), {"mk"}},
    };
    for (const auto &c : cases) {
        TDynLinkman list;
        dm.SearchLinkmans(list, c.find);
        EXPECT_EQ(names(list), c.expected) << qPrintable(c.find.Text) << qPrintable(c.find.Mk66Text);
    }
}

TEST_F(LinkmanListTest, KeywordFindAndRecycleBin)
{
    // The same digits stand in a pager number here and in an e-mail address on the next contact,
    // so one keyword has to reach both kinds of column.
    addLinkman(QStringLiteral("phone"), [](TLinkman &l) { l.PagerNumber = QStringLiteral("136;--"); });
    addLinkman(QStringLiteral("mail"), [](TLinkman &l) { l.OtherEmail = QStringLiteral("x@136.cn"); });
    // Name and DisplayName differ, and the lists are compared by DisplayName, hence 藏 in the
    // expected results.
    const QString hidden = addLinkman(QStringLiteral("hidden"), [](TLinkman &l) { l.DisplayName = QStringLiteral("藏"); });
    TMk66 item;
    dm.InitMk66(hidden, 0, item);
    // This text is in no column of the contact itself, so a hit on it can come only through the
    // attached item.
    item.MkValue = QStringLiteral("只在档案里");
    QString errMsg;
    ASSERT_TRUE(dm.SaveMk66s({item}, hidden, errMsg)) << qPrintable(errMsg);

    TDynLinkman list;
    dm.FindLinkmans(list, QStringLiteral("136"));
    EXPECT_EQ(names(list), (QStringList{"mail", "phone"}));
    dm.FindLinkmans(list, QStringLiteral("只在档案"));
    EXPECT_EQ(names(list), QStringList{"藏"});
    recycle(hidden);
    dm.FindLinkmans(list, QStringLiteral("只在档案"));
    EXPECT_TRUE(list.isEmpty());

    dm.GetRecycledLinkmans(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).LinkmanID, hidden);
    EXPECT_EQ(list.at(0).DisplayName, QStringLiteral("藏"));
    // Name was saved as "hidden", so its being empty shows that the recycle bin list does not load
    // it.
    EXPECT_TRUE(list.at(0).Name.isEmpty());
}

TEST_F(LinkmanListTest, ValueLists)
{
    addLinkman(QStringLiteral("1"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("ABC");
        l.PersonEmail = QStringLiteral("a@x.cn");
        l.Folk = QStringLiteral("汉族");
    });
    addLinkman(QStringLiteral("2"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("abc");
        // The same address as on the first contact but in another column. The combined e-mail list
        // must merge the two.
        l.OtherEmail = QStringLiteral("a@x.cn");
        l.Folk = QStringLiteral("回族");
    });
    addLinkman(QStringLiteral("3"), [](TLinkman &l) {
        l.CompanyName = QStringLiteral("北京'公司");
        l.CompanyEmail = QStringLiteral("b@x.cn");
        l.Folk = QStringLiteral("傣族");
    });
    // Has no company, folk or e-mail; an empty value must not become a line in the lists below.
    addLinkman(QStringLiteral("4"));
    const QString linkman = addLinkman(QStringLiteral("5"), [](TLinkman &l) { l.CompanyName = QStringLiteral("ABC"); });
    addConnect(linkman, marchDay(1));

    QString values;
    dm.GetDistinctCompanyName(values);
    // Once each without regard to letter case, in pinyin order (Chinese
    // before Latin letters).
    const QStringList companies = values.split(QStringLiteral("\r\n"));
    // Two companies, each closed by CR LF, split into three parts with an empty last one. A line
    // for the contact without a company would make it four.
    ASSERT_EQ(companies.size(), 3) << qPrintable(values);
    EXPECT_EQ(companies.at(0), QStringLiteral("北京'公司"));
    // ABC and abc count as one value, and either spelling may be the one returned, so the check
    // compares in upper case.
    EXPECT_EQ(companies.at(1).toUpper(), QStringLiteral("ABC"));
    EXPECT_TRUE(companies.at(2).isEmpty());
    dm.GetDistinctFolk(values);
    EXPECT_EQ(values, QStringLiteral("傣族\r\n汉族\r\n回族\r\n"));
    // The e-mail entry names of the older layout read the columns that replaced them.
    dm.GetDistinctEmailName(values);
    EXPECT_EQ(values, QStringLiteral("a@x.cn\r\nb@x.cn\r\n"));
    // Reads one column and not the merged list: only the address stored as CompanyEmail comes
    // back.
    dm.GetDistinctValues(QStringLiteral("Linkman"), QStringLiteral("EmailName2"), values);
    EXPECT_EQ(values, QStringLiteral("b@x.cn\r\n"));

    // Table and field names are accepted without regard to letter case, but not every field may be
    // listed. Name holds five different values here, so its empty answer is a refusal and not a
    // lack of data.
    const struct
    {
        QString table;
        QString field;
        bool listed;
    } pairs[] = {
        {QStringLiteral("linkman"), QStringLiteral("folk"), true},
        {QStringLiteral("Linkman"), QStringLiteral("Name"), false},
        {QStringLiteral("Linkman"), QStringLiteral("Folk FROM Linkman; DROP TABLE Linkman;--"), false},
        {QStringLiteral("Await"), QStringLiteral("Title"), false},
        {QStringLiteral("ConnectList"), QStringLiteral("Content"), false},
    };
    for (const auto &p : pairs) {
        // Starts from a filled string, since a refused call must empty its output and not leave
        // the old text there.
        values = QStringLiteral("stale");
        dm.GetDistinctValues(p.table, p.field, values);
        EXPECT_EQ(!values.isEmpty(), p.listed) << qPrintable(p.field);
    }
    dm.GetDistinctConnectType(values);
    EXPECT_TRUE(values.isEmpty());
    // All five contacts are still there, so the SQL text passed as a field name was not run.
    EXPECT_EQ(rowCount(QStringLiteral("Linkman")), 5);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}
