/*
 * Stacks one area per group under a header and, below a splitter, gives each group a large and a
 * small button, of which a visible group shows one. Changes to the groups or to the active one end
 * in relayoutButtons, which asks largeButtonsThatFit how many large buttons the height allows and
 * then deals them out in the order of m_groups. Clicks and callers both go through setActiveGroup,
 * where a receiver of activeGroupChanging can refuse before anything changes. Resizing or showing
 * the pane recounts, and rebuilds the rows if the count differs from m_fitting.
 */
#include "NavigationPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

NavigationPane::NavigationPane(QWidget *parent)
    : QWidget(parent)
    , m_header(new QLabel(this))
    , m_areas(new QStackedWidget)
    , m_emptyArea(new QWidget)
    , m_largeButtons(new QVBoxLayout)
    , m_smallButtons(new QWidget)
{
    setObjectName(QStringLiteral("navigationPane"));
    setAttribute(Qt::WA_StyledBackground);
    m_header->setObjectName(QStringLiteral("navigationHeader"));
    m_areas->setObjectName(QStringLiteral("navigationArea"));
    // The empty page goes in first, so the stack shows it until a group becomes active. The
    // handler below is not connected yet, so this page keeps its default size policy until the
    // first switch.
    m_areas->addWidget(m_emptyArea);
    m_largeButtons->setContentsMargins(0, 0, 0, 0);
    m_largeButtons->setSpacing(0);
    m_smallButtons->setObjectName(QStringLiteral("navigationSmallButtons"));
    auto *smallLayout = new QHBoxLayout(m_smallButtons);
    smallLayout->setContentsMargins(4, 2, 4, 2);
    smallLayout->setSpacing(2);
    smallLayout->addStretch(1);

    auto *buttons = new QWidget;
    auto *buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(0);
    buttonsLayout->addLayout(m_largeButtons);
    buttonsLayout->addWidget(m_smallButtons);
    // Never taller than its buttons: the height they give up goes to the area.
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // A group's area scrolls rather than making the window taller or wider;
    // only the active group's area counts for the pane's size.
    auto *areaScroll = new QScrollArea;
    areaScroll->setObjectName(QStringLiteral("navigationAreaScroll"));
    areaScroll->setWidgetResizable(true);
    areaScroll->setFrameShape(QFrame::NoFrame);
    areaScroll->setWidget(m_areas);
    // The stack's size hint is the largest of its pages, but a page with an Ignored policy counts
    // as zero. With pages 100, 300 and 200 high and the first one current, the hint is 100, not
    // 300.
    connect(m_areas, &QStackedWidget::currentChanged, this, [this](int current) {
        for (int i = 0; i < m_areas->count(); ++i) {
            const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            m_areas->widget(i)->setSizePolicy(policy, policy);
        }
    });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_splitter = splitter;
    splitter->setObjectName(QStringLiteral("navigationSplitter"));
    splitter->setChildrenCollapsible(false);
    // The order matters: giveAreaTheRest takes the buttons as widget 1 and sets both sizes in this
    // order.
    splitter->addWidget(areaScroll);
    splitter->addWidget(buttons);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(splitter, 1);
    // No group is active yet, so there is no caption to show. setActiveGroup reveals the header,
    // and until then largeButtonsThatFit leaves its height out.
    m_header->setVisible(false);

    setStyleSheet(QStringLiteral(
        "#navigationPane { background: #dfe9f5; border-right: 1px solid #8db2e3; }"
        "#navigationHeader { color: #15428b; font-weight: bold; padding: 5px 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, stop:1 #afd2ff);"
        " border-bottom: 1px solid #8db2e3; }"
        "#navigationArea { background: white; }"
        "#navigationLargeButton { text-align: left; padding: 5px 8px; border: none; border-top: 1px solid #a5c5ef;"
        " color: #15428b; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0f6fd, stop:1 #d4e4f7); }"
        "#navigationLargeButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6d6, stop:1 #ffd97a); }"
        "#navigationLargeButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffd98c, stop:1 #ffb74a); }"
        "#navigationLargeButton:disabled { color: #8c9db3; }"
        "#navigationSmallButtons { border-top: 1px solid #a5c5ef;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, stop:1 #c4dbf9); }"));
}

