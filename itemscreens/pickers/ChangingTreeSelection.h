#pragma once

#include <QItemSelectionModel>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The selection model of a tree whose selection change may be refused: the
// node about to become current is offered to the changing test first (the
// tree's Changing event); a refused change leaves current and selection as
// they were. While suspended every change goes through unasked.
class ChangingTreeSelection : public QItemSelectionModel
{
    Q_OBJECT
public:
    using Changing = std::function<bool(QTreeWidgetItem *to)>;
    // Installs itself on the tree.
    ChangingTreeSelection(QTreeWidget *tree, Changing changing);

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;

    // Internal rebuilding of the tree (sorting, moving, reloading).
    class Suspend
    {
    public:
        explicit Suspend(ChangingTreeSelection *model) : m_model(model), m_was(model->m_suspended) { model->m_suspended = true; }
        ~Suspend() { m_model->m_suspended = m_was; }
        Suspend(const Suspend &) = delete;
        Suspend &operator=(const Suspend &) = delete;

    private:
        ChangingTreeSelection *m_model;
        bool m_was;
    };

private:
    bool allowed(const QModelIndex &index);

    QTreeWidget *m_tree;
    Changing m_changing;
    bool m_suspended = false;
    bool m_asking = false;
    QPersistentModelIndex m_refused;
};
