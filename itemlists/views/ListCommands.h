#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QObject;
class QToolBar;
class TFmItemList;

// The ribbon commands the to-do and the task lists share, each acting on
// the list the getter gives (the active view of the module; nothing when
// there is none).
namespace ListCommands {

using ViewGetter = std::function<TFmItemList *()>;

struct Choice
{
    int kind;
    QString name;
    QString caption;
};

// "新建", "删除", "查询", "刷新": act<Prefix>New, act<Prefix>Delete, act<Prefix>Find, act<Prefix>Refresh.
void addEditCommands(QToolBar *bar, QObject *owner, const QString &prefix, const ViewGetter &view);
// The six exports: act<Prefix>OutWordAll (captioned wordAllCaption), OutWordVisual, OutExcelVisual,
// ExportExcel, ExportHtml, ExportText.
void addExportCommands(QToolBar *bar, QObject *owner, const QString &prefix, const QString &wordAllCaption,
                       const ViewGetter &view);
// "打印", "预览".
void addPrintCommands(QToolBar *bar, QObject *owner, const QString &prefix, const ViewGetter &view);
// A drop-down of exclusive choices (the grouping or the review); when it
// opens the choice equal to current() is checked. Returns the menu's action.
QAction *addChoiceMenu(QToolBar *bar, QObject *owner, const char *menuName, const QString &caption,
                       const QList<Choice> &choices, const std::function<int()> &current,
                       const std::function<void(int)> &choose);

// The grouping choices of the task lists; the to-do list has those without
// 分类 and 状态.
QList<Choice> groupingChoices(const QString &prefix, bool withTypeAndStatus);

} // namespace ListCommands
