#pragma once

#include "TFmModal.h"

#include <array>

class QComboBox;
class QLabel;

// One value of a to-do item's, task's or calendar item's label, energy or
// environment: a free-text combo with preset entries, to which the values
// already stored are added when its list first drops down.
class TFmInputLabelEnergyEnvironment : public TFmModal
{
    Q_OBJECT
public:
    enum class Kind { Label, Energy, Environment };

    explicit TFmInputLabelEnergyEnvironment(QWidget *owner = nullptr);

    static QString KindCaption(Kind kind);
    static QStringList PresetValues(Kind kind);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    // Captions and the visible combo follow the kind.
    void PrepareKind();
    // Adds the stored values of the kind to its combo, once per dialog.
    void FillDistinctValues();

    QLabel *lblCaption() const { return m_caption; }
    QComboBox *combo(Kind kind) const { return m_combos[static_cast<int>(kind)]; }
    // The text of the kind's combo.
    QString value() const;

private:
    Kind m_kind = Kind::Label;
    QLabel *m_caption;
    std::array<QComboBox *, 3> m_combos{};
    std::array<bool, 3> m_filled{};
};

// Each shows the picker of its kind; on OK Value holds the combo's text
// (possibly empty) and the result is true, otherwise Value is left alone.
bool ExecuteInputLabelTag(QString &Value, QWidget *ParentHandle);
bool ExecuteInputEnergy(QString &Value, QWidget *ParentHandle);
bool ExecuteInputEnvironment(QString &Value, QWidget *ParentHandle);
