// Contact lists: by category, by contact-log date, by the items that name
// them, the criteria search and the keyword search, the recycle bin, and the
// value lists of contact fields.

#include "items/DistinctValues.h"
#include "items/ItemFilter.h"
#include "projects/LevelTree.h"
#include "items/LineList.h"
#include "contacts/LinkmanStore.h"
#include "sql/ReportedRead.h"
#include "TDM.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <span>

namespace {

constexpr const char *kTextColumns[] = {
    "Name", "DisplayName", "NativePlace", "StrongSuit", "InterestLove", "NickName", "Constellation", "ShengXiao",
    "Folk", "BloodType", "Politics", "TechnicalPost", "Degree", "Speciality", "GraduateSchool", "CertificateName",
    "CertificateNumber", "PersonWeb", "RememberContent", "InternetName", "QQ", "Skype", "MSN", "Content",
    "CompanyName", "DepartName", "HeadShip", "HomeCountry", "HomeProvince", "HomeCity", "HomeCounty",
    "HomePostCode", "HomeAddress", "CompanyKind", "CompanyIndustry", "CompanyOperation", "CompanyBankName",
    "CompanyBankNumber", "CompanyScotNumber", "CompanyCountry", "CompanyProvince", "CompanyCity", "CompanyCounty",
    "CompanyPostCode", "CompanyAddress", "AssistantName", "AssistantPhone", "LabelTag", "CompanyWeb", "User1",
    "User2", "User3", "User4",
};

constexpr const char *kEmailColumns[] = {"PersonEmail", "CompanyEmail", "OtherEmail"};

constexpr const char *kPhoneColumns[] = {
    "AssistantPhone", "BusinessPhone", "BusinessPhone2", "CompanyFax", "CarPhone", "CompanyPhone",
    "HomePhone", "HomePhone2", "HomeFax", "MobilePhone", "OtherPhone", "OtherFax", "MainPhone",
    "RadioPhone", "Telex", "PagerNumber",
};

const LevelTree::Layout kLinkmanTypeTree{"LinkmanType", "TypeID", "TypeName"};

// "(t.A LIKE ? … OR t.B LIKE ? …)": one of the columns contains text.
void addAnyContains(QStringList &terms, QVariantList &params, std::span<const char *const> columns,
                    const QString &text)
{
    const QString pattern = ItemFilter::likePattern(text);
    for (const char *column : columns) {
        terms << QStringLiteral("t.") + QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        params << pattern;
    }
}

// The contact has an MK66 item whose name or value contains text.
void addMk66Contains(QStringList &terms, QVariantList &params, const QString &text)
{
    terms << QStringLiteral("EXISTS (SELECT 1 FROM MK66 m WHERE m.LinkmanID = t.LinkmanID "
                            "AND (m.MkName LIKE ? ESCAPE '\\' OR m.MkValue LIKE ? ESCAPE '\\'))");
    const QString pattern = ItemFilter::likePattern(text);
    params << pattern << pattern;
}

ItemFilter &addAny(ItemFilter &filter, const QStringList &terms, const QVariantList &params)
{
    return filter.add(QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params);
}

void readLinkmans(TDM &dm, const ItemFilter &filter, TDynLinkman &list)
{
    const RecordStore<TLinkman> &store = LinkmanStore::store(dm);
    store.readList(store.selectSql(filter.sql(), LinkmanStore::listColumns()), filter.params(), list);
}

// The ids as one JSON array, bound as one parameter and unpacked by json_each.
QString idArray(const QStringList &ids)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

const QString kInIds = QStringLiteral("t.LinkmanID IN (SELECT value FROM json_each(?))");

// The items of one table whose contacts count for GetLinkmansOfItems.
QString itemLinkmanIds(const char *table, bool withStatus, bool openItems, TDateTime fromDate, TDateTime toDate,
                       QVariantList &params)
{
    ItemFilter filter = ItemFilter::live();
    if (withStatus)
        filter.open();
    if (openItems)
        filter.add(QStringLiteral("(t.EndDT IS NULL OR t.EndDT <= 0)"));
    else
        filter.add(QStringLiteral("t.EndDT >= ? AND t.EndDT < ?"), {fromDate, toDate});
    params << filter.params();
    return QStringLiteral("SELECT t.LinkmanID FROM %1 t WHERE ").arg(QLatin1String(table)) + filter.sql();
}

QString distinct(TDM &dm, std::initializer_list<DistinctValues::Column> columns)
{
    return reportedRead(dm, [&] { return DistinctValues::read(dm, columns); });
}

// The columns GetDistinctValues accepts. The label columns of the older
// numbered phone and e-mail layout are gone from upgraded databases; their
// lists read the columns that took over those entries.
struct ValueColumn
{
    const char *table;
    const char *field;
    const char *column;
};

constexpr ValueColumn kValueColumns[] = {
    {"Linkman", "CompanyName", "CompanyName"},
    {"Linkman", "DepartName", "DepartName"},
    {"Linkman", "HeadShip", "HeadShip"},
    {"Linkman", "Degree", "Degree"},
    {"Linkman", "TechnicalPost", "TechnicalPost"},
    {"Linkman", "Folk", "Folk"},
    {"Linkman", "Politics", "Politics"},
    {"Linkman", "Speciality", "Speciality"},
    {"Linkman", "NativePlace", "NativePlace"},
    {"Linkman", "GraduateSchool", "GraduateSchool"},
    {"Linkman", "StrongSuit", "StrongSuit"},
    {"Linkman", "InterestLove", "InterestLove"},
    {"Linkman", "CompanyKind", "CompanyKind"},
    {"Linkman", "CompanyIndustry", "CompanyIndustry"},
    {"Linkman", "LabelTag", "LabelTag"},
    {"Linkman", "CertificateName", "CertificateName"},
    {"Linkman", "EmailName1", "PersonEmail"},
    {"Linkman", "EmailName2", "CompanyEmail"},
    {"Linkman", "EmailName3", "OtherEmail"},
    {"Linkman", "HomePhoneName1", "HomePhone"},
    {"Linkman", "HomePhoneName2", "HomePhone2"},
    {"Linkman", "HomePhoneName3", "OtherPhone"},
    {"Linkman", "HomePhoneName4", "MainPhone"},
    {"Linkman", "CompanyPhoneName1", "CompanyPhone"},
    {"Linkman", "CompanyPhoneName2", "BusinessPhone2"},
    {"Linkman", "CompanyFaxName1", "CompanyFax"},
    {"Linkman", "CompanyFaxName2", "OtherFax"},
    {"ConnectList", "ConnectType", "ConnectType"},
    {"ConnectList", "ImportLevel", "ImportLevel"},
};

// The live contacts of GetLinkmans.
ItemFilter linkmanListFilter(TDM &dm, const QString &typeId, bool withSubgroups)
{
    ItemFilter filter = ItemFilter::live();
    if (withSubgroups && !typeId.isEmpty()) {
        // Filed in the category or in any category of its subtree. A contact's
        // TypeID lists ids one a line, so containing an id is being filed there.
        filter.add(QStringLiteral("(t.TypeID LIKE ? ESCAPE '\\' OR EXISTS (SELECT 1 FROM (")
                       + LevelTree(dm, kLinkmanTypeTree).subtreeIdsSql()
                       + QStringLiteral(") s WHERE s.TypeID <> '' AND instr(lower(t.TypeID), lower(s.TypeID)) > 0))"),
                   {ItemFilter::likePattern(typeId), typeId});
    } else if (!withSubgroups && !typeId.isEmpty()) {
        filter.contains("TypeID", typeId);
    } else if (!withSubgroups) {
        filter.add(QStringLiteral("(t.TypeID IS NULL OR t.TypeID = '')"));
    }
    return filter;
}

// The column of a list sort order 1-4; empty for the others (row order).
QString linkmanSortColumn(quint8 sortOrder)
{
    static const char *const kSortColumns[] = {"DisplayName", "CompanyName", "DepartName", "HeadShip"};
    return sortOrder < 1 || sortOrder > 4 ? QString() : QLatin1String(kSortColumns[sortOrder - 1]);
}

} // namespace

