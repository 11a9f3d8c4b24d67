#pragma once

#include "IIdleSource.h"

#include <memory>

struct _XDisplay;

// The idle time of the X server's screen-saver extension, on the display the
// program's windows are on.
class XssIdleSource : public IIdleSource
{
public:
    // Nothing when the program does not run on an X display or the display
    // lacks the extension.
    static std::unique_ptr<XssIdleSource> open();

    std::optional<qint64> idleMilliseconds() override;
    QString name() const override;

private:
    XssIdleSource(_XDisplay *display, unsigned long root);

    _XDisplay *m_display;
    unsigned long m_root;
};
