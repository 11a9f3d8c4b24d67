#pragma once

#include "DataInterface.h"

#include <QWidget>

class ButtonEdit;
class CityCode;
class DropDownCombo;
class QComboBox;
class QLineEdit;
class TSysSet;

// The e-mail box, the four phone rows and the address block of a contact's
// basic page. Each has a caption selector that decides which field of the
// record the box shows; typing writes straight into that field.
class LinkmanContactBlock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPhoneRows = 4;
    static constexpr int kPhoneFields = 15;

    // settings gives the captions (nullptr: the default ones).
    LinkmanContactBlock(const TSysSet *settings, const CityCode &addresses, QWidget *parent = nullptr);

    // The block edits *linkman from now on (not owned); every selector goes
    // back to its first choice (the phone rows to mobile, home, business
    // phone, business fax).
    void Load(TLinkman *linkman);

    QComboBox *cbbEmailCaption() const { return m_emailCaption; }
    ButtonEdit *btnEmail() const { return m_email; }
    QComboBox *cbbPhoneCaption(int row) const { return m_phoneCaption[row]; }
    QLineEdit *edtPhone(int row) const { return m_phone[row]; }
    QComboBox *cbbAddress() const { return m_addressKind; }
    DropDownCombo *cbbCountry() const { return m_place[0]; }
    DropDownCombo *cbbProvince() const { return m_place[1]; }
    DropDownCombo *cbbCity() const { return m_place[2]; }
    DropDownCombo *cbbCounty() const { return m_place[3]; }
    DropDownCombo *cbbPostCode() const { return m_place[4]; }
    QLineEdit *edtAddress() const { return m_address; }

private:
    void showEmail();
    void showPhones();
    void showAddress();
    QString caption(int row) const;

    const TSysSet *m_settings;
    const CityCode &m_addresses;
    TLinkman *m_linkman = nullptr;
    // Set while the boxes are being filled from the record, so that filling
    // them writes nothing back.
    bool m_showing = false;

    QComboBox *m_emailCaption;
    ButtonEdit *m_email;
    QComboBox *m_phoneCaption[kPhoneRows];
    QLineEdit *m_phone[kPhoneRows];
    QComboBox *m_addressKind;
    DropDownCombo *m_place[5];
    QLineEdit *m_address;
};
