#pragma once

#include "TExportJovVisual.h"

#include <QString>

#include <functional>
#include <memory>

class XlsxWorkbook;
class XlsxSheet;

// Writes a grid as shown into the first sheet of a new workbook: the captions
// on a coloured header row, each group's caption on a merged bold row, each
// row's cells with its detail on a merged row below, all framed and wrapped.
class TExportExcel
{
public:
    // Step of Total, as the progress window shows it.
    using Progress = std::function<void(int step, int total)>;

    explicit TExportExcel(const QString &fileName);
    ~TExportExcel();

    void StartExcel();
    void WriteGridToExcel(const TExportJovVisual &visual, const Progress &progress = {});
    // Saves the workbook; false with a text naming the file.
    bool FinishExcel(QString &error);

    const QString FileName;

    static constexpr quint32 kHeaderFill = 0x99CCFF; // Excel's colour index 37
    static constexpr double kWideColumnWidth = 40;

private:
    std::unique_ptr<XlsxWorkbook> m_book;
    XlsxSheet *m_sheet = nullptr;
};

// The whole export below the file step: false with the reason when nothing or
// not all could be written; the file is then left as it was.
bool WriteGridWorkbook(const TExportJovVisual &visual, const QString &fileName, const TExportExcel::Progress &progress,
                       QString &error);
