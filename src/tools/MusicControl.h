#pragma once

#include <QString>

namespace music {
class Player;
}

namespace tools {

// The background music's player for the whole run, set by the main window; null until then.
void setMusicPlayer(music::Player *player);
music::Player *musicPlayer();

enum class MusicOutcome
{
    Done,        // started or stopped as asked
    NoSoundCard, // nothing to play on: "没发现声卡！"
    CannotPlay   // the melody could not be started or stopped: "无法播放背景音乐！"
};

// Starts the melody file when on, stops the music otherwise.
MusicOutcome PlayMusicFile(const QString &fileName, bool on);

// The full path of a melody of the list ("乐曲03"): the program folder's sound/ + name + ".mid".
QString MelodyFile(const QString &name);

} // namespace tools
