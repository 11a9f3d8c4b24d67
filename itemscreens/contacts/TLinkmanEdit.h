#pragma once

#include "DataInterface.h"

#include <QWidget>

class ButtonEdit;
class DataGrid;
class DisplayNameRule;
class DropDownCombo;
class HeldTransaction;
class LinkmanContactBlock;
class NullableDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TAttachEditor;
class TIM;
class TRichEditor;
class TSysSet;

// The contact's own fields on six pages: basic information, details, the
// MK66 profile, the related contacts, attachments and notes. It works on a
// copy of the record; the MK66 grids and the attachments are filled when
// their page is first shown.
class TLinkmanEdit : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMk66Grids = 3;

    TLinkmanEdit(IDataInterface *data, TIM *icons, const TSysSet *settings, QWidget *parent = nullptr);

    void Load(const TLinkman &linkman);
    // A copy of the record with every control read back. False, with the
    // reason, when the note cannot be written to its file.
    bool Save(TLinkman &linkman, QString &error);
    // One item per grid row: person rows, family rows, customer rows;
    // OrderIndex runs over all three from 1; new rows get new ids.
    void GetMk66Items(TDynMk66 &items);
    bool mk66Loaded() const { return m_mk66Loaded; }

    // The transaction the relation and reminder writes join (the dialog's).
    void setTransaction(HeldTransaction *transaction) { m_transaction = transaction; }

    // The reminder of the contact; on OK the record points at the chosen one.
    void btnRemindClick();
    // 添加 / 移除 / open on the relations page.
    void btnSelLinkmanClick();
    void btnDelLinkmanClick();
    void OpenCircleEntry(int row);

    QTabWidget *pgcBar() const { return m_pages; }
    QLineEdit *edtName() const { return m_name; }
    DropDownCombo *cbbDisplayName() const { return m_displayName; }
    LinkmanContactBlock *contactBlock() const { return m_contact; }
    DataGrid *mk66Grid(int type) const { return m_mk66[type]; }
    QListWidget *lvLinkmanCircle() const { return m_circle; }
    ButtonEdit *btnRemind() const { return m_remind; }
    QComboBox *cbbSex() const { return m_sex; }
    ButtonEdit *btnPersonWeb() const { return m_web; }
    TAttachEditor *AttachEditor() const { return m_attach; }
    TRichEditor *RichEditor() const { return m_rich; }
    QLabel *lblUser(int i) const { return m_userLabels[i]; }
    // The control of a simple field, by the field's name (nullptr when unknown).
    QWidget *fieldControl(const QString &field) const;
    const QStringList &textFieldNames() const;

private:
    void pageChanged(int index);
    void fillMk66();
    void fillCircle(const QStringList &ids);
    void rebuildCircleLists();
    void showPicture();
    // Joins the transaction before a write; false, with the reason shown,
    // when it cannot be begun.
    bool joinTransaction();

    IDataInterface *m_data;
    TIM *m_icons;
    const TSysSet *m_settings;
    HeldTransaction *m_transaction = nullptr;
    TLinkman m_linkman;
    bool m_mk66Loaded = false;
    bool m_attachLoaded = false;

    QTabWidget *m_pages;
    QLineEdit *m_name;
    DropDownCombo *m_displayName;
    DisplayNameRule *m_displayRule;
    LinkmanContactBlock *m_contact;
    QComboBox *m_sex;
    QComboBox *m_star;
    ButtonEdit *m_web;
    ButtonEdit *m_remind;
    QPushButton *m_picture;
    NullableDateEdit *m_birthday;
    NullableDateEdit *m_importDay;
    QCheckBox *m_cnDate;
    QCheckBox *m_birthdayRemind;
    QLabel *m_userLabels[4];
    DataGrid *m_mk66[kMk66Grids];
    QListWidget *m_circle;
    QPushButton *m_selLinkman;
    QPushButton *m_delLinkman;
    TAttachEditor *m_attach;
    TRichEditor *m_rich;
    // Text fields shown in line edits and combo boxes.
    QHash<QString, QWidget *> m_textControls;
};
