#include "DialogMessageService.h"

#include "FileDialogs.h"
#include "InputBoxDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPointer>

QString DialogMessageService::buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("确定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Yes: return QStringLiteral("是(&Y)");
    case QMessageBox::No: return QStringLiteral("否(&N)");
    case QMessageBox::YesToAll: return QStringLiteral("全部是(&A)");
    case QMessageBox::NoToAll: return QStringLiteral("全部否(&O)");
    case QMessageBox::Abort: return QStringLiteral("中止(&A)");
    case QMessageBox::Retry: return QStringLiteral("重试(&R)");
    case QMessageBox::Ignore: return QStringLiteral("忽略(&I)");
    case QMessageBox::Close: return QStringLiteral("关闭");
    case QMessageBox::Save: return QStringLiteral("保存(&S)");
    case QMessageBox::Discard: return QStringLiteral("放弃(&D)");
    case QMessageBox::Help: return QStringLiteral("帮助(&H)");
    default: return QString();
    }
}

QMessageBox::StandardButton DialogMessageService::showBox(const MessageRequest &request)
{
    QPointer<QMessageBox> box = new QMessageBox(request.icon, request.caption, request.text, request.buttons, request.owner);
    for (QAbstractButton *button : box->buttons()) {
        const QString text = buttonText(box->standardButton(button));
        if (!text.isEmpty())
            button->setText(text);
        button->setIcon(QIcon()); // plain buttons, like those of the suite's own dialogs
    }
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    if (request.buttons.testFlag(QMessageBox::No) && !request.buttons.testFlag(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::No);
    const int result = box->exec();
    const QMessageBox::StandardButton chosen = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
    delete box;
    return chosen != QMessageBox::NoButton ? chosen : QMessageBox::StandardButton(result);
}

bool DialogMessageService::inputText(const MessageRequest &request, QString &value)
{
    InputBoxDialog dialog(request.owner);
    dialog.setWindowTitle(request.caption);
    dialog.setPrompt(request.text);
    dialog.setValue(request.value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

bool DialogMessageService::selectFolder(const MessageRequest &request, QString &folder)
{
    QFileDialog dialog(request.owner, request.caption, request.value);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    FileDialogs::prepare(dialog);
    if (request.acceptFolder) {
        // OK follows the folder under the cursor, as the shell's browser does.
        auto updateOk = [&dialog, &request](const QString &path) {
            if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
                const QList<QAbstractButton *> all = buttons->buttons();
                for (QAbstractButton *button : all) {
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        button->setEnabled(!path.isEmpty() && request.acceptFolder(path));
                }
            }
        };
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, updateOk);
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, updateOk);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (request.acceptFolder && !request.acceptFolder(chosen))
        return false;
    folder = chosen;
    return true;
}
