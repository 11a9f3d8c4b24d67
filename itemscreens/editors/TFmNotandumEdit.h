#pragma once

#include "TFmItemEdit.h"

// "备忘录": one memo. No check: an empty title is stored as it is.
class TFmNotandumEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmNotandumEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    void SetRecord(const TNotandum &record);
    void ShowRecord();
    bool StoreRecord(QString &error) override;
    const TNotandum &record() const { return m_notandum; }

protected:
    quint8 remindJovType() const override { return JovType::kNotandum; }
    QString itemId() const override { return m_notandum.NotandumID; }

private:
    TNotandum m_notandum;
};

bool ExecuteNotandumEdit(TNotandum &notandum, QWidget *owner = nullptr);
