/*
 * Shows the stored documents in two tabs, a lazily loaded tree and a flat list of search hits, and
 * drives a separate document view from whichever tab is in front. A selection first passes the
 * changing test, which asks the document view whether it may be left and asks for a password if
 * the target is protected; only then does the current item change and the document load. Commands
 * act on the tree tab's current node, write to the data interface first and touch the nodes after
 * that succeeds, except for the swap of neighbours, which undoes itself. Code that rearranges
 * nodes suspends the test and blocks the tree's signals.
 */
#include "TFmKnowledgeView.h"

#include "AppFolders.h"
#include "ChangingTreeSelection.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ImageList.h"
#include "IniFile.h"
#include "KnowledgeTree.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TFmInputPassword.h"
#include "TFmKnowledge.h"
#include "TFmSelectIndex.h"
#include "TIM.h"
#include "TreeWidgetTools.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Section and key under which the last selected document is remembered; ReadLastKnowledgeID and
// SaveLastKnowledgeID have to use the same pair.
const QString kSection = QStringLiteral("SelectKnowledge");
const QString kKey = QStringLiteral("KnowledgeID");

// Turns a failed data call into an exception, so that the lambda given to RunInTransaction stops
// before its next write. The error must stay a reference: callers fill the same string in the
// first argument, and a copy could be taken before that call has run.
void raiseOn(bool ok, const QString &error)
{
    if (!ok)
        throw std::runtime_error(error.toStdString());
}

} // namespace

