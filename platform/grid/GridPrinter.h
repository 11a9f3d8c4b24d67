#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class GridModel;
class QPrinter;

// How a view prints its grid. Distances in millimetres; the defaults are
// Letter paper with 12.7 mm margins and header and footer 6.35 mm from the
// edges, the width fitted to the page.
struct GridPrintSettings
{
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    double headerDistance = 6.35;
    double footerDistance = 6.35;
    bool fitWidth = true;
    // Printed in the page header of every page when not empty.
    QString caption;

    QPageLayout pageLayout() const;
};

// Prints the grid as shown, every group expanded: the caption in the page
// header, the column headers on each page, group rows, rows with their preview
// lines, the page number in the footer.
class GridPrinter
{
public:
    GridPrinter(const GridModel &model, const GridPrintSettings &settings);

    void setFont(const QFont &font) { m_font = font; }
    // Applies the page layout to the printer and prints; the page count, 0
    // when the printer could not be opened.
    int print(QPrinter &printer) const;

private:
    const GridModel &m_model;
    GridPrintSettings m_settings;
    QFont m_font;
};
