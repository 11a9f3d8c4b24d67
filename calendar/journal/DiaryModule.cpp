/*
 * Routes the diary's ribbon commands: the one for a new entry goes to the tree frame and works
 * with no editor open, while save and delete go to the editor through m_view and do nothing while
 * it is null. The editor switches the save command through the callback given to Open.
 */
#include "DiaryModule.h"

#include "ModuleCommand.h"
#include "TFmDiary.h"
#include "TFmDiaryView.h"
#include "WaitCursor.h"

#include <QAction>
#include <QTreeWidget>

DiaryModule::DiaryModule(IDataInterface &data, QWidget *groupArea, QToolBar *bar, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_frame(new TFmDiaryView(data))
    , m_new(addModuleCommand(bar, this, "actDiaryNew", QStringLiteral("新建"), "document"))
    , m_save(addModuleCommand(bar, this, "actDiarySave", QStringLiteral("保存"), "pin"))
    , m_delete(addModuleCommand(bar, this, "actDiaryDelete", QStringLiteral("删除"), "folder"))
{
    placeInGroupArea(groupArea, m_frame);
    m_save->setEnabled(false);
    connect(m_new, &QAction::triggered, m_frame, &TFmDiaryView::NewDiary);
    connect(m_save, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->SaveDiary();
    });
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->DeleteDiary();
    });
}

void DiaryModule::OpenDiaryView()
{
    TFmMDIChildBase::Open(m_view, m_data, m_frame, [this](bool enabled) { SetSaveEnabled(enabled); });
}

bool DiaryModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmDiary *>(view) != nullptr;
}

void DiaryModule::GroupActivated()
{
    // LoadDiaryTree leaves at least today's entry in the tree, so this count lets the load run
    // once.
    if (m_frame->tvDiary()->topLevelItemCount() > 0)
        return;
    WaitCursor wait;
    m_frame->LoadDiaryTree();
}

void DiaryModule::SetSaveEnabled(bool enabled)
{
    m_save->setEnabled(enabled);
}

TFmDiary *DiaryModule::view() const
{
    return m_view;
}
