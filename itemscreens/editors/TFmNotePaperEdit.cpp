/*
 * Edits one note paper through the shared item form, with the title group as its one optional
 * part.
 */
#include "TFmNotePaperEdit.h"

TFmNotePaperEdit::TFmNotePaperEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kTitleGroup, parentWindow)
{
    setWindowTitle(QStringLiteral("工作篮"));
}

void TFmNotePaperEdit::SetRecord(const TNotePaper &record)
{
    // The copy comes first, as the attachment id and the shown fields are taken from it.
    m_notePaper = record;
    AttachEditor()->SetForeignID(m_notePaper.NotePaperID);
    ShowRecord();
}

void TFmNotePaperEdit::ShowRecord()
{
    showShared(m_notePaper);
}

bool TFmNotePaperEdit::StoreRecord(QString &error)
{
    return storeShared(m_notePaper, error);
}

bool ExecuteNotePaperEdit(TNotePaper &notePaper, QWidget *owner)
{
    return ExecuteItemEditor<TFmNotePaperEdit>(notePaper, owner);
}
