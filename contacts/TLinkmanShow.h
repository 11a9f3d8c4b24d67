#pragma once

#include "DataInterface.h"
#include "LinkmanViewDialogs.h"
#include "TExportJovVisual.h"

#include <QWidget>

#include <functional>

class DataGrid;
class QMenu;
class QTabWidget;
class QToolButton;

// The details frame under the contact list: the contact log and the to-do
// items, tasks and calendar items that name the contact, each page loaded
// the first time it is shown for the contact.
class TLinkmanShow : public QWidget
{
    Q_OBJECT
public:
    // Item kinds of the item page.
    enum JovType { kAwait = 2, kTask = 3, kDelegation = 4, kCalendar = 5 };

    TLinkmanShow(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *parent = nullptr);

    void ResetFrame(bool enabled);
    void SetLinkman(const TLinkman &linkman);
    const TLinkman &linkman() const { return m_linkman; }
    void AddConnectListRow(const TConnectList &entry);
    void SetAwaitRow(const TAwait &await, int row = -1);
    void SetTaskRow(const TTask &task, bool delegated, int row = -1);
    void SetCalendarRow(const TCalendar &calendar, int row = -1);

    // After a contact-log entry is saved, with the next-contact date.
    std::function<void(TDateTime)> OnNextConnectDTChanged;

    // Contact log.
    void NewConnectList();
    void EditConnectList();
    void DeleteConnectLists();
    // Items: a new item of a kind for the contact; the focused item in its
    // editor; the selected items to the recycle bin.
    void NewItem(JovType kind);
    void EditItem();
    void DeleteItems();
    // Exports of a page's grid; false when cancelled or not written.
    bool ExportConnectList(int format);
    bool ExportItems(int format);
    // The item page's reports: every item in full, or the grid as shown.
    void ExportItemsToWord();
    void ExportVisualToWord();
    void ExportVisualToExcel();
    TExportJovVisual BuildExportVisual() const;

    QTabWidget *pgcBar() const { return m_pages; }
    DataGrid *cgrdConnectList() const { return m_connectGrid; }
    DataGrid *cgrdTaskCalendar() const { return m_itemGrid; }
    bool connectListsLoaded() const { return m_connectListsLoaded; }
    bool itemsLoaded() const { return m_itemsLoaded; }

private:
    void pageChanged();
    void LoadConnectLists();
    void LoadItems();
    void writeConnectRow(int row, const TConnectList &entry);
    // Saves an edited or new entry; false, with the failure shown, when it was not stored.
    bool saveConnectList(const TConnectList &entry, TDateTime nextDate);
    int itemRow(int row);
    bool exportGrid(DataGrid *grid, int format);

    IDataInterface &m_data;
    LinkmanViewDialogs m_dialogs;
    TLinkman m_linkman;
    bool m_connectListsLoaded = false;
    bool m_itemsLoaded = false;
    QTabWidget *m_pages;
    DataGrid *m_connectGrid;
    DataGrid *m_itemGrid;
};
