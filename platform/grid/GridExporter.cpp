/*
 * Writes the grid as delimited text, HTML or an Excel workbook. The constructor takes one snapshot
 * and flattens it to a list of lines, which the three formats walk in the same way: a group line,
 * or a row followed by its preview if it has one. Text and HTML use the snapshot's strings, while
 * the workbook also reads raw values from the model. The model must therefore outlive the exporter
 * and keep its records and columns unchanged until writeXlsx is done.
 */
#include "GridExporter.h"

#include "GridModel.h"
#include "GridTexts.h"
#include "XlsxWorkbook.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString kIndent = QStringLiteral("  ");
const QString kPreviewIndent = QStringLiteral("    ");

// Accepts a sign, digits, one decimal part with a point or comma, and a percent sign: -12,5 and
// +3% pass, while -1+2 does not.
bool isPlainNumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?%?$"));
    return number.match(cell).hasMatch();
}

// A cell as a spreadsheet opening the file as delimited text takes it: a
// leading = + - @, also behind tabs and carriage returns that a spreadsheet
// passes over, would start a formula there, so such a text (a plain number
// aside) gets a leading apostrophe as a spreadsheet's own text marker; a tab,
// line break or quote would move the columns, so such a cell is quoted, its
// quotes doubled.
QString textCell(const QString &cell)
{
    QString out = cell;
    static const QString kFormulaStarts = QStringLiteral("=+-@");
    qsizetype first = 0;
    while (first < out.size() && (out.at(first) == QLatin1Char('\t') || out.at(first) == QLatin1Char('\r')))
        ++first;
    // The number exception holds only when nothing was passed over: -5 stays as it is, but a tab
    // followed by -5 gets the apostrophe.
    if (first < out.size() && kFormulaStarts.contains(out.at(first)) && (first > 0 || !isPlainNumber(out)))
        out.prepend(QLatin1Char('\''));
    static const QRegularExpression needsQuotes(QStringLiteral("[\t\r\n\"]"));
    // Quoting comes after the apostrophe, so the apostrophe ends up inside the quotes as part of
    // the cell. A cell a"b becomes "a""b".
    if (out.contains(needsQuotes))
        out = QLatin1Char('"') + out.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return out;
}

QString textLine(const QStringList &cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &cell : cells)
        out << textCell(cell);
    return out.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

bool saveText(const QString &path, const QString &content, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit. A failed write makes
    // commit return false, so the result of write needs no check of its own, and an existing file
    // stays as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content.toUtf8());
        if (file.commit())
            return true;
    }
    if (error)
        *error = GridTexts::kWriteFailed.arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace

// m_lines is made from m_snapshot, so the snapshot member has to be initialised first.
GridExporter::GridExporter(const GridModel &model)
    : m_model(model)
    , m_snapshot(model.snapshot())
    , m_lines(flattenSnapshot(m_snapshot))
{
}

QString GridExporter::text() const
{
    QString out = textLine(m_snapshot.captions);
    for (const GridSnapshotLine &line : m_lines) {
        if (line.group) {
            // Group and preview lines are a single cell, so they contain no column separators; a
            // group at level 2 starts with four spaces.
            out += textLine({kIndent.repeated(line.level) + line.group->rowText});
            continue;
        }
        out += textLine(line.row->cells);
        if (!line.row->preview.isEmpty())
            out += textLine({kPreviewIndent + line.row->preview});
    }
    return out;
}

bool GridExporter::writeText(const QString &path, QString *error) const
{
    return saveText(path, text(), error);
}

QString GridExporter::html() const
{
    // Group and preview rows stretch over the whole table; the lower bound keeps colspan at 1 when
    // no column is shown.
    const int span = qMax<qsizetype>(1, m_snapshot.captions.size());
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n"
                                 "<style>table{border-collapse:collapse}td,th{border:1px solid #a0a0a0;"
                                 "padding:2px 4px}tr.group td{font-weight:bold;background:#eeeeee}"
                                 "tr.preview td{color:#404080}</style>\n</head>\n<body>\n<table>\n<tr>");
    for (const QString &caption : m_snapshot.captions)
        out += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const GridSnapshotLine &line : m_lines) {
        if (line.group) {
            // The row text is joined on after the arg calls, so a %1 inside it is not taken for a
            // placeholder. The indent grows by 16 pixels per level: level 2 gets 36.
            out += QStringLiteral("<tr class=\"group\"><td colspan=\"%1\" style=\"padding-left:%2px\">")
                       .arg(span)
                       .arg(4 + 16 * line.level) +
                   line.group->rowText.toHtmlEscaped() +
                   QStringLiteral("</td></tr>\n");
            continue;
        }
        out += QStringLiteral("<tr>");
        for (const QString &cell : line.row->cells)
            out += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
        if (!line.row->preview.isEmpty()) {
            out += QStringLiteral("<tr class=\"preview\"><td colspan=\"%1\">").arg(span) +
                   line.row->preview.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
        }
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out;
}

bool GridExporter::writeHtml(const QString &path, QString *error) const
{
    return saveText(path, html(), error);
}

bool GridExporter::writeXlsx(const QString &path, QString *error) const
{
    XlsxWorkbook book(path);
    XlsxSheet &sheet = book.addSheet();
    XlsxFormat bold;
    bold.bold = true;
    XlsxFormat dateTime;
    dateTime.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm");
    XlsxFormat date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd");

    const QList<int> &columns = m_snapshot.columns;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = m_model.column(columns[i]);
        // Turns the pixel width into character units at 7 pixels each, with a minimum of 4: a
        // width of 100 gives about 14.3.
        sheet.setColumnWidth(i, i, qMax(4.0, column.width / 7.0));
        sheet.writeText(0, i, column.caption, bold);
    }

    // Row 0 holds the captions. The counter runs apart from the line index because a preview takes
    // a sheet row of its own.
    int row = 1;
    for (const GridSnapshotLine &line : m_lines) {
        if (line.group) {
            sheet.writeText(row++, 0, kIndent.repeated(line.level) + line.group->rowText, bold);
            continue;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const GridColumn &column = m_model.column(columns[i]);
            const QString &text = line.row->cells[i];
            const QVariant value = m_model.value(line.row->record, columns[i]);
            // With a text twin the snapshot's string is what counts, not this column's raw value.
            // Empty cells also go out as text, since a typed write would turn them into a number,
            // a date or false.
            if (!column.exportTextColumn.isEmpty() || column.isEmptyValue(value)) {
                sheet.writeText(row, i, text);
                continue;
            }
            switch (column.kind) {
            case GridColumnKind::Number:
            case GridColumnKind::Progress:
                sheet.writeNumber(row, i, GridColumn::numberOf(value));
                break;
            case GridColumnKind::DateTime:
                sheet.writeDate(row, i, GridColumn::numberOf(value), dateTime);
                break;
            case GridColumnKind::Date:
                sheet.writeDate(row, i, GridColumn::numberOf(value), date);
                break;
            case GridColumnKind::Check:
                sheet.writeBoolean(row, i, value.toBool());
                break;
            // Text and image columns have no typed form and take the snapshot's string.
            default:
                sheet.writeText(row, i, text);
                break;
            }
        }
        ++row;
        if (!line.row->preview.isEmpty())
            sheet.writeText(row++, 0, line.row->preview);
    }
    return book.save(error);
}
