#pragma once

#include <QString>

class QWidget;

// The grids of the suite ask their questions ("是否删除选中的信息?") through
// the message service like every other box, so that tests script them. Set
// as the grids' default hook when the application object is made.
class GridMessageHook
{
public:
    // OK and Cancel, OK the default; true on OK.
    static bool ask(QWidget *owner, const QString &caption, const QString &text);
    static void install();
};
