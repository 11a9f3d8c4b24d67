/*
 * Shows a page of captioned tool bar groups for the current tab and shrinks its buttons when they
 * don't fit the width. Each bar carries its group frame as a dynamic property, through which the
 * methods get from a bar to its group and page. The event filter makes a group follow its bar's
 * visibility and notices added or removed actions. These events, resizing and tab changes all call
 * requestFit, which gathers them into one later run of fitCurrentPage. That run goes back to large
 * buttons, measures, and calls setCompact if they are too wide.
 */
#include "RibbonBar.h"

#include "Skins.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set on a bar in addToolBar: its group frame, stored as a QObject pointer. The quick-access bar
// and the application menu have none, which is how eventFilter tells them apart.
const char *const kGroupProperty = "ribbonGroup";
// A bar that was never compacted lacks this property, which reads as false and so as large.
const char *const kCompactProperty = "ribbonCompact";
// The full caption of a button that has no default action, saved before the first line break is
// put into it.
const char *const kTextProperty = "ribbonText";
const QSize kLargeIcon(32, 32);
const QSize kSmallIcon(24, 24);

bool isWordChar(QChar c)
{
    // Characters from 0x2E80 up, such as Chinese ones, don't count, so a caption may break between
    // any two of them. Letters and digits below that hold together.
    return c.unicode() < 0x2E80 && c.isLetterOrNumber();
}

// The caption over two lines of about the same width, broken neither inside
// a Latin word or number nor next to a bracket's inner side.
QString twoLines(const QString &text, const QFontMetrics &metrics)
{
    static const QString kOpening = QStringLiteral("(（「“《");
    static const QString kClosing = QStringLiteral(")）」”》，、");
    if (text.size() < 4 || text.contains(QLatin1Char('\n')))
        return text;
    int best = -1;
    // Starting from the width of the whole text means a break is taken only if it makes the
    // caption narrower.
    int bestWidth = metrics.horizontalAdvance(text);
    for (int i = 1; i < text.size(); ++i) {
        const QChar before = text.at(i - 1);
        const QChar after = text.at(i);
        if ((isWordChar(before) && isWordChar(after)) || before == QLatin1Char('.') || after == QLatin1Char('.')
            || kOpening.contains(before) || kClosing.contains(after))
            continue;
        // The wider line decides. If all characters were equally wide, "Print Preview" would give
        // 8 for a break before the space and 7 after it, so the second line starts with "Preview".
        // "Address" has no permitted break and stays on one line.
        const int width = qMax(metrics.horizontalAdvance(text.left(i)), metrics.horizontalAdvance(text.mid(i)));
        if (width < bestWidth) {
            bestWidth = width;
            best = i;
        }
    }
    return best < 0 ? text : text.left(best) + QLatin1Char('\n') + text.mid(best);
}

// Large buttons, or smaller ones with their captions over two lines. The
// commands' own texts stay: a button shows its action's icon text.
void setCompact(QToolBar *bar, bool compact)
{
    // Stacked bars keep their own look. An unchanged state returns early too, so buttons added
    // since are reached only because fitCurrentPage switches to large first.
    if (bar->orientation() == Qt::Vertical || bar->property(kCompactProperty).toBool() == compact)
        return;
    bar->setProperty(kCompactProperty, compact);
    bar->setIconSize(compact ? kSmallIcon : kLargeIcon);
    const QFontMetrics metrics(bar->font());
    for (QAction *action : bar->actions()) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (!button)
            continue;
        if (button->defaultAction() == action) {
            // With an empty icon text the action derives it from its text again, which brings back
            // the caption on one line.
            action->setIconText(compact ? twoLines(action->text(), metrics) : QString());
            continue;
        }
        // A button the module put there itself (a drop-down).
        if (!button->property(kTextProperty).isValid())
            button->setProperty(kTextProperty, button->text());
        // Always broken from the saved text, so repeated changes don't pile up line breaks.
        const QString text = button->property(kTextProperty).toString();
        button->setText(compact ? twoLines(text, metrics) : text);
    }
}

