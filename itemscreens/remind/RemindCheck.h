#pragma once

#include <QString>

class QWidget;
class TFmBase;

// The first failed input check of a reminder form: its message and the
// control that gets the focus (none for some). Empty text: all passed.
struct RemindCheck
{
    QString text;
    QWidget *focus = nullptr;

    bool failed() const { return !text.isEmpty(); }
    // A failure is shown on the form and focuses its control; true then.
    bool report(TFmBase &form) const;
};
