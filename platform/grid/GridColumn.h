#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

enum class GridColumnKind { Text, Number, DateTime, Date, Image, Progress, Check };

// The numbers are what the stored layout writes as SortOrder.
enum class GridSortOrder { None = 0, Ascending = 1, Descending = 2 };

// One entry of an image column: the cell value, the picture it shows (-1 for
// none) and the text that stands for the picture in group rows and exports.
struct GridImageItem
{
    int value = 0;
    int imageIndex = -1;
    QString description;
};

// A column of the grid as the view designs it. The name is the column's key in
// the stored layout. Cell values are QString for text, double or int for
// numbers, progress and image values, TDateTime (double) for the date kinds,
// bool for checks; an invalid QVariant or DateTimeUtils::kNoDate is "empty".
struct GridColumn
{
    QString name;
    QString caption;
    GridColumnKind kind = GridColumnKind::Text;
    bool visible = true;
    // Offered in the column chooser; a stored Visible applies only to these.
    bool customizable = true;
    bool groupable = true;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    GridSortOrder sortOrder = GridSortOrder::None;
    int groupIndex = -1;
    // Date kinds: a group holds one calendar day, whatever the times of day.
    bool groupByDay = true;
    QList<QIcon> images;
    // Empty: the value is the image index itself.
    QList<GridImageItem> imageItems;
    // Exports and "as shown" snapshots take this column's text instead (an
    // image column exported as its text twin).
    QString exportTextColumn;
    // Detail columns only: the master column under whose header the cell shows.
    QString masterColumn;
    // Master text columns only: the user may change the cell in place when
    // the grid allows editing.
    bool editable = false;

    static GridColumn text(const QString &name, const QString &caption, bool visible = true);
    static GridColumn of(GridColumnKind kind, const QString &name, const QString &caption, bool visible = true);
    // Never shown and not offered in the chooser: keys and other row data.
    static GridColumn hidden(const QString &name, GridColumnKind kind = GridColumnKind::Text);

    bool isDateKind() const { return kind == GridColumnKind::DateTime || kind == GridColumnKind::Date; }
    bool isEmptyValue(const QVariant &value) const;
    // The cell text as the grid shows it (before the view's text hook).
    QString textOf(const QVariant &value) const;
    // The text of the group a value falls into (a date column grouped by day
    // gives the date only).
    QString groupTextOf(const QVariant &value) const;
    // -1 when the value shows no picture.
    int imageIndexOf(const QVariant &value) const;

    static double numberOf(const QVariant &value, bool *ok = nullptr);
};
