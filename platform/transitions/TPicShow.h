#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QVariantAnimation;

// Shows one picture centred and scaled down to fit, and changes to the next
// one through a transition effect (TransitionEffects; style 0 is a plain cut).
// In manual mode a running transition holds still until the mode is left.
class TPicShow : public QWidget
{
    Q_OBJECT
public:
    explicit TPicShow(QWidget *parent = nullptr);

    // The picture the next transition goes to; the one on screen stays until then.
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }
    // What is on screen when no transition runs.
    QImage Shown() const { return m_shown; }

    int Style() const { return m_style; }
    void setStyle(int style) { m_style = style; }

    bool Manual() const { return m_manual; }
    void setManual(bool manual);

    // With the background mode the free area takes the window colour, else black.
    bool BackgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(bool on);
    int FrameWidth() const { return m_frameWidth; }
    void setFrameWidth(int width);
    QColor FrameColor() const { return m_frameColor; }
    void setFrameColor(const QColor &color);
    // How long one transition takes.
    int Duration() const { return m_duration; }
    void setDuration(int milliseconds) { m_duration = milliseconds; }

    bool Busy() const { return m_busy; }
    double Progress() const { return m_progress; }
    // In manual mode the program moves a running transition on itself (0..1).
    void setProgress(double progress);

    // Starts the transition to Picture (OnStart, then OnStop when it ends).
    // Nothing happens without a picture or while a transition runs.
    void Execute();
    // Ends a running transition at once on its new picture (OnStop).
    void Stop();

    // The whole control as it looks now, the picture centred on the background.
    QImage Frame(const QImage &picture) const;
    // The picture's place in an area of that size: centred, scaled down to fit.
    static QRect PlaceOf(const QSize &picture, const QRect &area);

Q_SIGNALS:
    void OnStart();
    void OnStop();
    void doubleClicked();
    void escapePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish();
    QRect pictureArea() const;

    QImage m_picture;
    QImage m_shown;
    QImage m_from;
    QImage m_to;
    QImage m_target;
    int m_style = 0;
    bool m_manual = false;
    bool m_backgroundMode = true;
    int m_frameWidth = 0;
    QColor m_frameColor = Qt::yellow;
    int m_duration = 1200;
    bool m_busy = false;
    double m_progress = 0;
    QVariantAnimation *m_animation;
};
