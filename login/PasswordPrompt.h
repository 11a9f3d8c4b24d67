#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks for an account password in a masked box. The suite's input box shows
// its text, so passwords never go through it. Tests put their own answers in
// place of the dialog.
class PasswordPrompt
{
public:
    // Returns false when cancelled; password holds the text typed.
    using Asker = std::function<bool(QWidget *owner, const QString &caption, const QString &prompt, QString &password)>;

    static bool ask(QWidget *owner, const QString &caption, const QString &prompt, QString &password);
    // nullptr-like empty asker: the real dialog again. Returns the previous one.
    static Asker install(Asker asker);
};
