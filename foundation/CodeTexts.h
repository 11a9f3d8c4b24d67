#pragma once

#include <QString>

// Stored codes as the Chinese texts of lists and exports. A code outside a
// table gives the empty text (the not-set value -1, stored as byte 255, too).
// The out forms empty text first, as the list views rely on.

// Priority quadrant (DegreeLevel) 0 to 3.
QString GetDegreeLevelText(int code);
void GetDegreeLevelText(int code, QString &text);
// Status of tasks and calendar items 0 to 5.
QString GetStatusText(int code);
void GetStatusText(int code, QString &text);
// Phase of a project 0 to 5; fixed texts, independent of the renamable phase
// names in the settings.
QString GetProjectStatusText(int code);
void GetProjectStatusText(int code, QString &text);
// Item kind (JovType) 2 to 5; the other kinds have no text here.
QString GetJovTypeText(int code);
void GetJovTypeText(int code, QString &text);