// The password and icon dialogs are held as callables, so the methods below never name a dialog
// themselves. The trees, boxes and buttons start without a parent and get one when the layouts and
// tabs take them in; the menu belongs to this widget from the start.
TFmKnowledgeView::TFmKnowledgeView(IDataInterface &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_password([](QString &password, QWidget *owner) { return ExecuteInputPassword(password, owner); })
    , m_iconDialog([](int &index) { return SelectIconIndex(index, TIM::DocManagerKind); })
    , m_pages(new QTabWidget)
    , m_tree(new QTreeWidget)
    , m_found(new QTreeWidget)
    , m_like(new QCheckBox(QStringLiteral("模糊匹配")))
    , m_onlyTitle(new QCheckBox(QStringLiteral("仅搜索标题")))
    , m_findText(new QLineEdit)
    , m_find(new QPushButton(QStringLiteral("开始")))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("FmKnowledgeView"));
    // Without an icon set m_icons is not assigned here, which is why node code tests it before
    // asking for an icon.
    if (const TIM *icons = LumaroApplication::icons())
        m_icons = &icons->ilAll();
    m_pages->setObjectName(QStringLiteral("pgcKnowledge"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    buildTree();
    buildFindPage();
    buildMenu();
    // Connected last because adding the first tab already emits currentChanged, and pageChanged
    // should not run while the pages are still being built.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFmKnowledgeView::pageChanged);
}

void TFmKnowledgeView::buildTree()
{
    m_tree->setObjectName(QStringLiteral("tvDocIndex"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setAutoExpandDelay(500);
    // Two filters are needed: drag and drop events arrive at the viewport, key presses at the tree
    // itself.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    m_treeSelection = new ChangingTreeSelection(m_tree, [this](QTreeWidgetItem *to) { return changing(to); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Each tree reports its current item only while its own page is in front, so a change in
        // the hidden tree cannot replace the document on screen.
        if (m_pages->currentIndex() == 0)
            changed(current);
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TFmKnowledgeView::expanding);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { edited(node); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click selects the node under the mouse first, since the menu commands work on
        // the current item and not on the clicked position. A click on empty space keeps the
        // selection.
        if (QTreeWidgetItem *node = m_tree->itemAt(pos))
            m_tree->setCurrentItem(node);
        updateCommands();
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsTree"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_pages->addTab(page, QStringLiteral("索引"));
}

void TFmKnowledgeView::buildFindPage()
{
    m_like->setObjectName(QStringLiteral("chklike"));
    m_like->setChecked(true);
    m_onlyTitle->setObjectName(QStringLiteral("chkOnlyTitle"));
    m_onlyTitle->setChecked(true);
    m_findText->setObjectName(QStringLiteral("edtFindText"));
    m_find->setObjectName(QStringLiteral("btnFind"));
    m_found->setObjectName(QStringLiteral("tvFindIndex"));
    m_found->setHeaderHidden(true);
    // Hits cannot be renamed here; the title is edited only in the index tree, whose itemChanged
    // signal leads to the write.
    m_found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_foundSelection = new ChangingTreeSelection(m_found, [this](QTreeWidgetItem *to) { return changing(to); });
    connect(m_found, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_pages->currentIndex() == 1)
            changed(current);
    });
    connect(m_find, &QPushButton::clicked, this, &TFmKnowledgeView::Find);
    connect(m_findText, &QLineEdit::returnPressed, this, &TFmKnowledgeView::Find);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsIndex"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_like);
    checks->addWidget(m_onlyTitle);
    checks->addStretch();
    layout->addLayout(checks);
    layout->addWidget(new QLabel(QStringLiteral("输入要查找的单词：")));
    auto *find = new QHBoxLayout;
    find->addWidget(m_findText, 1);
    find->addWidget(m_find);
    layout->addLayout(find);
    layout->addWidget(m_found, 1);
    m_pages->addTab(page, QStringLiteral("全文检索"));
}

// Builds the menu from one table, in which a row without a name stands for a separator. The object
// names are also the keys that updateCommands uses to find the actions, so a name has to be
// changed in both places, spelling included.
void TFmKnowledgeView::buildMenu()
{
    m_menu->setObjectName(QStringLiteral("rpmKnowledge"));
    struct Command
    {
        const char *name;
        const char *caption;
        QKeySequence key;
        std::function<void()> run;
        bool checkable;
    };
    const Command commands[] = {
        {"btnInsertTop", "新建顶级资料", QKeySequence(QStringLiteral("Ctrl+T")), [this] { InsertTop(); }, false},
        {"btnInsertDocBefort", "在前面插入新资料", QKeySequence(QStringLiteral("Ctrl+B")), [this] { InsertBefore(); }, false},
        {"btnInsertDocAfter", "在后面插入新资料", QKeySequence(QStringLiteral("Ctrl+A")), [this] { InsertAfter(); }, false},
        {"btnNewChild", "新增下级资料", QKeySequence(QStringLiteral("Ctrl+L")), [this] { NewChild(); }, false},
        {nullptr, nullptr, {}, {}, false},
        {"btnSelectIndex", "选择资料图标", QKeySequence(QStringLiteral("Ctrl+I")), [this] { SelectIcon(); }, false},
        {"btnIncAddress", "往上移", QKeySequence(QStringLiteral("Ctrl+U")), [this] { MoveUp(); }, false},
        {"btnDecAddress", "往下移", QKeySequence(QStringLiteral("Ctrl+D")), [this] { MoveDown(); }, false},
        {"btnSetRootParent", "置为顶级资料", QKeySequence(QStringLiteral("Ctrl+R")), [this] { SetRootParent(); }, false},
        {nullptr, nullptr, {}, {}, false},
        {"btnEncrypt", "加密", QKeySequence(QStringLiteral("Ctrl+Alt+E")), [this] { Encrypt(); }, false},
        {"btnDecrypt", "解密", QKeySequence(QStringLiteral("Ctrl+Alt+D")), [this] { Decrypt(); }, false},
        {nullptr, nullptr, {}, {}, false},
        {"btnRename", "重命名", QKeySequence(Qt::Key_F2), [this] { Rename(); }, false},
        {"btnDelete", "删除", QKeySequence(QKeySequence::Delete), [this] { DeleteSelected(); }, false},
        {nullptr, nullptr, {}, {}, false},
        {"btnGonme", "设为名人名言", QKeySequence(QStringLiteral("Ctrl+G")), [this] { SetPutup(1); }, true},
        {"btnNominate", "设为成功资讯", QKeySequence(QStringLiteral("Ctrl+N")), [this] { SetPutup(2); }, true},
    };
    for (const Command &c : commands) {
        if (!c.name) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(QString::fromUtf8(c.caption));
        action->setObjectName(QString::fromLatin1(c.name));
        action->setShortcut(c.key);
        // This context limits a shortcut to the widgets the action was added to and their
        // children, so Ctrl+A or Delete typed in the search box does not reach these commands.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setCheckable(c.checkable);
        // connect keeps its own copy of the callable, so it outlives the local table.
        connect(action, &QAction::triggered, this, c.run);
        // The shortcuts work in the tree without the menu open.
        m_tree->addAction(action);
    }
    connect(m_menu, &QMenu::aboutToShow, this, &TFmKnowledgeView::updateCommands);
}

// Gives null for a name that buildMenu did not create. updateCommands uses the result unchecked,
// so its names must come from that table.
QAction *TFmKnowledgeView::command(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

// Sets the commands to fit the node selected in the index tree, whichever page is shown. The first
// sibling cannot move up, the last cannot move down, and a top-level node cannot become top-level
// again. The methods behind the commands repeat their own tests, because shortcuts reach them
// without the menu being opened.
void TFmKnowledgeView::updateCommands()
{
    QTreeWidgetItem *node = selectedDocNode();
    const TKnowledge *doc = knowledgeOf(node);
    const bool any = doc != nullptr;
    const auto set = [this](const char *name, bool on) { command(QString::fromLatin1(name))->setEnabled(on); };
    for (const char *name : {"btnNewChild", "btnInsertDocBefort", "btnInsertDocAfter", "btnSelectIndex", "btnRename",
                             "btnDelete", "btnGonme", "btnNominate"})
        set(name, any);
    set("btnIncAddress", any && TreeNodeSibling(m_tree, node, -1));
    set("btnDecAddress", any && TreeNodeSibling(m_tree, node, 1));
    set("btnSetRootParent", any && node->parent());
    set("btnEncrypt", any && !doc->Encrypt);
    set("btnDecrypt", any && doc->Encrypt);
    // One field feeds both check marks, so at most one is set: 1 checks btnGonme, 2 checks
    // btnNominate, and another value leaves both clear.
    command(QStringLiteral("btnGonme"))->setChecked(any && doc->IsPutup == 1);
    command(QStringLiteral("btnNominate"))->setChecked(any && doc->IsPutup == 2);
}

// The tree also works with no document view: the methods that use it test for null first.
void TFmKnowledgeView::setDocumentView(TFmKnowledge *view)
{
    m_document = view;
}

TFmKnowledge *TFmKnowledgeView::documentView() const
{
    return m_document;
}

ChangingTreeSelection *TFmKnowledgeView::selectionOf(QTreeWidget *tree) const
{
    return tree == m_tree ? m_treeSelection : m_foundSelection;
}

void TFmKnowledgeView::info(const QString &text)
{
    LumaroApplication::messages().info(this, text);
}

// True only if the check itself succeeded and the password matched. Cancelling the dialog returns
// false without a message, while a mismatch and a failed check give the same message.
bool TFmKnowledgeView::askPassword()
{
    QString typed;
    if (!m_password(typed, this))
        return false;
    bool matched = false;
    if (m_data.CheckEncryptPassword(typed, matched) && matched)
        return true;
    info(QStringLiteral("密码错误"));
    return false;
}

// ---- loading -----------------------------------------------------------------

QTreeWidgetItem *TFmKnowledgeView::addNode(const TKnowledge &document, QTreeWidgetItem *parent)
{
    // Icon and flags are set before the node joins the tree. A node already in the tree would emit
    // itemChanged for them and so call edited.
    auto *node = new KnowledgeNode(document);
    if (m_icons)
        node->setIcon(0, m_icons->icon(document.ImageIndex));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (parent)
        parent->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    return node;
}

// Rebuilds the tree in two stages. The roots, the path down to the wanted document, the order and
// the edit flags are set up silently; the selection is then made with signals on, so that it loads
// the document in the usual way.
void TFmKnowledgeView::LoadTree(const QString &selectId)
{
    {
        // The suspension keeps the changing test out, while the blocker keeps currentItemChanged
        // and itemChanged from reaching changed and edited during the rebuild.
        ChangingTreeSelection::Suspend quiet(m_treeSelection);
        const QSignalBlocker block(m_tree);
        LoadKnowledgeRoots(m_data, m_tree, m_icons);
        // With no current item left, the selection made at the end counts as a change. Selecting
        // an item that is already current emits nothing, and no document would load.
        m_tree->setCurrentItem(nullptr);
        if (!selectId.isEmpty())
            LoadKnowledgePath(m_data, m_tree, selectId, m_icons);
        SortKnowledgeChildren(m_tree, nullptr);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
    }
    // An id that is not found falls back to the first top-level document. In an empty tree nothing
    // is selected and the document view is not called.
    QTreeWidgetItem *target = FindKnowledgeNode(m_tree, selectId);
    if (!target)
        target = m_tree->topLevelItem(0);
    // Through the changing test: a protected document asks for its password.
    if (target)
        m_tree->setCurrentItem(target);
}

// Opens the branches needed to reach one document and keeps the rest of the tree. Unlike LoadTree
// it has no fallback: if the id cannot be found, the current selection stays.
void TFmKnowledgeView::SelectKnowledge(const QString &knowledgeId)
{
    {
        ChangingTreeSelection::Suspend quiet(m_treeSelection);
        const QSignalBlocker block(m_tree);
        LoadKnowledgePath(m_data, m_tree, knowledgeId, m_icons);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
    }
    if (QTreeWidgetItem *target = FindKnowledgeNode(m_tree, knowledgeId))
        m_tree->setCurrentItem(target);
}

// Loads children on first expansion. A node that already has children counts as fully loaded, so a
// single child must not be added to a node whose stored children are still unread: the others
// would then never appear. NewChild and moveNode call this directly for that reason.
void TFmKnowledgeView::expanding(QTreeWidgetItem *node)
{
    const TKnowledge *doc = knowledgeOf(node);
    if (!doc || node->childCount() > 0)
        return;
    WaitCursor wait;
    LoadKnowledgeChildren(m_data, node, doc->KnowledgeID, m_icons);
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setFlags(node->child(i)->flags() | Qt::ItemIsEditable);
    node->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidget *TFmKnowledgeView::activeTree() const
{
    return m_pages->currentIndex() == 1 ? m_found : m_tree;
}

// Follows the page in front, so it can return a search hit. Commands that change documents use
// selectedDocNode instead, which stays with the index tree.
QTreeWidgetItem *TFmKnowledgeView::GetSelectedNode() const
{
    return activeTree()->currentItem();
}

QString TFmKnowledgeView::GetSelectedKnowledgeID() const
{
    const TKnowledge *doc = knowledgeOf(GetSelectedNode());
    return doc ? doc->KnowledgeID : QString();
}

QTreeWidgetItem *TFmKnowledgeView::selectedDocNode() const
{
    return m_tree->currentItem();
}

QString TFmKnowledgeView::ReadLastKnowledgeID() const
{
    return lastConditionFile().readString(kSection, kKey);
}

// Remembers the index tree's document even while the search page is shown. With no document
// selected, the value stored earlier is kept.
void TFmKnowledgeView::SaveLastKnowledgeID() const
{
    const TKnowledge *doc = knowledgeOf(m_tree->currentItem());
    if (!doc)
        return;
    IniFile ini = lastConditionFile();
    ini.writeString(kSection, kKey, doc->KnowledgeID);
}

// ---- selection -----------------------------------------------------------------

bool TFmKnowledgeView::changing(QTreeWidgetItem *to)
{
    // The open document is asked first, so a user who stays with unsaved changes is not asked for
    // the next document's password.
    if (m_document && !m_document->CanLeave())
        return false;
    const TKnowledge *doc = knowledgeOf(to);
    if (doc && doc->Encrypt)
        return askPassword();
    return true;
}

void TFmKnowledgeView::changed(QTreeWidgetItem *current)
{
    if (!m_document)
        return;
    const TKnowledge *doc = knowledgeOf(current);
    m_document->LoadDocument(doc ? doc->KnowledgeID : QString());
}

// Skips only the changing test, so there is no save question and no password prompt. Signals are
// not blocked, so changed still loads the node's document if its page is in front.
void TFmKnowledgeView::selectQuietly(QTreeWidget *tree, QTreeWidgetItem *node)
{
    ChangingTreeSelection::Suspend quiet(selectionOf(tree));
    tree->setCurrentItem(node);
}

// The tab has already switched when this runs, and m_page still holds the page that was left.
// Changes are saved, an open attachment sends the user back, and otherwise the document selected
// on the new page is shown.
void TFmKnowledgeView::pageChanged(int index)
{
    if (index == m_page)
        return;
    QTreeWidget *now = index == 1 ? m_found : m_tree;
    if (m_document) {
        // Leaving the page: the shown document keeps its changes first.
        if (m_document->isModified())
            m_document->SaveDocument();
        if (!m_document->attachCanClose()) {
            info(QStringLiteral("附件被打开,请先关闭附件"));
            // Blocked so that switching back does not call this method again. m_page has not been
            // changed yet and therefore still names the right page.
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(m_page);
            return;
        }
    }
    m_page = index;
    if (!m_document)
        return;
    // Each tree keeps its own current item while hidden, and a page switch does not emit
    // currentItemChanged, so the document is loaded by hand. If the new page has no selection the
    // view is cleared, as it would otherwise go on showing the other page's document.
    QTreeWidgetItem *node = now->currentItem();
    if (!knowledgeOf(node)) {
        m_document->ClearDocument();
        return;
    }
    changed(node);
}

// ---- new documents ---------------------------------------------------------------

void TFmKnowledgeView::startEditing(QTreeWidgetItem *node)
{
    m_tree->scrollToItem(node);
    // No editor can be opened in a hidden tree, for instance while the search page is in front;
    // the new document then keeps its initial title.
    if (m_tree->isVisible())
        m_tree->editItem(node);
}

// The row is stored before any node exists, so a failure leaves the tree as it was. The node's
// later title edit is a separate write made by edited.
void TFmKnowledgeView::InsertTop()
{
    TKnowledge document;
    m_data.InitKnowledge(document);
    document.ImageIndex = LumaroApplication::icons() ? LumaroApplication::icons()->GetDocManagerIcon() : 0;
    QTreeWidgetItem *node = nullptr;
    const QString error = RunInTransaction(m_data, [&] {
        // The order number is read in the same transaction that stores the row using it.
        document.OrderIndex = m_data.GetNextKnowledgeOrderIndex(QString());
        QString message;
        raiseOn(m_data.SaveKnowledge(document, message), message);
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("新增失败，下列信息供参考:%1").arg(error));
        return;
    }
    node = addNode(document, nullptr);
    m_tree->setCurrentItem(node);
    startEditing(node);
}

// Stores the new document as the last child of the selected one, then makes sure the tree shows it
// exactly once.
void TFmKnowledgeView::NewChild()
{
    QTreeWidgetItem *parent = selectedDocNode();
    const TKnowledge *parentDoc = knowledgeOf(parent);
    if (!parentDoc) {
        info(QStringLiteral("请选择你要修改的信息"));
        return;
    }
    TKnowledge document;
    m_data.InitKnowledge(document);
    document.ImageIndex = LumaroApplication::icons() ? LumaroApplication::icons()->GetDocManagerIcon() : 0;
    document.ParentID = parentDoc->KnowledgeID;
    const QString error = RunInTransaction(m_data, [&] {
        document.OrderIndex = m_data.GetNextKnowledgeOrderIndex(document.ParentID);
        QString message;
        raiseOn(m_data.SaveKnowledge(document, message), message);
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("新增失败，下列信息供参考:%1").arg(error));
        return;
    }
    // Children not loaded yet come first, so that the new one is not loaded twice.
    if (parent->childCount() == 0)
        expanding(parent);
    // If the children have just been loaded, the new row came with them and is found here. With
    // three stored but unread children, for example, the load brings four nodes. Only a parent
    // whose children were already loaded needs a node added.
    QTreeWidgetItem *node = FindKnowledgeNode(m_tree, document.KnowledgeID);
    if (!node)
        node = addNode(document, parent);
    parent->setExpanded(true);
    m_tree->setCurrentItem(node);
    startEditing(node);
}

// Makes room by raising the order number of the siblings that follow. With siblings 4, 5, 6 and
// the 4 selected, inserting before turns them into 5, 6, 7 and the new document gets 4. Inserting
// after raises only 5 and 6, to 6 and 7, and the new document gets 5.
void TFmKnowledgeView::insertBeside(bool before)
{
    QTreeWidgetItem *selected = selectedDocNode();
    const TKnowledge *selectedDoc = knowledgeOf(selected);
    if (!selectedDoc) {
        info(QStringLiteral("请选择你要修改的信息"));
        return;
    }
    QTreeWidgetItem *parent = selected->parent();
    const int n = selectedDoc->OrderIndex;
    QList<QTreeWidgetItem *> renumbered;
    // Behind the last sibling there is nothing to raise: first is null and the list stays empty.
    QTreeWidgetItem *first = before ? selected : TreeNodeSibling(m_tree, selected, 1);
    for (QTreeWidgetItem *s = first; s; s = TreeNodeSibling(m_tree, s, 1))
        renumbered << s;
    TKnowledge document;
    m_data.InitKnowledge(document);
    document.ImageIndex = LumaroApplication::icons() ? LumaroApplication::icons()->GetDocManagerIcon() : 0;
    document.ParentID = knowledgeOf(parent) ? knowledgeOf(parent)->KnowledgeID : QString();
    document.OrderIndex = before ? n : n + 1;
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        // Only the stored numbers are raised here. The nodes keep their old ones until the
        // transaction has succeeded, so a failure needs no repair in the tree.
        for (QTreeWidgetItem *s : std::as_const(renumbered)) {
            const TKnowledge *doc = knowledgeOf(s);
            raiseOn(m_data.SetKnowledgeOrderIndex(doc->KnowledgeID, doc->OrderIndex + 1, message), message);
        }
        raiseOn(m_data.SaveKnowledge(document, message), message);
    });
    if (!error.isEmpty()) {
        // The rows were rolled back, so the nodes keep their numbers.
        info(QStringLiteral("新增失败，下列信息供参考:%1").arg(error));
        return;
    }
    for (QTreeWidgetItem *s : std::as_const(renumbered))
        ++knowledgeOf(s)->OrderIndex;
    QTreeWidgetItem *node = addNode(document, parent);
    // addNode appends at the end; sorting brings the new node to its numbered place.
    SortKnowledgeChildren(m_tree, parent);
    m_tree->setCurrentItem(node);
    startEditing(node);
}

// ---- other commands ----------------------------------------------------------------

void TFmKnowledgeView::Rename()
{
    // Only opens the editor. The title is written by edited once the editor has changed the node's
    // text.
    QTreeWidgetItem *node = selectedDocNode();
    if (knowledgeOf(node))
        m_tree->editItem(node);
}

// Called for every itemChanged of the tree, including those for icons and flags; a text equal to
// the stored title means that no rename took place. On success the title in the node follows the
// database, on failure the text goes back to the old title.
void TFmKnowledgeView::edited(QTreeWidgetItem *node)
{
    TKnowledge *doc = knowledgeOf(node);
    if (!doc || m_renaming || node->text(0) == doc->Title)
        return;
    QString error;
    if (m_data.SetKnowledgeTitle(doc->KnowledgeID, node->text(0), error)) {
        doc->Title = node->text(0);
    } else {
        // m_renaming is set around setText because putting the old text back emits itemChanged and
        // re-enters this method.
        info(QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        // The node shows what is stored.
        m_renaming = true;
        node->setText(0, doc->Title);
        m_renaming = false;
    }
    if (m_tree->currentItem() != node)
        m_tree->setCurrentItem(node);
}

void TFmKnowledgeView::SelectIcon()
{
    QTreeWidgetItem *node = selectedDocNode();
    TKnowledge *doc = knowledgeOf(node);
    if (!doc)
        return;
    int index = -1;
    if (!m_iconDialog(index))
        return;
    QString error;
    // The stored row comes first; the node and its icon follow only if the write succeeded.
    if (!m_data.SetKnowledgeImageIndex(doc->KnowledgeID, index, error)) {
        info(QStringLiteral("修改失败，下列信息供参考:%1").arg(error));
        return;
    }
    doc->ImageIndex = index;
    if (m_icons)
        node->setIcon(0, m_icons->icon(index));
}

// Exchanges the order numbers of two siblings, with first standing directly above second. Numbers
// 3 and 7 become 7 and 3, and sorting then swaps the nodes.
void TFmKnowledgeView::swapWith(QTreeWidgetItem *first, QTreeWidgetItem *second)
{
    TKnowledge *a = knowledgeOf(first);
    TKnowledge *b = knowledgeOf(second);
    if (!a || !b)
        return;
    std::swap(a->OrderIndex, b->OrderIndex);
    QString error;
    // The second write is tried only if the first succeeded. There is no transaction around the
    // two, so the failure branch restores the numbers in memory and writes both old values again.
    const bool ok = m_data.SetKnowledgeOrderIndex(a->KnowledgeID, a->OrderIndex, error)
                    && m_data.SetKnowledgeOrderIndex(b->KnowledgeID, b->OrderIndex, error);
    if (!ok) {
        std::swap(a->OrderIndex, b->OrderIndex);
        // Put back what one of the two may have stored already.
        m_data.SetKnowledgeOrderIndex(a->KnowledgeID, a->OrderIndex, error);
        m_data.SetKnowledgeOrderIndex(b->KnowledgeID, b->OrderIndex, error);
        return;
    }
    // Two documents with the same number would not move: the later one follows.
    if (a->OrderIndex == b->OrderIndex) {
        // Sorting cannot separate equal numbers, so the node itself is moved in the tree. If first
        // is at 2 and second at 3, taking first out shifts second to 2, and first goes back in at
        // 3. The target must therefore be worked out after the take.
        QTreeWidgetItem *parent = first->parent();
        const int index = parent ? parent->indexOfChild(first) : m_tree->indexOfTopLevelItem(first);
        ChangingTreeSelection::Suspend quiet(m_treeSelection);
        const QSignalBlocker block(m_tree);
        // Taking a node out can move the current item elsewhere, so it is remembered and restored.
        QTreeWidgetItem *current = m_tree->currentItem();
        QTreeWidgetItem *taken = parent ? parent->takeChild(index) : m_tree->takeTopLevelItem(index);
        const int at = parent ? parent->indexOfChild(second) + 1 : m_tree->indexOfTopLevelItem(second) + 1;
        if (parent)
            parent->insertChild(at, taken);
        else
            m_tree->insertTopLevelItem(at, taken);
        m_tree->setCurrentItem(current);
        return;
    }
    SortKnowledgeChildren(m_tree, first->parent());
}

void TFmKnowledgeView::MoveUp()
{
    QTreeWidgetItem *node = selectedDocNode();
    if (!node)
        return;
    // The upper node is passed first here and in MoveDown, because swapWith puts its first
    // argument behind the second when the numbers are equal.
    if (QTreeWidgetItem *previous = TreeNodeSibling(m_tree, node, -1))
        swapWith(previous, node);
}

void TFmKnowledgeView::MoveDown()
{
    QTreeWidgetItem *node = selectedDocNode();
    if (!node)
        return;
    if (QTreeWidgetItem *next = TreeNodeSibling(m_tree, node, 1))
        swapWith(node, next);
}

// Brings the tree in line with a move the database has already made; a null parent means the top
// level. The node passed in may be deleted and replaced along the way, so callers must not use it
// afterwards.
void TFmKnowledgeView::moveNode(QTreeWidgetItem *node, QTreeWidgetItem *parent)
{
    ChangingTreeSelection::Suspend quiet(m_treeSelection);
    const QSignalBlocker block(m_tree);
    QTreeWidgetItem *current = m_tree->currentItem();
    // Noted before the node is taken out, while its place in the tree can still be followed.
    const bool currentMoves = IsInTreeBranch(current, node);
    QTreeWidgetItem *oldParent = node->parent();
    QTreeWidgetItem *taken = oldParent ? oldParent->takeChild(oldParent->indexOfChild(node))
                                       : m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(node));
    TKnowledge *doc = knowledgeOf(taken);
    doc->ParentID = knowledgeOf(parent) ? knowledgeOf(parent)->KnowledgeID : QString();
    // The stored number it was given as the last child.
    TDynKnowledge siblings;
    // The move gave the document a new order number in the database, so it is read back from the
    // new siblings. Ids are compared without regard to case.
    m_data.GetKnowledges(siblings, doc->ParentID);
    for (const TKnowledge &s : std::as_const(siblings)) {
        if (s.KnowledgeID.compare(doc->KnowledgeID, Qt::CaseInsensitive) == 0)
            doc->OrderIndex = s.OrderIndex;
    }
    // Without children left, the old parent should no longer offer to expand.
    if (oldParent && oldParent->childCount() == 0)
        oldParent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    if (parent) {
        // No child nodes but a visible indicator means that the stored children have not been read
        // yet. Adding the moved node alone would make expanding take the parent for loaded and
        // leave its other children out.
        if (parent->childCount() == 0 && parent->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
            // A parent whose children were never loaded gets them all, the moved one among them.
            const QString movedId = doc->KnowledgeID;
            // Deleted before the load, which creates a fresh node for the same document. The id is
            // copied first because doc belongs to the deleted node.
            delete taken;
            expanding(parent);
            taken = FindKnowledgeNode(m_tree, movedId);
        } else {
            parent->addChild(taken);
        }
        parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // The tree's signals are blocked, so this does not trigger expanding; the children have to
        // be in place already.
        parent->setExpanded(true);
    } else {
        m_tree->addTopLevelItem(taken);
    }
    // If the selection was inside the moved branch, the moved node becomes current. The old
    // pointer cannot be kept, since the branch may have been deleted above.
    if (currentMoves)
        current = taken;
    m_tree->setCurrentItem(current);
}

// An empty parent id stands for the top level. A node already there is left alone.
void TFmKnowledgeView::SetRootParent()
{
    QTreeWidgetItem *node = selectedDocNode();
    const TKnowledge *doc = knowledgeOf(node);
    if (!doc || !node->parent())
        return;
    QString error;
    if (m_data.MoveKnowledge(doc->KnowledgeID, QString(), error))
        moveNode(node, nullptr);
}

// Both ends must be documents, which also rules out a drop on empty space and has to be tested
// before node->parent(). With A above B above C, B cannot go onto A, its parent already, nor onto
// C, inside its own branch; C can go onto A.
bool TFmKnowledgeView::CanDrop(QTreeWidgetItem *node, QTreeWidgetItem *target) const
{
    return knowledgeOf(node) && knowledgeOf(target) && target != node->parent() && !IsInTreeBranch(target, node);
}

// The database moves first. If it refuses, false is returned and the tree has not been touched.
bool TFmKnowledgeView::DropOn(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    if (!CanDrop(node, target))
        return false;
    QString error;
    if (!m_data.MoveKnowledge(knowledgeOf(node)->KnowledgeID, knowledgeOf(target)->KnowledgeID, error))
        return false;
    moveNode(node, target);
    return true;
}

void TFmKnowledgeView::SetPutup(quint8 isPutup)
{
    TKnowledge *doc = knowledgeOf(selectedDocNode());
    if (!doc)
        return;
    QString error;
    if (m_data.SetKnowledgeIsPutup(doc->KnowledgeID, isPutup, error))
        doc->IsPutup = isPutup;
    else
        info(QStringLiteral("修改失败，下列信息供参考:%1").arg(error));
    // A checkable action flips its own mark when clicked. This sets both marks again from the
    // document's value, after a failed write as well.
    updateCommands();
}

// changing reads this flag in the node, so the password is asked the next time the document is
// selected. The document on screen stays open.
void TFmKnowledgeView::Encrypt()
{
    TKnowledge *doc = knowledgeOf(selectedDocNode());
    if (!doc || doc->Encrypt)
        return;
    m_data.SetKnowledgeEncrypt(doc->KnowledgeID, true);
    doc->Encrypt = true;
}

void TFmKnowledgeView::Decrypt()
{
    TKnowledge *doc = knowledgeOf(selectedDocNode());
    if (!doc || !doc->Encrypt)
        return;
    // The password is asked again although selecting the document may have asked for it already;
    // cancelling leaves the protection in place.
    if (!askPassword())
        return;
    m_data.SetKnowledgeEncrypt(doc->KnowledgeID, false);
    doc->Encrypt = false;
}

void TFmKnowledgeView::DeleteSelected()
{
    // The command belongs to the index tree. On the search page the tree's selection is out of
    // sight, so nothing is deleted there.
    if (m_pages->currentIndex() != 0)
        return;
    QTreeWidgetItem *node = selectedDocNode();
    const TKnowledge *doc = knowledgeOf(node);
    if (!doc) {
        info(QStringLiteral("请选择你要删除的信息"));
        return;
    }
    if (!LumaroApplication::messages().question(this, QStringLiteral("是否选中的信息及下级信息")))
        return;
    const QString id = doc->KnowledgeID;
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        raiseOn(m_data.DeleteKnowledge(id, message), message);
    });
    if (!error.isEmpty()) {
        info(QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
        return;
    }
    {
        // No other document is opened in passing: a protected one would show unasked.
        ChangingTreeSelection::Suspend quiet(m_treeSelection);
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(nullptr);
        QTreeWidgetItem *parent = node->parent();
        // Deleting a tree item also deletes the items below it. The parent is fetched beforehand
        // because the node can no longer be asked afterwards.
        delete node;
        if (parent && parent->childCount() == 0)
            parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        m_tree->clearSelection();
    }
    // With the signals blocked changed did not run, so the document view has to be emptied
    // directly.
    if (m_document)
        m_document->ClearDocument();
}

