#include "platform/music/MusicPlayer.h"

namespace music {

Player::~Player() = default;

} // namespace music
