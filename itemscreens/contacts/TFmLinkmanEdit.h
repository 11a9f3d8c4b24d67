#pragma once

#include "DataInterface.h"
#include "HeldTransaction.h"
#include "TFmModal.h"

class ButtonEdit;
class NullableDateEdit;
class NullableTimeEdit;
class QPushButton;
class TLinkmanEdit;

// "人脉": one contact in the contact frame, with its categories and its
// creation and update times. The caller stores the contact; the MK66 items
// (once their page was opened), the relations and the reminder are written
// here, in a transaction of the dialog's own that OK commits and Cancel
// rolls back.
class TFmLinkmanEdit : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmLinkmanEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    void Load(const TLinkman &linkman);
    // The OK step: the frame's record with the dialog's categories and
    // times, and the MK66 items stored. False, with the reason, when the
    // contact could not be taken from the controls or its MK66 items could
    // not be stored.
    bool Store(QString &error);
    const TLinkman &linkman() const { return m_linkman; }

    // The category picker; on OK the categories change.
    void btnLinkmanTypeClick();
    void accept() override;
    void done(int result) override;

    TLinkmanEdit *LinkmanEdit() const { return m_frame; }
    ButtonEdit *btnLinkmanType() const { return m_type; }
    NullableDateEdit *deCreateDate() const { return m_createDate; }
    NullableTimeEdit *deCreateTime() const { return m_createTime; }
    NullableDateEdit *deUpdateDate() const { return m_updateDate; }
    QPushButton *btnOk() const { return m_ok; }

private:
    void showTypes();

    IDataInterface *m_data;
    HeldTransaction m_transaction;
    TLinkman m_linkman;
    TLinkmanEdit *m_frame;
    ButtonEdit *m_type;
    NullableDateEdit *m_createDate;
    NullableTimeEdit *m_createTime;
    NullableDateEdit *m_updateDate;
    NullableTimeEdit *m_updateTime;
    QPushButton *m_ok;
};

// On OK linkman takes the dialog's record and true is returned; otherwise it
// stays as it was. The contact editor behind ExecuteLinkmanEdit.
bool ExecuteLinkmanEditDialog(TLinkman &linkman, QWidget *owner = nullptr);
// Makes this editor the one that ExecuteLinkmanEdit opens.
void RegisterLinkmanEditor();
