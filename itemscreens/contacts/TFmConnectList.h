#pragma once

#include "DataInterface.h"
#include "HeldTransaction.h"
#include "TFmModal.h"

class ButtonEdit;
class DropDownCombo;
class NullableDateEdit;
class NullableTimeEdit;
class QPushButton;
class TRichEditor;

// "联系记录": one entry of a contact's log and the date of the next planned
// contact. The caller stores both after OK; the entry's reminder is written
// here, in a transaction of the dialog's own that OK commits and Cancel
// rolls back.
class TFmConnectList : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmConnectList(IDataInterface *data, QWidget *parentWindow = nullptr);

    void Load(const TConnectList &entry, TDateTime nextConnectDT);
    // The entry and the date as the controls hold them; the note goes to a new
    // temporary .rtf file. False, with the reason, when that file cannot be written.
    bool Store(TConnectList &entry, TDateTime &nextConnectDT, QString &error) const;
    // The reminder of the entry; on OK the entry points at the chosen one.
    void btnRemindClick();
    void accept() override;
    void done(int result) override;

    const TConnectList &entry() const { return m_entry; }
    TDateTime nextConnectDT() const { return m_next; }

    DropDownCombo *cbbConnectType() const { return m_connectType; }
    DropDownCombo *cbbImportLevel() const { return m_importLevel; }
    ButtonEdit *btnRemind() const { return m_remind; }
    NullableDateEdit *edtConnectDate() const { return m_connectDate; }
    NullableTimeEdit *edtConnectTime() const { return m_connectTime; }
    NullableDateEdit *deNextConnectDate() const { return m_nextDate; }
    NullableTimeEdit *deNextConnectTime() const { return m_nextTime; }
    TRichEditor *RichEditor() const { return m_rich; }
    QPushButton *btnOk() const { return m_ok; }

private:
    IDataInterface *m_data;
    HeldTransaction m_transaction;
    TConnectList m_entry;
    TDateTime m_next = 0;
    DropDownCombo *m_connectType;
    DropDownCombo *m_importLevel;
    ButtonEdit *m_remind;
    NullableDateEdit *m_connectDate;
    NullableTimeEdit *m_connectTime;
    NullableDateEdit *m_nextDate;
    NullableTimeEdit *m_nextTime;
    TRichEditor *m_rich;
    QPushButton *m_ok;
};

// On OK entry and nextConnectDT take the dialog's values and true is
// returned; otherwise both stay as they were.
bool ExecuteConnectList(TConnectList &entry, TDateTime &nextConnectDT, QWidget *owner = nullptr);
