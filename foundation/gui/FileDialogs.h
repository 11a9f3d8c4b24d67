#pragma once

#include <QStringList>

class QFileDialog;
class QWidget;

// The suite's file and folder dialogs: Qt's own dialog, never the desktop's,
// with sizes and dates in the default locale like every other text of the
// suite. Qt's file model writes them in the system locale, which on a desktop
// set to English or "C" would leave them English.
class FileDialogs
{
public:
    static void prepare(QFileDialog &dialog);

    // The chosen file, empty when the dialog was cancelled.
    static QString openFile(QWidget *parent, const QString &caption, const QString &filter);
    // The chosen files, none when the dialog was cancelled.
    static QStringList openFiles(QWidget *parent, const QString &caption, const QString &filter);
    // The name chosen to save under, empty when cancelled. The dialog does not
    // ask about an existing file: the caller may still add an ending and asks
    // then. It starts at proposed (a folder and a name) when one is given.
    static QString saveFile(QWidget *parent, const QString &caption, const QString &filter,
                            const QString &proposed = QString());
    // The name chosen to save under, with ending (".xlsx") added unless it
    // already ends so; empty when cancelled. The dialog asks before it names a
    // file that exists.
    static QString saveFileEndingWith(QWidget *parent, const QString &filter, const QString &ending);
    // The name with ending added unless it ends so already, in any case (".PNG" stays).
    static QString withEnding(const QString &name, const QString &ending);
    // Where an export from owner's module view is proposed: the user's
    // documents folder, the view's caption as the name ("待办事项.docx").
    static QString proposedExportPath(const QWidget *owner, const QString &ending);
};
