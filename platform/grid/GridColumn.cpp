/*
 * Builds grid columns and turns raw cell values into what a column shows: text, a group caption or
 * a picture index. The conversions filter out empty values through isEmptyValue, so an empty cell
 * becomes an empty text or -1. Dates may come as doubles or as Qt date types; numberOf brings both
 * to one double, on which the emptiness test and the formatting then work.
 */
#include "GridColumn.h"

#include "DateTimeUtils.h"
#include "GridTexts.h"

#include <cmath>

GridColumn GridColumn::text(const QString &name, const QString &caption, bool visible)
{
    return of(GridColumnKind::Text, name, caption, visible);
}

GridColumn GridColumn::of(GridColumnKind kind, const QString &name, const QString &caption, bool visible)
{
    GridColumn column;
    column.kind = kind;
    column.name = name;
    column.caption = caption;
    column.visible = visible;
    if (kind == GridColumnKind::Image || kind == GridColumnKind::Check)
        column.alignment = Qt::AlignCenter;
    else if (kind == GridColumnKind::Number)
        column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return column;
}

GridColumn GridColumn::hidden(const QString &name, GridColumnKind kind)
{
    // of() leaves customizable at its default of true, so it has to be cleared separately to keep
    // the column out of the chooser.
    GridColumn column = of(kind, name, QString(), false);
    column.customizable = false;
    return column;
}

double GridColumn::numberOf(const QVariant &value, bool *ok)
{
    // Without ok, a value that does not convert cannot be told from a real 0 in the default
    // branch.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        if (ok)
            *ok = value.toDateTime().isValid();
        return DateTimeUtils::fromQDateTime(value.toDateTime());
    case QMetaType::QDate:
        if (ok)
            *ok = value.toDate().isValid();
        return DateTimeUtils::fromDate(value.toDate());
    default:
        return value.toDouble(ok);
    }
}

bool GridColumn::isEmptyValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (kind) {
    case GridColumnKind::Text:
        return value.toString().isEmpty();
    case GridColumnKind::DateTime:
    case GridColumnKind::Date: {
        // A date that fails to convert counts as empty just like the no-date value, so the
        // formatting in textOf does not see it.
        bool ok = false;
        const double v = numberOf(value, &ok);
        return !ok || DateTimeUtils::isNoDate(v);
    }
    default:
        return false;
    }
}

static QString numberText(double v)
{
    // Whole numbers below 1e15 are printed as integers, which avoids exponents: 1234567890123
    // stays as it is. Others get 12 significant digits, so 0.1 + 0.2 shows as 0.3.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 12);
}

QString GridColumn::textOf(const QVariant &value) const
{
    if (isEmptyValue(value))
        return QString();
    switch (kind) {
    case GridColumnKind::Text:
        return value.toString();
    case GridColumnKind::Number:
    case GridColumnKind::Progress:
        return numberText(numberOf(value));
    case GridColumnKind::DateTime:
        return DateTimeUtils::toQDateTime(numberOf(value)).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    case GridColumnKind::Date:
        return DateTimeUtils::toDate(numberOf(value)).toString(QStringLiteral("yyyy-MM-dd"));
    case GridColumnKind::Image: {
        const int v = value.toInt();
        // The first entry with the value wins; a value without an entry gives an empty text, not
        // the number.
        for (const GridImageItem &item : imageItems) {
            if (item.value == v)
                return item.description;
        }
        return QString();
    }
    case GridColumnKind::Check:
        return value.toBool() ? GridTexts::kYes : GridTexts::kNo;
    }
    return QString();
}

QString GridColumn::groupTextOf(const QVariant &value) const
{
    if (kind == GridColumnKind::DateTime && groupByDay && !isEmptyValue(value))
        return DateTimeUtils::toDate(numberOf(value)).toString(QStringLiteral("yyyy-MM-dd"));
    return textOf(value);
}

int GridColumn::imageIndexOf(const QVariant &value) const
{
    if (kind != GridColumnKind::Image || isEmptyValue(value))
        return -1;
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        return -1;
    // Without entries the value is the index: with 3 images, 2 gives 2 and 3 gives -1.
    if (imageItems.isEmpty())
        return v >= 0 && v < images.size() ? v : -1;
    for (const GridImageItem &item : imageItems) {
        if (item.value == v)
            return item.imageIndex >= 0 && item.imageIndex < images.size() ? item.imageIndex : -1;
    }
    return -1;
}
