#pragma once

#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// The window, font, box and folder routines of the suite's utility unit. The
// boxes go through the application's message service and are owned by the
// active window.

bool ShowQuestionBox(const QString &text, const QString &caption, bool defaultYes = false);
QMessageBox::StandardButton ShowInfoBox(const QString &text, const QString &caption);
// Error icon, caption "错误".
QMessageBox::StandardButton ShowErrorBox(const QString &text);
QMessageBox::StandardButton ShowMessageBox(const QString &text, const QString &caption, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Multi-line input box. value is cleared on entry; true on OK with the text in value.
bool ShowInputBox(const QString &caption, const QString &prompt, const QString &defaultValue, QString &value);

// Folder browser starting at path (else at root). A folder can be chosen when
// predicate accepts it, else when it holds requiredFile, else when it exists.
// On OK path becomes the chosen folder with a trailing "/".
bool SelectFolder(QString &path, const QString &title, const QString &root = QString(),
                  const std::function<bool(const QString &)> &predicate = {},
                  const QString &requiredFile = QString());
// Folder browser starting at path (else at the suite's home folder) that also
// takes the typed name of a new folder below an existing one and makes it,
// owner-only like every folder that holds the suite's data. On OK path
// becomes the chosen folder with a trailing "/".
bool SelectOrCreateFolder(QString &path, const QString &title);

// Raises and activates the window; false when it is not shown.
bool ForceForegroundWindow(QWidget *window);
// Lets the window manager move the window with the mouse (call from a mouse
// press on a caption-less form's panel); false when it cannot.
bool StartWindowDrag(QWidget *window);
// A rounded shape (corner ellipse 20 × 20) that follows the widget's size, and 5 pixels of text margin inside.
void SetRoundEditRegion(QWidget *edit);
// Hides what is typed behind "*", whatever the style's own mask character.
void SetPasswordMask(QLineEdit *edit);
// A window's caption, or the text of a label, button or editor.
QString GetWindowTextString(const QWidget *widget);
// height: character height in pixels (the sign is ignored; 0 is the default size).
// weight: 0 for the default, else 100 to 900 (400 normal, 700 bold).
QFont CreateFontHandle(const QString &faceName, int height, int weight, bool strikeOut, bool underline, bool italic);
void SetWindowFont(QWidget *widget, const QFont &font);
// The desktop's icon for a file name or an ending (".doc"); the file need not exist.
QIcon GetShellFileIcon(const QString &fileOrExtension, bool small);
