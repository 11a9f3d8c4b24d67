#pragma once

#include "IModule.h"

#include <QObject>
#include <QPointer>

class QWidget;
class TFmAlbum;
class TFmAlbumTree;
class TFmMDIChildBase;

// The photo album as the main window hosts it: the album frame in the
// navigation group's area and the single album view.
class AlbumModule : public QObject, public IModule
{
    Q_OBJECT
public:
    explicit AlbumModule(QWidget *groupArea, QObject *parent = nullptr);

    // Makes the view on first use, links the frame to it and loads the frame; shows the view.
    void OpenAlbumView();
    static bool owns(const TFmMDIChildBase *view);
    explicit AlbumModule(const ModuleContext &context) : AlbumModule(context.groupArea("nbpAlbum"), context.parent) {}

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpAlbum")}; }
    void OpenView(const QString &) override { OpenAlbumView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    void SaveState() override { SaveSettings(); }
    // At the main window's close: the frame's settings and album list.
    void SaveSettings();

    TFmAlbumTree *frame() const { return m_frame; }
    TFmAlbum *view() const;

private:
    TFmAlbumTree *m_frame;
    QPointer<TFmAlbum> m_view;
};
