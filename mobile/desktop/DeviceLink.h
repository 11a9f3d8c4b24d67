#pragma once

#include "DeviceCallFrame.h"

// The desktop's way to the device: one call, its reply. An implementation
// that reaches no device answers DeviceCallStatus::NoLink.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;
    virtual DeviceReply call(const DeviceCall &call) = 0;
};
