#pragma once

#include "DocxDocument.h"
#include "TExportJovVisual.h"

#include <QString>

#include <functional>

struct TAwait;
struct TCalendar;
struct TTask;

// Progress of a long export: step of total.
using ExportProgress = std::function<void(int step, int total)>;

// Writes the Word reports and the grid export into one .docx: the heading
// and table operations fill the document front to back, FinishWord saves it.
class TExportWord
{
public:
    explicit TExportWord(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    void StartWord();
    void WriteHeading(const QString &text);
    void WriteAwaitTable(const TAwait &await);
    void WriteTaskTable(const TTask &task);
    void WriteCalendarTable(const TCalendar &calendar);
    void WriteGridToWord(const TExportJovVisual &visual, const ExportProgress &progress);
    void WriteHeaderFooter();
    // False with a text naming the file when it cannot be written.
    bool FinishWord(QString &error);

    // The suite's default date-time text, as in the project workbook; empty
    // for no date.
    static QString dateTimeText(double value);

    static const QString kHeaderText;
    static const QString kFooterText;

private:
    QString richText(const QString &rtfFileName);
    void addSeparator();

    QString m_fileName;
    DocxDocument m_document;
};
