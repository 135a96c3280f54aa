#pragma once

#include <QString>

#include <stdexcept>

namespace music {

// A melody that cannot be played: the file is missing or not MIDI, the soundfont is missing, or the sound output
// cannot be opened. The text is for the log; the program shows its own message.
class MusicError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What plays the background music. The program has one for the whole run; tests put in one of their own.
class Player
{
public:
    virtual ~Player();
    // Starts the MIDI file from its beginning, stopping what played before; the melody plays once.
    virtual void play(const QString &file) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace music
