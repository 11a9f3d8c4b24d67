#pragma once

#include <QString>

// A file written under a temporary name beside its target and renamed over it
// only once complete, so a failed or cancelled write never leaves a half file
// nor spoils the one that was there.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file (empty) in the target's folder.
    bool open(QString *error);
    QString tempPath() const { return m_temp; }
    QString target() const { return m_target; }

    // Moves the written file into place; a replaced file keeps its permissions.
    bool commit(QString *error);
    // Removes the temporary file; the target stays as it was.
    void discard();

    // "无法写入文件 <target>：<reason>"
    QString failure(const QString &reason) const;

private:
    QString m_target;
    QString m_temp;
};
