#include "DialogMessageService.h"

#include "FileDialogs.h"
#include "InputBoxDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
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
    // A short text makes a box too narrow for its caption beside the window
    // manager's buttons; QMessageBox keeps its own size, so widen its layout.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(240, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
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

namespace {

// Qt's folder dialog takes only folders that exist. Where a typed new folder
// may be chosen, its name is taken as it is and the caller makes the folder;
// the dialog's own "new folder" is off then, since it would make the folder
// readable by everyone.
class FolderDialog : public QFileDialog
{
public:
    explicit FolderDialog(const MessageRequest &request)
        : QFileDialog(request.owner, request.caption, request.value)
        , m_request(request)
    {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        FileDialogs::prepare(*this);
        if (m_request.newFolderTyped) {
            setOption(QFileDialog::ReadOnly, true);
            if (auto *button = findChild<QWidget *>(QStringLiteral("newFolderButton")))
                button->hide();
        }
        if (!m_request.acceptFolder)
            return;
        // OK follows the folder under the cursor, as the shell's browser does,
        // and the typed name when there is one.
        connect(this, &QFileDialog::currentChanged, this, &FolderDialog::updateOk);
        connect(this, &QFileDialog::directoryEntered, this, &FolderDialog::updateOk);
        if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(edit, &QLineEdit::textChanged, this, [this] { updateOk(selectedFiles().value(0)); });
    }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        if (m_request.newFolderTyped && !typed.isEmpty() && !QFileInfo::exists(typed) && m_request.acceptFolder
            && m_request.acceptFolder(typed)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    void updateOk(const QString &path)
    {
        if (auto *buttons = findChild<QDialogButtonBox *>()) {
            const QList<QAbstractButton *> all = buttons->buttons();
            for (QAbstractButton *button : all) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setEnabled(!path.isEmpty() && m_request.acceptFolder(path));
            }
        }
    }

    MessageRequest m_request;
};

} // namespace

bool DialogMessageService::selectFolder(const MessageRequest &request, QString &folder)
{
    FolderDialog dialog(request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (request.acceptFolder && !request.acceptFolder(chosen))
        return false;
    folder = chosen;
    return true;
}
