/*
 * Keeps the name of a temporary file in m_temp from open() until commit() or discard(). The caller
 * fills the file at tempPath() in between. An empty m_temp means there is nothing to remove, so
 * discard() may be called at any time, and the destructor relies on that.
 */
#include "ReplacingFile.h"

#include "OfficeTexts.h"
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

ReplacingFile::ReplacingFile(const QString &target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

QString ReplacingFile::failure(const QString &reason) const
{
    return OfficeTexts::kWriteFailed.arg(QDir::toNativeSeparators(m_target), reason);
}

bool ReplacingFile::open(QString *error)
{
    discard();
    QString reason;
    // Using the target's own folder keeps both names on one file system, which rename(2) needs.
    m_temp = TempFiles::createUniqueIn(QFileInfo(m_target).absolutePath(), QStringLiteral(".~"),
                                       QLatin1Char('.') + QFileInfo(m_target).suffix(), &reason);
    if (m_temp.isEmpty()) {
        if (error)
            *error = failure(reason);
        return false;
    }
    return true;
}

bool ReplacingFile::commit(QString *error)
{
    const QFileInfo target(m_target);
    // Done before the rename, so that the file has its permissions by the time it appears under
    // the target's name.
    QFile::setPermissions(m_temp, target.exists() ? target.permissions()
                                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadOther);
    // rename(2) replaces the old file in one step; QFile::rename would remove it first.
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        // errno is read before discard(), whose file removal may change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        if (error)
            *error = failure(reason);
        return false;
    }
    m_temp.clear();
    return true;
}

void ReplacingFile::discard()
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}
