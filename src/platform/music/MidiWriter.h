#pragma once

#include <QByteArray>
#include <QList>

namespace music {

// One note of a track: when it starts and how long it lasts, in ticks.
struct MidiNote
{
    int start = 0;
    int length = 0;
    int key = 60; // MIDI key number, 60 is middle C
    int velocity = 80;
};

struct MidiTrack
{
    int channel = 0;
    int program = 0; // General MIDI instrument, 0 acoustic grand piano
    int volume = 100;
    QList<MidiNote> notes;
};

struct MidiSong
{
    int ticksPerQuarter = 480;
    int quarterPerMinute = 90;
    QList<MidiTrack> tracks;
};

// A Standard MIDI File of format 1: a tempo track, then one track per MidiTrack with its program change and the
// notes as note-on / note-off pairs. Throws std::invalid_argument on values MIDI cannot carry.
QByteArray writeMidi(const MidiSong &song);

} // namespace music
