#pragma once

#include "ScriptedMessageService.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A temporary folder to make picture folders in, and the message boxes scripted.
class AlbumFixture : public ::testing::Test
{
public:
    // A folder under the temporary one holding a small picture for each name
    // (any name not ending in a picture format gets plain text instead).
    QString makeFolder(const QString &name, const QStringList &files);
    // Names "p00.png", "p01.png"… for count pictures.
    static QStringList pictureNames(int count);
    QString path(const QString &name) const { return m_dir.filePath(name); }

    ScriptedMessageService boxes;

private:
    QTemporaryDir m_dir;
};
