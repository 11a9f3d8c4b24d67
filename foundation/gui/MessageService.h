#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// What one box asks: everything a scripted answer needs to be checked against.
struct MessageRequest
{
    enum Kind { Box, Input, Folder };

    Kind kind = Box;
    QWidget *owner = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString value; // input box: the default text; folder browser: the starting folder
    // Folder browser: whether a folder may be chosen (OK is disabled for the others).
    std::function<bool(const QString &)> acceptFolder;
    // Folder browser: a typed name of a folder that does not exist yet may be
    // chosen too (acceptFolder decides); the caller makes it. The browser
    // itself then makes no folders.
    bool newFolderTyped = false;

    static MessageRequest box(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
};

// The one way the suite puts an information, question or error box, an input
// box or a folder browser in front of the user. The application object holds
// the service in use; tests put a ScriptedMessageService in its place.
class MessageService
{
public:
    virtual ~MessageService();

    // Shows the box modally; the button chosen, or the escape button.
    virtual QMessageBox::StandardButton showBox(const MessageRequest &request) = 0;
    // Multi-line text input; false on cancel.
    virtual bool inputText(const MessageRequest &request, QString &value) = 0;
    // Folder browser; false on cancel. The folder is returned without a trailing separator.
    virtual bool selectFolder(const MessageRequest &request, QString &folder) = 0;

    // The boxes of the form bases: caption "提示".
    void info(QWidget *owner, const QString &text, const QString &caption = kCaption);
    // Yes/No with No as the default button unless defaultYes; true on Yes.
    bool question(QWidget *owner, const QString &text, const QString &caption = kCaption, bool defaultYes = false);
    void error(QWidget *owner, const QString &text, const QString &caption);

    static const QString kCaption;
};
