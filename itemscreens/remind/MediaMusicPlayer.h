#pragma once

#include "IMusicPlayer.h"

class QAudioOutput;
class QMediaPlayer;

// The sound of reminders through Qt Multimedia: wave, MP3 and whatever else
// the system's media back end can decode.
class MediaMusicPlayer : public IMusicPlayer
{
public:
    MediaMusicPlayer();
    ~MediaMusicPlayer() override;

    void play(const QString &fileName) override;
    void stop() override;

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};