void TDM::GetLinkmans(TDynLinkman &list, const QString &typeId, quint8 sortOrder, bool withSubgroups)
{
    const ItemFilter filter = linkmanListFilter(*this, typeId, withSubgroups);
    const QString sortColumn = linkmanSortColumn(sortOrder);
    if (sortColumn.isEmpty()) {
        readLinkmans(*this, filter, list);
        return;
    }
    const RecordStore<TLinkman> &store = LinkmanStore::store(*this);
    store.readListSorted(filter.sql(), filter.params(), LinkmanStore::listColumns(), sortColumn, list);
}

void TDM::ForEachLinkman(const QString &typeId, quint8 sortOrder, bool withSubgroups, const QStringList &fields,
                         const std::function<void(qsizetype count)> &begin,
                         const std::function<void(const TLinkman &linkman)> &each)
{
    const ItemFilter filter = linkmanListFilter(*this, typeId, withSubgroups);
    const QString sortColumn = linkmanSortColumn(sortOrder);
    QStringList columns = LinkmanStore::listColumns();
    if (!fields.isEmpty()) {
        // The order needs its column read.
        columns.removeIf([&](const QString &column) {
            return column != QLatin1String("LinkmanID") && column != sortColumn
                && !fields.contains(column, Qt::CaseInsensitive);
        });
    }
    LinkmanStore::store(*this).readEachSorted(filter.sql(), filter.params(), columns, sortColumn, begin, each);
}

