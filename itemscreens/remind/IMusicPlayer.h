#pragma once

#include <QString>

// Plays one sound file at a time; tests put a recording player in its place.
class IMusicPlayer
{
public:
    virtual ~IMusicPlayer() = default;
    // Starts the file from its beginning. Failures are silent.
    virtual void play(const QString &fileName) = 0;
    virtual void stop() = 0;
};
