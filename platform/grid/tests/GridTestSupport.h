#pragma once

#include "DateTimeUtils.h"
#include "GridColumn.h"

#include <QList>
#include <QString>

class GridModel;

// A to-do list as the views fill it: key, priority image and its text, title,
// project, completion, begin time and the contact names of the preview line.
struct TodoRow
{
    TodoRow(const QString &id, const QString &title, const QString &project, int level = 0, int percent = 0,
            TDateTime begin = DateTimeUtils::kNoDate, const QString &linkman = QString())
        : id(id), title(title), project(project), level(level), percent(percent), begin(begin), linkman(linkman)
    {
    }

    QString id;
    QString title;
    QString project;
    int level = 0;
    int percent = 0;
    TDateTime begin = DateTimeUtils::kNoDate;
    QString linkman;
};

QList<GridColumn> todoColumns();
void setUpTodoModel(GridModel &model);
// Appends the rows inside one update; the record of the first one.
int appendTodos(GridModel &model, const QList<TodoRow> &rows);
// count generated rows over a few dozen projects and a year of days.
void appendGeneratedTodos(GridModel &model, int count);
