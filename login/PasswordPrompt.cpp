/*
 * Routes each password question either to an installed replacement or to a masked Qt dialog.
 */
#include "PasswordPrompt.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

PasswordPrompt::Asker &installed()
{
    // Built on first use, so an asker can be installed however early.
    static PasswordPrompt::Asker asker;
    return asker;
}

} // namespace

bool PasswordPrompt::ask(QWidget *owner, const QString &caption, const QString &prompt, QString &password)
{
    // Cleared first, so that cancelling the dialog leaves no old text behind.
    password.clear();
    if (installed())
        return installed()(owner, caption, prompt, password);
    QInputDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.textValue();
    return true;
}

// Passing the returned asker back to install restores the earlier state.
PasswordPrompt::Asker PasswordPrompt::install(Asker asker)
{
    Asker previous = std::move(installed());
    installed() = std::move(asker);
    return previous;
}
