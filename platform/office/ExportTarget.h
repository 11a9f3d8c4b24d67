#pragma once

#include <QString>

enum class ExportFormat { Word, Excel };

// What the file step of an export asks the user and the desktop: the save
// dialog and the replace question in the application, a script in tests.
class ExportPrompts
{
public:
    virtual ~ExportPrompts();

    // The name the user chose in the save dialog (proposed preselected);
    // empty when the dialog was cancelled.
    virtual QString chooseFile(ExportFormat format, const QString &proposed) = 0;
    // True when the existing file path may be replaced.
    virtual bool confirmReplace(const QString &path) = 0;
    // Shows a finished export in the desktop's default application; the
    // reason when it cannot, else empty.
    virtual QString openFile(const QString &path) = 0;
    // Tells the user how the export ended.
    virtual void inform(const QString &text) = 0;
};

// The file step every export shares: the save dialog, the ending, the replace
// question, and showing the file once written. Writers put their output beside
// the chosen file and move it into place when complete (ReplacingFile).
class ExportTarget
{
public:
    static QString ending(ExportFormat format);
    static QString filter(ExportFormat format);

    // name with the format's ending: a name ending in ".doc" or ".xls" gets
    // the "x", any other name without the ending gets it appended. Case is
    // kept; the comparison ignores it.
    static QString withEnding(const QString &name, ExportFormat format);

    // Asks for a file until the user names one that is new or may be
    // replaced. The ending is added before the replace question, so an
    // existing file is never replaced unasked. Empty when cancelled.
    static QString choose(ExportPrompts &prompts, ExportFormat format, const QString &proposed = {});

    // After a complete write: shows the file when openWhenDone() holds and
    // tells the user where it was written (and why it is not shown).
    static void finished(ExportPrompts &prompts, const QString &path);

    // On in the application; tests switch it off.
    static bool openWhenDone();
    static void setOpenWhenDone(bool open);
};
