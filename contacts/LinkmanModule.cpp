/*
 * Connects the ribbon's contact commands and the category tree to a single contacts view. The
 * constructor builds the commands before any view exists, so their handlers look up m_view when
 * triggered and do nothing while it is null. m_view is a guarded pointer, so it also turns null
 * when the view is destroyed. A change of the tree's current node is passed to the view while that
 * is visible. The chosen category survives a restart: SaveSelectedType writes its id to the
 * last-condition file, and GroupActivated reads it back when it fills the tree.
 */
#include "LinkmanModule.h"

#include "AppFolders.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "ModuleCommand.h"
#include "TFmLinkman.h"
#include "TLinkmanTypeEditor.h"
#include "WaitCursor.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// SaveSelectedType writes and GroupActivated reads under this same section and key; changing
// either one forgets the category stored so far.
const QString kSection = QStringLiteral("SelectContactType");
const QString kKey = QStringLiteral("ContactTypeID");

// Adds a button that opens its menu on a plain click. The tool bar takes ownership of the button,
// but setMenu does not take ownership of the menu, so the callers tie the menu's deletion to the
// button's destroyed signal. bar must not be null, since it is dereferenced here.
QToolButton *menuButton(QToolBar *bar, const QString &name, const QString &caption, const char *icon, QMenu *menu)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(icon)))));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

} // namespace

LinkmanModule::LinkmanModule(IDataInterface &data, QWidget *groupArea, const QList<QToolBar *> &bars, QObject *parent,
                             LinkmanViewDialogs dialogs)
    : QObject(parent)
    , m_data(data)
    , m_dialogs(std::move(dialogs))
    , m_frame(new TLinkmanTypeEditor(&data, LumaroApplication::icons()))
{
    placeInGroupArea(groupArea, m_frame);
    // value() yields null for an index past the end, so a shorter list of bars acts like one with
    // null entries. The view and review bars are tested before use because menuButton dereferences
    // its bar.
    QToolBar *edit = bars.value(0);
    QToolBar *outIn = bars.value(1);
    QToolBar *viewBar = bars.value(2);
    QToolBar *print = bars.value(3);
    QToolBar *review = bars.value(4);
    addCommand(edit, "actLinkmanNew", QStringLiteral("新建"), "person", &TFmLinkman::NewLinkman);
    addCommand(edit, "actLinkmanDelete", QStringLiteral("删除"), "folder", &TFmLinkman::DeleteSelected);
    addCommand(edit, "actLinkmanFind", QStringLiteral("查询"), "target", &TFmLinkman::FindLinkman);
    addCommand(edit, "actLinkmanRefresh", QStringLiteral("刷新"), "leaf", &TFmLinkman::RefreshView);
    addCommand(outIn, "actLinkmanExportExcel", QStringLiteral("Excel文件(*.xlsx)"), "chart", &TFmLinkman::ExportToExcel);
    addCommand(outIn, "actLinkmanExportTxt", QStringLiteral("文本文件(*.txt)"), "document", &TFmLinkman::ExportToText);
    addCommand(outIn, "actLinkmanImport", QStringLiteral("导入"), "folder", &TFmLinkman::ImportLinkman);
    addCommand(outIn, "actLinkmanConnectListExport", QStringLiteral("联系记录报告"), "phone", &TFmLinkman::ShowConnectListReport);
    addCommand(print, "actLinkmanPreview", QStringLiteral("预览"), "document", &TFmLinkman::PreviewList);
    addCommand(print, "actLinkmanPrint", QStringLiteral("打印"), "document", &TFmLinkman::PrintList);
    if (viewBar)
        addGroupingMenu(viewBar);
    if (review)
        addReviewMenus(review);

    // The list follows the node the tree hands over: a click moves the
    // selection only after the current node.
    connect(m_frame->tvLinkmanType(), &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // A hidden view is not reloaded for each step through the tree.
        if (m_view && m_view->isVisible())
            m_view->ShowCategory(TLinkmanTypeEditor::typeIdOf(current));
    });
}

// call is a pointer to a TFmLinkman member function. F is a template parameter because those
// functions need not share a return type; std::invoke runs any of them and the result is dropped.
template <class F>
QAction *LinkmanModule::addCommand(QToolBar *bar, const char *name, const QString &caption, const char *icon, F call)
{
    QAction *action = addModuleCommand(bar, this, name, caption, icon);
    connect(action, &QAction::triggered, this, [this, call] {
        if (m_view)
            std::invoke(call, m_view.data());
    });
    m_commands << action;
    return action;
}

// The grouping kind is the entry's position in the table counted from 1: "单位" is 1, "单位部门" is 3
// and "标签" is 12. Kind 0 has no entry here. Reordering the table therefore changes what the
// entries do.
void LinkmanModule::addGroupingMenu(QToolBar *bar)
{
    static const std::pair<const char *, const char *> kKinds[] = {
        {"actLinkmanViewCompany", "单位"},       {"actLinkmanViewDepart", "部门"},
        {"actLinkmanViewCompanyDepart", "单位部门"}, {"actLinkmanViewHeadShip", "职务"},
        {"actLinkmanViewDegree", "学位"},        {"actLinkmanViewTechnicalPost", "职称"},
        {"actLinkmanViewSex", "性别"},           {"actLinkmanViewFolk", "民族"},
        {"actLinkmanViewHomeAddress", "家庭地址"}, {"actLinkmanViewCompanyAddress", "公司地址"},
        {"actLinkmanViewStar", "星级"},          {"actLinkmanViewLabelTag", "标签"}};
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("bsiLinkmanView"));
    auto *group = new QActionGroup(menu);
    int kind = 1;
    for (const auto &[name, caption] : kKinds) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        group->addAction(action);
        m_commands << action;
        // kind is captured by value, so each action keeps the number it had in its own turn of the
        // loop.
        connect(action, &QAction::triggered, this, [this, kind] {
            if (m_view)
                m_view->SetGroupView(kind);
        });
        ++kind;
    }
    // The grouping applied is shown as chosen when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Entry i stands for kind i + 1, which holds only while the menu contains nothing but
        // these actions; a separator would shift the numbers. With kind 3 applied, entry 2 is
        // ticked. Without a view, or with kind 0, every entry is unticked.
        const QList<QAction *> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(m_view && m_view->groupKind() == i + 1);
    });
    QToolButton *button = menuButton(bar, QStringLiteral("btnLinkmanView"), QStringLiteral("分组"), "group", menu);
    connect(button, &QObject::destroyed, menu, &QObject::deleteLater);
}

