/*
 * Lists the customizable columns of one grid level as check boxes and keeps them in step with the
 * model. A changed tick goes to the model, and a column state change reported by the model
 * rebuilds the list.
 */
#include "GridColumnChooser.h"

#include "GridTexts.h"

#include <QListWidget>
#include <QVBoxLayout>

GridColumnChooser::GridColumnChooser(GridModel *model, GridLevel level, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_model(model)
    , m_level(level)
    , m_list(new QListWidget(this))
{
    setWindowTitle(GridTexts::kColumnChooser);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            m_model->setColumnVisible(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked, m_level);
    });
    connect(m_model, &GridModel::columnStateChanged, this, &GridColumnChooser::refresh);
    refresh();
}

void GridColumnChooser::refresh()
{
    // The items already belong to the list when their state is set, so itemChanged fires during
    // filling; the flag keeps that from being written back as user input.
    m_filling = true;
    m_list->clear();
    for (int c : m_model->columnOrder(m_level)) {
        const GridColumn &column = m_model->column(c, m_level);
        if (!column.customizable)
            continue;
        auto *item = new QListWidgetItem(column.caption.isEmpty() ? column.name : column.caption, m_list);
        // Skipped columns make list rows differ from column indexes, so the item carries the
        // index.
        item->setData(Qt::UserRole, c);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}
