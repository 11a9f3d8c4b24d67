#pragma once

#include <QString>

// What a reminder button shows for a reminder kind: 1 to 5, nothing otherwise.
inline QString RemindKindCaption(int remindType)
{
    static const char *const kCaptions[] = {"定时提醒", "天天提醒", "每周提醒", "每月提醒", "每年提醒"};
    return remindType >= 1 && remindType <= 5 ? QString::fromUtf8(kCaptions[remindType - 1]) : QString();
}