// The layout makes the bar a child of the frame, so the bar is deleted with its group.
// fitCurrentPage finds the caption label by its object name.
QFrame *makeGroup(QToolBar *bar, const QString &caption, QWidget *parent)
{
    auto *group = new QFrame(parent);
    group->setObjectName(QStringLiteral("ribbonGroup"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 1);
    layout->setSpacing(0);
    layout->addWidget(bar, 1);
    auto *label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("ribbonGroupCaption"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return group;
}

} // namespace

RibbonBar::RibbonBar(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this))
    , m_pages(new QStackedWidget(this))
    , m_applicationButton(new QToolButton(this))
    , m_applicationMenu(new QMenu(this))
    , m_quickAccess(new QToolBar(this))
{
    setObjectName(QStringLiteral("ribbon"));
    setAttribute(Qt::WA_StyledBackground);
    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    // A large button with a caption over two lines, or three small ones above each other.
    m_pages->setFixedHeight(98);

    m_applicationButton->setObjectName(QStringLiteral("ribbonApplicationButton"));
    m_applicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_applicationButton->setMenu(m_applicationMenu);
    m_applicationButton->setPopupMode(QToolButton::InstantPopup);
    m_quickAccess->setObjectName(QStringLiteral("ribbonQuickAccess"));
    m_quickAccess->setIconSize(QSize(16, 16));
    m_quickAccess->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Watched for their actions, so that updateLeadingControls can show or hide the button and the
    // bar.
    m_applicationMenu->installEventFilter(this);
    m_quickAccess->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    top->setSpacing(6);
    top->addWidget(m_applicationButton);
    top->addWidget(m_quickAccess);
    top->addWidget(m_tabs);
    top->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_pages);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Also covers -1, which the tab bar reports when it has no current tab.
        if (index < 0 || index >= m_tabNames.size())
            return;
        m_pages->setCurrentWidget(m_pageByTab.value(m_tabNames.at(index)));
        requestFit();
        Q_EMIT currentTabChanged(m_tabNames.at(index));
    });
    setColorSchemeName(Skins::kDefault);
    updateLeadingControls();
}

void RibbonBar::setColorSchemeName(const QString &name)
{
    m_colorScheme = name;
    setStyleSheet(Skins::ribbonStyleSheet(name));
}

int RibbonBar::toolBarPosition(const QString &name) const
{
    const QToolBar *bar = m_toolBars.value(name);
    if (!bar)
        return -1;
    const auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>());
    // Groups stand before the stretch, so the layout index is the position. Groups that are hidden
    // count as well.
    return group->parentWidget()->layout()->indexOf(group);
}

QString RibbonBar::toolBarTab(const QString &name) const
{
    const QToolBar *bar = m_toolBars.value(name);
    if (!bar)
        return QString();
    const auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>());
    // addTab gave the page the tab's name as its object name.
    return group->parentWidget()->objectName();
}

void RibbonBar::moveToolBar(const QString &name, int position)
{
    const QToolBar *bar = m_toolBars.value(name);
    if (!bar)
        return;
    auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>());
    auto *layout = static_cast<QHBoxLayout *>(group->parentWidget()->layout());
    // The stretch at the end stays last.
    position = std::clamp(position, 0, layout->count() - 2);
    layout->removeWidget(group);
    layout->insertWidget(position, group);
}

void RibbonBar::setApplicationButtonText(const QString &text)
{
    m_applicationButton->setText(text);
}

void RibbonBar::addTab(const QString &name, const QString &caption)
{
    if (m_pageByTab.contains(name))
        return;
    auto *page = new QWidget(m_pages);
    page->setObjectName(name);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addStretch(1);
    m_pages->addWidget(page);
    // The page and its name must be in place before the tab: the first tab becomes current at
    // once, and the currentChanged handler would otherwise find no name for it and return.
    m_pageByTab.insert(name, page);
    m_tabNames << name;
    m_tabs->addTab(caption);
}

QToolBar *RibbonBar::addToolBar(const QString &tab, const QString &name, const QString &caption)
{
    QWidget *page = m_pageByTab.value(tab);
    // Bar names are unique over all tabs, not just within one. Callers get null for a taken name
    // or an unknown tab.
    if (!page || m_toolBars.contains(name))
        return nullptr;
    auto *bar = new QToolBar(caption);
    bar->setObjectName(name);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    bar->setFloatable(false);
    QFrame *group = makeGroup(bar, caption, page);
    bar->setProperty(kGroupProperty, QVariant::fromValue<QObject *>(group));
    auto *layout = static_cast<QHBoxLayout *>(page->layout());
    // Goes before the stretch, which keeps the groups at the left.
    layout->insertWidget(layout->count() - 1, group);
    bar->installEventFilter(this);
    m_toolBars.insert(name, bar);
    m_toolBarOrder << name;
    return bar;
}

QToolBar *RibbonBar::toolBar(const QString &name) const
{
    return m_toolBars.value(name);
}

void RibbonBar::stackToolBar(const QString &name)
{
    QToolBar *bar = m_toolBars.value(name);
    if (!bar)
        return;
    // The orientation is also the mark by which setCompact leaves the bar alone and fitCurrentPage
    // takes its widest button instead of the sum.
    bar->setOrientation(Qt::Vertical);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Three rows in the height of one large button.
    bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; }"
                                      " QToolButton { padding: 0px 3px; margin: 0px; }"));
    // Of the pages' 98 pixels, the page's margins take 4 and the group's 3, which leaves at most
    // 91 for the bar and its caption. The bar has none to spare for margins of its own.
    bar->layout()->setContentsMargins(0, 0, 0, 0);
}

QString RibbonBar::currentTab() const
{
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < m_tabNames.size() ? m_tabNames.at(index) : QString();
}

void RibbonBar::setCurrentTab(const QString &name)
{
    const int index = m_tabNames.indexOf(name);
    // The tab bar's currentChanged then switches the page and asks for a fit. An unknown name
    // changes nothing.
    if (index >= 0)
        m_tabs->setCurrentIndex(index);
}

