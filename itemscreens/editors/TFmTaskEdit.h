#pragma once

#include "TFmItemEdit.h"

// One task: "工作任务", or "委托任务" for a delegated one. Status and
// percentage follow each other (see TFmItemEdit).
class TFmTaskEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmTaskEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    void SetRecord(const TTask &record);
    void ShowRecord();
    bool StoreRecord(QString &error) override;
    const TTask &record() const { return m_task; }

    using TFmItemEdit::cbbStatusPropertiesChange;
    using TFmItemEdit::edtComPercentPropertiesChange;

protected:
    quint8 remindJovType() const override { return m_task.IsConsign ? JovType::kConsignTask : JovType::kTask; }
    QString itemId() const override { return m_task.TaskID; }

private:
    TTask m_task;
};

bool ExecuteTaskEdit(TTask &task, QWidget *owner = nullptr);
