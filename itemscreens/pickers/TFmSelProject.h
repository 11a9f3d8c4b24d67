#pragma once

#include "TFmModal.h"

#include <functional>

class IDataInterface;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIM;

// The project picker "选择项目": the goal and project trees, a find box, and
// commands to insert and rename projects. Insertions run in a transaction of
// their own, nested in the caller's when it has one.
class TFmSelProject : public TFmModal
{
    Q_OBJECT
public:
    TFmSelProject(IDataInterface *data, TIM *icons, QWidget *parentWindow = nullptr);

    void LoadTree(const QString &selectId);

    // The first reason OK cannot take the selection, empty when it can.
    QString CheckSelection() const;
    void accept() override;

    QTreeWidgetItem *selectedNode() const;
    QString selectedProjectId() const;

    // A node matches the find text by mask, by contained text (case-insensitive
    // for 搜索, as it is for 搜索下一个) or by the pinyin initials of its caption.
    static bool NodeMatches(const QString &caption, const QString &text, bool ignoreCase);
    void btnFindClick();
    void btnFindNextClick();

    void InsertBefore();
    void InsertAfter();
    void InsertChild();
    void Rename();
    // Stores the caption edit of the node being edited; the old caption comes
    // back when it cannot be stored.
    void CaptionEdited(QTreeWidgetItem *item);

    QLineEdit *findEdit() const { return m_find; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *findNextButton() const { return m_findNextButton; }
    QTreeWidget *tree() const { return m_tree; }
    QCheckBox *showCompletedBox() const { return m_showCompleted; }
    QPushButton *okButton() const { return m_ok; }
    QAction *insertBeforeAction() const { return m_insertBefore; }
    QAction *insertAfterAction() const { return m_insertAfter; }
    QAction *renameAction() const { return m_rename; }

private:
    void insertBeside(bool before);
    void startEditing(QTreeWidgetItem *item);
    void updateActions();
    void runInTransaction(const std::function<void()> &work, const std::function<void()> &undo);

    IDataInterface *m_data;
    TIM *m_icons;
    QLineEdit *m_find;
    QPushButton *m_findButton;
    QPushButton *m_findNextButton;
    QTreeWidget *m_tree;
    QCheckBox *m_showCompleted;
    QPushButton *m_ok;
    QAction *m_insertBefore;
    QAction *m_insertAfter;
    QAction *m_insertChild;
    QAction *m_rename;
    QTreeWidgetItem *m_editing = nullptr;
    QString m_captionBefore;
};

// The picker over the application's data; on OK projectId and projectName hold
// the chosen project, otherwise both stay as they were.
bool ExecuteSelProject(QString &projectId, QString &projectName, QWidget *owner = nullptr);
