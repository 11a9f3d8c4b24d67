#pragma once

#include <span>

// The Chinese texts of Qt's own widgets and dialogs that the suite shows: file
// and folder dialogs, message boxes and their standard buttons, the edit
// context menus, spin boxes, input, colour and progress dialogs, scroll bars,
// and the print, page setup and print preview dialogs. Keyed as Qt asks for
// them: translation context, source text and disambiguation (empty when none).
struct QtWidgetText
{
    const char *context;
    const char *source;
    const char *disambiguation;
    const char *chinese;
};

std::span<const QtWidgetText> qtWidgetTexts();
