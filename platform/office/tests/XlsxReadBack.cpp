/*
 * Hands an .xlsx file to a Python script and turns the JSON that the script prints into
 * XlsxReadSheet values for tests to compare. Sheets keep the order of the JSON array, while
 * widths, heights and cells go into maps sorted by key. A key that is absent from the JSON gives
 * an empty or zero value, not an error.
 */
#include "XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

QList<XlsxReadSheet> readXlsx(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral(DEBIAN_PYTHON3), {QStringLiteral(XLSX_DUMP_SCRIPT), path});
    // There is no time limit, so the wait lasts as long as the script does. A process that never
    // starts makes waitForFinished return false, and exitStatus is needed because the exit code
    // means nothing after a crash.
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl cannot read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    // This records a failure but does not return: broken JSON gives an empty document, so the loop
    // below adds no sheets.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

    QList<XlsxReadSheet> sheets;
    for (const QJsonValue &s : json.object().value(QLatin1String("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        XlsxReadSheet sheet;
        sheet.name = o.value(QLatin1String("name")).toString();
        const QJsonObject widths = o.value(QLatin1String("widths")).toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths.insert(it.key(), it.value().toDouble());
        const QJsonObject heights = o.value(QLatin1String("heights")).toObject();
        // JSON keys are strings; as int keys, row 10 sorts after row 9.
        for (auto it = heights.begin(); it != heights.end(); ++it)
            sheet.heights.insert(it.key().toInt(), it.value().toDouble());
        for (const QJsonValue &m : o.value(QLatin1String("merges")).toArray())
            sheet.merges.append(m.toString());
        sheet.maxRow = o.value(QLatin1String("maxRow")).toInt();
        const QJsonObject cells = o.value(QLatin1String("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject c = it.value().toObject();
            XlsxCell cell;
            cell.value = c.value(QLatin1String("value"));
            cell.type = c.value(QLatin1String("type")).toString();
            cell.format = c.value(QLatin1String("format")).toString();
            cell.bold = c.value(QLatin1String("bold")).toBool();
            cell.fill = c.value(QLatin1String("fill")).toString();
            cell.border = c.value(QLatin1String("border")).toBool();
            cell.wrap = c.value(QLatin1String("wrap")).toBool();
            cell.covered = c.value(QLatin1String("covered")).toBool();
            sheet.cells.insert(it.key(), cell);
        }
        sheets.append(sheet);
    }
    return sheets;
}
