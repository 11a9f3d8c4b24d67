/*
 * Wraps one media player and its audio output, both without a parent and so deleted here; each new
 * file replaces the one before.
 */
#include "MediaMusicPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

MediaMusicPlayer::MediaMusicPlayer()
    : m_player(new QMediaPlayer)
    , m_output(new QAudioOutput)
{
    m_player->setAudioOutput(m_output);
}

MediaMusicPlayer::~MediaMusicPlayer()
{
    m_player->stop();
    delete m_player;
    delete m_output;
}

void MediaMusicPlayer::play(const QString &fileName)
{
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(fileName));
    m_player->play();
}

void MediaMusicPlayer::stop()
{
    m_player->stop();
    // An empty source makes the player let go of the file.
    m_player->setSource(QUrl());
}
