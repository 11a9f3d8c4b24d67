#pragma once

#include "DataInterface.h"
#include "TFmModal.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "节日": name, month and day (solar or lunar) and description of a holiday.
class TFmFeastEdit : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmFeastEdit(QWidget *owner = nullptr);

    // The first failure text for the chosen month and day indexes (-1: none
    // chosen), empty when the holiday can be taken.
    static QString CheckFeast(int monthIndex, int dayIndex);

    void setFeast(const TFeastDay &holiday);
    // Name, month, day, lunar flag and description as chosen; the id stays.
    void readFeast(TFeastDay &holiday) const;

    QLineEdit *edtName() const { return m_name; }
    QComboBox *cbbMonth() const { return m_month; }
    QComboBox *cbbDay() const { return m_day; }
    QCheckBox *chkLanur() const { return m_lunar; }
    QPlainTextEdit *mmoDescription() const { return m_description; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void accept() override;

private:
    QLineEdit *m_name;
    QComboBox *m_month;
    QComboBox *m_day;
    QCheckBox *m_lunar;
    QPlainTextEdit *m_description;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows the holiday; on OK it holds what was chosen and the result is true,
// otherwise it stays as it was.
bool ExecuteFeastEdit(TFeastDay &Holiday, QWidget *Owner = nullptr);