bool RibbonBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // These events tell of the bar's own setVisible, not of its page or group being shown. So
        // switching tabs hides no group, and a bar inside a hidden group can still bring it back.
        if (auto *group = qobject_cast<QWidget *>(watched->property(kGroupProperty).value<QObject *>())) {
            group->setVisible(event->type() == QEvent::ShowToParent);
            requestFit();
        }
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        // For a ribbon's bar ActionChanged is ignored on purpose: setCompact changes icon texts,
        // which raises it, so each fit would ask for the next without end.
        if (watched == m_applicationMenu || watched == m_quickAccess)
            updateLeadingControls();
        else if (event->type() != QEvent::ActionChanged)
            requestFit();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    requestFit();
}

void RibbonBar::requestFit()
{
    if (m_fitRequested)
        return;
    m_fitRequested = true;
    // Runs once control is back in the event loop. A module adding ten actions in a row causes one
    // fit, not ten.
    QTimer::singleShot(0, this, &RibbonBar::fitCurrentPage);
}

QList<QToolBar *> RibbonBar::pageBars(const QWidget *page) const
{
    QList<QToolBar *> bars;
    // In order of creation, with hidden bars included, so these switch size as well and are right
    // when shown again.
    for (const QString &name : m_toolBarOrder) {
        QToolBar *bar = m_toolBars.value(name);
        const auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>());
        if (group && group->parentWidget() == page)
            bars << bar;
    }
    return bars;
}

void RibbonBar::fitCurrentPage()
{
    // Cleared first, so that a change arriving from here on can ask for another fit.
    m_fitRequested = false;
    QWidget *page = m_pages->currentWidget();
    if (!page)
        return;
    const QList<QToolBar *> bars = pageBars(page);
    // Summed from the buttons themselves: a bar's layout still counts the
    // sizes it had, and leaves out what it hides behind its "»".
    const auto needed = [page, &bars] {
        const QMargins pageMargins = page->layout()->contentsMargins();
        // Two groups with buttons of 120 and 90 and narrower captions need 4 + (120 + 8) + (90 + 8
        // + 2) = 232. The 2 is the page layout's spacing from addTab, so both must change
        // together.
        int width = pageMargins.left() + pageMargins.right();
        int groups = 0;
        for (QToolBar *bar : bars) {
            auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>());
            if (!group || bar->isHidden())
                continue;
            const int spacing = bar->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar);
            const int margin = bar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar)
                + bar->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, bar);
            int buttons = 2 * margin;
            int count = 0;
            for (QAction *action : bar->actions()) {
                QWidget *button = bar->widgetForAction(action);
                if (!button || !action->isVisible())
                    continue;
                // Buttons above each other need the width of the widest; side by side they add up,
                // with spacing between them.
                buttons = bar->orientation() == Qt::Vertical ? qMax(buttons, button->sizeHint().width() + 2 * margin)
                                                             : buttons + button->sizeHint().width() + (count ? spacing : 0);
                ++count;
            }
            int caption = 0;
            if (const auto *label = group->findChild<QLabel *>(QStringLiteral("ribbonGroupCaption")))
                caption = label->sizeHint().width();
            const QMargins groupMargins = group->layout()->contentsMargins();
            width += qMax(buttons, caption) + groupMargins.left() + groupMargins.right() + (groups ? 2 : 0);
            ++groups;
        }
        return width;
    };
    // Measuring the large buttons each time makes the result independent of the present state: the
    // ribbon returns to them as soon as they fit and does not swing between the two sizes.
    for (QToolBar *bar : bars)
        setCompact(bar, false);
    const bool compact = needed() > width();
    for (QToolBar *bar : bars)
        setCompact(bar, compact);
    // The groups take their new widths now, and each bar then decides again
    // whether it needs its "»": it does not when only its buttons changed.
    page->layout()->invalidate();
    page->layout()->activate();
    // Group first, then bar: the bar must have its new width before its own layout decides what to
    // show.
    for (QToolBar *bar : bars) {
        if (auto *group = qobject_cast<QWidget *>(bar->property(kGroupProperty).value<QObject *>()))
            group->layout()->activate();
        bar->layout()->invalidate();
        bar->layout()->activate();
    }
}

bool RibbonBar::isCompact() const
{
    const QWidget *page = m_pages->currentWidget();
    if (!page)
        return false;
    // Reads the state of the last fit; one that is still waiting in requestFit does not show here
    // yet.
    for (QToolBar *bar : pageBars(page)) {
        if (bar->property(kCompactProperty).toBool())
            return true;
    }
    return false;
}

void RibbonBar::updateLeadingControls()
{
    // Called on each change of actions, so the visibility set here overrides what a caller set on
    // either of them before.
    m_applicationButton->setVisible(!m_applicationMenu->actions().isEmpty());
    m_quickAccess->setVisible(!m_quickAccess->actions().isEmpty());
}
