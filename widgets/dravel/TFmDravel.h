#pragma once

#include "DravelFrames.h"
#include "TFmWidgetParent.h"

#include <QImage>
#include <QList>

class TAnimateThread;
class TPNGButton;

// The photo widget "大头贴": one 110 x 110 picture in a frame that, every few
// seconds, comes in again through one of the transition effects. Its
// [Album] settings choose how the next effect is picked, the effect, the
// interval and whether it plays; the picture can be changed from its menu.
class TFmDravel : public TFmWidgetParent
{
    Q_OBJECT
public:
    enum EffectOrder { KeepEffect = 0, RandomEffect = 1, NextInList = 2 };

    TFmDravel(ISidebar *sidebar, const QString &modulePath, int instance);
    ~TFmDravel() override;

    void PaintLayered() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void LoadSkin() override;
    void ExportImage(const QString &fileName) override;
    void FloatDropped() override;
    void DockDropped() override;

    // Stops a running transition and starts the one with the next effect.
    void NextEffect();
    // Ends a running transition where it stands.
    void StopTransition();
    // The picture file chosen for "更换大头贴" (empty: cancelled); playing is on afterwards.
    void ChangePicture(const QString &fileName);
    // The settings dialog; true on OK.
    bool ExecuteSettings();

    int EffectType() const { return m_effectType; }
    void SetEffectType(int type) { m_effectType = type; }
    int ShowStyle() const { return m_showStyle; }
    void SetShowStyle(int style) { m_showStyle = style; }
    int ShowInterval() const;
    void SetShowInterval(int milliseconds);
    bool Play() const { return m_play; }
    void SetPlay(bool play);
    bool Running() const { return m_running; }
    bool animating() const;
    // Step (percent) and frame interval (milliseconds) of a transition.
    int Step() const { return m_step; }
    int StepInterval() const { return m_stepInterval; }
    void SetStepInterval(int milliseconds) { m_stepInterval = milliseconds; }

    const DravelFrames &frames() const { return m_frames; }
    DravelFrames &frames() { return m_frames; }
    QImage picture() const { return m_picture; }
    // The frame and the picture area in the form.
    QRect frameRect() const;
    static QRect pictureRect() { return {13, 13, DravelFrames::kSize, DravelFrames::kSize}; }

    TPNGButton *ImgBg;
    QAction *mniPicPath;

Q_SIGNALS:
    // One frame of a transition is on the screen (its progress in percent).
    void frameShown(int progress);
    void transitionDone();

protected:
    void ShowSettings() override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void UpdateTimer();
    void StartTransition();
    void FinishTransition();
    void onStep(int serial, int progress);
    void onDone(int serial);
    void pickPicture();
    QImage compose() const;

    QTimer *tmrAnimate;
    DravelFrames m_frames;
    QImage m_picture;
    TAnimateThread *m_thread = nullptr;
    int m_serial = 0;
    int m_effectType = NextInList;
    int m_showStyle = 1;
    bool m_play = true;
    bool m_running = false;
    int m_step = 8;
    int m_stepInterval = 80;
};
