#include "AlbumModule.h"

#include "ModuleCommand.h"
#include "TFmAlbum.h"
#include "TFmAlbumTree.h"

#include <QCheckBox>

AlbumModule::AlbumModule(QWidget *groupArea, QObject *parent)
    : QObject(parent)
    , m_frame(new TFmAlbumTree)
{
    placeInGroupArea(groupArea, m_frame);
    // The pause box acts on the album view only while it is the active view.
    connect(m_frame, &TFmAlbumTree::pauseChanged, this, [](bool paused) {
        if (TFmAlbum *view = activeModuleViewOf<TFmAlbum>())
            view->SetPaused(paused);
    });
}

void AlbumModule::OpenAlbumView()
{
    const bool made = !m_view;
    TFmMDIChildBase::Open(m_view);
    if (!made || !m_view)
        return;
    m_frame->setAlbumView(m_view);
    // Read once a run: albums added since would be lost with the view reopened.
    if (!m_frame->isLoaded())
        m_frame->LoadAlbums();
    m_view->SetPaused(m_frame->chkPaus()->isChecked());
}

bool AlbumModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmAlbum *>(view) != nullptr;
}

void AlbumModule::SaveSettings()
{
    m_frame->SaveSettings();
}

TFmAlbum *AlbumModule::view() const
{
    return m_view;
}
