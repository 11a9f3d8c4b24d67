#pragma once

#include <QComboBox>

#include <functional>

// A free-text combo that tells its dialog before its list drops down, so
// that the dialog can add the values already stored the first time.
class ValueCombo : public QComboBox
{
    Q_OBJECT
public:
    ValueCombo(std::function<void()> aboutToDrop, QWidget *parent);

    void showPopup() override;

private:
    std::function<void()> m_aboutToDrop;
};
