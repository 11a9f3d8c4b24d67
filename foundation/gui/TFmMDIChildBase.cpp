#include "TFmMDIChildBase.h"

#include "IViewHost.h"
#include "LumaroApplication.h"
#include "Messages.h"
#include "SuiteEvent.h"

#include <QKeyEvent>
#include <QShowEvent>

TFmMDIChildBase::TFmMDIChildBase(QWidget *parent)
    : TFmSkinBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFmMDIChildBase::announceCreated()
{
    if (IViewHost *host = LumaroApplication::viewHost())
        host->childCreated(this, windowTitle());
}

void TFmMDIChildBase::ShowView()
{
    show();
    raise();
    m_shownCaption = windowTitle();
    if (IViewHost *host = LumaroApplication::viewHost())
        host->childShown(this, m_shownCaption);
}

void TFmMDIChildBase::RefreshData()
{
}

void TFmMDIChildBase::ApplySettings()
{
}

void TFmMDIChildBase::SelectedProjectChanged(const QString &)
{
}

bool TFmMDIChildBase::CanChangeProject()
{
    return true;
}

bool TFmMDIChildBase::HasUnsavedProjectEdits() const
{
    return false;
}

bool TFmMDIChildBase::FocusSearch()
{
    return false;
}

bool TFmMDIChildBase::AssignProject(const QMimeData *, const QString &, const QString &)
{
    return false;
}

void TFmMDIChildBase::PostLoadView()
{
    SuiteEvent::post(this, WM_LOAD_VIEW, 0, 0);
}

void TFmMDIChildBase::SendRecordCount(int count)
{
    if (IViewHost *host = LumaroApplication::viewHost())
        host->recordCount(count);
}

void TFmMDIChildBase::FormCreate()
{
}

void TFmMDIChildBase::LoadView()
{
}

bool TFmMDIChildBase::event(QEvent *event)
{
    if (SuiteEvent::messageOf(event) == WM_LOAD_VIEW) {
        LoadView();
        return true;
    }
    return TFmSkinBase::event(event);
}

void TFmMDIChildBase::showEvent(QShowEvent *event)
{
    TFmSkinBase::showEvent(event);
    // A window system's show (restoring the main window) is not the user opening the view.
    if (!event->spontaneous()) {
        if (IViewHost *host = LumaroApplication::viewHost())
            host->childActivated(this, windowTitle());
    }
}

void TFmMDIChildBase::keyPressEvent(QKeyEvent *event)
{
    // A docked view is no dialog: Escape must not hide it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    TFmSkinBase::keyPressEvent(event);
}
