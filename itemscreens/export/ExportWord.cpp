/*
 * Writes Word reports, either from lists of item ids or from a grid already captured as a
 * TExportJovVisual. The Check functions return a message when there is nothing to export, and an
 * empty string otherwise; the Write functions do not repeat that check. Both writers start the
 * document, add the body, then the header and footer, and return the result of FinishWord.
 */
#include "ExportWord.h"

#include "DataInterface.h"
#include "ExportTexts.h"

#include <QFile>
#include <QRegularExpression>

// Splits at any run of line ends and drops blank lines, so "a\r\n \r\nb" gives a and b.
QStringList IdList(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]+"));
    QStringList ids;
    for (const QString &line : text.split(lineEnd, Qt::SkipEmptyParts)) {
        const QString id = line.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

// Counts only the list the report will use: an await report is refused when it has no awaits, even
// if there are calendars.
QString CheckItemReport(WordReport report, const ExportItemLists &lists)
{
    int count = lists.count();
    if (report == WordReport::Awaits)
        count = int(lists.AwaitIDs.size());
    else if (report == WordReport::Calendars)
        count = int(lists.CalendarIDs.size());
    return count == 0 ? ExportTexts::kNothingToExport : QString();
}

QString CheckGridReport(const TExportJovVisual &visual)
{
    return visual.isEmpty() ? ExportTexts::kNothingToExport : QString();
}

namespace {

// Reads one item by id and hands it to the writer; the rich text's temporary
// file belongs to us once read.
template<typename Item, typename Read, typename Write>
void writeItem(const QString &id, Read read, Write write)
{
    Item item;
    read(item, id);
    write(item);
    if (!item.FormatContent.isEmpty())
        QFile::remove(item.FormatContent);
}

} // namespace

bool WriteItemReport(IDataInterface &data, WordReport report, const ExportItemLists &lists, const QString &fileName,
                     const ExportProgress &progress, QString &error)
{
    TExportWord word(fileName);
    word.StartWord();

    const bool all = report == WordReport::ItemLists;
    // Must count the same items as the loops below, or the progress will not end at 100.
    const int total = report == WordReport::Awaits      ? int(lists.AwaitIDs.size())
                      : report == WordReport::Calendars ? int(lists.CalendarIDs.size())
                                                        : lists.count();
    int counter = 0;
    // Runs before an item is read. With three items it reports 34, 67 and 100. It is called only
    // from inside the loops, so total is not zero when it divides.
    auto step = [&] {
        ++counter;
        // Rounded up, so that the last item shows 100.
        progress(int((qint64(counter) * 100 + total - 1) / total), 100);
    };
    auto readAwait = [&](TAwait &item, const QString &id) { data.GetAwait(item, id); };
    auto readTask = [&](TTask &item, const QString &id) { data.GetTask(item, id); };
    auto readCalendar = [&](TCalendar &item, const QString &id) { data.GetCalendar(item, id); };
    auto writeAwait = [&](const TAwait &item) { word.WriteAwaitTable(item); };
    auto writeTask = [&](const TTask &item) { word.WriteTaskTable(item); };
    auto writeCalendar = [&](const TCalendar &item) { word.WriteCalendarTable(item); };

    if (all || report == WordReport::Awaits) {
        word.WriteHeading(QStringLiteral("待办事项"));
        for (const QString &id : lists.AwaitIDs) {
            step();
            writeItem<TAwait>(id, readAwait, writeAwait);
        }
    }
    if (all) {
        // Delegated and own tasks share the reader and the table; only the heading and the id list
        // differ.
        word.WriteHeading(QStringLiteral("委托任务"));
        for (const QString &id : lists.DelegatedIDs) {
            step();
            writeItem<TTask>(id, readTask, writeTask);
        }
        word.WriteHeading(QStringLiteral("工作任务"));
        for (const QString &id : lists.WorkTaskIDs) {
            step();
            writeItem<TTask>(id, readTask, writeTask);
        }
    }
    if (all || report == WordReport::Calendars) {
        word.WriteHeading(QStringLiteral("日程"));
        for (const QString &id : lists.CalendarIDs) {
            step();
            writeItem<TCalendar>(id, readCalendar, writeCalendar);
        }
    }
    word.WriteHeaderFooter();
    return word.FinishWord(error);
}

// The writer receives the progress callback and reports on its own, as the whole grid is handed
// over in one call.
bool WriteGridReport(const TExportJovVisual &visual, const QString &fileName, const ExportProgress &progress,
                     QString &error)
{
    TExportWord word(fileName);
    word.StartWord();
    word.WriteGridToWord(visual, progress);
    word.WriteHeaderFooter();
    return word.FinishWord(error);
}
