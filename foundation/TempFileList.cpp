#include "TempFileList.h"

#include "wqjTools.h"

#include <QFile>

TempFileList::~TempFileList()
{
    removeAll();
}

QString TempFileList::withText(const QString &text, const QString &ending)
{
    const QString name = GetUniqueTempFileName(ending);
    if (name.isEmpty())
        return name;
    WriteTextToFile(text, name, false);
    m_files.append(name);
    return name;
}

void TempFileList::adopt(const QString &fileName)
{
    if (!fileName.isEmpty())
        m_files.append(fileName);
}

void TempFileList::removeAll()
{
    for (const QString &name : std::as_const(m_files))
        QFile::remove(name);
    m_files.clear();
}
