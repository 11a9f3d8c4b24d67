#pragma once

#include "OutLookItem.h"

#include <QByteArray>

// Contacts and distribution lists as vCard 4.0 text: the standard properties
// where there is one (FN, N, ORG, TEL, EMAIL, ADR, BDAY, …, KIND:group with
// MEMBER for a list), told apart by their TYPE so that every property of the
// item comes back to its own place.
//
// FN is the full name, else the name the contact is filed as, else its
// company; N holds the family, given and middle names.
class ContactCardCodec
{
public:
    // uid: the UID to write as it stands, when it is not the entry id's URI
    // (a card found with a UID of its own keeps it).
    static QByteArray write(const OutLookItem &item, const QString &uid = QString());
    // False, with the reason, for text that holds no card. The item's entry
    // id is the card's UID (as entryOfUri gives it), else fallbackEntryId;
    // uid, when given, receives the UID as the card holds it.
    static bool read(const QByteArray &text, const QString &fallbackEntryId, OutLookItem &item, QString &error,
                     QString *uid = nullptr);

    // An entry id as a URI, and back.
    static QString entryUri(const QString &entryId);
    static QString entryOfUri(const QString &uri);
};
