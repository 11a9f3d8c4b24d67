#pragma once

#include <QString>

// Where a firing reminder goes on screen and to the speakers. The display
// host implements it; the engine's tests record the calls.
class IRemindDisplay
{
public:
    virtual ~IRemindDisplay() = default;

    // Kind is the reminder kind 1..5 (one-time, daily, weekly, monthly,
    // yearly); -1 for a preview, whose text opens nothing.
    virtual void ShowPopup(const QString &RemindID, int Kind, const QString &Title, const QString &Content) = 0;
    virtual void PlayMusic(const QString &FileName) = 0;
    virtual void StopMusic() = 0;
};
