#pragma once

#include <QString>

class IDataInterface;

// A reminder's sound file is kept in the attachment database as the first
// attachment of the reminder (ForeignID = RemindID); its record names it by
// the bare file name only.
namespace RemindMusic {

// The filter of the open dialog for a sound file.
QString fileFilter();

// Stores the file by content as the reminder's sound, reusing the reminder's
// first attachment when it has one. False with the data interface's message.
bool store(IDataInterface &data, const QString &remindId, const QString &path, QString &errorText);

// Writes the reminder's sound into the private temporary folder under its
// bare name and gives that path; the path also when the reminder has no
// attachment (the file then exists only if it was written before). Empty for
// an empty name. Folder parts of the stored name are dropped, so that a name
// read from the database never writes outside the temporary folder.
QString extractForPreview(IDataInterface &data, const QString &remindId, const QString &fileName);

// Gives the reminder toId its own copy of the sound of fromId. Nothing to do
// (true) when fromId has none.
bool copy(IDataInterface &data, const QString &fromId, const QString &toId, QString &errorText);

} // namespace RemindMusic
