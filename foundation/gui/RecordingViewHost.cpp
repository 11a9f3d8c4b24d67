#include "RecordingViewHost.h"

#include "LumaroApplication.h"
#include "TFmMDIChildBase.h"

RecordingViewHost::RecordingViewHost(QWidget *window)
    : m_window(window)
    , m_previous(LumaroApplication::viewHost())
{
    LumaroApplication::setViewHost(this);
}

RecordingViewHost::~RecordingViewHost()
{
    LumaroApplication::setViewHost(m_previous);
}

void RecordingViewHost::childCreated(TFmMDIChildBase *view, const QString &caption)
{
    m_active = view;
    calls << QStringLiteral("created ") + caption;
}

void RecordingViewHost::childActivated(TFmMDIChildBase *view, const QString &caption)
{
    m_active = view;
    calls << QStringLiteral("activated ") + caption;
}

void RecordingViewHost::childShown(TFmMDIChildBase *, const QString &caption)
{
    this->caption = captionFor(caption);
    calls << QStringLiteral("shown ") + caption;
}

void RecordingViewHost::recordCount(int count)
{
    const QString text = recordCountText(count);
    if (text != statusText)
        statusText = text;
    calls << QStringLiteral("count %1").arg(count);
}

TFmMDIChildBase *RecordingViewHost::activeView() const
{
    return qobject_cast<TFmMDIChildBase *>(m_active.data());
}
