/*
 * Lays out the e-mail, phone and address boxes and binds each to the TLinkman member that its
 * selector picks. Tables of member pointers turn a selector index into a field and serve both
 * directions: the show methods read through them, and the text handlers write through them. Only a
 * pointer to the record is kept, so the record must stay alive while the block is in use. The
 * address lists come from CityCode at drop-down, those for city and county narrowed by the boxes
 * before them.
 */
#include "LinkmanContactBlock.h"

#include "ButtonEdit.h"
#include "CityCode.h"
#include "DropDownCombo.h"
#include "LinkmanLinks.h"
#include "SysSet.h"
#include "items/LineList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

using Field = QString TLinkman::*;

// Settings caption rows: e-mail 0-2, phones 3-17, addresses 18-19.
constexpr int kEmailCaptionRow = 0;
// Selector item i has caption row 3 + i: mobile is item 8, so its caption is row 11.
constexpr int kPhoneCaptionRow = 3;
constexpr int kAddressCaptionRow = 18;

// The order must follow caption rows 0 to 2, because one index picks both the caption and the
// field.
constexpr Field kEmailFields[3] = {&TLinkman::PersonEmail, &TLinkman::CompanyEmail, &TLinkman::OtherEmail};

// The order must follow caption rows 3 to 17. Moving an entry would store text under another
// caption's field, and kInitialPhone holds positions in this table too.
constexpr Field kPhoneFieldOf[LinkmanContactBlock::kPhoneFields] = {
    &TLinkman::BusinessPhone, &TLinkman::BusinessPhone2, &TLinkman::CompanyFax, &TLinkman::CarPhone,
    &TLinkman::CompanyPhone,  &TLinkman::HomePhone,      &TLinkman::HomePhone2, &TLinkman::HomeFax,
    &TLinkman::MobilePhone,   &TLinkman::OtherPhone,     &TLinkman::OtherFax,   &TLinkman::MainPhone,
    &TLinkman::RadioPhone,    &TLinkman::Telex,          &TLinkman::PagerNumber,
};

// Mobile, home phone, business phone, business fax.
constexpr int kInitialPhone[LinkmanContactBlock::kPhoneRows] = {8, 5, 0, 2};

// Country, province, city, county, post code, street: home, company.
constexpr Field kAddressFields[2][6] = {
    {&TLinkman::HomeCountry, &TLinkman::HomeProvince, &TLinkman::HomeCity, &TLinkman::HomeCounty,
     &TLinkman::HomePostCode, &TLinkman::HomeAddress},
    {&TLinkman::CompanyCountry, &TLinkman::CompanyProvince, &TLinkman::CompanyCity, &TLinkman::CompanyCounty,
     &TLinkman::CompanyPostCode, &TLinkman::CompanyAddress},
};

void setCaptions(QComboBox *combo, const QStringList &captions, int index)
{
    // Refilling passes through index -1 and fires currentIndexChanged on the way, so the connected
    // show methods have to cope with a selector that has no choice.
    combo->clear();
    combo->addItems(captions);
    combo->setCurrentIndex(index);
}

} // namespace

