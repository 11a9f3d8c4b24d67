/*
 * Edits one memo through the shared item form: SetRecord copies it in and shows it, StoreRecord
 * reads the widgets back into that copy, and ExecuteNotandumEdit runs the dialog for a caller.
 */
#include "TFmNotandumEdit.h"

TFmNotandumEdit::TFmNotandumEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kTitleGroup | kProject | kRemind, parentWindow)
{
    setWindowTitle(QStringLiteral("备忘录"));
}

void TFmNotandumEdit::SetRecord(const TNotandum &record)
{
    m_notandum = record;
    AttachEditor()->SetForeignID(m_notandum.NotandumID);
    ShowRecord();
}

void TFmNotandumEdit::ShowRecord()
{
    showShared(m_notandum);
}

bool TFmNotandumEdit::StoreRecord(QString &error)
{
    return storeShared(m_notandum, error);
}

bool ExecuteNotandumEdit(TNotandum &notandum, QWidget *owner)
{
    return ExecuteItemEditor<TFmNotandumEdit>(notandum, owner);
}
