#pragma once

#include "TFmWidgetSetParent.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TFmDravel;

// "大头贴设置": how the photo widget picks its next effect, the effect, and
// the seconds between two transitions. Takes effect at once on OK; the
// widget writes it with its other settings when it closes.
class TFmDravelSet : public TFmWidgetSetParent
{
    Q_OBJECT
public:
    explicit TFmDravelSet(TFmDravel *widget);

    // Fills the controls from the widget.
    void LoadFrom(const TFmDravel &widget);
    // Sets the widget from the controls.
    void ApplyTo(TFmDravel &widget) const;

    QLabel *lbl2;
    QComboBox *cbbEffectType;
    QLabel *lbl3;
    QComboBox *cbbEffectTypes;
    QLabel *lbl4;
    QSpinBox *seShowInterval;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