// The result points into m_groups, so don't keep it across an append or a move. An unknown name
// gives null, which the callers check.
NavigationPane::Group *NavigationPane::find(const QString &name)
{
    for (Group &g : m_groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

const NavigationPane::Group *NavigationPane::find(const QString &name) const
{
    // Shares the loop above; it alters no group, and the const result keeps callers here from
    // doing so.
    return const_cast<NavigationPane *>(this)->find(name);
}

void NavigationPane::addGroup(const QString &name, const QString &caption, const QIcon &icon)
{
    // Names are the keys: find would never reach a second group of the same name, so the first one
    // stays as it is.
    if (find(name))
        return;
    Group g;
    g.name = name;
    g.caption = caption;
    g.icon = icon;
    g.area = new QWidget;
    g.area->setObjectName(name);
    g.links = new QVBoxLayout(g.area);
    g.links->setContentsMargins(6, 6, 6, 6);
    g.links->setSpacing(2);
    g.links->addStretch(1);
    // A new area is not the current one, so it starts as the currentChanged handler would leave
    // it. Otherwise it would count for the stack's size until the next switch.
    g.area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_areas->addWidget(g.area);

    // A child of the buttons' widget from the start: a group beyond the
    // maximum may never be laid out, and must still go with the pane.
    g.large = new QToolButton(m_largeButtons->parentWidget());
    g.large->setObjectName(QStringLiteral("navigationLargeButton"));
    g.large->setText(caption);
    g.large->setIcon(icon);
    g.large->setIconSize(QSize(24, 24));
    g.large->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.large->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.large->setCheckable(true);
    g.large->setAutoRaise(true);
    g.small = new QToolButton(m_smallButtons);
    g.small->setObjectName(QStringLiteral("navigationSmallButton"));
    g.small->setIcon(icon);
    g.small->setToolTip(caption);
    g.small->setCheckable(true);
    g.small->setAutoRaise(true);
    // Without a picture the small button would be blank, so it shows the caption's first
    // character: "M" for "Mail".
    if (icon.isNull())
        g.small->setText(caption.left(1));
    // The lambda keeps the name rather than an index or a pointer, as setGroupIndex moves groups
    // about in the list.
    for (QToolButton *button : {g.large, g.small})
        connect(button, &QToolButton::clicked, this, [this, name] { setActiveGroup(name); });
    m_groups.append(g);
    relayoutButtons();
}

QStringList NavigationPane::groupNames() const
{
    QStringList names;
    for (const Group &g : m_groups)
        names << g.name;
    return names;
}

QString NavigationPane::groupCaption(const QString &name) const
{
    const Group *g = find(name);
    return g ? g->caption : QString();
}

QWidget *NavigationPane::groupArea(const QString &name) const
{
    const Group *g = find(name);
    return g ? g->area : nullptr;
}

void NavigationPane::addLink(const QString &group, const QString &name, const QString &caption, const QIcon &icon)
{
    Group *g = find(group);
    if (!g)
        return;
    auto *link = new QToolButton(g->area);
    link->setObjectName(name);
    link->setText(caption);
    link->setIcon(icon);
    link->setAutoRaise(true);
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setCursor(Qt::PointingHandCursor);
    // The last item is the stretch from addGroup. Inserting before it keeps the links together at
    // the top in the order they were added: with two links count() is 3, so the third goes to
    // index 2.
    g->links->insertWidget(g->links->count() - 1, link);
    connect(link, &QToolButton::clicked, this, [this, group, name] { Q_EMIT linkClicked(group, name); });
}

int NavigationPane::groupIndex(const QString &name) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).name == name)
            return i;
    }
    return -1;
}

void NavigationPane::setGroupIndex(const QString &name, int index)
{
    const int from = groupIndex(name);
    if (from < 0)
        return;
    // A group was found, so the upper bound is at least 0. With three groups, 7 becomes 2 and -4
    // becomes 0.
    m_groups.move(from, qBound(0, index, int(m_groups.size()) - 1));
    relayoutButtons();
}

bool NavigationPane::isGroupVisible(const QString &name) const
{
    const Group *g = find(name);
    return g && g->visible;
}

void NavigationPane::setGroupVisible(const QString &name, bool visible)
{
    if (Group *g = find(name)) {
        // Hiding the active group leaves m_active, the header and the area as they are; just its
        // buttons go.
        g->visible = visible;
        relayoutButtons();
    }
}

bool NavigationPane::isGroupEnabled(const QString &name) const
{
    const Group *g = find(name);
    return g && g->enabled;
}

void NavigationPane::setGroupEnabled(const QString &name, bool enabled, const QString &hint)
{
    if (Group *g = find(name)) {
        g->enabled = enabled;
        // The hint is replaced on each call, so a call without one clears the earlier text.
        g->hint = hint;
        relayoutButtons();
    }
}

void NavigationPane::setMaxVisibleGroups(int count)
{
    // With 0, every visible group goes to the row of small buttons.
    m_maxVisible = qMax(0, count);
    relayoutButtons();
}

void NavigationPane::setMinimumAreaHeight(int height)
{
    m_minimumArea = qMax(0, height);
    fitLargeButtons();
}

void NavigationPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitLargeButtons();
}

void NavigationPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitLargeButtons();
}

int NavigationPane::largeButtonsThatFit() const
{
    // Before the pane is shown its height says nothing useful, so -1 lifts the limit and showEvent
    // counts again. The check for groups also guards constFirst below.
    if (m_minimumArea <= 0 || !isVisible() || m_groups.isEmpty())
        return -1;
    int shown = 0;
    for (const Group &g : m_groups)
        shown += g.visible ? 1 : 0;
    const int wanted = qMin(shown, m_maxVisible);
    // The first button stands for all, since they share icon size, style and size policy. The
    // minimum of 1 keeps the division below from dividing by zero.
    const int buttonHeight = qMax(1, m_groups.constFirst().large->sizeHint().height());
    const int header = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    const int room = height() - header - m_splitter->handleWidth() - m_minimumArea;
    // If wanted is below shown, the maximum already sends groups to the small row, so that row's
    // height must be counted even when the large buttons would fit.
    if (room >= wanted * buttonHeight && wanted >= shown)
        return wanted;
    // Some groups go to the row of small buttons, which takes its own height.
    const int smallRow = m_smallButtons->sizeHint().height();
    // With a room of 170, six groups wanted, buttons 34 high and a small row of 30, six need 204
    // and don't fit; (170 - 30) / 34 gives 4. A negative room ends at 0.
    return qBound(0, (room - smallRow) / buttonHeight, wanted);
}

