#pragma once

#include "TFmItemEdit.h"

// "待办事项": one to-do item.
class TFmAwaitEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmAwaitEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    // The working copy becomes record; the controls show it.
    void SetRecord(const TAwait &record);
    void ShowRecord();
    bool StoreRecord(QString &error) override;
    const TAwait &record() const { return m_await; }

protected:
    quint8 remindJovType() const override { return JovType::kAwait; }
    QString itemId() const override { return m_await.AwaitID; }

private:
    TAwait m_await;
};

bool ExecuteAwaitEdit(TAwait &await, QWidget *owner = nullptr);
