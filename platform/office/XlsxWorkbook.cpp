/*
 * Builds a workbook with libxlsxwriter under the temporary name of a ReplacingFile and moves it
 * into place on save. Sheets pass their writes to the library at once and note wrapped texts,
 * whose row heights are worked out in save(). The first failure is kept in m_error while writing
 * goes on; save() then refuses to commit, so callers need to check only its result. When no
 * workbook could be made, sheets have no worksheet behind them and their writes do nothing.
 */
#include "XlsxWorkbook.h"

#include "OfficeTexts.h"
#include "ReplacingFile.h"

#include <QFile>

#include <cmath>

#include <xlsxwriter.h>

namespace {

constexpr qsizetype kMaxCellText = 32767;
constexpr qsizetype kMaxSheetName = 31;

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString reasonOf(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return OfficeTexts::kCellOutOfRange;
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("工作表名称重复");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("无法写入工作簿（%1）").arg(QString::fromUtf8(lxw_strerror(error)));
    default:
        return QStringLiteral("工作簿出错（%1）").arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

// "A1", "AB12": where a failed write went.
QString cellName(int row, int column)
{
    QString letters;
    // The letters are base 26 without a zero, hence the n - 1: column 27 starts with n = 28 and
    // gives B, then n = 27 / 26 = 1 gives A, so "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

QByteArray utf8(const QString &text)
{
    return XlsxWorkbook::cellText(text).toUtf8();
}

} // namespace

// Equal formats must give equal hashes, or a lookup would miss one that is already there.
size_t qHash(const XlsxFormat &format, size_t seed)
{
    return qHashMulti(seed, format.bold, format.fill, format.border, format.wrap, format.numberFormat);
}

XlsxSheet::XlsxSheet(XlsxWorkbook &book, lxw_worksheet *sheet)
    : m_book(book)
    , m_sheet(sheet)
{
}

bool XlsxSheet::check(int result, int row, int column)
{
    if (result == LXW_NO_ERROR)
        return true;
    m_book.fail(reasonOf(lxw_error(result)) + QStringLiteral("（%1）").arg(cellName(row, column)));
    return false;
}

void XlsxSheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    // The widths are also kept here, because fitRowHeights() needs them when it counts lines.
    for (int column = firstColumn; column <= lastColumn; ++column)
        m_widths.insert(column, width);
    if (m_sheet)
        check(worksheet_set_column(m_sheet, lxw_col_t(firstColumn), lxw_col_t(lastColumn), width, nullptr), 0,
              firstColumn);
}

void XlsxSheet::writeText(int row, int column, const QString &text, const XlsxFormat &format)
{
    if (!m_sheet)
        return;
    // An empty text with a format becomes a blank cell, so that its frame or fill shows; without a
    // format no cell is written.
    if (text.isEmpty()) {
        if (format != XlsxFormat())
            writeBlank(row, column, format);
        return;
    }
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8(text).constData(),
                                 m_book.format(format)),
          row, column);
    noteWrapped(row, column, column, text, format);
}

void XlsxSheet::writeNumber(int row, int column, double value, const XlsxFormat &format)
{
    if (m_sheet)
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_book.format(format)), row,
              column);
}

// The value is stored as a plain number; only a date number format in the cell makes Excel show it
// as a date.
void XlsxSheet::writeDate(int row, int column, double value, const XlsxFormat &format)
{
    // Excel counts days from the same 30 December 1899 (for every date after February 1900).
    writeNumber(row, column, value, format);
}

void XlsxSheet::writeBoolean(int row, int column, bool value, const XlsxFormat &format)
{
    if (m_sheet)
        check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_book.format(format)), row,
              column);
}

void XlsxSheet::writeBlank(int row, int column, const XlsxFormat &format)
{
    if (m_sheet)
        check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), m_book.format(format)), row, column);
}

void XlsxSheet::mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                           const XlsxFormat &format)
{
    if (!m_sheet)
        return;
    // The library refuses to merge a single cell, which is what a grid of one column asks for.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        writeText(firstRow, firstColumn, text, format);
        return;
    }
    check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                lxw_col_t(lastColumn), utf8(text).constData(), m_book.format(format)),
          firstRow, firstColumn);
    // Heights are fitted row by row, so a merge over several rows is not noted.
    if (firstRow == lastRow)
        noteWrapped(firstRow, firstColumn, lastColumn, text, format);
}

void XlsxSheet::noteWrapped(int row, int firstColumn, int lastColumn, const QString &text, const XlsxFormat &format)
{
    if (format.wrap && !text.isEmpty())
        m_wrapped.append({row, firstColumn, lastColumn, text});
}

int XlsxSheet::wrappedLines(const QString &text, double width)
{
    // A little of the width goes to the cell's margins.
    const double usable = qMax(1.0, width - 1.0);
    int lines = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        double used = 0;
        // Chinese and other wide characters take the room of two: 20 of them need 40, which at
        // width 40, with 39 usable, makes ceil(40 / 39) = 2 lines.
        for (const QChar ch : line)
            used += ch.unicode() >= 0x2E80 ? 2 : 1;
        // An empty line still takes up one.
        lines += qMax(1, int(std::ceil(used / usable)));
    }
    return lines;
}

