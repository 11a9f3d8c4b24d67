#include "contacts/LinkmanStore.h"

namespace {

const RecordMap<TLinkman> kLinkmanMap{
    QStringLiteral("Linkman"),
    {
        field("LinkmanID", &TLinkman::LinkmanID),
        field("TypeID", &TLinkman::TypeID),
        field("TypeName", &TLinkman::TypeName),
        field("Name", &TLinkman::Name),
        field("DisplayName", &TLinkman::DisplayName),
        field("Sex", &TLinkman::Sex),
        field("NativePlace", &TLinkman::NativePlace),
        field("StrongSuit", &TLinkman::StrongSuit),
        field("InterestLove", &TLinkman::InterestLove),
        field("Birthday", &TLinkman::Birthday, WriteRule::NullOutsideWindow),
        field("IsCnBirthday", &TLinkman::IsCnBirthday),
        field("BirthdayRemind", &TLinkman::BirthdayRemind),
        field("ImportDay", &TLinkman::ImportDay, WriteRule::NullOutsideWindow),
        field("NickName", &TLinkman::NickName),
        field("Constellation", &TLinkman::Constellation),
        field("ShengXiao", &TLinkman::ShengXiao),
        field("Folk", &TLinkman::Folk),
        field("BloodType", &TLinkman::BloodType),
        field("Politics", &TLinkman::Politics),
        field("TechnicalPost", &TLinkman::TechnicalPost),
        field("Degree", &TLinkman::Degree),
        field("Speciality", &TLinkman::Speciality),
        field("GraduateSchool", &TLinkman::GraduateSchool),
        field("CertificateName", &TLinkman::CertificateName),
        field("CertificateNumber", &TLinkman::CertificateNumber),
        field("PersonWeb", &TLinkman::PersonWeb),
        field("RememberContent", &TLinkman::RememberContent),
        field("InternetName", &TLinkman::InternetName),
        field("QQ", &TLinkman::QQ),
        field("Skype", &TLinkman::Skype),
        field("MSN", &TLinkman::MSN),
        field("PersonEmail", &TLinkman::PersonEmail),
        field("CompanyEmail", &TLinkman::CompanyEmail),
        field("OtherEmail", &TLinkman::OtherEmail),
        field("Content", &TLinkman::Content),
        fileField("FormatContent", &TLinkman::FormatContent),
        field("PictureExt", &TLinkman::PictureExt),
        field("CompanyName", &TLinkman::CompanyName),
        field("DepartName", &TLinkman::DepartName),
        field("HeadShip", &TLinkman::HeadShip),
        field("AssistantName", &TLinkman::AssistantName),
        field("AssistantPhone", &TLinkman::AssistantPhone),
        field("HomeCountry", &TLinkman::HomeCountry),
        field("HomeProvince", &TLinkman::HomeProvince),
        field("HomeCity", &TLinkman::HomeCity),
        field("HomeCounty", &TLinkman::HomeCounty),
        field("HomePostCode", &TLinkman::HomePostCode),
        field("HomeAddress", &TLinkman::HomeAddress),
        field("CompanyKind", &TLinkman::CompanyKind),
        field("CompanyIndustry", &TLinkman::CompanyIndustry),
        field("CompanyOperation", &TLinkman::CompanyOperation),
        field("CompanyBankName", &TLinkman::CompanyBankName),
        field("CompanyBankNumber", &TLinkman::CompanyBankNumber),
        field("CompanyScotNumber", &TLinkman::CompanyScotNumber),
        field("CompanyCountry", &TLinkman::CompanyCountry),
        field("CompanyProvince", &TLinkman::CompanyProvince),
        field("CompanyCity", &TLinkman::CompanyCity),
        field("CompanyCounty", &TLinkman::CompanyCounty),
        field("CompanyPostCode", &TLinkman::CompanyPostCode),
        field("CompanyAddress", &TLinkman::CompanyAddress),
        field("CompanyWeb", &TLinkman::CompanyWeb),
        field("LinkmanCircleID", &TLinkman::LinkmanCircleID),
        field("LinkmanCircleName", &TLinkman::LinkmanCircleName),
        field("RemindType", &TLinkman::RemindType),
        field("RemindID", &TLinkman::RemindID),
        field("Star", &TLinkman::Star),
        field("LabelTag", &TLinkman::LabelTag),
        field("BusinessPhone", &TLinkman::BusinessPhone),
        field("CompanyPhone", &TLinkman::CompanyPhone),
        field("BusinessPhone2", &TLinkman::BusinessPhone2),
        field("CompanyFax", &TLinkman::CompanyFax),
        field("HomePhone", &TLinkman::HomePhone),
        field("HomePhone2", &TLinkman::HomePhone2),
        field("HomeFax", &TLinkman::HomeFax),
        field("OtherPhone", &TLinkman::OtherPhone),
        field("MainPhone", &TLinkman::MainPhone),
        field("MobilePhone", &TLinkman::MobilePhone),
        field("PagerNumber", &TLinkman::PagerNumber),
        field("CarPhone", &TLinkman::CarPhone),
        field("RadioPhone", &TLinkman::RadioPhone),
        field("OtherFax", &TLinkman::OtherFax),
        field("Telex", &TLinkman::Telex),
        field("User1", &TLinkman::User1),
        field("User2", &TLinkman::User2),
        field("User3", &TLinkman::User3),
        field("User4", &TLinkman::User4),
        field("DeleteFlag", &TLinkman::DeleteFlag),
        // Kept as stored, and left as they are by a save that gives none.
        rawDateField("CreateDT", &TLinkman::CreateDT, WriteRule::IfPositive),
        rawDateField("UpdateDT", &TLinkman::UpdateDT, WriteRule::IfPositive),
        rawDateField("NextConnectDT", &TLinkman::NextConnectDT, WriteRule::IfPositive),
    },
    QString(),
};

QStringList makeListColumns()
{
    static const QStringList notListed{
        QStringLiteral("TypeID"),          QStringLiteral("IsCnBirthday"),      QStringLiteral("BirthdayRemind"),
        QStringLiteral("FormatContent"),   QStringLiteral("PictureExt"),        QStringLiteral("LinkmanCircleID"),
        QStringLiteral("LinkmanCircleName"), QStringLiteral("RemindType"),      QStringLiteral("RemindID"),
        QStringLiteral("DeleteFlag"),
    };
    QStringList columns;
    for (const FieldBinding<TLinkman> &f : kLinkmanMap.fields) {
        if (!notListed.contains(f.column))
            columns << f.column;
    }
    return columns;
}

} // namespace

RecordStore<TLinkman> LinkmanStore::store(TDM &dm)
{
    return RecordStore<TLinkman>(dm, kLinkmanMap);
}

const QStringList &LinkmanStore::listColumns()
{
    static const QStringList columns = makeListColumns();
    return columns;
}

QString LinkmanStore::listSelectList()
{
    QStringList items;
    for (const QString &column : listColumns())
        items << QStringLiteral("t.") + column + QStringLiteral(" AS ") + column;
    return items.join(QStringLiteral(", "));
}

QString LinkmanStore::pictureEnding(const QString &pictureExt)
{
    QString letters;
    for (const QChar c : pictureExt) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            letters += c;
    }
    return letters.isEmpty() ? QString() : QLatin1Char('.') + letters.left(16);
}