void TDM::GetLinkmanNames(TDynLinkman &list, const QStringList &ids)
{
    list = TDynLinkman(ids.size());
    reportedRead(*this, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT LinkmanID, DisplayName, Name, Sex FROM Linkman t WHERE ") + kInIds
                               + QStringLiteral(" ORDER BY DisplayName COLLATE ZH, Name COLLATE ZH"));
        q.bindAll({idArray(ids)});
        // The contacts found come first, in name order; the rest stay empty.
        for (TLinkman &linkman : list) {
            if (!q.next())
                break;
            linkman.LinkmanID = q.text(0);
            linkman.DisplayName = q.text(1);
            linkman.Name = q.text(2);
            linkman.Sex = quint8(q.integer(3));
        }
    });
}

void TDM::GetLinkmansByLastConnect(TDynLinkman &list, bool neverConnected, TDateTime fromDate, TDateTime toDate)
{
    ItemFilter filter;
    if (neverConnected)
        filter.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM ConnectList c WHERE c.LinkmanID = t.LinkmanID)"));
    else
        filter.add(QStringLiteral("(SELECT max(c.ConnectDT) FROM ConnectList c WHERE c.LinkmanID = t.LinkmanID) "
                                  "BETWEEN ? AND ?"),
                   {fromDate, toDate});
    readLinkmans(*this, filter, list);
}

void TDM::GetLinkmansOfItems(TDynLinkman &list, bool openItems, TDateTime fromDate, TDateTime toDate)
{
    list.clear();
    QStringList ids;
    reportedRead(*this, [&] {
        QVariantList params;
        const QString sql = itemLinkmanIds("Await", false, openItems, fromDate, toDate, params)
            + QStringLiteral(" UNION ALL ") + itemLinkmanIds("Task", true, openItems, fromDate, toDate, params)
            + QStringLiteral(" UNION ALL ") + itemLinkmanIds("Calendar", true, openItems, fromDate, toDate, params);
        SqlQuery q(m_conn, sql);
        q.bindAll(params);
        QSet<QString> seen;
        while (q.next()) {
            for (const QString &id : LineList::split(q.text(0))) {
                if (!id.isEmpty() && !seen.contains(id.toUpper())) {
                    seen.insert(id.toUpper());
                    ids << id;
                }
            }
        }
    });
    if (ids.isEmpty())
        return;
    readLinkmans(*this, ItemFilter().add(kInIds, {idArray(ids)}), list);
}

void TDM::SearchLinkmans(TDynLinkman &list, const TLinkmanFind &find)
{
    ItemFilter filter = ItemFilter::live();
    const struct
    {
        bool use;
        std::span<const char *const> columns;
        const QString &text;
    } groups[] = {
        {find.UseText, kTextColumns, find.Text},
        {find.UseEmail, kEmailColumns, find.Email},
        {find.UsePhone, kPhoneColumns, find.Phone},
    };
    for (const auto &group : groups) {
        if (!group.use)
            continue;
        QStringList terms;
        QVariantList params;
        addAnyContains(terms, params, group.columns, group.text);
        addAny(filter, terms, params);
    }
    if (find.UseMk66) {
        QStringList terms;
        QVariantList params;
        addMk66Contains(terms, params, find.Mk66Text);
        addAny(filter, terms, params);
    }
    readLinkmans(*this, filter, list);
}

