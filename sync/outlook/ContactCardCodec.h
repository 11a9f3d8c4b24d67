#pragma once

#include "OutLookItem.h"

#include <QByteArray>

// Contacts and distribution lists as vCard 4.0 text: the standard properties
// where there is one (FN, N, ORG, TEL, EMAIL, ADR, BDAY, …, KIND:group with
// MEMBER for a list), told apart by their TYPE so that every property of the
// item comes back to its own place.
class ContactCardCodec
{
public:
    static QByteArray write(const OutLookItem &item);
    // False, with the reason, for text that holds no card.
    static bool read(const QByteArray &text, const QString &entryId, OutLookItem &item, QString &error);

    // An entry id as a URI, and back.
    static QString entryUri(const QString &entryId);
    static QString entryOfUri(const QString &uri);
};
