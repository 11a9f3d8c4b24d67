#include "RtfFile.h"

#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFile>
#include <QSaveFile>

bool RtfFile::load(const QString &path, QTextDocument &document, QString &error)
{
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    if (!RtfReader().read(bytes, document, error)) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(path, error);
        return false;
    }
    return true;
}

bool RtfFile::save(const QTextDocument &document, const QString &path, QString &error)
{
    error.clear();
    const QByteArray bytes = RtfWriter().write(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
