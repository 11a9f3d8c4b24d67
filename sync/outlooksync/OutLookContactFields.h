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
