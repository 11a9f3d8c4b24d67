#pragma once

#include <QComboBox>

#include <functional>

// An editable combo box that lets its owner fill or change the list just
// before it drops down. filled() marks lists that are filled once only.
class DropDownCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownCombo(QWidget *parent = nullptr);

    void setBeforeDropDown(std::function<void()> fill) { m_beforeDropDown = std::move(fill); }
    bool filled() const { return m_filled; }
    void setFilled(bool filled) { m_filled = filled; }

    // Runs the fill step; the list drops down only when it has items.
    void showPopup() override;
    // The list becomes items; the text in the box stays.
    void replaceItems(const QStringList &items);

private:
    std::function<void()> m_beforeDropDown;
    bool m_filled = false;
};

// Appends each line of values (a CRLF list) that the list does not hold yet,
// compared without regard to letter case.
void AppendStoredValues(QComboBox *combo, const QString &values);
// On the first drop-down the stored values that read gives are appended;
// later drop-downs show the list as it is.
void FillOnFirstDropDown(DropDownCombo *combo, std::function<void(QString &values)> read);
