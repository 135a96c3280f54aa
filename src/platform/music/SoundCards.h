#pragma once

namespace music {

// The number of sound cards ALSA knows. A machine without one has no wave output device, and the program says
// "没发现声卡！" instead of trying to play.
int soundCardCount();

// --- for tests ---
// A count to report instead of asking ALSA; a negative value returns to ALSA.
void setSoundCardCount(int count);

} // namespace music
