#pragma once

#include <QString>
#include <QTextStream>

// Sample content for the simulated device, and a readable listing of it.
class DeviceSeed
{
public:
    // A new store with a few contacts, tasks, calendar items and a SIM book
    // whose third slot is empty; the "\windows\" folder is made. False with
    // error when the folder already holds a store or cannot be written.
    static bool seed(const QString &deviceFolder, QString &error);
    static bool dump(const QString &deviceFolder, QTextStream &out, QString &error);
};
