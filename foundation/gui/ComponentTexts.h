#pragma once

#include <QString>

class QCoreApplication;

// The Chinese texts of the suite's own components (grid, scheduler, editors,
// filters, bars, navigation pane, printing, export) and of Qt's own widgets
// and dialogs (QtWidgetTexts).
//
// A component of platform/ keeps its English text and asks for it through
// QCoreApplication::translate(area, text), the area being one of "Grid",
// "GridMenu", "DataFilter", "FilterControl", "DataController", "Editors",
// "Library", "Scheduler", "Printing", "Bars", "NavBar" and "Export"; Qt's
// widgets ask with their own contexts. install() puts the table in front of
// every such lookup, with Qt's Chinese translation (qtbase_zh_CN) behind it for
// what the table does not hold, and makes Chinese (China) the default locale.
// Texts the table gives back unchanged stay English.
class ComponentTexts
{
public:
    // Once at start, before the first form is made (the application object
    // does it); later calls do nothing.
    // False when Qt's translation could not be loaded (the table still works).
    static bool install(QCoreApplication *app);

    // The table's text for (area, English text); the English text when the table has none.
    static QString text(const char *area, const char *english);
    static int entryCount();
};
