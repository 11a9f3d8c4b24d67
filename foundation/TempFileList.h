#pragma once

#include <QString>
#include <QStringList>

// The temporary files one run makes or is handed (rich-text bodies, pictures),
// removed together when the run is done with them and at the latest when the
// list goes.
class TempFileList
{
public:
    TempFileList() = default;
    ~TempFileList();
    TempFileList(const TempFileList &) = delete;
    TempFileList &operator=(const TempFileList &) = delete;

    // A new temporary file holding text; empty when none could be made.
    QString withText(const QString &text, const QString &ending);
    // Takes fileName (if any) to be removed with the others.
    void adopt(const QString &fileName);
    void removeAll();

private:
    QStringList m_files;
};
