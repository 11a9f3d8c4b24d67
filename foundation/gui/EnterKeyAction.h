#pragma once

#include <functional>

class QLineEdit;

// Return and Enter in edit run action instead of pressing the dialog's
// default button (the find boxes of the pickers).
void SetEnterKeyAction(QLineEdit *edit, std::function<void()> action);
