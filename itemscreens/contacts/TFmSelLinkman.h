#pragma once

#include "DataInterface.h"
#include "TFmModal.h"

#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TIM;
class TLinkmanTypeEditor;

// The contact picker "选择人脉": the category tree on the left, the contacts
// of the chosen category (and those below it) on the right, each with a check
// box. The checks belong to the contacts, not to the list shown: a contact
// checked under one category stays checked when another is shown, and OK
// returns every checked contact.
class TFmSelLinkman : public TFmModal
{
    Q_OBJECT
public:
    TFmSelLinkman(IDataInterface *data, TIM *icons, QWidget *parentWindow = nullptr);

    // The contacts checked when the picker opens (parallel lists).
    void SetSelected(const QStringList &ids, const QStringList &names);
    const QStringList &SelectedIDs() const { return m_ids; }
    const QStringList &SelectedNames() const { return m_names; }

    // Lists the contacts of the category selected in the tree.
    void LoadLinkmans();

    void btnFindClick();
    void btnFindNextClick();
    void SelectAll(bool checked);
    // 添加人脉 (only while a contact editor is registered).
    void btnAddLinkmanClick();

    TLinkmanTypeEditor *LinkmanTypeEditor() const { return m_types; }
    QListWidget *lstLinkman() const { return m_list; }
    QLineEdit *edt1() const { return m_find; }
    QPushButton *btnFind() const { return m_findButton; }
    QPushButton *btnFindNext() const { return m_findNextButton; }
    QPushButton *btnAddLinkman() const { return m_addLinkman; }
    QPushButton *btnOk() const { return m_ok; }

private:
    void findFrom(int row);
    void addItem(const TLinkman &linkman, bool checked);
    void itemChecked(QListWidgetItem *item);

    IDataInterface *m_data;
    TIM *m_icons;
    TLinkmanTypeEditor *m_types;
    QListWidget *m_list;
    QLineEdit *m_find;
    QPushButton *m_findButton;
    QPushButton *m_findNextButton;
    QPushButton *m_addLinkman;
    QPushButton *m_ok;
    QStringList m_ids;
    QStringList m_names;
    TDynLinkman m_linkmans;
    bool m_loading = false;
};

// The picker over the application's data, opened on the root "全部" with
// ids checked. On OK ids and names hold the checked contacts and true is
// returned; otherwise both stay as they were.
bool ExecuteSelLinkman(QStringList &ids, QStringList &names, QWidget *owner = nullptr);
