#include "legacy/JetStaging.h"

#include "legacy/JetStagingWriter.h"

namespace {

QString unsafeNameText(const QString &name)
{
    return QStringLiteral("数据表名“%1”含有不允许的字符，只能使用英文字母、数字和下划线。").arg(name);
}

} // namespace

bool JetStaging::copyTables(JetSource &source, const QString &stagingPath, const QStringList &tables,
                            const JetProgress &progress, QString &error, QStringList *copied)
{
    error.clear();
    if (copied)
        copied->clear();
    for (const QString &name : tables) {
        if (!JetStagingWriter::isSafeName(name)) {
            error = unsafeNameText(name);
            return false;
        }
    }

    QStringList catalogue;
    if (!source.userTables(catalogue, error))
        return false;
    QStringList chosen;
    if (tables.isEmpty()) {
        chosen = catalogue;
    } else {
        for (const QString &name : tables) {
            for (const QString &present : std::as_const(catalogue)) {
                if (present.compare(name, Qt::CaseInsensitive) == 0 && !chosen.contains(present, Qt::CaseInsensitive))
                    chosen.append(present);
            }
        }
    }
    for (const QString &name : std::as_const(chosen)) {
        if (!JetStagingWriter::isSafeName(name)) {
            error = unsafeNameText(name);
            return false;
        }
    }

    JetStagingWriter writer(stagingPath);
    if (!writer.create(error))
        return false;
    for (int i = 0; i < chosen.size(); ++i) {
        if (progress)
            progress(i + 1, int(chosen.size()), chosen.at(i));
        const auto onTable = [&writer](const JetTableInfo &table) { writer.beginTable(table); };
        const auto onRow = [&writer](const QVariantList &row) { writer.addRow(row); };
        if (!source.readTable(chosen.at(i), onTable, onRow, error)) {
            writer.discard();
            return false;
        }
    }
    if (!writer.commit(error))
        return false;
    if (copied)
        *copied = chosen;
    return true;
}
