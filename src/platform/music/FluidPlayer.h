#pragma once

#include "platform/music/MusicPlayer.h"

#include <memory>

namespace music {

// The General MIDI soundfont the program plays with.
QString defaultSoundfont();

// Plays MIDI files through FluidSynth on the ALSA output. The synthesiser and the soundfont are loaded on the
// first play and kept, so later melodies start at once.
class FluidPlayer : public Player
{
public:
    explicit FluidPlayer(const QString &soundfont = defaultSoundfont());
    ~FluidPlayer() override;
    FluidPlayer(const FluidPlayer &) = delete;
    FluidPlayer &operator=(const FluidPlayer &) = delete;

    void play(const QString &file) override;
    void stop() override;
    bool isPlaying() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Renders the first `seconds` of a MIDI file (less when it ends sooner) through FluidSynth's file renderer into a
// 16-bit stereo WAV file at 44.1 kHz. Throws MusicError when the file, the soundfont or the output fails.
void renderToWav(const QString &midiFile, const QString &wavFile, double seconds,
                 const QString &soundfont = defaultSoundfont());

} // namespace music
