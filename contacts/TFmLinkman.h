#pragma once

#include "DataInterface.h"
#include "LinkmanViewDialogs.h"
#include "TFmMDIChildBase.h"

#include <QPointer>

#include <functional>

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class TLinkmanShow;
class TLinkmanTypeEditor;

// The contacts view "人脉": the contacts of the category chosen in the main
// window's category tree in one grid, with a letter bar, a search box, the
// filters by last contact and by open items, fixed groupings and the details
// of the clicked contact below, and the commands that change contacts.
class TFmLinkman : public TFmMDIChildBase
{
    Q_OBJECT
public:
    // tree: the category tree the list follows; without one every contact is listed.
    TFmLinkman(IDataInterface &data, TLinkmanTypeEditor *tree, LinkmanViewDialogs dialogs = LinkmanViewDialogs::standard(),
               QWidget *parent = nullptr);
    ~TFmLinkman() override;

    void RefreshData() override;
    // RefreshData for the category given (empty: every contact), as the
    // category tree hands it over when its node changes.
    void ShowCategory(const QString &typeId);
    void ReloadView();
    void RefreshView();
    // letter: 0 for every contact.
    void LoadLinkmans(const QString &typeId, QChar letter = QChar());
    void QuickSearch(const QString &keyword);
    void FindLinkman();
    void FilterByLastConnect(int kind);
    void FilterByOpenItems(int kind);
    void SetGroupView(int kind);
    int groupKind() const { return m_groupKind; }
    bool FocusSearch() override;
    void ResetSearchBox();

    int SetLinkmanRow(const TLinkman &linkman, int row = -1);
    void ShowLinkmanDetails(int row);
    void UpdateFocusedNextConnectDT(TDateTime date);
    void setDetailsOpen(bool open);
    bool detailsOpen() const;

    // Commands.
    void NewLinkman();
    void EditSelected();
    void DeleteSelected();
    void ChangeCategory();
    void SetStar(int star);
    void SendMailToAll();
    void SendMailEach();
    void NewConnectListEntry();
    // kind: TLinkmanShow::JovType.
    void NewItemForContact(int kind);
    void SetRemindForSelected();
    bool ExportToExcel();
    bool ExportToText();
    void PreviewList();
    void PrintList();
    // The import wizard; the list is reloaded when an import completed.
    bool ImportLinkman();
    void ShowConnectListReport();

    DataGrid *cgrdLinkman() const { return m_grid; }
    TLinkmanShow *LinkmanShow() const { return m_show; }
    QLineEdit *btnSearch() const { return m_search; }
    QAction *searchButton() const { return m_searchAction; }
    QAction *clearButton() const { return m_clearAction; }
    QToolButton *letterButton(QChar letter) const;
    QMenu *rpmLinkman() const { return m_rowMenu; }
    QString selectedTypeId() const;

protected:
    void FormCreate() override;
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A list load's query: tells begin how many contacts will come at most,
    // then hands them one at a time to each.
    using LinkmanQuery = std::function<void(const std::function<void(qsizetype count)> &begin,
                                            const std::function<void(const TLinkman &linkman)> &each)>;
    // The query of a data-interface read that gives its contacts as a list.
    static LinkmanQuery listQuery(std::function<void(TDynLinkman &)> read);

    void buildRowMenu();
    // The frame of every list load: the rows of the query (those of the
    // letter, when given); fields: those the query reads, none for all.
    void loadList(const LinkmanQuery &query, QChar letter = QChar(), const QStringList &fields = {});
    // The fields of TLinkman the grid needs now: of the columns shown,
    // grouped or sorted, and those the commands and the letter bar read.
    QStringList neededFields() const;
    // Reads the fields the grid needs but the list was loaded without into
    // their columns (after a column was shown, grouped or sorted).
    void readMissingFields();
    // Rewrites the rows of the contacts whose category changed, or removes
    // those the list no longer holds.
    void refreshRows(const QStringList &ids);
    bool editInTransaction(TLinkman &linkman, const std::function<void()> &read, const QString &failText);
    void beginLoad();
    void endLoad();
    void searchTextChanged(const QString &text);
    QString linkmanIdOf(int row) const;
    QStringList selectedIds() const;
    QString emailOf(int row) const;
    void loadLayout();
    void saveLayout() const;
    void applySettingsCaptions();

    IDataInterface &m_data;
    QPointer<TLinkmanTypeEditor> m_tree;
    LinkmanViewDialogs m_dialogs;
    QLineEdit *m_search;
    QAction *m_searchAction;
    QAction *m_clearAction;
    DataGrid *m_grid;
    QWidget *m_letters;
    QSplitter *m_splitter;
    TLinkmanShow *m_show;
    QMenu *m_rowMenu = nullptr;
    int m_groupKind = 0;
    bool m_detailsLoaded = false;
    mutable bool m_layoutSaved = false;
    int m_loadDepth = 0;
    // The query and letter of the list shown.
    LinkmanQuery m_listQuery;
    QChar m_listLetter;
    // The fields the list shown was read with; empty: every list column.
    QStringList m_readFields;
    bool m_fillingColumns = false;
};
