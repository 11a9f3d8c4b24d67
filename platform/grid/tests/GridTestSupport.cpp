/*
 * Builds a to-do list grid for tests: the columns, a model set up with them, and rows either given
 * by the test or generated from a counter. setUpTodoModel has to run before the functions that add
 * rows, since they find their columns by name. Both of these fill the model between beginUpdate
 * and endUpdate, and the generated content depends on nothing but the counter.
 */
#include "GridTestSupport.h"

#include "GridModel.h"

#include <QColor>
#include <QPixmap>

QList<GridColumn> todoColumns()
{
    GridColumn level = GridColumn::of(GridColumnKind::Image, QStringLiteral("ColDegreeLevel"), QStringLiteral("轻重缓急"));
    level.groupable = false;
    // Must match the name of the text column declared below.
    level.exportTextColumn = QStringLiteral("ColDegreeLevelString");
    // Same order as levelTexts in appendTodos, red for the first text and gray for the last, so
    // change both together. QPixmap needs a running QGuiApplication.
    for (const char *color : {"red", "orange", "blue", "gray"}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(QLatin1String(color)));
        level.images.append(QIcon(pixmap));
    }
    GridColumn levelText = GridColumn::text(QStringLiteral("ColDegreeLevelString"), QStringLiteral("轻重缓急"), false);
    levelText.customizable = false;
    GridColumn title = GridColumn::text(QStringLiteral("ColTitle"), QStringLiteral("标题"));
    title.groupable = false;
    GridColumn linkman = GridColumn::text(QStringLiteral("ColLinkmanName"), QStringLiteral("联系人"));
    linkman.groupable = false;
    return {
        GridColumn::hidden(QStringLiteral("ColID")),
        level,
        levelText,
        title,
        GridColumn::text(QStringLiteral("ColContent"), QStringLiteral("内容"), false),
        GridColumn::text(QStringLiteral("ColProjectName"), QStringLiteral("项目")),
        GridColumn::of(GridColumnKind::Progress, QStringLiteral("ColCompletePercent"), QStringLiteral("完成率")),
        GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColBeginDT"), QStringLiteral("开始时间")),
        linkman,
    };
}

void setUpTodoModel(GridModel &model)
{
    model.setColumns(todoColumns());
    model.setPreviewColumn(QStringLiteral("ColLinkmanName"));
}

int appendTodos(GridModel &model, const QList<TodoRow> &rows)
{
    static const QStringList levelTexts = {QStringLiteral("重要且紧急"), QStringLiteral("重要不紧急"),
                                           QStringLiteral("紧急不重要"), QStringLiteral("不紧急不重要")};
    model.beginUpdate();
    // Taken before the loop, so it is the row of the first new record. With no rows it equals the
    // record count and names no record.
    const int first = model.recordCount();
    for (const TodoRow &row : rows) {
        const int r = model.appendRecord();
        model.setValue(r, QStringLiteral("ColID"), row.id);
        model.setValue(r, QStringLiteral("ColDegreeLevel"), row.level);
        model.setValue(r, QStringLiteral("ColDegreeLevelString"), levelTexts.value(row.level));
        model.setValue(r, QStringLiteral("ColTitle"), row.title);
        model.setValue(r, QStringLiteral("ColProjectName"), row.project);
        model.setValue(r, QStringLiteral("ColCompletePercent"), row.percent);
        // Without a date the cell stays unset rather than holding the marker value.
        if (!DateTimeUtils::isNoDate(row.begin))
            model.setValue(r, QStringLiteral("ColBeginDT"), row.begin);
        model.setValue(r, QStringLiteral("ColLinkmanName"), row.linkman);
    }
    model.endUpdate();
    return first;
}

void appendGeneratedTodos(GridModel &model, int count)
{
    static const QStringList surnames = {QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
                                         QStringLiteral("赵"), QStringLiteral("陈"), QStringLiteral("刘")};
    QStringList projects;
    for (int p = 0; p < 40; ++p)
        projects.append(QStringLiteral("项目%1").arg(p));
    const int id = model.columnIndex(QStringLiteral("ColID"));
    const int level = model.columnIndex(QStringLiteral("ColDegreeLevel"));
    const int title = model.columnIndex(QStringLiteral("ColTitle"));
    const int project = model.columnIndex(QStringLiteral("ColProjectName"));
    const int percent = model.columnIndex(QStringLiteral("ColCompletePercent"));
    const int begin = model.columnIndex(QStringLiteral("ColBeginDT"));
    const int linkman = model.columnIndex(QStringLiteral("ColLinkmanName"));
    const TDateTime start = DateTimeUtils::encodeDate(2024, 1, 1);
    model.beginUpdate();
    model.reserve(model.recordCount() + count);
    for (int i = 0; i < count; ++i) {
        const int r = model.appendRecord();
        // The number restarts at 0 with each call, so a second call on the same model repeats the
        // ids.
        model.setValue(r, id, QStringLiteral("{%1}").arg(i));
        model.setValue(r, level, i % 4);
        model.setValue(r, title, QString(surnames[i % surnames.size()] + QStringLiteral("的任务 %1").arg(i)));
        // 7 and 40 have no common factor, so 40 rows in a row use every project once: rows 0, 1
        // and 6 get 0, 7 and 42 % 40 = 2.
        model.setValue(r, project, projects[(i * 7) % projects.size()]);
        model.setValue(r, percent, i % 101);
        // Whole days plus a fraction for the hour; 24.0 avoids integer division. Row 30 lies 30 +
        // 6 / 24.0 = 30.25 days after the start, on 31 January 2024 at 06:00.
        model.setValue(r, begin, start + (i % 365) + (i % 24) / 24.0);
        model.setValue(r, linkman, QString(surnames[(i / 3) % surnames.size()] + QStringLiteral("先生  ")));
    }
    model.endUpdate();
}
