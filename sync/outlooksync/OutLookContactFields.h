#pragma once

#include "DataInterface.h"
#include "OutLookItem.h"

#include <QList>

// The pairs of contact fields and store properties, in the order in which an
// upload writes them: a whole address before its parts, so that the parts
// stand. The categories go their own way (groups), and so do the two dates.
struct OutLookContactField
{
    QString TLinkman::*field;
    OutLookProp prop;
    bool upOnly = false;
};

const QList<OutLookContactField> &OutLookContactFields();

struct OutLookContactDate
{
    TDateTime TLinkman::*field;
    OutLookProp prop;
};

const QList<OutLookContactDate> &OutLookContactDates();

// A full name in its parts: "张伟" is family 张, given 伟; "John Q Smith"
// given John, middle Q, family Smith; a single word is a given name.
struct OutLookNameParts
{
    QString family;
    QString given;
    QString middle;
    static OutLookNameParts of(const QString &fullName);
};
