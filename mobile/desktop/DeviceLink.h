#pragma once

#include "DeviceCallFrame.h"

// The desktop's way to the device: one call, its reply. An implementation
// that reaches no device answers DeviceCallStatus::NoLink.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;
    virtual DeviceReply call(const DeviceCall &call) = 0;
    // May be called from another thread while a call waits: that call, and
    // every later one, answers NoLink soon. A link that answers at once
    // needs nothing here.
    virtual void abort() {}
};
