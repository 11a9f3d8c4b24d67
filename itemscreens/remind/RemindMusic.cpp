/*
 * Moves reminder sound files between disk and the attachment database, keyed by the reminder's id.
 * Storing, previewing and copying all begin by listing the attachments under that id and work on
 * the first entry. A copy goes through a temporary file, written from one attachment and then
 * saved under the other reminder.
 */
#include "RemindMusic.h"

#include "DataInterface.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RemindMusic {

QString fileFilter()
{
    return QStringLiteral("音乐文件(*.mp3 *.wav *.wma)");
}

bool store(IDataInterface &data, const QString &remindId, const QString &path, QString &errorText)
{
    TDynAttach present;
    data.GetAttachs(present, remindId);
    TAttach attach;
    if (!present.isEmpty()) {
        attach = present.first();
    } else {
        // Reached only when the reminder has no sound yet; otherwise the record found, with its
        // AttachID, is filled again.
        data.InitAttach(attach);
    }
    attach.ForeignID = remindId;
    attach.FileName = path;
    attach.AttachLink = AttachLink::kInDatabase;
    return data.SaveAttach(attach, errorText);
}

QString extractForPreview(IDataInterface &data, const QString &remindId, const QString &fileName)
{
    // A name like " a/b/ring.wav " becomes "ring.wav", while "a/b/" leaves nothing and ends the
    // call.
    const QString bare = QFileInfo(fileName.trimmed()).fileName();
    if (bare.isEmpty())
        return QString();
    const QString path = GetTempDirectory() + bare;
    TDynAttach present;
    data.GetAttachs(present, remindId);
    if (!present.isEmpty())
        data.SaveAttachToFile(present.first().AttachID, path);
    return path;
}

bool copy(IDataInterface &data, const QString &fromId, const QString &toId, QString &errorText)
{
    TDynAttach present;
    data.GetAttachs(present, fromId);
    if (present.isEmpty())
        return true;
    const TAttach &source = present.first();
    // A folder of its own per copy keeps the bare name, which is what the
    // reminder's record names.
    const QString folder = GetTempDirectory() + source.AttachID;
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + QFileInfo(source.FileName).fileName();
    if (!data.SaveAttachToFile(source.AttachID, path)) {
        errorText = QStringLiteral("无法读出音乐文件%1").arg(source.FileName);
        return false;
    }
    TAttach attach;
    data.InitAttach(attach);
    attach.ForeignID = toId;
    attach.FileName = path;
    attach.AttachLink = AttachLink::kInDatabase;
    const bool saved = data.SaveAttach(attach, errorText);
    // Has to follow the save, which is given this path, and runs whether or not the save
    // succeeded.
    QFile::remove(path);
    return saved;
}

} // namespace RemindMusic
