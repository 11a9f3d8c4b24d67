/*
 * Runs the dump script in a separate Python process and parses its standard output as a JSON
 * object, which blocks() and cellTexts() then pick apart. A missing key gives them an empty list,
 * not an error.
 */
#include "DocxDump.h"

#include <QJsonDocument>
#include <QProcess>

namespace DocxDump {

QJsonObject read(const QString &path, QString &error)
{
    QProcess process;
    process.start(QStringLiteral(LUMARO_PYTHON3), {QStringLiteral(DOCX_DUMP_SCRIPT), path});
    // waitForFinished() is also false when Python could not start. Standard error is empty then,
    // so errorString() is added to give a reason.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
    if (!json.isObject()) {
        error = parseError.errorString();
        return {};
    }
    error.clear();
    return json.object();
}

QJsonArray blocks(const QJsonObject &dump, const QString &type)
{
    QJsonArray out;
    for (const QJsonValue &block : dump.value(QLatin1String("body")).toArray()) {
        if (block.toObject().value(QLatin1String("type")).toString() == type)
            out.append(block);
    }
    return out;
}

QList<QStringList> cellTexts(const QJsonObject &table)
{
    QList<QStringList> rows;
    for (const QJsonValue &row : table.value(QLatin1String("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toObject().value(QLatin1String("text")).toString();
        rows << cells;
    }
    return rows;
}

} // namespace DocxDump
