/*
 * Encodes a MidiSong as a Standard MIDI File of format 1: a header chunk, a first track holding
 * only the tempo, then one track per MidiTrack. Each track is gathered as timed events that
 * trackChunk sorts and writes with delta times. Values are checked against their MIDI ranges as
 * they are met, and one outside its range throws std::invalid_argument instead of yielding a file.
 */
#include "platform/music/MidiWriter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace music {

namespace {

// Most significant byte first; example: 0x1234 in 2 bytes gives 0x12 0x34.
void putBigEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// MIDI's variable-length quantity: seven bits per byte, the high bit set on every byte but the last.
void putVarLen(QByteArray &out, quint32 value)
{
    char bytes[5];
    int n = 0;
    // Example: 200 (0xC8) collects 0x48, then 0x81 for the remaining 1; written in reverse, it
    // becomes 0x81 0x48. Zero gives the single byte 0x00.
    bytes[n++] = char(value & 0x7f);
    while ((value >>= 7) != 0)
        bytes[n++] = char((value & 0x7f) | 0x80);
    while (n > 0)
        out.append(bytes[--n]);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

struct Event
{
    quint32 tick;
    int order; // note-offs before note-ons at the same tick, so a repeated key sounds twice
    QByteArray data;
};

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    putBigEndian(out, quint32(body.size()), 4);
    return out + body;
}

QByteArray trackChunk(std::vector<Event> events)
{
    // The sort is stable, so events of equal tick and order keep the order they were pushed in.
    // After it, every delta below is non-negative.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray body;
    quint32 last = 0;
    for (const Event &e : events) {
        putVarLen(body, e.tick - last);
        body += e.data;
        last = e.tick;
    }
    putVarLen(body, 0);
    body.append("\xff\x2f\x00", 3); // end of track
    return chunk("MTrk", body);
}

void requireRange(int value, int low, int high, const char *what)
{
    if (value < low || value > high)
        throw std::invalid_argument(std::string("MIDI value out of range: ") + what);
}

} // namespace

QByteArray writeMidi(const MidiSong &song)
{
    // The top bit of the division field would select timecode timing instead of ticks per quarter,
    // hence at most 0x7fff.
    requireRange(song.ticksPerQuarter, 1, 0x7fff, "ticks per quarter");
    requireRange(song.quarterPerMinute, 1, 1000, "tempo");
    requireRange(int(song.tracks.size()), 0, 15, "track count");

    QByteArray header;
    putBigEndian(header, 1, 2); // format 1: tracks play together
    // The count includes the tempo track, hence one more than the song's tracks.
    putBigEndian(header, quint32(song.tracks.size() + 1), 2);
    putBigEndian(header, quint32(song.ticksPerQuarter), 2);
    QByteArray file = chunk("MThd", header);

    QByteArray tempo("\xff\x51\x03", 3);
    // Microseconds per quarter note; example: 66 per minute gives 60000000 / 66 = 909090.
    putBigEndian(tempo, quint32(60000000 / song.quarterPerMinute), 3);
    file += trackChunk({{0, 0, tempo}});

    for (const MidiTrack &track : song.tracks) {
        requireRange(track.channel, 0, 15, "channel");
        requireRange(track.program, 0, 127, "program");
        requireRange(track.volume, 0, 127, "volume");
        const int ch = track.channel;
        std::vector<Event> events;
        // Program change and channel volume (controller 7) sit at tick 0 with order 0, so they
        // come before any note at that tick.
        events.push_back({0, 0, bytes({0xc0 | ch, track.program})});
        events.push_back({0, 0, bytes({0xb0 | ch, 7, track.volume})});
        for (const MidiNote &note : track.notes) {
            requireRange(note.key, 0, 127, "key");
            requireRange(note.velocity, 1, 127, "velocity");
            if (note.start < 0 || note.length <= 0)
                throw std::invalid_argument("MIDI note without a length");
            events.push_back({quint32(note.start), 2, bytes({0x90 | ch, note.key, note.velocity})});
            events.push_back({quint32(note.start + note.length), 1, bytes({0x80 | ch, note.key, 0})});
        }
        file += trackChunk(std::move(events));
    }
    return file;
}

} // namespace music