void NavigationPane::fitLargeButtons()
{
    // Rebuilding both rows on each resize step would be wasted work, so an unchanged count just
    // shares out the height anew.
    if (largeButtonsThatFit() != m_fitting)
        relayoutButtons();
    else
        giveAreaTheRest();
}

void NavigationPane::giveAreaTheRest()
{
    // The splitter keeps a part's height when its content shrinks: the
    // buttons get just what they need, the area everything else.
    if (m_minimumArea <= 0)
        return;
    QWidget *buttons = m_splitter->widget(1);
    const int needed = buttons->sizeHint().height();
    const int total = m_splitter->height() - m_splitter->handleWidth();
    // With a total of 395 and buttons needing 134, the area gets 261. If the buttons alone would
    // take everything, the splitter keeps its own division.
    if (total > needed && m_splitter->sizes().value(1) != needed)
        m_splitter->setSizes({total - needed, needed});
}

bool NavigationPane::setActiveGroup(const QString &name)
{
    const Group *g = find(name);
    if (!g || !g->visible || !g->enabled)
        return false;
    if (name != m_active) {
        bool allow = true;
        // Receivers must be connected directly: allow is a local variable, read as soon as the
        // emit returns.
        Q_EMIT activeGroupChanging(m_active, name, &allow);
        if (!allow) {
            relayoutButtons(); // the clicked button must not stay checked
            return false;
        }
        // m_active and the visible header come before relayoutButtons, which checks buttons by the
        // one and subtracts the height of the other. activeGroupChanged goes last, so its
        // receivers find the pane already switched.
        m_active = name;
        m_header->setText(g->caption);
        m_header->setVisible(true);
        m_areas->setCurrentWidget(g->area);
        relayoutButtons();
        Q_EMIT activeGroupChanged(name);
    }
    return true;
}

QStringList NavigationPane::largeButtonGroups() const
{
    QStringList names;
    for (const Group &g : m_groups) {
        // isHidden reports what relayoutButtons decided even while the pane itself is not on
        // screen; isVisible would be false then.
        if (g.large->parentWidget() && !g.large->isHidden())
            names << g.name;
    }
    return names;
}

QStringList NavigationPane::smallButtonGroups() const
{
    QStringList names;
    for (const Group &g : m_groups) {
        if (!g.small->isHidden())
            names << g.name;
    }
    return names;
}

QToolButton *NavigationPane::groupButton(const QString &name) const
{
    const Group *g = find(name);
    // This is the large button even while the group shows its small one.
    return g ? g->large : nullptr;
}

void NavigationPane::relayoutButtons()
{
    // Kept so that fitLargeButtons can tell later whether a new height changes anything.
    m_fitting = largeButtonsThatFit();
    // The layout items are ours once taken; the buttons stay with the pane.
    while (m_largeButtons->count() > 0)
        delete m_largeButtons->takeAt(0);
    auto *smallLayout = static_cast<QHBoxLayout *>(m_smallButtons->layout());
    while (smallLayout->count() > 0)
        delete smallLayout->takeAt(0);

    int large = 0;
    bool anySmall = false;
    for (Group &g : m_groups) {
        const bool isActive = g.name == m_active;
        for (QToolButton *button : {g.large, g.small}) {
            button->setEnabled(g.enabled);
            // Both buttons carry the state, so the mark survives a move between the rows.
            // setChecked does not emit clicked, so this never leads back into setActiveGroup.
            button->setChecked(isActive);
            // A disabled group's tool tip adds the reason. Otherwise a large button needs none, as
            // its caption is already on it.
            if (!g.enabled && !g.hint.isEmpty())
                button->setToolTip(g.caption + QStringLiteral("：") + g.hint);
            else
                button->setToolTip(button == g.small ? g.caption : QString());
        }
        if (!g.visible) {
            g.large->hide();
            g.small->hide();
            continue;
        }
        // Hidden groups use up no place. With a maximum of 3, m_fitting 2 and groups A, B
        // (hidden), C, D and E, A and C become large while D and E become small.
        if (large < m_maxVisible && (m_fitting < 0 || large < m_fitting)) {
            m_largeButtons->addWidget(g.large);
            g.large->show();
            g.small->hide();
            ++large;
        } else {
            g.large->hide();
            smallLayout->addWidget(g.small);
            g.small->show();
            anySmall = true;
        }
    }
    smallLayout->addStretch(1);
    m_smallButtons->setVisible(anySmall);
    giveAreaTheRest();
    if (m_active.isEmpty())
        m_areas->setCurrentWidget(m_emptyArea);
}
