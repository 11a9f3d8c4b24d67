/*
 * Binds the shared item editor to a to-do record: SetRecord() shows a copy, StoreRecord() reads
 * the controls back into it, and ExecuteAwaitEdit() hands it over on OK.
 */
#include "TFmAwaitEdit.h"

TFmAwaitEdit::TFmAwaitEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kDates | kQualities | kProject | kRemind, parentWindow)
{
    setWindowTitle(QStringLiteral("待办事项"));
}

void TFmAwaitEdit::SetRecord(const TAwait &record)
{
    m_await = record;
    // The ID goes in before ShowRecord(), which loads the attachments.
    AttachEditor()->SetForeignID(m_await.AwaitID);
    ShowRecord();
}

void TFmAwaitEdit::ShowRecord()
{
    showShared(m_await);
}

bool TFmAwaitEdit::StoreRecord(QString &error)
{
    return storeShared(m_await, error);
}

bool ExecuteAwaitEdit(TAwait &await, QWidget *owner)
{
    return ExecuteItemEditor<TFmAwaitEdit>(await, owner);
}
