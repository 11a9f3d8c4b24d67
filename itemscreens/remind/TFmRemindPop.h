#pragma once

#include "PopupSlide.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;
class TRemindPop;

// One pop-up window of TRemindPop. It grows upwards from its place, stays
// open until its time-out (or until clicked when KeepOpen is set), shrinks
// back down and frees itself; its bottom edge stays where it is throughout.
class TFmRemindPop : public QWidget
{
    Q_OBJECT
public:
    TFmRemindPop(TRemindPop *owner, int slot);
    ~TFmRemindPop() override;

    bool KeepOpen = false;

    // Fills, places and shows the window and starts it growing.
    void ShowRemind(const QString &id, int tag, const QString &title, const QString &text);
    // Stops growing (or waiting) and starts hiding.
    void StartHide();

    // The timers' steps.
    void tmrShowTimer();
    void tmrExitTimer();
    void tmrHideTimer();

    QString id() const { return m_id; }
    int tag() const { return m_tag; }
    int slot() const { return m_slot; }
    PopupSlide::State state() const { return m_slide.state(); }
    // The bottom edge in screen coordinates (exclusive).
    int bottomEdge() const { return m_bottom; }

    QLabel *lblTitle;
    QLabel *lblTxt;
    QTimer *tmrShow;
    QTimer *tmrExit;
    QTimer *tmrHide;

    // Channel by channel start + n × (end - start) / d, rounded half away from
    // zero, each channel kept to its low 8 bits.
    static QColor Blend(const QColor &start, const QColor &end, int n, int d);
    // The background picture of a window of that size.
    static QImage Gradient(int width, int height, const QColor &start, const QColor &end, bool vertical);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pnl1Click(QObject *sender);
    void lblTxtClick();
    void applyHeight();

    QPointer<TRemindPop> m_owner;
    int m_slot;
    QString m_id;
    int m_tag = 0;
    int m_width = 300;
    int m_bottom = 0;
    int m_left = 0;
    PopupSlide m_slide{0, 1};
    QImage m_background;
    QImage m_strip;
    QFont m_txtFont;
    QFont m_txtOverFont;
    bool m_closed = false;
};
