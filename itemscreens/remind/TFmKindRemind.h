#pragma once

#include "DataInterface.h"
#include "RemindCheck.h"
#include "TFmModal.h"

class QLineEdit;
class QPlainTextEdit;
class RemindCommonPanel;
class RemindSchedulePanel;

// The dialog of one reminder of a given kind: "定时提醒", "天天提醒",
// "每周提醒", "每月提醒" or "每年提醒". It edits the controls; the caller
// copies the record in and out (LoadRemind, StoreRemind).
class TFmKindRemind : public TFmModal
{
    Q_OBJECT
public:
    TFmKindRemind(quint8 kind, IDataInterface &data, QWidget *parentWindow = nullptr);
    ~TFmKindRemind() override;

    quint8 kind() const { return m_kind; }
    static QString captionOf(quint8 kind);

    template <typename R>
    void LoadRemind(const R &remind);
    // Copies the controls over the record's fields; the rest stays.
    template <typename R>
    void StoreRemind(R &remind) const;

    // The first failing check in this kind's order.
    RemindCheck CheckControls() const;

    QLineEdit *edtTitle() const { return m_title; }
    QPlainTextEdit *mmoContent() const { return m_content; }
    RemindSchedulePanel *schedule() const { return m_schedule; }
    RemindCommonPanel *common() const { return m_common; }

    void accept() override;
    void done(int result) override;

private:
    quint8 m_kind;
    QLineEdit *m_title;
    QPlainTextEdit *m_content;
    RemindSchedulePanel *m_schedule;
    RemindCommonPanel *m_common;
};

// Show functions: the kind's dialog on a copy of the record; on OK the
// edited record is copied back and true returned, on cancel nothing changes.
bool ExecuteTimeRemind(TTimeRemind &remind, QWidget *owner = nullptr);
bool ExecuteDayRemind(TDayRemind &remind, QWidget *owner = nullptr);
bool ExecuteWeekRemind(TWeekRemind &remind, QWidget *owner = nullptr);
bool ExecuteMonthRemind(TMonthRemind &remind, QWidget *owner = nullptr);
bool ExecuteYearRemind(TYearRemind &remind, QWidget *owner = nullptr);
