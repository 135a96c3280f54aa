#pragma once

#include <QString>

namespace tools {

// Starts the melody fileName when on, stops the music otherwise, and tells the candidate when there is no sound
// card ("没发现声卡！") or the melody cannot be played ("无法播放背景音乐！").
void PlayMusic(const QString &fileName, bool on);

} // namespace tools
