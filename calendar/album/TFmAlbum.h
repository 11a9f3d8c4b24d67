#pragma once

#include "TFmMDIChildBase.h"

#include <QSet>
#include <QStringList>

class QTimer;
class QVBoxLayout;
class TPicShow;

// The album view "相册": the pictures of one folder as a slide show, one
// picture every interval through the picture show's transitions.
class TFmAlbum : public TFmMDIChildBase
{
    Q_OBJECT
public:
    enum EffectMode { EffectsInTurn = 0, RandomEffect = 1, KeepEffect = 2 };
    enum Order { RandomOrder = 0, InOrder = 1 };

    TFmAlbum();
    ~TFmAlbum() override;

    void ShowFolder(const QString &Path);
    void SetFolder(const QString &Path);
    void NextPicture();
    void UpdateTimer();
    // The timer's tick: the transition to the picture loaded last.
    void ShowNext();
    void SetPaused(bool Value);
    void SetInterval(int Seconds);

    void setOrder(Order order) { m_order = order; }
    Order order() const { return m_order; }
    void setEffectMode(EffectMode mode) { m_effectMode = mode; }
    EffectMode effectMode() const { return m_effectMode; }
    int effect() const { return m_effect; }
    // The effect number of the next transition from the current one.
    static int NextEffect(int effect, EffectMode mode);

    QStringList pictures() const { return m_pictures; }
    QString folder() const { return m_folder; }
    QString currentName() const { return m_current; }
    QString previousName() const { return m_previous; }
    int interval() const { return m_interval; }
    QTimer *Timer() const { return m_timer; }
    TPicShow *pcshw() const { return m_show; }

    bool isFullScreen() const { return m_fullScreen; }
    void ToggleFullScreen();

    // The picture files of a folder, by name: regular files only, once links
    // are followed (reading a named pipe would wait for ever).
    static QStringList PictureFiles(const QString &folder);
    // Reads a picture for the show: a regular file of at most kMaxPixels
    // (larger ones are decompression bombs more likely than photos), scaled
    // down to fit kLargestSide. Null when it cannot be read.
    static QImage ReadPicture(const QString &path);
    static constexpr qint64 kMaxPixels = 120'000'000;
    static constexpr int kLargestSide = 4096;

private:
    void enterFullScreen();
    void leaveFullScreen();
    // Loads the picture at index into the picture show and makes it the
    // current one; false when it cannot be read. A picture found unreadable
    // is not read again while its folder is shown.
    bool loadPicture(int index);

    QVBoxLayout *m_layout;
    TPicShow *m_show;
    QTimer *m_timer;
    QStringList m_pictures;
    int m_index = -1;
    QString m_current;
    QString m_previous;
    QString m_folder;
    QSet<QString> m_unreadable;
    int m_effect = 0;
    EffectMode m_effectMode = EffectsInTurn;
    Order m_order = RandomOrder;
    int m_interval = 0;
    bool m_fullScreen = false;
};
