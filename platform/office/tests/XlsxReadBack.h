#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// An .xlsx file as an independent reader (openpyxl) sees it.
struct XlsxCell
{
    QJsonValue value;
    QString type; // "s" text, "n" number, "b" boolean, "d" date
    QString format;
    bool bold = false;
    QString fill; // "RRGGBB", empty without a solid fill
    bool border = false;
    bool wrap = false;
    bool covered = false; // hidden under a merged range; only its first cell has looks

    QString text() const { return value.toString(); }
};

struct XlsxReadSheet
{
    QString name;
    QMap<QString, double> widths; // column letter to width, only the set ones
    QMap<int, double> heights;    // row number from 1 to height, only the set ones
    QStringList merges;           // "A2:D2", sorted
    int maxRow = 0;
    QMap<QString, XlsxCell> cells;
};

// The sheets of path; fails the running test and returns none when the file
// cannot be read.
QList<XlsxReadSheet> readXlsx(const QString &path);
