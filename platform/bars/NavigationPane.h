#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// A navigation pane: a header with the active group's caption, the active
// group's own area (a tree frame, a list of links …), and under a splitter the
// group buttons. The first MaxVisibleGroups visible groups get large buttons;
// the rest sit as small buttons in a row at the bottom.
//
// Groups are found by their object names. A disabled group shows its button
// greyed and can neither be chosen by the user nor made active.
class NavigationPane : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationPane(QWidget *parent = nullptr);

    void addGroup(const QString &name, const QString &caption, const QIcon &icon = QIcon());
    QStringList groupNames() const;        // in index order
    QString groupCaption(const QString &name) const;
    // The widget that holds the group's own controls.
    QWidget *groupArea(const QString &name) const;
    // A link in the group's area; linkClicked tells when it is clicked.
    void addLink(const QString &group, const QString &name, const QString &caption, const QIcon &icon = QIcon());

    int groupIndex(const QString &name) const;
    // Moves the group to index (0 … count-1), the others keep their order.
    void setGroupIndex(const QString &name, int index);
    bool isGroupVisible(const QString &name) const;
    void setGroupVisible(const QString &name, bool visible);
    bool isGroupEnabled(const QString &name) const;
    void setGroupEnabled(const QString &name, bool enabled, const QString &hint = QString());

    int maxVisibleGroups() const { return m_maxVisible; }
    void setMaxVisibleGroups(int count);
    // The height the active group's area keeps at the least while the pane
    // is shown: large buttons that would leave it less move into the row of
    // small buttons (as many as need to), and come back when there is room.
    void setMinimumAreaHeight(int height);

    QString activeGroup() const { return m_active; }
    // Asks activeGroupChanging first, as a click does; false when refused,
    // when the group is disabled, hidden or unknown.
    bool setActiveGroup(const QString &name);

    // For tests and the window's own checks: the large and small buttons shown.
    QStringList largeButtonGroups() const;
    QStringList smallButtonGroups() const;
    QToolButton *groupButton(const QString &name) const;

Q_SIGNALS:
    // Before the active group changes; set *allow to false to keep the current one.
    void activeGroupChanging(const QString &from, const QString &to, bool *allow);
    void activeGroupChanged(const QString &name);
    void linkClicked(const QString &group, const QString &link);

private:
    struct Group
    {
        QString name;
        QString caption;
        QIcon icon;
        bool visible = true;
        bool enabled = true;
        QString hint;
        QWidget *area = nullptr;
        QVBoxLayout *links = nullptr;
        QToolButton *large = nullptr;
        QToolButton *small = nullptr;
    };

    Group *find(const QString &name);
    const Group *find(const QString &name) const;
    void relayoutButtons();
    // How many large buttons the pane's height has room for beside the
    // area's minimum; the maximum when there is no minimum or no height yet.
    int largeButtonsThatFit() const;
    void fitLargeButtons();
    void giveAreaTheRest();

    QList<Group> m_groups;
    QString m_active;
    int m_maxVisible = 9;
    int m_minimumArea = 0;
    int m_fitting = -1; // large buttons the height has room for; -1: no limit
    QLabel *m_header;
    QStackedWidget *m_areas;
    QWidget *m_emptyArea;
    QVBoxLayout *m_largeButtons;
    QWidget *m_smallButtons;
    QSplitter *m_splitter = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
