#pragma once

#include "DataInterface.h"
#include "LinkmanViewDialogs.h"
#include "TFmModal.h"

class DataGrid;
class QAction;
class QToolBar;

// "联系记录报告": the contact-log entries of a chosen period joined with
// their contacts, one row per entry, to sort, show or hide columns of,
// export, preview and print.
class TFmConnectListExport : public TFmModal
{
    Q_OBJECT
public:
    // The period commands, in the order of the view menu.
    enum Period {
        Today, Week, PriorWeek, Month, PriorMonth, FirstQuarter, SecondQuarter, ThirdQuarter, FourthlyQuarter, Year,
        TimeSpe, All
    };

    TFmConnectListExport(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *owner = nullptr);

    void InitReport();
    void LoadReport(bool all, TDateTime fromDate, TDateTime toDate);
    // Puts the period's button down and loads its rows; the chosen period asks
    // first and changes nothing when cancelled.
    void ShowPeriod(Period period);
    Period period() const { return m_period; }
    bool ExportExcel();
    bool ExportHtml();
    bool ExportText();
    void PreviewReport();
    void PrintReport();
    void SaveLayout() const;

    DataGrid *cgrdConnectList() const { return m_grid; }
    QAction *periodButton(Period period) const { return m_periodActions.value(period); }
    QToolBar *dxbConnectListExport() const { return m_bar; }

private:
    void buildToolBar();

    IDataInterface &m_data;
    LinkmanViewDialogs m_dialogs;
    DataGrid *m_grid;
    QToolBar *m_bar;
    QList<QAction *> m_periodActions;
    Period m_period = Week;
};

// Shows the report modally over the owner; its layout is kept when it closes.
void ExecuteConnectListExport(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner);