LinkmanContactBlock::LinkmanContactBlock(const TSysSet *settings, const CityCode &addresses, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_addresses(addresses)
{
    // Selectors sit in columns 0 and 2, boxes in 1 and 3, and the boxes share the spare width.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_emailCaption = new QComboBox;
    m_email = new ButtonEdit;
    grid->addWidget(m_emailCaption, 0, 0);
    grid->addWidget(m_email, 0, 1, 1, 3);
    connect(m_emailCaption, &QComboBox::currentIndexChanged, this, &LinkmanContactBlock::showEmail);
    connect(m_email, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int item = m_emailCaption->currentIndex();
        // Nothing is written while the box is being filled, before Load has given a record, or
        // while the selector is empty and its index is -1.
        if (!m_showing && m_linkman && item >= 0)
            m_linkman->*kEmailFields[item] = text;
    });
    connect(m_email, &ButtonEdit::buttonClicked, this, [this] {
        // The mail goes to the text in the box. Unusable addresses are dropped, and if none is
        // left the link is empty and nothing opens.
        const QUrl mailto = LinkmanLinks::mailtoUrl(LinkmanLinks::splitMailAddresses(m_email->text()));
        if (!mailto.isEmpty())
            QDesktopServices::openUrl(mailto);
    });

    for (int row = 0; row < kPhoneRows; ++row) {
        m_phoneCaption[row] = new QComboBox;
        m_phone[row] = new QLineEdit;
        // Rows 1 and 3 on the left, 2 and 4 on the right.
        grid->addWidget(m_phoneCaption[row], 1 + row / 2, (row % 2) * 2);
        grid->addWidget(m_phone[row], 1 + row / 2, (row % 2) * 2 + 1);
        // A change of any phone selector refreshes all four rows, so rows set to the same field
        // show the same text afterwards.
        connect(m_phoneCaption[row], &QComboBox::currentIndexChanged, this, &LinkmanContactBlock::showPhones);
        connect(m_phone[row], &QLineEdit::textChanged, this, [this, row](const QString &text) {
            const int item = m_phoneCaption[row]->currentIndex();
            if (!m_showing && m_linkman && item >= 0)
                m_linkman->*kPhoneFieldOf[item] = text;
        });
    }

    m_addressKind = new QComboBox;
    grid->addWidget(m_addressKind, 3, 0);
    auto *places = new QHBoxLayout;
    // i is both the place of the box and the column in kAddressFields: 0 is the country, 4 the
    // post code. Column 5, the street, has its own box below.
    for (int i = 0; i < 5; ++i) {
        m_place[i] = new DropDownCombo;
        // The post code box gets half the stretch of each other box.
        places->addWidget(m_place[i], i == 4 ? 1 : 2);
        connect(m_place[i], &QComboBox::currentTextChanged, this, [this, i](const QString &text) {
            const int kind = m_addressKind->currentIndex();
            if (!m_showing && m_linkman && kind >= 0)
                m_linkman->*kAddressFields[kind][i] = text;
        });
    }
    grid->addLayout(places, 3, 1, 1, 3);
    m_address = new QLineEdit;
    grid->addWidget(m_address, 4, 1, 1, 3);
    connect(m_addressKind, &QComboBox::currentIndexChanged, this, &LinkmanContactBlock::showAddress);
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int kind = m_addressKind->currentIndex();
        if (!m_showing && m_linkman && kind >= 0)
            m_linkman->*kAddressFields[kind][5] = text;
    });

    // The country and province lists depend on no other box, so they are read once and then marked
    // as filled.
    cbbCountry()->setBeforeDropDown([this] {
        if (cbbCountry()->filled())
            return;
        QString text;
        m_addresses.GetCountries(text);
        cbbCountry()->replaceItems(LineList::split(text));
        cbbCountry()->setFilled(true);
    });
    cbbProvince()->setBeforeDropDown([this] {
        if (cbbProvince()->filled())
            return;
        QString text;
        m_addresses.GetProvinces(text);
        cbbProvince()->replaceItems(LineList::split(text));
        cbbProvince()->setFilled(true);
    });
    // Read again at each drop-down, since the province may have changed. With no province the list
    // is left alone.
    cbbCity()->setBeforeDropDown([this] {
        if (cbbProvince()->currentText().isEmpty())
            return;
        QString text;
        m_addresses.GetCities(cbbProvince()->currentText(), text);
        cbbCity()->replaceItems(LineList::split(text));
    });
    // A county is looked up by province and city together, so both boxes need text first.
    cbbCounty()->setBeforeDropDown([this] {
        if (cbbProvince()->currentText().isEmpty() || cbbCity()->currentText().isEmpty())
            return;
        QString text;
        m_addresses.GetCounties(cbbProvince()->currentText(), cbbCity()->currentText(), text);
        cbbCounty()->replaceItems(LineList::split(text));
    });
    cbbPostCode()->setBeforeDropDown([this] {
        const QString province = cbbProvince()->currentText();
        const QString city = cbbCity()->currentText();
        const QString county = cbbCounty()->currentText();
        // The post code is looked up only while its box is blank, so a code that was typed or
        // loaded is never overwritten.
        if (province.isEmpty() || city.isEmpty() || county.isEmpty() || !cbbPostCode()->currentText().trimmed().isEmpty())
            return;
        QString postCode;
        m_addresses.GetPostCode(province, city, county, postCode);
        // Setting the text fires the handler above, which stores the code in the record. No item
        // is added here, so this step alone opens no list.
        if (!postCode.isEmpty())
            cbbPostCode()->setEditText(postCode);
    });
}

QString LinkmanContactBlock::caption(int row) const
{
    return m_settings ? m_settings->FieldCaption(row) : TSysSet::DefaultFieldCaption(row);
}

void LinkmanContactBlock::Load(TLinkman *linkman)
{
    // Set before the selectors are reset, because their signals already run the show methods,
    // which must read the new record.
    m_linkman = linkman;
    QStringList captions;
    for (int i = 0; i < 3; ++i)
        captions << caption(kEmailCaptionRow + i);
    setCaptions(m_emailCaption, captions, 0);
    captions.clear();
    for (int i = 0; i < kPhoneFields; ++i)
        captions << caption(kPhoneCaptionRow + i);
    // The four rows share one caption list and differ only in the starting item.
    for (int row = 0; row < kPhoneRows; ++row)
        setCaptions(m_phoneCaption[row], captions, kInitialPhone[row]);
    setCaptions(m_addressKind, {caption(kAddressCaptionRow), caption(kAddressCaptionRow + 1)}, 0);
    // A selection that did not move still has to show the new record.
    showEmail();
    showPhones();
    showAddress();
}

void LinkmanContactBlock::showEmail()
{
    // The index is -1 while the selector is being refilled, and the field table must not be read
    // with it.
    const int item = m_emailCaption->currentIndex();
    if (!m_linkman || item < 0)
        return;
    m_showing = true;
    m_email->setText(m_linkman->*kEmailFields[item]);
    m_showing = false;
}

void LinkmanContactBlock::showPhones()
{
    if (!m_linkman)
        return;
    m_showing = true;
    for (int row = 0; row < kPhoneRows; ++row) {
        // Checked for each row, because Load refills the selectors one after another and a later
        // row may still have no choice.
        const int item = m_phoneCaption[row]->currentIndex();
        if (item >= 0)
            m_phone[row]->setText(m_linkman->*kPhoneFieldOf[item]);
    }
    m_showing = false;
}

void LinkmanContactBlock::showAddress()
{
    // 0 is the home address and 1 the company address, the two rows of kAddressFields.
    const int kind = m_addressKind->currentIndex();
    if (!m_linkman || kind < 0)
        return;
    m_showing = true;
    // setEditText shows the stored value even when the list does not contain it, as before the
    // first drop-down.
    for (int i = 0; i < 5; ++i)
        m_place[i]->setEditText(m_linkman->*kAddressFields[kind][i]);
    m_address->setText(m_linkman->*kAddressFields[kind][5]);
    m_showing = false;
}
