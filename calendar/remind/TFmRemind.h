#pragma once

#include "DataInterface.h"
#include "TFmMDIChildBase.h"

class DataGrid;
class QPushButton;
class QStackedWidget;
struct RemindClickHandlers;

// The reminder list "提醒": the stored reminders of one kind at a time, one
// grid per kind, grouped into plain and linked reminders. New and changed
// plain reminders go through the kind's save procedure; a linked reminder
// opens its item's editor.
class TFmRemind : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmRemind(IDataInterface &data, RemindClickHandlers &handlers);
    ~TFmRemind() override;

    // Shows the list of a kind (1 to 5); the kind already shown is not reloaded.
    void ShowKind(quint8 kind);
    // 0 before the first choice.
    quint8 currentKind() const { return m_kind; }
    void NewRemind();
    void EditSelected();
    void DeleteSelected();

    DataGrid *grid(quint8 kind) const;
    QPushButton *btnNew() const { return m_new; }
    QPushButton *btnEdit() const { return m_edit; }
    QPushButton *btnDelete() const { return m_delete; }

    // The caption of a row's title column: the owner's kind, or the
    // reminder's own title for a plain reminder.
    static QString titleText(qint8 jovType, const QString &title);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadKind(quint8 kind);
    // Reads the reminder of the shown kind again and rewrites its row;
    // removes the row when the reminder is gone.
    void refreshRow(int record);
    bool deleteRow(quint8 kind, int record);
    void editLinked(int record, qint8 jovType, const QString &jovId);
    void saveLayout() const;

    IDataInterface &m_data;
    RemindClickHandlers &m_handlers;
    quint8 m_kind = 0;
    QStackedWidget *m_pnl;
    DataGrid *m_grids[6] = {};
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_delete;
};
