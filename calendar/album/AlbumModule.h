#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TFmAlbum;
class TFmAlbumTree;
class TFmMDIChildBase;

// The photo album as the main window hosts it: the album frame in the
// navigation group's area and the single album view.
class AlbumModule : public QObject
{
    Q_OBJECT
public:
    explicit AlbumModule(QWidget *groupArea, QObject *parent = nullptr);

    // Makes the view on first use, links the frame to it and loads the frame; shows the view.
    void OpenAlbumView();
    static bool owns(const TFmMDIChildBase *view);
    // At the main window's close: the frame's settings and album list.
    void SaveSettings();

    TFmAlbumTree *frame() const { return m_frame; }
    TFmAlbum *view() const;

private:
    TFmAlbumTree *m_frame;
    QPointer<TFmAlbum> m_view;
};
