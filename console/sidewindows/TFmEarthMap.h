#pragma once

#include "TFmMDIChildBase.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QUrl;

// The map view "地图": an online map service's embeddable map of China. The
// view writes a page holding the map at the size of its panel into the
// temporary folder and hands it to the default browser; the panel itself
// says so and offers to open the map again. When no browser could be opened
// it says so and shows the map's address to copy. The pages go with the view.
class TFmEarthMap : public TFmMDIChildBase
{
    Q_OBJECT
public:
    // Opens a page and calls done on the GUI thread with an empty text once
    // a browser has it, or with the reason it could not be opened; done may
    // come again with a reason when the browser fails later. The default
    // browser through xdg-open, unless a test sets another (nullptr: the
    // browser again).
    using OpenDone = std::function<void(const QString &error)>;
    using PageOpener = std::function<void(const QUrl &page, const OpenDone &done)>;
    static void setPageOpener(PageOpener opener);

    TFmEarthMap();
    ~TFmEarthMap() override;

    // The map page: an XHTML document in UTF-8 whose single frame, size pixels
    // large, holds the embedded map centred on China at zoom 4.
    static QString MapPageHtml(const QSize &size);
    // The page's address of the embedded map.
    static QUrl MapAddress();

    // Once, 500 ms after the view is made: the page at the panel's size,
    // written to a new temporary file and opened.
    void BuildMapPage();
    // "重新打开地图": the page built, opened again.
    void OpenMapPage();

    QWidget *pnl1() const { return m_pnl1; }
    QTimer *tmrRefresh() const { return m_tmrRefresh; }
    void tmrRefreshTimer();
    QLabel *lblInfo() const { return m_lblInfo; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    // The map's address, shown to copy when no browser could be opened.
    QLineEdit *edtAddress() const { return m_edtAddress; }
    // The page file; empty until it is built.
    QString page() const { return m_page; }

private:
    void pageOpened(const QString &error);

    QWidget *m_pnl1;
    QLabel *m_lblInfo;
    QLineEdit *m_edtAddress;
    QPushButton *m_btnOpen;
    QTimer *m_tmrRefresh;
    QString m_page;
    // Counts the openings, so that the answer of an earlier one is ignored.
    int m_openRun = 0;
};

// The single map view, made on first use, shown in the main window.
void OpenEarthMapView();
