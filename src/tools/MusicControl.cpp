/*
 * Holds the run's single music player, set from outside, and maps starting or stopping a melody to
 * an outcome the window can report.
 */
#include "tools/MusicControl.h"

#include "bank/domain/ProgramValues.h"
#include "platform/music/MusicPlayer.h"
#include "platform/music/SoundCards.h"

namespace tools {

namespace {
music::Player *g_player = nullptr;
}

void setMusicPlayer(music::Player *player)
{
    g_player = player;
}

music::Player *musicPlayer()
{
    return g_player;
}

MusicOutcome PlayMusicFile(const QString &fileName, bool on)
{
    // The sound card is checked first, so a missing card wins over a missing player.
    if (music::soundCardCount() == 0)
        return MusicOutcome::NoSoundCard;
    if (!g_player)
        return MusicOutcome::CannotPlay;
    try {
        if (on)
            g_player->play(fileName);
        else
            g_player->stop();
    } catch (const music::MusicError &) {
        // Only MusicError is caught; any other exception passes to the caller.
        return MusicOutcome::CannotPlay;
    }
    return MusicOutcome::Done;
}

QString MelodyFile(const QString &name)
{
    // AppPath is joined without a separator, so it must end in one. " 乐曲03 " becomes AppPath +
    // "sound/乐曲03.mid".
    return bank::pv().AppPath + QStringLiteral("sound/") + name.trimmed() + QStringLiteral(".mid");
}

} // namespace tools