// ---- search and drag ---------------------------------------------------------------

void TFmKnowledgeView::Find()
{
    // Saving is switched off through the callback, if one was given, before the list is replaced.
    if (m_enableSave)
        m_enableSave(false);
    WaitCursor wait;
    TDynKnowledge found;
    m_data.FindKnowledges(found, m_findText->text(), m_onlyTitle->isChecked(), m_like->isChecked());
    {
        // Clearing the list would otherwise report a change of the current item. The new hits
        // start with none selected, and a document loads only when one is picked.
        ChangingTreeSelection::Suspend quiet(m_foundSelection);
        const QSignalBlocker block(m_found);
        m_found->clear();
        for (const TKnowledge &document : std::as_const(found)) {
            auto *node = new KnowledgeNode(document);
            if (m_icons)
                node->setIcon(0, m_icons->icon(document.ImageIndex));
            m_found->addTopLevelItem(node);
        }
    }
}

bool TFmKnowledgeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        // Returning true keeps the key from the tree, whose own edit trigger would handle it as
        // well.
        Rename();
        return true;
    }
    if (watched != m_tree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Null over empty space, which CanDrop rejects, so the target can be used freely once it
        // has been accepted.
        QTreeWidgetItem *target = m_tree->itemAt(drag->position().toPoint());
        if (drag->source() == m_tree && CanDrop(m_tree->currentItem(), target)) {
            drag->acceptProposedAction();
            // Hovering opens the target at once, which loads its children through expanding, so a
            // drag can go on into deeper levels.
            if (event->type() == QEvent::DragMove && !target->isExpanded())
                target->setExpanded(true);
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QTreeWidgetItem *target = m_tree->itemAt(drop->position().toPoint());
        // Only drags that began in this tree are carried out, with the current item as the one
        // being moved.
        if (drop->source() == m_tree)
            DropOn(m_tree->currentItem(), target);
        // The tree moves nothing itself.
        drop->setDropAction(Qt::IgnoreAction);
        // If the drag ended as a move, the tree would remove the dragged rows after the drop,
        // although moveNode has already put the node in its new place.
        drop->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
