/*
 * Declares an editor that works on its own copy of a note paper, which callers read through
 * record().
 */
#pragma once

#include "TFmItemEdit.h"

// "工作篮": one note paper of the collect basket. No check.
class TFmNotePaperEdit : public TFmItemEdit
{
    Q_OBJECT
public:
    explicit TFmNotePaperEdit(IDataInterface *data, QWidget *parentWindow = nullptr);

    void SetRecord(const TNotePaper &record);
    void ShowRecord();
    bool StoreRecord(QString &error) override;
    const TNotePaper &record() const { return m_notePaper; }

protected:
    // There is no remindJovType beside it, as the constructor asks for no reminder part.
    QString itemId() const override { return m_notePaper.NotePaperID; }

private:
    TNotePaper m_notePaper;
};

bool ExecuteNotePaperEdit(TNotePaper &notePaper, QWidget *owner = nullptr);
