#pragma once

#include "TFmBase.h"

// The common parent of module views, dialogs and the progress window. Skins
// are the application's palette and style sheet, so it adds nothing.
class TFmSkinBase : public TFmBase
{
    Q_OBJECT
public:
    explicit TFmSkinBase(QWidget *parent = nullptr);
};
