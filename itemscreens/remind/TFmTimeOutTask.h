#pragma once

#include "RemindClickHandlers.h"
#include "TFmModal.h"

struct TTimeOutTask;
class DataGrid;
class QLabel;
class QPushButton;
class QSpinBox;

// "任务提醒": the overdue to-do items, tasks and calendar items and today's
// birthdays. The user opens an entry, dismisses it for good or snoozes it for
// some minutes. One window per run, made on first use; closing only hides it.
class TFmTimeOutTask : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmTimeOutTask(QWidget *owner = nullptr);
    ~TFmTimeOutTask() override;

    // Lists the overdue entries anew.
    void Refill(bool force);

    void btnOpenClick();
    void btnClearClick();
    void btnClearAllClick();
    void btnPausClick();

    // The entry of a row; an empty JovID when there is no such row.
    TTimeOutTask rowTask(int record) const;
    // The selected row's record, -1 when none is selected.
    int selectedRecord() const;

    DataGrid *lvTimeoutTask;
    QLabel *lblInfo;
    QPushButton *btnOpen;
    QPushButton *btnClear;
    QPushButton *btnClearAll;
    QPushButton *btnPaus;
    QSpinBox *edtRemindInterval;

    // The first column's text for an item kind.
    static QString kindText(int jovType);

    // The editors "打开" uses, by JovType: 2 to-do item, 3 and 4 task, 5
    // calendar item, 6 contact; the handler gets the item's id and this
    // window. Registered by the modules that own the editors.
    static RecordEditHandlers &itemOpeners();
    // The window of this run, nullptr before the first ShowTimeOutTask.
    static TFmTimeOutTask *instance();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void lvTimeoutTaskSelectItem();
    void updateInfo();
};

// Shows the overdue window unless it is up already: made on first use,
// filled again, and shown when it lists something or force is set.
void ShowTimeOutTask(QWidget *owner, bool force);
