/*
 * Gives each pop-up a numbered place and the shared look. Popup takes a slot, builds the window
 * and hands it the content; the closing window returns its slot through PopupClosed, so a later
 * one can fill the gap. Windows are tracked by guarded pointers and not owned.
 */
#include "TRemindPop.h"

#include "TFmRemindPop.h"

#include <QGuiApplication>
#include <QScreen>

TRemindPop::TRemindPop(QObject *parent)
    : QObject(parent)
{
    m_txtOverFont.setUnderline(true);
    m_titleFont.setBold(true);
}

TRemindPop::~TRemindPop() = default;

void TRemindPop::setNoticeLook()
{
    m_width = 300;
    m_height = 117;
    m_scrollSpeed = 10;
    m_orientation = mbVertical;
    m_colorStart = QColor(0x99, 0xCC, 0xFF);
    m_colorEnd = Qt::white;
}

QList<TFmRemindPop *> TRemindPop::windows() const
{
    QList<TFmRemindPop *> open;
    for (const QPointer<TFmRemindPop> &window : m_windows) {
        if (window)
            open << window.data();
    }
    return open;
}

QRect TRemindPop::workArea() const
{
    if (m_workArea.isValid())
        return m_workArea;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

TFmRemindPop *TRemindPop::Popup(const QString &id, int tag, const QString &title, const QString &text, bool keepOpen)
{
    const int slot = m_slots.take();
    // Slot 2 at a height of 117 puts the window 234 pixels above the bottom of the work area.
    m_popPosY = slot * m_height;
    auto *window = new TFmRemindPop(this, slot);
    // A QPointer turns null when its window is deleted; dropping those entries keeps the list from
    // growing.
    m_windows.removeAll(nullptr);
    m_windows << window;
    window->KeepOpen = keepOpen;
    window->ShowRemind(id, tag, title, text);
    return window;
}

void TRemindPop::PopupClosed(int slot)
{
    m_slots.release(slot);
}
