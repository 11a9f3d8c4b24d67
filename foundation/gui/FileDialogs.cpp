#include "FileDialogs.h"

#include "TFmMDIChildBase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

enum FileColumn { kNameColumn, kSizeColumn, kTypeColumn, kDateColumn };

class LocaleFileModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (files->isDir(source))
                break;
            return QLocale().formattedDataSize(files->size(source));
        case kDateColumn: {
            const QDateTime modified = files->lastModified(source);
            if (!modified.isValid())
                break;
            return QLocale().toString(modified, QLocale::ShortFormat);
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt sizes the detail columns for English samples; Chinese dates are wider.
void widenColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QLocale locale;
    const QString samples[] = {
        locale.formattedDataSize(Q_INT64_C(999) * 1024 * 1024 * 1024),
        QStringLiteral("纯文本文档"),
        locale.toString(QDateTime(QDate(2000, 12, 31), QTime(23, 59)), QLocale::ShortFormat),
    };
    const QFontMetrics metrics(dialog.font());
    for (int column = kSizeColumn; column <= kDateColumn; ++column) {
        const int needed = metrics.horizontalAdvance(samples[column - kSizeColumn] + QStringLiteral("    "));
        if (view->header()->sectionSize(column) < needed)
            view->header()->resizeSection(column, needed);
    }
    // Qt's default size leaves the date column cut off once the columns are
    // that wide; room for them and a name beside the side bar.
    dialog.resize(qMax(dialog.width(), 880), qMax(dialog.height(), 520));
}

QStringList execOpen(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(mode);
    FileDialogs::prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace

void FileDialogs::prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new LocaleFileModel(&dialog));
    widenColumns(dialog);
}

QString FileDialogs::openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    const QStringList files = execOpen(parent, caption, filter, QFileDialog::ExistingFile);
    return files.isEmpty() ? QString() : files.constFirst();
}

QStringList FileDialogs::openFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    return execOpen(parent, caption, filter, QFileDialog::ExistingFiles);
}

QString FileDialogs::saveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &proposed)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    FileDialogs::prepare(dialog);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString FileDialogs::saveFileEndingWith(QWidget *parent, const QString &filter, const QString &ending)
{
    QFileDialog dialog(parent);
    FileDialogs::prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.selectFile(proposedExportPath(parent, ending));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return withEnding(dialog.selectedFiles().constFirst(), ending);
}

QString FileDialogs::withEnding(const QString &name, const QString &ending)
{
    return name.endsWith(ending, Qt::CaseInsensitive) ? name : name + ending;
}

QString FileDialogs::proposedExportPath(const QWidget *owner, const QString &ending)
{
    QString name;
    for (const QWidget *widget = owner; widget && name.isEmpty(); widget = widget->parentWidget()) {
        if (qobject_cast<const TFmMDIChildBase *>(widget))
            name = widget->windowTitle().trimmed();
    }
    if (name.isEmpty())
        name = QStringLiteral("导出");
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + ending);
}
