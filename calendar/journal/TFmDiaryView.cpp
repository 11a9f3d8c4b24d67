/*
 * Builds the tree of years, months and entries and guards its selection. A move first goes through
 * changing, which may refuse it for a folder, unsaved text or a wrong password; once it has
 * happened, currentItemChanged makes the editor load the new entry. Bulk loading and node removal
 * suspend both steps. Creating an entry only adds a node, and its row is stored when the editor
 * first saves it.
 */
#include "TFmDiaryView.h"

#include "ChangingTreeSelection.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmDiary.h"
#include "TFmInputPassword.h"
#include "TFmSelDate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

DiaryNode::DiaryNode(const TDiary &entry)
    : QTreeWidgetItem(kType)
    , diary(entry)
{
    diary.Content.clear();
    diary.FormatContent.clear();
}

// A year gives 0, a month 1 and an entry 2. A node not yet placed in the tree gives 0 too, so
// isEntry holds only once it hangs under a month.
int DiaryNode::depth() const
{
    int d = 0;
    for (const QTreeWidgetItem *p = parent(); p; p = p->parent())
        ++d;
    return d;
}

bool DiaryNode::operator<(const QTreeWidgetItem &other) const
{
    if (other.type() != kType)
        return QTreeWidgetItem::operator<(other);
    // Sorted ascending, so the newer entry counts as the smaller.
    return diary.DiaryDT > static_cast<const DiaryNode &>(other).diary.DiaryDT;
}

DiaryNode *diaryOf(QTreeWidgetItem *item)
{
    return item && item->type() == DiaryNode::kType ? static_cast<DiaryNode *>(item) : nullptr;
}

TFmDiaryView::TFmDiaryView(IDataInterface &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_password([](QString &password, QWidget *owner) { return ExecuteInputPassword(password, owner); })
    , m_dateDialog([](TDateTime &date, QString &title) { return ExecuteSelDate(date, title); })
    , m_tree(new QTreeWidget)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("FmDiaryView"));
    m_tree->setObjectName(QStringLiteral("tvDiary"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->installEventFilter(this);
    m_selection = new ChangingTreeSelection(m_tree, [this](QTreeWidgetItem *to) { return changing(to); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_menu->setObjectName(QStringLiteral("rpmDiary"));
    const struct
    {
        const char *name;
        const char *caption;
        QKeySequence key;
        void (TFmDiaryView::*run)();
    } commands[] = {
        {"btnNew", "新建", QKeySequence(), &TFmDiaryView::NewDiary},
        {"btnRename", "重命名", QKeySequence(Qt::Key_F2), &TFmDiaryView::Rename},
        {"btnEncrypte", "加密", QKeySequence(QStringLiteral("Ctrl+Alt+E")), &TFmDiaryView::Encrypt},
        {"btnDecrypt", "解密", QKeySequence(QStringLiteral("Ctrl+Alt+D")), &TFmDiaryView::Decrypt},
    };
    for (const auto &c : commands) {
        QAction *action = m_menu->addAction(QString::fromUtf8(c.caption));
        action->setObjectName(QString::fromLatin1(c.name));
        action->setShortcut(c.key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, c.run);
        // Added to the tree as well, so the shortcut works without the menu being open while the
        // focus is in the tree.
        m_tree->addAction(action);
    }
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_tree->viewport()->mapToGlobal(pos)); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_view)
            m_view->LoadSelected();
    });
    // itemChanged fires for icons and flags as well as text; edited compares the title to tell a
    // rename.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { edited(item); });
}

// Adds an entry under its year and month, creating those as needed. An entry without a valid date
// is left out and gives null. A first entry dated 15 March 2024 creates "2024" and "3", both dated
// 1 March 2024; one of 2 July 2024 then reuses the year, because only the year is compared there,
// and adds "7".
DiaryNode *TFmDiaryView::AddEntryNode(const TDiary &entry, bool select)
{
    const QDate day = DateTimeUtils::toDate(entry.DiaryDT);
    if (!day.isValid())
        return nullptr;
    // Relies on each item being a DiaryNode, the only kind this class puts in the tree.
    const auto dateOf = [](QTreeWidgetItem *item) { return DateTimeUtils::toDate(diaryOf(item)->diary.DiaryDT); };
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const auto group = [&](const QString &text) {
        TDiary record;
        record.DiaryDT = DateTimeUtils::fromDate(QDate(day.year(), day.month(), 1));
        auto *node = new DiaryNode(record);
        node->setText(0, text);
        node->setIcon(0, folder);
        return node;
    };
    QTreeWidgetItem *year = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount() && !year; ++i) {
        if (dateOf(m_tree->topLevelItem(i)).year() == day.year())
            year = m_tree->topLevelItem(i);
    }
    if (!year) {
        year = group(QString::number(day.year()));
        m_tree->addTopLevelItem(year);
    }
    QTreeWidgetItem *month = nullptr;
    for (int i = 0; i < year->childCount() && !month; ++i) {
        if (dateOf(year->child(i)).month() == day.month())
            month = year->child(i);
    }
    if (!month) {
        month = group(QString::number(day.month()));
        year->addChild(month);
    }
    auto *node = new DiaryNode(entry);
    node->setText(0, entry.Title);
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The node must be under its month before it is selected, since changing accepts only a node
    // at depth 2.
    month->addChild(node);
    if (select) {
        m_tree->setCurrentItem(node);
        // Sorted only for a single new entry: 7 March goes between 9 and 5 March. A bulk load
        // keeps the order GetDiaries gave.
        month->sortChildren(0, Qt::AscendingOrder);
    }
    return node;
}