void TDM::FindLinkmans(TDynLinkman &list, const QString &keyword)
{
    QStringList terms;
    QVariantList params;
    addAnyContains(terms, params, kTextColumns, keyword);
    addAnyContains(terms, params, kEmailColumns, keyword);
    addAnyContains(terms, params, kPhoneColumns, keyword);
    addMk66Contains(terms, params, keyword);
    ItemFilter filter = ItemFilter::live();
    readLinkmans(*this, addAny(filter, terms, params), list);
}

void TDM::GetRecycledLinkmans(TDynLinkman &list)
{
    const RecordStore<TLinkman> &store = LinkmanStore::store(*this);
    const ItemFilter filter = ItemFilter::recycled();
    store.readList(store.selectSql(filter.sql(), {QStringLiteral("LinkmanID"), QStringLiteral("DisplayName")}),
                   filter.params(), list);
}

void TDM::GetDistinctValues(const QString &table, const QString &field, QString &values)
{
    values.clear();
    for (const ValueColumn &c : kValueColumns) {
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0
            && field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) {
            values = distinct(*this, {{c.table, c.column}});
            return;
        }
    }
}

void TDM::GetDistinctCompanyName(QString &values)
{
    values = distinct(*this, {{"Linkman", "CompanyName"}});
}

void TDM::GetDistinctDepartName(QString &values)
{
    values = distinct(*this, {{"Linkman", "DepartName"}});
}

void TDM::GetDistinctHeadShip(QString &values)
{
    values = distinct(*this, {{"Linkman", "HeadShip"}});
}

void TDM::GetDistinctDegree(QString &values)
{
    values = distinct(*this, {{"Linkman", "Degree"}});
}

void TDM::GetDistinctTechnicalPost(QString &values)
{
    values = distinct(*this, {{"Linkman", "TechnicalPost"}});
}

void TDM::GetDistinctFolk(QString &values)
{
    values = distinct(*this, {{"Linkman", "Folk"}});
}

void TDM::GetDistinctEmailName(QString &values)
{
    values = distinct(*this, {{"Linkman", "PersonEmail"}, {"Linkman", "CompanyEmail"}, {"Linkman", "OtherEmail"}});
}

void TDM::GetDistinctHomePhoneName(QString &values)
{
    values = distinct(*this, {{"Linkman", "HomePhone"},
                              {"Linkman", "HomePhone2"},
                              {"Linkman", "OtherPhone"},
                              {"Linkman", "MainPhone"}});
}

void TDM::GetDistinctPolitics(QString &values)
{
    values = distinct(*this, {{"Linkman", "Politics"}});
}

void TDM::GetDistinctSpeciality(QString &values)
{
    values = distinct(*this, {{"Linkman", "Speciality"}});
}

void TDM::GetDistinctNativePlace(QString &values)
{
    values = distinct(*this, {{"Linkman", "NativePlace"}});
}

void TDM::GetDistinctGraduateSchool(QString &values)
{
    values = distinct(*this, {{"Linkman", "GraduateSchool"}});
}

void TDM::GetDistinctStrongSuit(QString &values)
{
    values = distinct(*this, {{"Linkman", "StrongSuit"}});
}

void TDM::GetDistinctInterestLove(QString &values)
{
    values = distinct(*this, {{"Linkman", "InterestLove"}});
}

void TDM::GetDistinctCompanyKind(QString &values)
{
    values = distinct(*this, {{"Linkman", "CompanyKind"}});
}

void TDM::GetDistinctCompanyIndustry(QString &values)
{
    values = distinct(*this, {{"Linkman", "CompanyIndustry"}});
}

void TDM::GetDistinctCompanyPhoneName(QString &values)
{
    values = distinct(*this, {{"Linkman", "CompanyPhone"}, {"Linkman", "BusinessPhone2"}});
}

void TDM::GetDistinctCompanyFaxName(QString &values)
{
    values = distinct(*this, {{"Linkman", "CompanyFax"}, {"Linkman", "OtherFax"}});
}

void TDM::GetDistinctLinkmanLabelTag(QString &values)
{
    values = distinct(*this, {{"Linkman", "LabelTag"}});
}