// Both menus number their entries from 0 in table order, 0..8 for the last contact and 0..5 for
// the open items. These are the ranges that lastConnectFilter and openItemsFilter use, so the
// order of the tables has to follow those kinds.
void LinkmanModule::addReviewMenus(QToolBar *bar)
{
    static const std::pair<const char *, const char *> kConnect[] = {
        {"actLinkmanConnect7DayIn", "最近7天内"},        {"actLinkmanConnectWeekIn", "一周内"},
        {"actLinkmanConnectBeforHalfMonth", "半个月前"}, {"actLinkmanConnectBeforeMonth", "一个月前"},
        {"actLinkmanConnectBefore2Month", "两个月前"},   {"actLinkmanConnectBefore3Month", "三个月前"},
        {"actLinkmanConnectBeforeHalfYear", "半年前"},   {"actLinkmanConnectBeforeYear", "一年前"},
        {"actLinkmanConnectNoneConnect", "没有联系记录"}};
    static const std::pair<const char *, const char *> kItems[] = {
        {"actLinkmanTaskAfter7DayIn", "今后7天内"},  {"actLinkmanTaskAfter2WeekIn", "今后两周内"},
        {"actLinkmanTaskAfter1MonthIn", "今后一月内"}, {"actLinkmanTaskAfter2MonthIn", "今后两月内"},
        {"actLinkmanTaskAfter2Month", "两月后"},      {"actLinkmanTaskNoneCompleteDT", "未列明截止时间"}};
    // entries is a generic parameter because the two tables are arrays of different length and so
    // of different type. filter picks the view's method that receives the kind.
    auto fillMenu = [this](QMenu *menu, const auto &entries, void (TFmLinkman::*filter)(int)) {
        int kind = 0;
        for (const auto &[name, caption] : entries) {
            QAction *action = menu->addAction(QString::fromUtf8(caption));
            action->setObjectName(QString::fromLatin1(name));
            m_commands << action;
            // kind and filter are locals of fillMenu, so they are copied into the handler, which
            // outlives this call.
            connect(action, &QAction::triggered, this, [this, kind, filter] {
                if (m_view)
                    (m_view.data()->*filter)(kind);
            });
            ++kind;
        }
    };
    auto *connectMenu = new QMenu;
    fillMenu(connectMenu, kConnect, &TFmLinkman::FilterByLastConnect);
    auto *itemMenu = new QMenu;
    fillMenu(itemMenu, kItems, &TFmLinkman::FilterByOpenItems);
    QToolButton *byConnect = menuButton(bar, QStringLiteral("btnLinkmanConnect"), QStringLiteral("最近联系"), "phone", connectMenu);
    QToolButton *byItems = menuButton(bar, QStringLiteral("btnLinkmanTask"), QStringLiteral("相关事务"), "check", itemMenu);
    connect(byConnect, &QObject::destroyed, connectMenu, &QObject::deleteLater);
    connect(byItems, &QObject::destroyed, itemMenu, &QObject::deleteLater);
}

// The view gets the same tree frame the constructor listens to, so the tree and the list work on
// one selection.
void LinkmanModule::OpenLinkmanView()
{
    TFmMDIChildBase::Open(m_view, m_data, m_frame, m_dialogs);
}

// Tests the type and not the identity, so it accepts any contacts view and not just m_view. A null
// view gives false.
bool LinkmanModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmLinkman *>(view) != nullptr;
}

// A tree with top-level nodes counts as filled, so activating the group again keeps the user's
// selection and skips the load. A tree that is still empty is loaded again at the next activation.
void LinkmanModule::GroupActivated()
{
    if (m_frame->tvLinkmanType()->topLevelItemCount() > 0)
        return;
    WaitCursor wait;
    m_frame->LoadTypeTree(lastConditionFile().readString(kSection, kKey));
}

// Without a selected node nothing is written. A session in which the tree was never filled thus
// leaves the category remembered earlier in place.
void LinkmanModule::SaveSelectedType() const
{
    if (!m_frame->selectedNode())
        return;
    IniFile ini = lastConditionFile();
    ini.writeString(kSection, kKey, m_frame->selectedTypeId());
}

void LinkmanModule::FocusSearch()
{
    if (m_view)
        m_view->FocusSearch();
}

// Null until the view is first opened and again once it has been destroyed, so callers have to
// test it.
TFmLinkman *LinkmanModule::view() const
{
    return m_view;
}

// Finds a command by its exact object name, menu entries included. The result is null for an
// unknown name, and also for the entries of a menu that was not built because its bar was null.
QAction *LinkmanModule::command(const QString &name) const
{
    for (QAction *action : m_commands) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}
