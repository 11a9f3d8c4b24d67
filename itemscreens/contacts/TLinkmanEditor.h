#pragma once

#include <QStringList>
#include <QWidget>

class IDataInterface;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TIM;

// The contacts an item names: a list of them, and the two parallel lists of
// their ids and names that the item stores (CRLF texts). Line i of both lists
// and entry i of the list always belong to the same contact.
class TLinkmanEditor : public QWidget
{
    Q_OBJECT
public:
    TLinkmanEditor(IDataInterface *data, TIM *icons, QWidget *parent = nullptr);

    // Every line ended by CRLF; empty when no contact is listed.
    void GetLinkmanIDs(QString &text) const;
    void GetLinkmanNames(QString &text) const;
    // The contacts are looked up and listed in name order, their names taken
    // from what is stored for them. A contact that no longer exists stays
    // listed under the name given for it by SetLinkmanNames.
    void SetLinkmanIDs(const QString &text);
    // The names given for the ids of the last SetLinkmanIDs, line by line.
    void SetLinkmanNames(const QString &text);
    void SetEditable(bool value);
    bool Editable() const { return m_editable; }

    // 添加: the contact picker with the present lists; its result replaces them.
    void btnAddClick();
    // 删除: the selected contact leaves the lists.
    void btnDeleteClick();
    // Opens the contact of entry row in the contact editor and stores it
    // (only while a contact editor is registered).
    void OpenLinkman(int row);

    QListWidget *lvLinkman() const { return m_list; }
    QPushButton *btnAdd() const { return m_add; }
    QPushButton *btnDelete() const { return m_delete; }

private:
    void addEntry(const QString &caption, int sex);
    void setEntry(int row, const QString &caption, int sex);

    IDataInterface *m_data;
    TIM *m_icons;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_delete;
    bool m_editable = true;
    QStringList m_ids;
    QStringList m_names;
    // The ids as last given, to place the names given for them.
    QStringList m_givenIds;
    // Rows whose contact was not found: their name is the one given.
    QList<bool> m_missing;
};