// Makes each row high enough for its longest wrapped text, which Excel does not do by itself for
// merged cells. It runs in save(), so setColumnWidth() may also follow the texts. 60 Latin letters
// merged over three default columns have 25.29 - 1 = 24.29 to use, which makes 3 lines and a
// height of 45.
void XlsxSheet::fitRowHeights()
{
    constexpr double kDefaultWidth = 8.43;
    constexpr double kLineHeight = 15;
    QHash<int, int> lines;
    for (const WrappedCell &cell : std::as_const(m_wrapped)) {
        double width = 0;
        for (int column = cell.firstColumn; column <= cell.lastColumn; ++column)
            width += m_widths.value(column, kDefaultWidth);
        int &most = lines[cell.row];
        most = qMax(most, wrappedLines(cell.text, width));
    }
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        if (it.value() > 1)
            check(worksheet_set_row(m_sheet, lxw_row_t(it.key()), kLineHeight * it.value(), nullptr), it.key(), 0);
    m_wrapped.clear();
}

XlsxWorkbook::XlsxWorkbook(const QString &path)
    : m_file(std::make_unique<ReplacingFile>(path))
{
    QString error;
    if (!m_file->open(&error)) {
        // open() has already put the file's name into the text, so it does not go through fail(),
        // which would add it again.
        m_error = error;
        return;
    }
    m_workbook = workbook_new(QFile::encodeName(m_file->tempPath()).constData());
    if (!m_workbook)
        fail(reasonOf(LXW_ERROR_MEMORY_MALLOC_FAILED));
}

XlsxWorkbook::~XlsxWorkbook()
{
    // After save() this is null; otherwise the workbook is freed here without being written.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxWorkbook::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = m_file->failure(reason);
}

lxw_format *XlsxWorkbook::format(const XlsxFormat &wanted)
{
    if (!m_workbook || wanted == XlsxFormat())
        return nullptr;
    // Equal formats share one library format, made at first use; the workbook owns it and frees
    // it.
    if (lxw_format *known = m_formats.value(wanted))
        return known;
    lxw_format *made = workbook_add_format(m_workbook);
    if (wanted.bold)
        format_set_bold(made);
    if (wanted.fill != XlsxFormat::kNoFill) {
        format_set_pattern(made, LXW_PATTERN_SOLID);
        format_set_bg_color(made, lxw_color_t(wanted.fill));
    }
    if (wanted.border)
        format_set_border(made, LXW_BORDER_THIN);
    if (wanted.wrap)
        format_set_text_wrap(made);
    if (!wanted.numberFormat.isEmpty())
        format_set_num_format(made, wanted.numberFormat.toUtf8().constData());
    m_formats.insert(wanted, made);
    return made;
}

XlsxSheet &XlsxWorkbook::addSheet(const QString &name)
{
    lxw_worksheet *sheet = nullptr;
    if (m_workbook) {
        const QByteArray cleaned = sheetName(name).toUtf8();
        // Null lets the library choose a name, such as Sheet1, when nothing usable is left of the
        // wanted one.
        sheet = workbook_add_worksheet(m_workbook, cleaned.isEmpty() ? nullptr : cleaned.constData());
        if (!sheet)
            fail(QStringLiteral("无法添加工作表“%1”").arg(name));
    }
    return m_sheets.emplace_back(XlsxSheet(*this, sheet));
}

bool XlsxWorkbook::save(QString *error)
{
    if (m_workbook) {
        // Heights must be set before workbook_close(), which writes the file and frees the
        // workbook even when it fails. That is why m_workbook is cleared before the result is
        // looked at, and why the sheets are dropped: references from addSheet() end here.
        for (XlsxSheet &sheet : m_sheets)
            if (sheet.m_sheet)
                sheet.fitRowHeights();
        const lxw_error closed = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (closed != LXW_NO_ERROR)
            fail(reasonOf(closed));
    }
    m_sheets.clear();
    // commit() runs only when nothing has failed so far, and its own text already names the file.
    if (m_error.isEmpty() && m_file->commit(&m_error))
        return true;
    m_file->discard();
    if (error)
        *error = m_error;
    return false;
}

QString XlsxWorkbook::cellText(const QString &text)
{
    // Cutting by UTF-16 units can split a surrogate pair at the end; the half left over has no
    // partner and is dropped below.
    const QString cut = text.left(kMaxCellText);
    QString out;
    out.reserve(cut.size());
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const QChar c = cut.at(i);
        if (c.isHighSurrogate() && i + 1 < cut.size() && cut.at(i + 1).isLowSurrogate()) {
            out += c;
            out += cut.at(++i);
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QString XlsxWorkbook::sheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString out;
    // cellText() lets tabs and line ends through, which a sheet name cannot hold, hence the second
    // test.
    for (const QChar c : cellText(name))
        if (!forbidden.contains(c) && c.unicode() >= 0x20)
            out += c;
    // Excel refuses a name that starts or ends with an apostrophe.
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    // The cut can leave half a surrogate pair, so the name goes through cellText() again.
    return cellText(out.left(kMaxSheetName));
}
