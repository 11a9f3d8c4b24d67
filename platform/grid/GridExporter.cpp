#include "GridExporter.h"

#include "GridModel.h"
#include "GridTexts.h"
#include "TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kIndent = QStringLiteral("  ");
const QString kPreviewIndent = QStringLiteral("    ");

bool saveText(const QString &path, const QString &content, QString *error)
{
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

// A longer text does not fit an Excel cell and would leave the cell empty.
constexpr qsizetype kMaxCellText = 32767;

QByteArray utf8(const QString &text)
{
    return text.left(kMaxCellText).toUtf8();
}

} // namespace

GridExporter::GridExporter(const GridModel &model)
    : m_model(model)
    , m_snapshot(model.snapshot())
    , m_lines(flattenSnapshot(m_snapshot))
{
}

QString GridExporter::text() const
{
    QString out;
    out += m_snapshot.captions.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const GridSnapshotLine &line : m_lines) {
        if (line.group) {
            out += kIndent.repeated(line.level) + line.group->rowText + QLatin1Char('\n');
            continue;
        }
        out += line.row->cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        if (!line.row->preview.isEmpty())
            out += kPreviewIndent + line.row->preview + QLatin1Char('\n');
    }
    return out;
}

bool GridExporter::writeText(const QString &path, QString *error) const
{
    return saveText(path, text(), error);
}

QString GridExporter::html() const
{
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
    const QFileInfo target(path);
    QString tempError;
    const QString temp = TempFiles::createUniqueIn(target.absolutePath(), QStringLiteral(".~"), QStringLiteral(".xlsx"),
                                                   &tempError);
    if (temp.isEmpty()) {
        if (error)
            *error = tempError;
        return false;
    }

    lxw_workbook *workbook = workbook_new(QFile::encodeName(temp).constData());
    if (!workbook) {
        QFile::remove(temp);
        if (error)
            *error = GridTexts::kWriteFailed.arg(QDir::toNativeSeparators(path), QStringLiteral("无法创建工作簿"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");

    const QList<int> &columns = m_snapshot.columns;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = m_model.column(columns[i]);
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), qMax(4.0, column.width / 7.0), nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(i), utf8(column.caption).constData(), bold);
    }

    lxw_row_t row = 1;
    for (const GridSnapshotLine &line : m_lines) {
        if (line.group) {
            const QString text = kIndent.repeated(line.level) + line.group->rowText;
            worksheet_write_string(sheet, row++, 0, utf8(text).constData(), bold);
            continue;
        }
        for (int i = 0; i < columns.size(); ++i) {
            const GridColumn &column = m_model.column(columns[i]);
            const QString &text = line.row->cells[i];
            const QVariant value = m_model.value(line.row->record, columns[i]);
            if (!column.exportTextColumn.isEmpty() || column.isEmptyValue(value)) {
                if (!text.isEmpty())
                    worksheet_write_string(sheet, row, lxw_col_t(i), utf8(text).constData(), nullptr);
                continue;
            }
            switch (column.kind) {
            case GridColumnKind::Number:
            case GridColumnKind::Progress:
                worksheet_write_number(sheet, row, lxw_col_t(i), GridColumn::numberOf(value), nullptr);
                break;
            case GridColumnKind::DateTime:
                // Both count days from 30 December 1899.
                worksheet_write_number(sheet, row, lxw_col_t(i), GridColumn::numberOf(value), dateTime);
                break;
            case GridColumnKind::Date:
                worksheet_write_number(sheet, row, lxw_col_t(i), GridColumn::numberOf(value), date);
                break;
            case GridColumnKind::Check:
                worksheet_write_boolean(sheet, row, lxw_col_t(i), value.toBool(), nullptr);
                break;
            default:
                if (!text.isEmpty())
                    worksheet_write_string(sheet, row, lxw_col_t(i), utf8(text).constData(), nullptr);
                break;
            }
        }
        ++row;
        if (!line.row->preview.isEmpty())
            worksheet_write_string(sheet, row++, 0, utf8(line.row->preview).constData(), nullptr);
    }

    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error)
            *error = GridTexts::kWriteFailed.arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    QFile::setPermissions(temp, target.exists() ? target.permissions()
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        if (error)
            *error = GridTexts::kWriteFailed.arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    return true;
}
