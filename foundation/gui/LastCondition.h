#pragma once

#include "IniFile.h"
#include "PublicFunc.h"

// Config/LastCondition.ini: last choices, window sizes, the input method, default icons.
inline IniFile lastConditionFile()
{
    return IniFile(SettingsFilePath());
}
