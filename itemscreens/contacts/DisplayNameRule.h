#pragma once

#include <QObject>

class DropDownCombo;
class QComboBox;
class QLineEdit;

// Keeps a contact's display name following its name until the user types a
// display name of his own, and offers name-and-company forms on drop-down.
class DisplayNameRule : public QObject
{
    Q_OBJECT
public:
    DisplayNameRule(QLineEdit *name, DropDownCombo *displayName, QComboBox *company, QObject *parent = nullptr);

    // A display name that is not blank counts as typed by the user.
    void Load(const QString &displayName);
    bool typed() const { return m_typed; }

private:
    QLineEdit *m_name;
    DropDownCombo *m_displayName;
    QComboBox *m_company;
    bool m_typed = false;
};
