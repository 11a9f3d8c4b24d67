/*
 * Lays a grid out row by row in a single worksheet and saves it. StartExcel() must come before
 * WriteGridToExcel(), which otherwise does nothing; FinishExcel() saves and drops the workbook.
 * Failed writes are not reported on the way: the workbook keeps the reason and FinishExcel() hands
 * it out.
 */
#include "TExportExcel.h"

#include "XlsxWorkbook.h"

TExportExcel::TExportExcel(const QString &fileName)
    : FileName(fileName)
{
}

// Defined here because unique_ptr needs the complete XlsxWorkbook to delete it.
TExportExcel::~TExportExcel() = default;

void TExportExcel::StartExcel()
{
    m_book = std::make_unique<XlsxWorkbook>(FileName);
    m_sheet = &m_book->addSheet();
}

void TExportExcel::WriteGridToExcel(const TExportJovVisual &visual, const Progress &progress)
{
    const int columns = int(visual.Captions.size());
    if (!m_sheet || columns == 0)
        return;
    const auto report = [&](int step, int total) {
        if (progress)
            progress(step, total);
    };
    const int total = 1 + int(visual.Groups.size()) + 2 * visual.rowCount();
    report(1, total);

    XlsxFormat cell;
    cell.border = true;
    cell.wrap = true;
    XlsxFormat header = cell;
    header.fill = kHeaderFill;
    XlsxFormat groupCaption = cell;
    groupCaption.bold = true;

    // Rows and columns of the sheet count from 0, the steps from 1.
    for (int i = 0; i < columns; ++i)
        m_sheet->writeText(0, i, visual.Captions[i], header);
    if (visual.WideColumn >= 1 && visual.WideColumn <= columns)
        m_sheet->setColumnWidth(visual.WideColumn - 1, visual.WideColumn - 1, kWideColumnWidth);

    // r is the sheet row counted from 1, and so also the step. One group of two rows has 1 + 1 + 2
    // * 2 = 6 steps: header 1, caption 2, cells 3 and 5, details 4 and 6.
    int r = 2;
    for (const TExportJovGroup &group : visual.Groups) {
        report(r, total);
        m_sheet->mergeRange(r - 1, 0, r - 1, columns - 1, group.Caption, groupCaption);
        for (const TExportJov &row : group.Rows) {
            report(r + 1, total);
            for (int k = 0; k < columns; ++k)
                m_sheet->writeText(r, k, row.Cells.value(k), cell);
            r += 2;
            report(r, total);
            m_sheet->mergeRange(r - 1, 0, r - 1, columns - 1, row.Detail, cell);
        }
        r += 1;
    }
}

bool TExportExcel::FinishExcel(QString &error)
{
    if (!m_book)
        StartExcel();
    const bool saved = m_book->save(&error);
    m_sheet = nullptr;
    m_book.reset();
    return saved;
}

bool WriteGridWorkbook(const TExportJovVisual &visual, const QString &fileName, const TExportExcel::Progress &progress,
                       QString &error)
{
    TExportExcel excel(fileName);
    excel.StartExcel();
    excel.WriteGridToExcel(visual, progress);
    return excel.FinishExcel(error);
}
