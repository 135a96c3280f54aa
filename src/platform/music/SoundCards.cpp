#include "platform/music/SoundCards.h"

#include <alsa/asoundlib.h>

namespace music {

namespace {
int g_override = -1;
}

int soundCardCount()
{
    if (g_override >= 0)
        return g_override;
    int count = 0;
    int card = -1;
    // snd_card_next walks the cards from -1 and sets card below 0 after the last; an error also ends the walk.
    while (snd_card_next(&card) == 0 && card >= 0)
        ++count;
    return count;
}

void setSoundCardCount(int count)
{
    g_override = count;
}

} // namespace music
