#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ChangingTreeSelection;
class IDataInterface;
class ImageList;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFmKnowledge;
struct TKnowledge;

// The knowledge tree frame on the main window's knowledge group: the document
// tree with its commands and the full-text search page. It drives the
// document view, which loads whatever node becomes selected.
class TFmKnowledgeView : public QWidget
{
    Q_OBJECT
public:
    explicit TFmKnowledgeView(IDataInterface &data, QWidget *parent = nullptr);

    // Asks for the document password; true with the typed text on OK.
    using PasswordDialog = std::function<bool(QString &password, QWidget *owner)>;
    void setPasswordDialog(PasswordDialog dialog) { m_password = std::move(dialog); }
    // The icon picker for documents; true with the chosen index on OK.
    using IconDialog = std::function<bool(int &index)>;
    void setIconDialog(IconDialog dialog) { m_iconDialog = std::move(dialog); }
    // The main window's save command.
    void setSaveEnabler(std::function<void(bool)> enable) { m_enableSave = std::move(enable); }
    void setIcons(const ImageList *icons) { m_icons = icons; }

    void setDocumentView(TFmKnowledge *view);
    TFmKnowledge *documentView() const;

    void LoadTree(const QString &selectId);
    void SelectKnowledge(const QString &knowledgeId);
    QString GetSelectedKnowledgeID() const;
    QTreeWidgetItem *GetSelectedNode() const;
    QString ReadLastKnowledgeID() const;
    void SaveLastKnowledgeID() const;
    void DeleteSelected();

    // The commands of the pop-up menu.
    void InsertTop();
    void NewChild();
    void InsertBefore() { insertBeside(true); }
    void InsertAfter() { insertBeside(false); }
    void SelectIcon();
    void MoveUp();
    void MoveDown();
    void SetRootParent();
    void Encrypt();
    void Decrypt();
    void Rename();
    void SetPutup(quint8 isPutup);
    // Drag and drop: whether node may be dropped on target, and the drop.
    bool CanDrop(QTreeWidgetItem *node, QTreeWidgetItem *target) const;
    bool DropOn(QTreeWidgetItem *node, QTreeWidgetItem *target);
    // "开始" of the search page.
    void Find();
    // Brings the menu's commands up to date for the selection.
    void updateCommands();

    QTabWidget *pgcKnowledge() const { return m_pages; }
    QTreeWidget *tvDocIndex() const { return m_tree; }
    QTreeWidget *tvFindIndex() const { return m_found; }
    QCheckBox *chklike() const { return m_like; }
    QCheckBox *chkOnlyTitle() const { return m_onlyTitle; }
    QLineEdit *edtFindText() const { return m_findText; }
    QMenu *rpmKnowledge() const { return m_menu; }
    QAction *command(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree();
    void buildFindPage();
    void buildMenu();
    bool changing(QTreeWidgetItem *to);
    void changed(QTreeWidgetItem *current);
    void expanding(QTreeWidgetItem *node);
    void edited(QTreeWidgetItem *node);
    void pageChanged(int index);
    void insertBeside(bool before);
    void swapWith(QTreeWidgetItem *first, QTreeWidgetItem *second);
    // Moves node under parent (top level when null) as its last child.
    void moveNode(QTreeWidgetItem *node, QTreeWidgetItem *parent);
    QTreeWidgetItem *addNode(const TKnowledge &document, QTreeWidgetItem *parent);
    void selectQuietly(QTreeWidget *tree, QTreeWidgetItem *node);
    void startEditing(QTreeWidgetItem *node);
    bool askPassword();
    void info(const QString &text);
    QTreeWidget *activeTree() const;
    QTreeWidgetItem *selectedDocNode() const;
    ChangingTreeSelection *selectionOf(QTreeWidget *tree) const;

    IDataInterface &m_data;
    const ImageList *m_icons = nullptr;
    QPointer<TFmKnowledge> m_document;
    PasswordDialog m_password;
    IconDialog m_iconDialog;
    std::function<void(bool)> m_enableSave;
    QTabWidget *m_pages;
    QTreeWidget *m_tree;
    QTreeWidget *m_found;
    ChangingTreeSelection *m_treeSelection;
    ChangingTreeSelection *m_foundSelection;
    QCheckBox *m_like;
    QCheckBox *m_onlyTitle;
    QLineEdit *m_findText;
    QPushButton *m_find;
    QMenu *m_menu;
    int m_page = 0;
    bool m_renaming = false;
};
