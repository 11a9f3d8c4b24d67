/*
 * Settles the path an export is written to and reports the result, talking to the user only
 * through ExportPrompts. choose() runs before the write and finished() after it. The switch for
 * opening the file is shared by the whole process.
 */
#include "ExportTarget.h"

#include "OfficeTexts.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

std::atomic_bool g_openWhenDone{true};

} // namespace

ExportPrompts::~ExportPrompts() = default;

QString ExportTarget::ending(ExportFormat format)
{
    return format == ExportFormat::Word ? QStringLiteral(".docx") : QStringLiteral(".xlsx");
}

QString ExportTarget::filter(ExportFormat format)
{
    return format == ExportFormat::Word ? OfficeTexts::kWordFilter : OfficeTexts::kExcelFilter;
}

QString ExportTarget::withEnding(const QString &name, ExportFormat format)
{
    const QString wanted = ending(format);
    if (name.endsWith(wanted, Qt::CaseInsensitive))
        return name;
    // The old ending is the new one without its last letter: "A.DOC" becomes "A.DOCX" and "a.doc"
    // becomes "a.docx".
    const QString old = wanted.chopped(1);
    if (name.endsWith(old, Qt::CaseInsensitive))
        return name + (name.back().isUpper() ? QStringLiteral("X") : QStringLiteral("x"));
    return name + wanted;
}

QString ExportTarget::choose(ExportPrompts &prompts, ExportFormat format, const QString &proposed)
{
    QString name = proposed;
    for (;;) {
        const QString chosen = prompts.chooseFile(format, name);
        if (chosen.isEmpty())
            return {};
        const QString path = withEnding(chosen, format);
        const QFileInfo info(path);
        // A folder of that name is not offered for replacement; the dialog just comes up again.
        if (!info.exists() || (!info.isDir() && prompts.confirmReplace(path)))
            return path;
        // The next dialog proposes the refused name, with its ending.
        name = path;
    }
}

void ExportTarget::finished(ExportPrompts &prompts, const QString &path)
{
    QString text = OfficeTexts::kWritten.arg(QDir::toNativeSeparators(path));
    if (openWhenDone()) {
        const QString reason = prompts.openFile(path);
        // A file that cannot be shown is still reported as written, with the reason on a line
        // below.
        if (!reason.isEmpty())
            text += QLatin1Char('\n') + OfficeTexts::kNotShown.arg(reason);
    }
    prompts.inform(text);
}

bool ExportTarget::openWhenDone()
{
    return g_openWhenDone;
}

void ExportTarget::setOpenWhenDone(bool open)
{
    g_openWhenDone = open;
}
