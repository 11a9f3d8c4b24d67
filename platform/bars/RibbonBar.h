#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

// A ribbon: a row of tabs over a page of tool bar groups, each group a
// QToolBar with its caption under it. A group is shown exactly while its tool
// bar is not hidden, so modules show and hide their bars with setVisible().
// Left of the tabs sit the application button (with its menu) and the
// quick-access bar; both stay hidden while they hold no action.
//
// A tab whose groups do not fit the ribbon's width gets smaller buttons
// (smaller pictures, captions over two lines) before a bar would hide any
// command behind its "»"; with room again the large ones come back. Bars
// laid out vertically keep their own small buttons.
class RibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit RibbonBar(QWidget *parent = nullptr);

    // Tabs and groups are found by their object names.
    void addTab(const QString &name, const QString &caption);
    QToolBar *addToolBar(const QString &tab, const QString &name, const QString &caption);
    QToolBar *toolBar(const QString &name) const;
    // Small buttons (picture beside caption) above each other, three to a
    // group, as a ribbon shows a group of many short commands.
    void stackToolBar(const QString &name);
    QStringList toolBarNames() const { return m_toolBarOrder; }

    // Whether the current tab shows its smaller buttons.
    bool isCompact() const;

    QString currentTab() const;
    void setCurrentTab(const QString &name);
    QStringList tabNames() const { return m_tabNames; }

    QMenu *applicationMenu() const { return m_applicationMenu; }
    void setApplicationButtonText(const QString &text);
    QToolBar *quickAccessBar() const { return m_quickAccess; }

    // The colour scheme (skin) by name, see Skins; it styles the ribbon.
    QString colorSchemeName() const { return m_colorScheme; }
    void setColorSchemeName(const QString &name);

    // Where a tool bar group stands: its tab, its position among the groups
    // of that tab (-1 for no such bar); moves it within its tab.
    QString toolBarTab(const QString &name) const;
    int toolBarPosition(const QString &name) const;
    void moveToolBar(const QString &name, int position);

Q_SIGNALS:
    void currentTabChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateLeadingControls();
    // Large or smaller buttons on the current tab, by the room there is;
    // asked for after any change, done once the changes are in.
    void requestFit();
    void fitCurrentPage();
    QList<QToolBar *> pageBars(const QWidget *page) const;

    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    QToolButton *m_applicationButton;
    QMenu *m_applicationMenu;
    QToolBar *m_quickAccess;
    QStringList m_tabNames;
    QStringList m_toolBarOrder;
    QHash<QString, QWidget *> m_pageByTab;
    QHash<QString, QToolBar *> m_toolBars;
    QString m_colorScheme;
    bool m_fitRequested = false;
};
