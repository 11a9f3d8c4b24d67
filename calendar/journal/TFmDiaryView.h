#pragma once

#include "DataInterface.h"

#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>

#include <functional>

class ChangingTreeSelection;
class QMenu;
class QTreeWidget;
class TFmDiary;

// A node of the diary tree: a year, a month of it, or an entry of that month.
// Year and month nodes carry a record with an empty DiaryID dated the first
// day of their month.
class DiaryNode : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 8;
    explicit DiaryNode(const TDiary &entry);
    TDiary diary;
    bool isEntry() const { return depth() == 2; }
    int depth() const;
    // Entries sort newest first.
    bool operator<(const QTreeWidgetItem &other) const override;
};

DiaryNode *diaryOf(QTreeWidgetItem *item);

// The diary tree frame on the main window's diary group: the entries by year
// and month, and the commands that create, rename and mark them.
class TFmDiaryView : public QWidget
{
    Q_OBJECT
public:
    explicit TFmDiaryView(IDataInterface &data, QWidget *parent = nullptr);

    using PasswordDialog = std::function<bool(QString &password, QWidget *owner)>;
    void setPasswordDialog(PasswordDialog dialog) { m_password = std::move(dialog); }
    // The date dialog of a new entry; true with the chosen date and title.
    using DateDialog = std::function<bool(TDateTime &date, QString &title)>;
    void setDateDialog(DateDialog dialog) { m_dateDialog = std::move(dialog); }

    void setDiaryView(TFmDiary *view) { m_view = view; }
    TFmDiary *diaryView() const { return m_view; }

    void LoadDiaryTree();
    void NewDiary();
    DiaryNode *AddEntryNode(const TDiary &entry, bool select);
    QString GetSelectedDiaryID() const;
    DiaryNode *GetSelectedNode() const;
    void Rename();
    void Encrypt();
    void Decrypt();
    // Removes an entry's node after its row was deleted; nothing is selected then.
    void RemoveNode(DiaryNode *node);

    QTreeWidget *tvDiary() const { return m_tree; }
    QMenu *rpmDiary() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool changing(QTreeWidgetItem *to);
    void edited(QTreeWidgetItem *item);
    bool askPassword();

    IDataInterface &m_data;
    QPointer<TFmDiary> m_view;
    PasswordDialog m_password;
    DateDialog m_dateDialog;
    QTreeWidget *m_tree;
    ChangingTreeSelection *m_selection;
    QMenu *m_menu;
    bool m_renaming = false;
};
