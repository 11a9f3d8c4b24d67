#pragma once

#include <QString>

class QWidget;
class TFmMDIChildBase;

// What the forms need of the main window, which implements it. The module-view
// messages are calls on this interface: the main window has handled each one
// when the call returns, as with a sent message.
class IViewHost
{
public:
    virtual ~IViewHost() = default;

    // The main window: the owner of dialogs opened without one, and the
    // receiver of WM_RELOAD_REMINDERS. nullptr while there is none.
    virtual QWidget *hostWindow() const = 0;

    // WM_CHILD_CREATED: the view becomes the active view and is docked into
    // the client area (setParent(clientArea, Qt::Widget), no border, filling it).
    // Called from TFmMDIChildBase::Create, after the view's constructor.
    virtual void childCreated(TFmMDIChildBase *view, const QString &caption) = 0;
    // WM_CHILD_ACTIVATED: the view becomes the active view.
    virtual void childActivated(TFmMDIChildBase *view, const QString &caption) = 0;
    // WM_CHILD_SHOWN: the caption becomes "Lumaro时间管理-" + caption.
    virtual void childShown(TFmMDIChildBase *view, const QString &caption) = 0;
    // WM_RECORD_COUNT: "记录数：%d   " in the status bar.
    virtual void recordCount(int count) = 0;

    virtual TFmMDIChildBase *activeView() const = 0;
    // The ProjectID of the project selected in the project tree; empty for
    // none or a root node, which means all projects.
    virtual QString GetSelectedProjectID() const = 0;

    virtual void OpenAwait() = 0;
    virtual void OpenCalendar() = 0;
    virtual void OpenNotandum() = 0;
    virtual void OpenProject() = 0;
    virtual void OpenTask() = 0;
    virtual void OpenDelegation() = 0;
    virtual void OpenKnowledge(const QString &knowledgeId) = 0;
    virtual void UpdateProjectActions() = 0;

    // The window caption for a shown view.
    static QString captionFor(const QString &viewCaption) { return QStringLiteral("Lumaro时间管理-") + viewCaption; }
    // The status-bar text for a record count.
    static QString recordCountText(int count) { return QStringLiteral("记录数：%1   ").arg(count); }
};
