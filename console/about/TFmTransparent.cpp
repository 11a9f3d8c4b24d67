/*
 * Keeps a ShadowFrame in step with the form. Showing the form only posts a message; when the event
 * loop delivers it, the frame is made, or the existing one reused, and fitted. From then on it is
 * hidden with the form and refitted on moves and resizes while visible.
 */
#include "TFmTransparent.h"

#include "ShadowFrame.h"
#include "SuiteEvent.h"

TFmTransparent::TFmTransparent(QWidget *parent)
    : TFmBase(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void TFmTransparent::CreateShadow()
{
    if (!m_shadow)
        m_shadow = new ShadowFrame(this);
    m_shadow->FitToForm();
    m_shadow->show();
}

bool TFmTransparent::event(QEvent *event)
{
    if (SuiteEvent::messageOf(event) == kCreateShadow) {
        // The form may have been hidden again before the posted message arrived; its frame must
        // not appear alone.
        if (isVisible())
            CreateShadow();
        return true;
    }
    return TFmBase::event(event);
}

void TFmTransparent::showEvent(QShowEvent *event)
{
    TFmBase::showEvent(event);
    SuiteEvent::post(this, kCreateShadow);
}

void TFmTransparent::hideEvent(QHideEvent *event)
{
    if (m_shadow)
        m_shadow->hide();
    TFmBase::hideEvent(event);
}

void TFmTransparent::moveEvent(QMoveEvent *event)
{
    TFmBase::moveEvent(event);
    if (m_shadow && m_shadow->isVisible())
        m_shadow->FitToForm();
}

void TFmTransparent::resizeEvent(QResizeEvent *event)
{
    TFmBase::resizeEvent(event);
    if (m_shadow && m_shadow->isVisible())
        m_shadow->FitToForm();
}
