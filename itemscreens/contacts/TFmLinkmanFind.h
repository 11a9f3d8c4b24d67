#pragma once

#include "DataInterface.h"
#include "TFmModal.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The contact search "查询": up to four criteria, each a check box and its text.
// Every search starts from empty criteria.
class TFmLinkmanFind : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmLinkmanFind(QWidget *parentWindow = nullptr);

    // All boxes unchecked, all texts disabled.
    void Reset();
    // The first checked criterion without text: its message, and its edit in
    // edit when asked. Empty when OK can take the criteria.
    QString CheckInput(QLineEdit **edit = nullptr) const;
    // The four check states and the four texts as typed.
    TLinkmanFind Criteria() const;
    void accept() override;

    QCheckBox *chkBaseInfo() const { return m_checks[0]; }
    QCheckBox *chkEmail() const { return m_checks[1]; }
    QCheckBox *chkPhone() const { return m_checks[2]; }
    QCheckBox *chkMK66() const { return m_checks[3]; }
    QLineEdit *edtBaseInfo() const { return m_edits[0]; }
    QLineEdit *edtEmail() const { return m_edits[1]; }
    QLineEdit *edtPhone() const { return m_edits[2]; }
    QLineEdit *edtMk66() const { return m_edits[3]; }
    QPushButton *btnOk() const { return m_ok; }

private:
    QCheckBox *m_checks[4];
    QLineEdit *m_edits[4];
    QPushButton *m_ok;
};

// On OK criteria becomes what the dialog holds and true is returned;
// otherwise criteria stays as it was.
bool ExecuteLinkmanFind(TLinkmanFind &criteria, QWidget *owner = nullptr);
