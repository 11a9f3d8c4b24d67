#include "ExportFileDialog.h"

#include "AttachLauncher.h"
#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "OfficeTexts.h"

#include <QDir>
#include <QFileDialog>

ExportFileDialog::ExportFileDialog(QWidget *owner)
    : m_owner(owner)
{
}

void ExportFileDialog::configure(QFileDialog &dialog, ExportFormat format, const QString &proposed)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(ExportTarget::filter(format));
    FileDialogs::prepare(dialog);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
}

QString ExportFileDialog::chooseFile(ExportFormat format, const QString &proposed)
{
    QFileDialog dialog(m_owner);
    configure(dialog, format, proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool ExportFileDialog::confirmReplace(const QString &path)
{
    return LumaroApplication::messages().question(m_owner,
                                                  OfficeTexts::kReplaceQuestion.arg(QDir::toNativeSeparators(path)));
}

QString ExportFileDialog::openFile(const QString &path)
{
    qint64 pid = 0;
    QString error;
    return AttachLauncher::system()->launch(path, pid, error) ? QString() : error;
}

void ExportFileDialog::inform(const QString &text)
{
    LumaroApplication::messages().info(m_owner, text);
}
