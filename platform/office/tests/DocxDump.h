#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What python-docx reads from a written document (docx_dump.py): tests check
// the files as another reader sees them, not as we meant to write them.
namespace DocxDump {

// Empty object with error set when the reader fails or refuses the file.
QJsonObject read(const QString &path, QString &error);

// The body's blocks of one type ("p" or "table"), in order.
QJsonArray blocks(const QJsonObject &dump, const QString &type);
// Cell texts of a table, row by row.
QList<QStringList> cellTexts(const QJsonObject &table);

} // namespace DocxDump
