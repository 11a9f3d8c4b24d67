/*
 * Turns an Outlook-like item into a vCard 4.0 text and back. write and read walk the same tables
 * of property, vCard name and TYPE, so a row added to one of them works in both directions. Names,
 * organisation, addresses, categories and dates have their own code because they are structured or
 * need converting. Entry IDs travel as URIs through entryUri and entryOfUri, for the card itself
 * and for the members of a distribution list, which is written as a group card and takes a shorter
 * path through both methods.
 */
#include "ContactCardCodec.h"

#include "VCardDocument.h"

#include <QRegularExpression>

namespace {

using P = OutLookProp;

// When the item was made, local time; vCard has no property of its own for it.
const char kCreated[] = "X-LUMARO-CREATED";
// Carries no zone: nine in the morning on 16 December 2026 is 20261216T090000. write and read have
// to share it.
const char kTimeFormat[] = "yyyyMMdd'T'HHmmss";
// Marks an FN that stands in for a full name the contact does not have.
const char kStandIn[] = "X-LUMARO-STAND-IN";

// Single-valued text properties.
struct TextSlot
{
    P prop;
    const char *name;
};
// FN is listed but handled apart on both sides: write skips its row, and read catches FN in a
// branch before it gets to this table.
const TextSlot kTexts[] = {
    {P::FullName, "FN"},        {P::FileAs, "X-FILE-AS"},   {P::NickName, "NICKNAME"},
    {P::JobTitle, "TITLE"},     {P::Body, "NOTE"},          {P::WebPage, "URL"},
    {P::IMAddress, "IMPP"},     {P::AssistantName, "X-ASSISTANT"},
};

// Telephone numbers and e-mail addresses, each kind of its own TYPE.
struct TypedSlot
{
    P prop;
    const char *name;
    const char *type;
};
// read compares the whole TYPE text, not its single words, so name and type together must be
// unique. "work,voice" and "work,voice,x-second" are two different numbers, and a type that
// matches no row is not stored.
const TypedSlot kTyped[] = {
    {P::Email1Address, "EMAIL", "home"},
    {P::Email2Address, "EMAIL", "work"},
    {P::Email3Address, "EMAIL", "x-other"},
    {P::BusinessTelephoneNumber, "TEL", "work,voice"},
    {P::Business2TelephoneNumber, "TEL", "work,voice,x-second"},
    {P::BusinessFaxNumber, "TEL", "work,fax"},
    {P::CarTelephoneNumber, "TEL", "x-car"},
    {P::CompanyMainTelephoneNumber, "TEL", "work,x-main"},
    {P::HomeTelephoneNumber, "TEL", "home,voice"},
    {P::Home2TelephoneNumber, "TEL", "home,voice,x-second"},
    {P::HomeFaxNumber, "TEL", "home,fax"},
    {P::MobileTelephoneNumber, "TEL", "cell"},
    {P::OtherTelephoneNumber, "TEL", "voice"},
    {P::OtherFaxNumber, "TEL", "fax"},
    {P::PrimaryTelephoneNumber, "TEL", "x-primary"},
    {P::RadioTelephoneNumber, "TEL", "x-radio"},
    {P::TelexNumber, "TEL", "x-telex"},
    {P::PagerNumber, "TEL", "pager"},
    {P::AssistantTelephoneNumber, "TEL", "x-assistant"},
};

// An address as one text (whole) and in its parts. The whole text goes into the LABEL parameter,
// the parts into the ADR value.
struct AddressSlot
{
    const char *type;
    P whole, street, city, state, postalCode, country;
};
const AddressSlot kAddresses[] = {
    {"work", P::BusinessAddress, P::BusinessAddressStreet, P::BusinessAddressCity, P::BusinessAddressState,
     P::BusinessAddressPostalCode, P::BusinessAddressCountry},
    {"home", P::HomeAddress, P::HomeAddressStreet, P::HomeAddressCity, P::HomeAddressState,
     P::HomeAddressPostalCode, P::HomeAddressCountry},
};

struct DateSlot
{
    P prop;
    const char *name;
};
const DateSlot kDates[] = {{P::Birthday, "BDAY"}, {P::Anniversary, "ANNIVERSARY"}};

// Makes a TYPE comparable with the tables: "Work, Voice" becomes "work,voice".
QString lower(const QString &text)
{
    return text.toLower().remove(QLatin1Char(' '));
}

// Gives the first of full name, filed-as and company that is not empty. A contact with none of
// them gets an empty text.
QString shownName(const OutLookItem &item)
{
    for (const P prop : {P::FullName, P::FileAs, P::CompanyName})
        if (!item.text(prop).isEmpty())
            return item.text(prop);
    return QString();
}

} // namespace

