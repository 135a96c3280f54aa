#pragma once

#include "platform/music/MidiWriter.h"

#include <QString>
#include <QStringList>

#include <span>

namespace music {

// One melody of the background music as note lists. A note is a name with octave ("C4" is middle C, "F#5",
// "Bb3") or "R" for a rest, optionally followed by ":" and its length in quarter notes (default 1).
struct Melody
{
    const char *fileName; // without extension: the name the settings window lists
    const char *title;    // what the tune is, for the reader of this file
    int quarterPerMinute;
    int melodyProgram; // General MIDI instruments
    int bassProgram;
    const char *melody;
    const char *bass;
};

// The six melodies, "乐曲01" .. "乐曲06".
std::span<const Melody> melodies();
QStringList melodyNames();

// Parses a note list; throws std::invalid_argument naming the token it cannot read.
QList<MidiNote> parseNotes(const QString &text, int ticksPerQuarter, int velocity);

// The melody as a song with its two voices.
MidiSong songOf(const Melody &melody);

// Writes every melody as <dir>/<fileName>.mid. Returns one message per failure, empty when all were written.
QStringList writeMelodies(const QString &dir);

} // namespace music
