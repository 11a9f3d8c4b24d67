/*
 * Edits one task through the shared item form, with wording that depends on whether the task is
 * delegated.
 */
#include "TFmTaskEdit.h"

TFmTaskEdit::TFmTaskEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kDates | kProgress | kQualities | kProject | kRemind, parentWindow)
{
    setWindowTitle(QStringLiteral("任务"));
}

void TFmTaskEdit::SetRecord(const TTask &record)
{
    m_task = record;
    AttachEditor()->SetForeignID(m_task.TaskID);
    ShowRecord();
}

void TFmTaskEdit::ShowRecord()
{
    // Replaces the constructor's general title. IsConsign is known only once SetRecord has copied
    // the task, so the texts are chosen here.
    setWindowTitle(m_task.IsConsign ? QStringLiteral("委托任务") : QStringLiteral("工作任务"));
    pages()->setTabText(1, m_task.IsConsign ? QStringLiteral("任务人员") : QStringLiteral("联系人"));
    showShared(m_task);
}

bool TFmTaskEdit::StoreRecord(QString &error)
{
    return storeShared(m_task, error);
}

bool ExecuteTaskEdit(TTask &task, QWidget *owner)
{
    return ExecuteItemEditor<TFmTaskEdit>(task, owner);
}
