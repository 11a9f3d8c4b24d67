#pragma once

#include "sql/RecordStore.h"

// How a contact (TLinkman) sits in table Linkman, and the contact list reader
// that every contact list shares. The photo is not part of the record map: it
// crosses the interface as a file whose ending comes from PictureExt, and only
// when there is one.
class LinkmanStore
{
public:
    static RecordStore<TLinkman> store(TDM &dm);
    // The columns a contact list reads: every column but TypeID,
    // IsCnBirthday, BirthdayRemind, FormatContent, PictureExt, Picture,
    // LinkmanCircleID, LinkmanCircleName, RemindType, RemindID and DeleteFlag.
    static const QStringList &listColumns();
    // "t.LinkmanID AS LinkmanID, …" of listColumns, for selects that join
    // further tables to Linkman t.
    static QString listSelectList();
    // The file ending of a photo: "." and the letters and digits of
    // pictureExt, nothing when it has none. A stored ending never makes a
    // temporary file name reach outside its folder.
    static QString pictureEnding(const QString &pictureExt);
};