// An ID of 32 hex digits becomes a UUID: 0123456789ABCDEF0123456789ABCDEF gives
// urn:uuid:01234567-89ab-cdef-0123-456789abcdef. Another ID keeps its text behind a prefix of its
// own, so entryOfUri can tell the two apart.
QString ContactCardCodec::entryUri(const QString &entryId)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!hex32.match(entryId).hasMatch())
        return QStringLiteral("urn:x-entry:") + entryId;
    const QString h = entryId.toLower();
    return QStringLiteral("urn:uuid:%1-%2-%3-%4-%5")
        .arg(h.mid(0, 8), h.mid(8, 4), h.mid(12, 4), h.mid(16, 4), h.mid(20, 12));
}

// The way back from entryUri. A UUID loses its 9-character prefix and its dashes and comes out in
// upper case, so an ID that had lower-case hex digits returns in capitals. A text with neither
// prefix is taken as the ID itself.
QString ContactCardCodec::entryOfUri(const QString &uri)
{
    if (uri.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
        return uri.mid(9).remove(QLatin1Char('-')).toUpper();
    if (uri.startsWith(QLatin1String("urn:x-entry:"), Qt::CaseInsensitive))
        return uri.mid(12);
    return uri;
}

QByteArray ContactCardCodec::write(const OutLookItem &item, const QString &uid)
{
    VCardDocument card;
    card.add(QStringLiteral("VERSION"), QStringLiteral("4.0"));
    // A given uid goes before the one made from the entry ID, so a card that arrived with its own
    // UID can be written back under it.
    card.add(QStringLiteral("UID"), uid.isEmpty() ? entryUri(item.EntryID()) : uid);
    if (item.has(P::CreationTime))
        card.add(QLatin1String(kCreated), item.dateTime(P::CreationTime).toString(QLatin1String(kTimeFormat)));
    // A list has no names, numbers or addresses to write: its title goes into FN, its members into
    // MEMBER lines with the name as a parameter, and the method ends here.
    if (item.kind() == OutLookItemKind::DistList) {
        card.add(QStringLiteral("KIND"), QStringLiteral("group"));
        card.add(QStringLiteral("FN"), item.text(P::Subject));
        for (const OutLookLink &member : item.Links())
            card.add(QStringLiteral("MEMBER"), entryUri(member.EntryID), {{QStringLiteral("X-NAME"), member.Name}});
        return card.write();
    }
    // FN is required (a contact without a name is shown by what it is filed
    // as or by its company); N as well for older readers.
    if (item.text(P::FullName).isEmpty())
        card.add(QStringLiteral("FN"), shownName(item), {{QLatin1String(kStandIn), QStringLiteral("TRUE")}});
    else
        card.add(QStringLiteral("FN"), item.text(P::FullName));
    // N has five places: family, given and additional names, then prefixes and suffixes, which
    // stay empty but keep their positions.
    card.addComponents(QStringLiteral("N"), {{item.text(P::LastName)},
                                             {item.text(P::FirstName)},
                                             {item.text(P::MiddleName)},
                                             {},
                                             {}});
    // Empty values are left out: a reader shows no empty lines.
    const auto filled = [&item](P prop) { return !item.text(prop).isEmpty(); };
    for (const TextSlot &s : kTexts)
        if (s.prop != P::FullName && filled(s.prop))
            card.add(QLatin1String(s.name), item.text(s.prop));
    // One of the two is enough. With a department alone the company's place stays empty, so the
    // department is still second when read.
    if (filled(P::CompanyName) || filled(P::Department))
        card.addComponents(QStringLiteral("ORG"), {{item.text(P::CompanyName)}, {item.text(P::Department)}});
    for (const TypedSlot &s : kTyped)
        if (filled(s.prop))
            card.add(QLatin1String(s.name), item.text(s.prop), {{QStringLiteral("TYPE"), QLatin1String(s.type)}});
    for (const AddressSlot &a : kAddresses) {
        // Any one of the six is enough to write the address; a whole text without parts gives a
        // LABEL over empty places.
        if (!filled(a.whole) && !filled(a.street) && !filled(a.city) && !filled(a.state) && !filled(a.postalCode)
            && !filled(a.country))
            continue;
        QList<std::pair<QString, QString>> params{{QStringLiteral("TYPE"), QLatin1String(a.type)}};
        if (filled(a.whole))
            params.append({QStringLiteral("LABEL"), item.text(a.whole)});
        // The first two places of ADR, post office box and extended address, are left empty. The
        // street is therefore at index 2 and the country at 6, where read looks for them.
        card.addComponents(QStringLiteral("ADR"),
                           {{}, {}, {item.text(a.street)}, {item.text(a.city)}, {item.text(a.state)},
                            {item.text(a.postalCode)}, {item.text(a.country)}},
                           params);
    }
    for (const DateSlot &d : kDates) {
        const QDateTime when = item.dateTime(d.prop);
        // An item can hold the property with a value that means no date; such a value must not go
        // out as a birthday.
        if (item.has(d.prop) && !OutLookItem::isNoDate(when))
            card.add(QLatin1String(d.name), when.date().toString(QStringLiteral("yyyyMMdd")));
    }
    // The text "A,B" becomes two values of one component, so the comma between them is a separator
    // in the card. read joins them with a comma again.
    if (item.has(P::Categories) && !item.text(P::Categories).isEmpty())
        card.addComponents(QStringLiteral("CATEGORIES"), {item.text(P::Categories).split(QLatin1Char(','))});
    return card.write();
}

// If the text does not parse, item and uid are left as they were. Otherwise item is replaced as a
// whole, and the fallback ID is used if the card has no UID or an empty one.
bool ContactCardCodec::read(const QByteArray &text, const QString &fallbackEntryId, OutLookItem &item,
                            QString &error, QString *uid)
{
    VCardDocument card;
    if (!VCardDocument::read(text, card, error))
        return false;
    // A card without KIND is read as a contact.
    const VCardProperty *kind = card.first(QStringLiteral("KIND"));
    const bool group = kind && kind->text().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0;
    item = OutLookItem(group ? OutLookItemKind::DistList : OutLookItemKind::Contact, nullptr);
    const VCardProperty *uidProperty = card.first(QStringLiteral("UID"));
    // The UID's text as it stands; a URI's commas and semicolons are not separators here.
    QStringList uidParts;
    // Puts back what the split took apart: the components {a, b} and {c} give "a,b;c".
    if (uidProperty)
        for (const QStringList &component : uidProperty->components)
            uidParts << component.join(QLatin1Char(','));
    const QString cardUid = uidParts.join(QLatin1Char(';'));
    // The caller gets the UID as the card has it, before it is turned into an entry ID, and can
    // pass it to write later.
    if (uid)
        *uid = cardUid;
    item.assignEntryID(cardUid.isEmpty() ? fallbackEntryId : entryOfUri(cardUid));
    if (const VCardProperty *created = card.first(QLatin1String(kCreated)))
        item.setStored(P::CreationTime, QDateTime::fromString(created->text(), QLatin1String(kTimeFormat)));
    // Mirrors the group branch of write: FN is the list's title here, not a person's name.
    if (group) {
        if (const VCardProperty *fn = card.first(QStringLiteral("FN")))
            item.setStored(P::Subject, fn->text());
        OutLookLinks members;
        for (const VCardProperty &p : card.properties)
            if (p.name == QLatin1String("MEMBER"))
                members.append({p.param(QStringLiteral("X-NAME")), entryOfUri(p.components.value(0).join(QLatin1Char(',')))});
        item.setStoredLinks(members);
        return true;
    }
    // Goes through the properties in the card's order. FN alone has to wait until after the loop.
    for (const VCardProperty &p : card.properties) {
        const QString value = p.components.value(0).join(QLatin1Char(','));
        if (p.name == QLatin1String("N")) {
            const P parts[] = {P::LastName, P::FirstName, P::MiddleName};
            // Past the end, value(i) gives an empty list, so an N with fewer places is no problem.
            // Empty parts are not stored, which leaves those properties unset.
            for (int i = 0; i < 3; ++i)
                if (const QString part = p.components.value(i).join(QLatin1Char(',')); !part.isEmpty())
                    item.setStored(parts[i], part);
        } else if (p.name == QLatin1String("FN")) {
            // Read below, once the other names are known.
        } else if (p.name == QLatin1String("ORG")) {
            item.setStored(P::CompanyName, value);
            item.setStored(P::Department, p.components.value(1).join(QLatin1Char(',')));
        } else if (p.name == QLatin1String("CATEGORIES")) {
            item.setStored(P::Categories, p.components.value(0).join(QLatin1Char(',')));
        } else if (p.name == QLatin1String("ADR")) {
            for (const AddressSlot &a : kAddresses) {
                // An address whose TYPE is neither work nor home matches no slot and is passed
                // over.
                if (lower(p.param(QStringLiteral("TYPE"))) != QLatin1String(a.type))
                    continue;
                const auto part = [&](int i) { return p.components.value(i).join(QLatin1Char(',')); };
                // The label is stored only if there is one, whereas the parts below are stored
                // even when empty.
                if (const QString label = p.param(QStringLiteral("LABEL")); !label.isEmpty())
                    item.setStored(a.whole, label);
                item.setStored(a.street, part(2));
                item.setStored(a.city, part(3));
                item.setStored(a.state, part(4));
                item.setStored(a.postalCode, part(5));
                item.setStored(a.country, part(6));
            }
        } else if (p.name == QLatin1String("EMAIL") || p.name == QLatin1String("TEL")) {
            // Spaces and case are evened out, but the order of the words counts: the text has to
            // equal a row's type.
            const QString type = lower(p.param(QStringLiteral("TYPE")));
            for (const TypedSlot &s : kTyped)
                if (p.name == QLatin1String(s.name) && type == QLatin1String(s.type))
                    item.setStored(s.prop, value);
        } else {
            for (const TextSlot &s : kTexts)
                if (p.name == QLatin1String(s.name))
                    item.setStored(s.prop, value);
            for (const DateSlot &d : kDates) {
                if (p.name != QLatin1String(d.name))
                    continue;
                // Takes both ways of writing a date: 1980-05-17 and 19800517T000000 end up as
                // 19800517. A date without a year, such as --0517, leaves too few digits, is not
                // valid and is skipped.
                const QDate date = QDate::fromString(QString(value).remove(QLatin1Char('-')).left(8),
                                                     QStringLiteral("yyyyMMdd"));
                if (date.isValid())
                    item.setStored(d.prop, QDateTime(date, QTime(0, 0)));
            }
        }
    }
    // An FN that only stands in for a missing full name is not one.
    if (const VCardProperty *fn = card.first(QStringLiteral("FN")); fn && fn->param(QLatin1String(kStandIn)).isEmpty())
        item.setStored(P::FullName, fn->components.value(0).join(QLatin1Char(',')));
    return true;
}
