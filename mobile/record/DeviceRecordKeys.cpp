/*
 * Holds the key spellings of contacts, tasks, calendar items and SIM entries as constants and as
 * lists built on first use. Each list function returns a reference to its own static list, which
 * is built once and lives until the program ends, so callers may keep the reference. DeviceRecord
 * compares keys case-sensitively, so both the spelling and the order here are part of the format.
 */
#include "DeviceRecordKeys.h"

const QString DeviceRecordKeys::kOid = QStringLiteral("Oid");
const QString DeviceRecordKeys::kSimName = QStringLiteral("simname");
const QString DeviceRecordKeys::kSimNumber = QStringLiteral("simnum");

// The capitals are uneven on purpose of the format: "Email1address" stands beside "Email2Address",
// and "MobileTelephonenumber" and "Officelocation" have a small letter inside. Making them uniform
// would stop lookups from matching the text that is exchanged.
const QStringList &DeviceRecordKeys::contactTexts()
{
    static const QStringList keys = {
        QStringLiteral("BusinessFaxNumber"), QStringLiteral("CompanyName"), QStringLiteral("Department"),
        QStringLiteral("Email1address"), QStringLiteral("MobileTelephonenumber"), QStringLiteral("Officelocation"),
        QStringLiteral("PagerNumber"), QStringLiteral("BusinessTelephoneNumber"), QStringLiteral("JobTitle"),
        QStringLiteral("HomeTelephoneNumber"), QStringLiteral("Email2Address"), QStringLiteral("Spouse"),
        QStringLiteral("Email3Address"), QStringLiteral("Home2TelephoneNumber"), QStringLiteral("HomeFaxNumber"),
        QStringLiteral("CarTelephoneNumber"), QStringLiteral("AssistantName"),
        QStringLiteral("AssistantTelephoneNumber"), QStringLiteral("Children"), QStringLiteral("Categories"),
        QStringLiteral("WebPage"), QStringLiteral("Business2TelephoneNumber"), QStringLiteral("Title"),
        QStringLiteral("FirstName"), QStringLiteral("MiddleName"), QStringLiteral("LastName"),
        QStringLiteral("Suffix"), QStringLiteral("HomeAddressStreet"), QStringLiteral("HomeAddressCity"),
        QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressPostalCode"),
        QStringLiteral("HomeAddressCountry"), QStringLiteral("OtherAddressStreet"),
        QStringLiteral("OtherAddressCity"), QStringLiteral("OtherAddressState"),
        QStringLiteral("OtherAddressPostalCode"), QStringLiteral("OtherAddressCountry"),
        QStringLiteral("BusinessAddressStreet"), QStringLiteral("BusinessAddressCity"),
        QStringLiteral("BusinessAddressState"), QStringLiteral("BusinessAddressPostalCode"),
        QStringLiteral("BusinessAddressCountry"), QStringLiteral("RadioTelephoneNumber"), QStringLiteral("FileAs"),
        QStringLiteral("Body"), QStringLiteral("YomiCompanyName"), QStringLiteral("YomiFirstName"),
        QStringLiteral("YomiLastName"),
    };
    return keys;
}

const QStringList &DeviceRecordKeys::contact()
{
    // The three keys in front put the first text key, "BusinessFaxNumber", at index 3, and 3 + 48
    // gives the 51 keys. kOid is copied on the first call, so that call must come after this
    // file's static strings are constructed; it should not be made from another file's static
    // initialiser.
    static const QStringList keys =
        QStringList{kOid, QStringLiteral("Birthday"), QStringLiteral("Anniversary")} + contactTexts();
    return keys;
}

// A subset of 35 of the 48 keys in contactTexts(). Left out are Officelocation, Spouse, Children,
// Title, Suffix, the five OtherAddress keys and the three Yomi keys. The order differs too: here
// the country of an address comes before its postal code, and Body is last. Neither list can
// therefore be derived from the other by cutting, and a new text key has to be considered for
// both.
const QStringList &DeviceRecordKeys::contactTextsIn()
{
    static const QStringList keys = {
        QStringLiteral("BusinessFaxNumber"), QStringLiteral("CompanyName"), QStringLiteral("Department"),
        QStringLiteral("Email1address"), QStringLiteral("MobileTelephonenumber"), QStringLiteral("PagerNumber"),
        QStringLiteral("BusinessTelephoneNumber"), QStringLiteral("JobTitle"), QStringLiteral("HomeTelephoneNumber"),
        QStringLiteral("Email2Address"), QStringLiteral("Email3Address"), QStringLiteral("Home2TelephoneNumber"),
        QStringLiteral("HomeFaxNumber"), QStringLiteral("CarTelephoneNumber"), QStringLiteral("AssistantName"),
        QStringLiteral("AssistantTelephoneNumber"), QStringLiteral("Categories"), QStringLiteral("WebPage"),
        QStringLiteral("Business2TelephoneNumber"), QStringLiteral("HomeAddressStreet"),
        QStringLiteral("HomeAddressCity"), QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressCountry"),
        QStringLiteral("HomeAddressPostalCode"), QStringLiteral("BusinessAddressStreet"),
        QStringLiteral("BusinessAddressCity"), QStringLiteral("BusinessAddressState"),
        QStringLiteral("BusinessAddressCountry"), QStringLiteral("BusinessAddressPostalCode"),
        QStringLiteral("RadioTelephoneNumber"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
        QStringLiteral("LastName"), QStringLiteral("FileAs"), QStringLiteral("Body"),
    };
    return keys;
}

// Apart from Oid these keys are in small letters, so a task's "body" and "category" are not the
// "Body" and "Categories" of a contact. Oid comes first, which lets readReply() use it as the key
// that begins each record.
const QStringList &DeviceRecordKeys::task()
{
    static const QStringList keys = {kOid,
                                     QStringLiteral("subject"),
                                     QStringLiteral("category"),
                                     QStringLiteral("startdate"),
                                     QStringLiteral("duedate"),
                                     QStringLiteral("datecompleted"),
                                     QStringLiteral("complete"),
                                     QStringLiteral("body")};
    return keys;
}

// The end is carried as a key of its own beside start and duration. As with tasks, Oid leads so
// that it can mark where a record begins.
const QStringList &DeviceRecordKeys::calendar()
{
    static const QStringList keys = {kOid,
                                     QStringLiteral("subject"),
                                     QStringLiteral("location"),
                                     QStringLiteral("category"),
                                     QStringLiteral("start"),
                                     QStringLiteral("duration"),
                                     QStringLiteral("end"),
                                     QStringLiteral("alldayevent"),
                                     QStringLiteral("body")};
    return keys;
}
