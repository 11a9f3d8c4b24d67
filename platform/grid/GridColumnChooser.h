#pragma once

#include "GridModel.h"

#include <QDialog>

class QListWidget;

// The column chooser: every column offered for customisation, ticked while
// shown; ticking shows the column, clearing hides it.
class GridColumnChooser : public QDialog
{
    Q_OBJECT

public:
    GridColumnChooser(GridModel *model, GridLevel level, QWidget *parent = nullptr);

    void refresh();
    QListWidget *list() const { return m_list; }

private:
    GridModel *m_model;
    GridLevel m_level;
    QListWidget *m_list;
    bool m_filling = false;
};
