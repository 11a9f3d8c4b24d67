/*
 * Holds the tables that pair contact members of TLinkman with item properties, one for plain
 * fields and one for dates, and splits a full name into given, middle and family parts. A new pair
 * is added to a table, so code that walks the tables needs no line of its own for it.
 */
#include "OutLookContactFields.h"

#include <QRegularExpression>

const QList<OutLookContactField> &OutLookContactFields()
{
    using P = OutLookProp;
    // The list is built on the first call and then shared; callers get a reference to the same
    // constant list.
    static const QList<OutLookContactField> fields{
        {&TLinkman::Name, P::FullName},
        {&TLinkman::DisplayName, P::FileAs},
        {&TLinkman::NickName, P::NickName},
        {&TLinkman::CompanyName, P::CompanyName},
        {&TLinkman::DepartName, P::Department},
        {&TLinkman::HeadShip, P::JobTitle},
        {&TLinkman::PersonEmail, P::Email1Address},
        {&TLinkman::CompanyEmail, P::Email2Address},
        {&TLinkman::OtherEmail, P::Email3Address},
        {&TLinkman::PersonWeb, P::WebPage},
        {&TLinkman::MSN, P::IMAddress},
        {&TLinkman::CompanyCountry, P::BusinessAddressCountry},
        {&TLinkman::CompanyAddress, P::BusinessAddress},
        {&TLinkman::CompanyProvince, P::BusinessAddressState},
        {&TLinkman::CompanyCity, P::BusinessAddressCity},
        {&TLinkman::CompanyCounty, P::BusinessAddressStreet},
        {&TLinkman::CompanyPostCode, P::BusinessAddressPostalCode},
        {&TLinkman::HomeCountry, P::HomeAddressCountry},
        {&TLinkman::HomeAddress, P::HomeAddress},
        {&TLinkman::HomeProvince, P::HomeAddressState},
        {&TLinkman::HomeCity, P::HomeAddressCity},
        {&TLinkman::HomeCounty, P::HomeAddressStreet},
        {&TLinkman::HomePostCode, P::HomeAddressPostalCode, true},
        {&TLinkman::Content, P::Body},
        {&TLinkman::BusinessPhone, P::BusinessTelephoneNumber},
        {&TLinkman::BusinessPhone2, P::Business2TelephoneNumber},
        {&TLinkman::CompanyFax, P::BusinessFaxNumber},
        {&TLinkman::CarPhone, P::CarTelephoneNumber},
        {&TLinkman::CompanyPhone, P::CompanyMainTelephoneNumber},
        {&TLinkman::HomePhone, P::HomeTelephoneNumber},
        {&TLinkman::HomePhone2, P::Home2TelephoneNumber},
        {&TLinkman::HomeFax, P::HomeFaxNumber},
        {&TLinkman::MobilePhone, P::MobileTelephoneNumber},
        {&TLinkman::OtherPhone, P::OtherTelephoneNumber},
        {&TLinkman::OtherFax, P::OtherFaxNumber},
        {&TLinkman::MainPhone, P::PrimaryTelephoneNumber},
        {&TLinkman::RadioPhone, P::RadioTelephoneNumber},
        {&TLinkman::Telex, P::TelexNumber},
        {&TLinkman::PagerNumber, P::PagerNumber},
        {&TLinkman::AssistantName, P::AssistantName},
        {&TLinkman::AssistantPhone, P::AssistantTelephoneNumber},
    };
    return fields;
}

const QList<OutLookContactDate> &OutLookContactDates()
{
    // Dates have their own table because an unset one reads from the item as 1 January 4501 rather
    // than as empty text. ImportDay is paired with Anniversary.
    static const QList<OutLookContactDate> dates{
        {&TLinkman::Birthday, OutLookProp::Birthday},
        {&TLinkman::ImportDay, OutLookProp::Anniversary},
    };
    return dates;
}

OutLookNameParts OutLookNameParts::of(const QString &fullName)
{
    OutLookNameParts parts;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of blanks count as one separator, and a name that is empty or all blanks leaves the
    // three parts empty.
    const QStringList words = fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return parts;
    if (words.size() > 1) {
        parts.given = words.first();
        parts.family = words.last();
        // The words between first and last form the middle name: Anna Maria Luisa Rossi has 4
        // words, so 2 are taken from index 1, giving Maria Luisa. With two words the count is 0
        // and the middle name is empty.
        parts.middle = words.mid(1, words.size() - 2).join(QLatin1Char(' '));
        return parts;
    }
    const QString word = words.first();
    // A Chinese name begins with the family name.
    if (word.size() > 1 && word.at(0).script() == QChar::Script_Han) {
        // Only the first character's script is tested, and one character is taken as the family
        // name: 王小明 gives family 王 and given 小明. A single Han character, like a single word in
        // another script, becomes the given name.
        parts.family = word.left(1);
        parts.given = word.mid(1);
    } else {
        parts.given = word;
    }
    return parts;
}
