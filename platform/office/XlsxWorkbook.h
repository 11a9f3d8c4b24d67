#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <list>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class ReplacingFile;
class XlsxWorkbook;

// How a cell looks. Formats that compare equal share one entry of the workbook.
struct XlsxFormat
{
    static constexpr quint32 kNoFill = 0xFFFFFFFF;

    bool bold = false;
    quint32 fill = kNoFill; // 0xRRGGBB, solid
    bool border = false;    // thin, on all four sides
    bool wrap = false;
    QString numberFormat;   // "yyyy-mm-dd hh:mm" for dates, empty for general

    bool operator==(const XlsxFormat &) const = default;
};
size_t qHash(const XlsxFormat &format, size_t seed = 0);

// One worksheet of an XlsxWorkbook, owned by it. Rows and columns count from 0.
// A failed write is remembered by the workbook and reported when it is saved.
class XlsxSheet
{
public:
    // Width in characters of the default font, as Excel counts it.
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    // An empty text leaves the cell empty (formatted when a format is given).
    void writeText(int row, int column, const QString &text, const XlsxFormat &format = {});
    void writeNumber(int row, int column, double value, const XlsxFormat &format = {});
    // value: days since 30 December 1899; the format needs a number format.
    void writeDate(int row, int column, double value, const XlsxFormat &format);
    void writeBoolean(int row, int column, bool value, const XlsxFormat &format = {});
    void writeBlank(int row, int column, const XlsxFormat &format);
    // text goes into the first cell; every cell of the range takes the format.
    // A range of one cell is written as that cell alone.
    void mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                    const XlsxFormat &format = {});

    // Lines a wrapped text takes in a cell width characters wide; characters
    // of the East Asian scripts count twice.
    static int wrappedLines(const QString &text, double width);

private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbook &book, lxw_worksheet *sheet);
    bool check(int result, int row, int column);
    void noteWrapped(int row, int firstColumn, int lastColumn, const QString &text, const XlsxFormat &format);
    // Readers other than Excel keep the default row height for wrapped text,
    // so rows are made tall enough for their longest wrapped cell.
    void fitRowHeights();

    struct WrappedCell
    {
        int row;
        int firstColumn;
        int lastColumn;
        QString text;
    };

    XlsxWorkbook &m_book;
    lxw_worksheet *m_sheet;
    QHash<int, double> m_widths;
    QList<WrappedCell> m_wrapped;
};

// An .xlsx workbook written to a temporary file beside its target and moved
// into place by save(); a workbook destroyed without save() leaves nothing.
class XlsxWorkbook
{
public:
    explicit XlsxWorkbook(const QString &path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // A sheet named name ("Sheet1" … when empty); characters a sheet name may
    // not hold are dropped and the name is cut to 31 characters. Never null:
    // a failure is reported by save().
    XlsxSheet &addSheet(const QString &name = {});
    // False with a text naming the file when anything could not be written.
    bool save(QString *error = nullptr);

    // Text as a cell can hold it: characters XML does not allow removed,
    // cut to the 32,767 characters of an Excel cell.
    static QString cellText(const QString &text);
    static QString sheetName(const QString &name);

private:
    friend class XlsxSheet;
    lxw_format *format(const XlsxFormat &format);
    void fail(const QString &reason);

    std::unique_ptr<ReplacingFile> m_file;
    lxw_workbook *m_workbook = nullptr;
    std::list<XlsxSheet> m_sheets;
    QHash<XlsxFormat, lxw_format *> m_formats;
    QString m_error;
};
