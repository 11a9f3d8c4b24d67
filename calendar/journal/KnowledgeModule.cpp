/*
 * Routes save, refresh and delete to the document view, while selection and the last used document
 * are handed straight to the tree frame. The view is held in a QPointer, so the commands test it
 * first and do nothing before it is opened or after it is destroyed. The tree is not read until
 * its group is activated.
 */
#include "KnowledgeModule.h"

#include "ModuleCommand.h"
#include "TFmKnowledge.h"
#include "TFmKnowledgeView.h"
#include "WaitCursor.h"

#include <QAction>
#include <QTreeWidget>


KnowledgeModule::KnowledgeModule(IDataInterface &data, QWidget *groupArea, QToolBar *bar, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_frame(new TFmKnowledgeView(data))
    , m_save(addModuleCommand(bar, this, "actKnowledgeSave", QStringLiteral("保存"), "document"))
    , m_refresh(addModuleCommand(bar, this, "actKnowledgeRefresh", QStringLiteral("刷新"), "leaf"))
    , m_delete(addModuleCommand(bar, this, "actKnowledgeDelete", QStringLiteral("删除"), "folder"))
{
    placeInGroupArea(groupArea, m_frame);
    // Frame and view both switch the one save action through SetSaveEnabled, so whichever reports
    // last decides its state.
    m_frame->setSaveEnabler([this](bool enabled) { SetSaveEnabled(enabled); });
    m_save->setEnabled(false);
    connect(m_save, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->SaveDocument();
    });
    connect(m_refresh, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->ReloadDocument();
    });
    // Delete goes by way of the view, which passes it on to the tree, so it needs an open view
    // too.
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_view)
            m_view->DeleteSelected();
    });
}

void KnowledgeModule::OpenKnowledgeView()
{
    TFmMDIChildBase::Open(m_view, m_data, m_frame, [this](bool enabled) { SetSaveEnabled(enabled); });
}

bool KnowledgeModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmKnowledge *>(view) != nullptr;
}

void KnowledgeModule::GroupActivated()
{
    // While the tree has no top-level item, each activation reads the documents again.
    if (m_frame->tvDocIndex()->topLevelItemCount() > 0)
        return;
    WaitCursor wait;
    m_frame->LoadTree(m_frame->ReadLastKnowledgeID());
}

QString KnowledgeModule::GetSelectedKnowledgeID() const
{
    return m_frame->GetSelectedKnowledgeID();
}

void KnowledgeModule::SelectKnowledge(const QString &knowledgeId)
{
    m_frame->SelectKnowledge(knowledgeId);
}

void KnowledgeModule::SetSaveEnabled(bool enabled)
{
    m_save->setEnabled(enabled);
}

void KnowledgeModule::SaveLastKnowledgeID() const
{
    m_frame->SaveLastKnowledgeID();
}

TFmKnowledge *KnowledgeModule::view() const
{
    return m_view;
}
