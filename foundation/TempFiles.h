#pragma once

#include <QString>

// The process's private temporary folder (mode 0700, removed when the process
// ends) and the "~" + tick + ending files the suite passes around in it, for
// instance rich text on its way between an editor and the data library.
class TempFiles
{
public:
    static QString folder();

    // Creates a new empty file "~<tick><ending>" in the private folder and
    // returns its full path. Creation is exclusive, so two callers never get
    // the same name; on a clash the next number is tried. Empty on failure,
    // with the reason in *error.
    static QString createUnique(const QString &ending, QString *error = nullptr);

    // Same naming rule in another folder: <folder>/<prefix><tick><ending>.
    static QString createUniqueIn(const QString &folder, const QString &prefix, const QString &ending,
                                  QString *error = nullptr);

    // Removes the private folder and everything in it. Runs at exit by itself.
    static void cleanup();
};