void TFmDiaryView::LoadDiaryTree()
{
    TDynDiary entries;
    m_data.GetDiaries(entries);
    {
        // Clearing and refilling must not raise questions about unsaved text or reload the editor.
        // The guards end with this block, so the selection made below takes the normal path.
        ChangingTreeSelection::Suspend quiet(m_selection);
        const QSignalBlocker block(m_tree);
        m_tree->setUpdatesEnabled(false);
        m_tree->clear();
        for (const TDiary &entry : std::as_const(entries))
            AddEntryNode(entry, false);
        m_tree->setUpdatesEnabled(true);
    }
    const QDate today = Clock::today();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // Year and month nodes carry the first day of a month: on the 1st
        // they would match too, but only an entry can be selected.
        const DiaryNode *node = diaryOf(*it);
        if (node->depth() == 2 && DateTimeUtils::toDate(node->diary.DiaryDT) == today) {
            m_tree->setCurrentItem(*it);
            return;
        }
    }
    // With no entry for today yet, one is offered as a node and selected, but nothing is stored
    // here.
    TDiary entry;
    m_data.InitDiary(entry);
    entry.DiaryDT = DateTimeUtils::fromDate(today);
    entry.Encrypt = false;
    entry.Title = QStringLiteral("日记") + QLocale().toString(today, QLocale::ShortFormat);
    AddEntryNode(entry, true);
}

void TFmDiaryView::NewDiary()
{
    TDateTime date = DateTimeUtils::fromDate(Clock::today());
    QString title;
    if (!m_dateDialog(date, title))
        return;
    TDiary entry;
    m_data.InitDiary(entry);
    entry.DiaryDT = date;
    entry.Title = title;
    entry.Encrypt = false;
    AddEntryNode(entry, true);
}

DiaryNode *TFmDiaryView::GetSelectedNode() const
{
    return diaryOf(m_tree->currentItem());
}

QString TFmDiaryView::GetSelectedDiaryID() const
{
    const DiaryNode *node = GetSelectedNode();
    return node && node->isEntry() ? node->diary.DiaryID : QString();
}

// Cancelling gives false silently; a failed check and a wrong password both give the same message.
bool TFmDiaryView::askPassword()
{
    QString typed;
    if (!m_password(typed, this))
        return false;
    bool matched = false;
    if (m_data.CheckEncryptPassword(typed, matched) && matched)
        return true;
    LumaroApplication::messages().info(this, QStringLiteral("密码错误"));
    return false;
}

bool TFmDiaryView::changing(QTreeWidgetItem *to)
{
    const DiaryNode *node = diaryOf(to);
    // The password is asked only for a change that is otherwise allowed, so
    // that it never overrides a refusal and drops unsaved text.
    if (!node || !node->isEntry())
        return false;
    // CanLeave saves to the tree's current node, so it has to run while the old entry is still
    // current.
    if (m_view && !m_view->CanLeave())
        return false;
    return !node->diary.Encrypt || askPassword();
}

void TFmDiaryView::Rename()
{
    DiaryNode *node = GetSelectedNode();
    if (node && node->isEntry())
        m_tree->editItem(node);
}

void TFmDiaryView::edited(QTreeWidgetItem *item)
{
    DiaryNode *node = diaryOf(item);
    if (!node || !node->isEntry() || m_renaming || node->text(0) == node->diary.Title)
        return;
    TDiary stored;
    m_data.GetDiary(stored, node->diary.DiaryID);
    // An entry not saved yet takes its title with its first save.
    if (!stored.DiaryID.isEmpty()) {
        QString error;
        if (!m_data.SetDiaryTitle(node->diary.DiaryID, node->text(0), error)) {
            LumaroApplication::messages().info(this, QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
            // setText emits itemChanged again, and the flag makes that nested call return at once.
            m_renaming = true;
            node->setText(0, node->diary.Title);
            m_renaming = false;
            return;
        }
    }
    node->diary.Title = node->text(0);
}

// The node's own flag is set too, because changing reads it there; the password is asked from the
// next selection on.
void TFmDiaryView::Encrypt()
{
    DiaryNode *node = GetSelectedNode();
    if (!node || node->diary.Encrypt)
        return;
    m_data.SetDiaryEncrypt(node->diary.DiaryID, true);
    node->diary.Encrypt = true;
}

void TFmDiaryView::Decrypt()
{
    DiaryNode *node = GetSelectedNode();
    // The password comes last in the test, so it is asked only for an entry that is marked.
    if (!node || !node->diary.Encrypt || !askPassword())
        return;
    m_data.SetDiaryEncrypt(node->diary.DiaryID, false);
    node->diary.Encrypt = false;
}

// The caller must not use the node afterwards, and must reset the editor itself because no signal
// goes out. The month and year stay even when they are left empty.
void TFmDiaryView::RemoveNode(DiaryNode *node)
{
    ChangingTreeSelection::Suspend quiet(m_selection);
    const QSignalBlocker block(m_tree);
    // Cleared first so that deleting the node does not make a neighbour current.
    m_tree->setCurrentItem(nullptr);
    delete node;
    m_tree->clearSelection();
}

bool TFmDiaryView::eventFilter(QObject *watched, QEvent *event)
{
    // An F2 that reaches the tree as a key press starts the rename here and goes no further.
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        Rename();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
