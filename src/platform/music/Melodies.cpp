/*
 * Holds the background melodies as note-list strings and turns them into MIDI files. parseNotes
 * reads a list into MidiNote ticks, using keyOf for each note name. songOf pairs the parsed tune
 * and bass as two tracks of a MidiSong, and writeMelodies hands each song to writeMidi and saves
 * the bytes with QSaveFile. Bad notes and out-of-range MIDI values surface as
 * std::invalid_argument, which writeMelodies turns into a message for that melody before going on
 * to the next.
 */
#include "platform/music/Melodies.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace music {

namespace {

// Public-domain tunes in our own simple arrangements: the tune over a bass note or two per bar.
const Melody table[] = {
    {"乐曲01", "茉莉花 (Jiangsu folk song)", 66, 73, 48,
     // 2/4
     "E4:0.5 E4:0.25 G4:0.25 A4:0.25 C5:0.25 C5:0.25 A4:0.25 G4:0.5 G4:0.25 A4:0.25 G4:1 "
     "E4:0.5 E4:0.25 G4:0.25 A4:0.25 C5:0.25 C5:0.25 A4:0.25 G4:0.5 G4:0.25 A4:0.25 G4:1 "
     "G4:0.5 G4:0.5 G4:0.5 E4:0.25 G4:0.25 A4:0.5 A4:0.5 G4:1 "
     "E4:0.5 D4:0.25 E4:0.25 G4:0.5 E4:0.25 D4:0.25 C4:0.5 C4:0.25 D4:0.25 C4:1 "
     "E4:0.25 D4:0.25 C4:0.25 E4:0.25 D4:0.75 E4:0.25 G4:0.5 A4:0.25 C5:0.25 G4:1 "
     "D4:0.5 E4:0.25 G4:0.25 D4:0.25 E4:0.25 C4:0.25 A3:0.25 G3:2 "
     "A3:0.5 C4:0.5 D4:0.75 E4:0.25 C4:0.25 D4:0.25 C4:0.25 A3:0.25 G3:2",
     "C3:2 C3:2 C3:2 C3:2 C3:2 F3:1 C3:1 C3:2 C3:2 A2:2 C3:2 A2:2 G2:2 A2:1 D3:1 C3:1 G2:2"},
    {"乐曲02", "Ode to Joy (L. van Beethoven, 1824)", 100, 0, 0,
     // 4/4
     "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 E4:1.5 D4:0.5 D4:2 "
     "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 D4:1.5 C4:0.5 C4:2 "
     "D4 D4 E4 C4 D4 E4:0.5 F4:0.5 E4 C4 D4 E4:0.5 F4:0.5 E4 D4 C4 D4 G3:2 "
     "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 D4:1.5 C4:0.5 C4:2",
     "C3:4 G2:4 C3:4 G2:4 C3:4 G2:4 C3:4 G2:2 C3:2 "
     "G2:4 G2:2 C3:2 G2:2 C3:2 C3:2 G2:2 C3:4 G2:4 C3:4 G2:2 C3:2"},
    {"乐曲03", "Dreaming of Home and Mother (J. P. Ordway, 1851)", 76, 40, 48,
     // 4/4
     "G4 E4:0.5 G4:0.5 C5:2 A4 C5 G4:2 G4 C4:0.5 D4:0.5 E4 D4:0.5 C4:0.5 D4:4 "
     "G4 E4:0.5 G4:0.5 C5:1.5 B4:0.5 A4 C5 G4:2 G4 D4:0.5 E4:0.5 F4:1.5 B3:0.5 C4:4 "
     "A4 C5 C5:2 B4 A4:0.5 B4:0.5 C5:2 A4:0.5 B4:0.5 C5:0.5 A4:0.5 A4:0.5 G4:0.5 E4:0.5 C4:0.5 D4:4 "
     "G4 E4:0.5 G4:0.5 C5:1.5 B4:0.5 A4 C5 G4:2 G4 D4:0.5 E4:0.5 F4:1.5 B3:0.5 C4:4",
     "C3:4 F3:2 C3:2 C3:4 G2:4 C3:4 F3:2 C3:2 G2:4 C3:4 "
     "F3:4 G2:2 C3:2 F3:2 C3:2 G2:4 C3:4 F3:2 C3:2 G2:4 C3:4"},
    {"乐曲04", "Minuet in G (C. Petzold, about 1725)", 110, 6, 6,
     // 3/4
     "D5 G4:0.5 A4:0.5 B4:0.5 C5:0.5 D5 G4 G4 E5 C5:0.5 D5:0.5 E5:0.5 F#5:0.5 G5 G4 G4 "
     "C5 D5:0.5 C5:0.5 B4:0.5 A4:0.5 B4 C5:0.5 B4:0.5 A4:0.5 G4:0.5 F#4 G4:0.5 A4:0.5 B4:0.5 G4:0.5 A4:3 "
     "D5 G4:0.5 A4:0.5 B4:0.5 C5:0.5 D5 G4 G4 E5 C5:0.5 D5:0.5 E5:0.5 F#5:0.5 G5 G4 G4 "
     "C5 D5:0.5 C5:0.5 B4:0.5 A4:0.5 B4 C5:0.5 B4:0.5 A4:0.5 G4:0.5 A4 B4:0.5 A4:0.5 G4:0.5 F#4:0.5 G4:3",
     "G2:3 B2:3 C3:3 B2:3 A2:3 G2:3 D3:3 D2:3 G2:3 B2:3 C3:3 B2:3 A2:3 G2:3 D3:3 G2:3"},
    {"乐曲05", "Twinkle, Twinkle, Little Star (French folk tune)", 100, 10, 0,
     // 4/4
     "C4 C4 G4 G4 A4 A4 G4:2 F4 F4 E4 E4 D4 D4 C4:2 G4 G4 F4 F4 E4 E4 D4:2 "
     "G4 G4 F4 F4 E4 E4 D4:2 C4 C4 G4 G4 A4 A4 G4:2 F4 F4 E4 E4 D4 D4 C4:2",
     "C3:4 F3:2 C3:2 F3:2 C3:2 G2:2 C3:2 C3:2 F3:2 C3:2 G2:2 "
     "C3:2 F3:2 C3:2 G2:2 C3:4 F3:2 C3:2 F3:2 C3:2 G2:2 C3:2"},
    {"乐曲06", "Lullaby (J. Brahms, 1868)", 72, 46, 48,
     // 3/4 with a pick-up beat
     "E4:0.5 E4:0.5 G4:2 E4:0.5 E4:0.5 G4:2 E4:0.5 G4:0.5 C5 B4:1.5 A4:0.5 A4 G4 D4:0.5 E4:0.5 "
     "F4 D4 D4:0.5 E4:0.5 F4:2 D4:0.5 F4:0.5 B4:0.5 A4:0.5 G4 B4 C5:2 C4:0.5 C4:0.5 "
     "C5:2 A4:0.5 F4:0.5 G4:2 E4:0.5 C4:0.5 F4 G4 A4 G4:2 C4:0.5 C4:0.5 "
     "C5:2 A4:0.5 F4:0.5 G4:2 E4:0.5 C4:0.5 F4 E4 D4 C4:3",
     "R C3:3 C3:3 F3:3 G2:3 G2:3 G2:3 G2:3 C3:3 F3:3 C3:3 G2:3 C3:3 F3:3 C3:3 G2:3 C3:3"},
};

int keyOf(const QString &token, const QString &name)
{
    // A letter A to G, an optional sharp or flat, and a single octave digit that may be negative,
    // so octaves run from -1 to 9.
    static const QRegularExpression re(QStringLiteral("^([A-G])([#b]?)(-?[0-9])$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        throw std::invalid_argument("unreadable note " + token.toStdString());
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // Example: "C4" is 0 + (4 + 1) × 12 = 60; "F#5" is 5 + 1 + 72 = 78; "Bb3" is 11 - 1 + 48 = 58.
    int key = semitone[m.captured(1).at(0).unicode() - 'A'];
    if (m.captured(2) == QLatin1String("#"))
        ++key;
    else if (m.captured(2) == QLatin1String("b"))
        --key;
    key += (m.captured(3).toInt() + 1) * 12;
    // Example: "G9" gives 127 and passes; "A9" gives 129 and "Cb-1" gives -1, and both throw.
    if (key < 0 || key > 127)
        throw std::invalid_argument("note out of range " + token.toStdString());
    return key;
}

} // namespace

std::span<const Melody> melodies()
{
    // A span over the static table, valid for the whole run, in the same order as melodyNames.
    return table;
}

QStringList melodyNames()
{
    QStringList names;
    for (const Melody &m : table)
        names << QString::fromUtf8(m.fileName);
    return names;
}

QList<MidiNote> parseNotes(const QString &text, int ticksPerQuarter, int velocity)
{
    QList<MidiNote> notes;
    double beat = 0;
    // Each token, a rest included, advances the beat by its length, so beat holds the start of the
    // next token in quarter notes.
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = token.section(QLatin1Char(':'), 0, 0);
        double length = 1;
        if (token.contains(QLatin1Char(':'))) {
            bool ok = false;
            length = token.section(QLatin1Char(':'), 1).toDouble(&ok);
            // Lengths outside (0, 64] are refused, so no token can move the beat backwards.
            if (!ok || length <= 0 || length > 64)
                throw std::invalid_argument("unreadable length " + token.toStdString());
        }
        if (name != QLatin1String("R")) {
            // Start and end are each rounded from the running beat, so rounding errors do not add
            // up along the tune.
            const int start = int(std::lround(beat * ticksPerQuarter));
            const int end = int(std::lround((beat + length) * ticksPerQuarter));
            // A short gap before the next note keeps repeated notes apart, as a player lifts the key.
            const int gap = std::min(ticksPerQuarter / 16, (end - start) / 4);
            // keyOf receives the whole token, so its message shows what was written, length
            // included.
            notes.append({start, end - start - gap, keyOf(token, name), velocity});
        }
        beat += length;
    }
    return notes;
}

MidiSong songOf(const Melody &melody)
{
    MidiSong song;
    song.quarterPerMinute = melody.quarterPerMinute;
    // The tune on channel 0 is louder than the bass on channel 1, both in channel volume (110
    // against 80) and in velocity (96 against 64).
    MidiTrack tune{0, melody.melodyProgram, 110,
                   parseNotes(QString::fromUtf8(melody.melody), song.ticksPerQuarter, 96)};
    MidiTrack bass{1, melody.bassProgram, 80, parseNotes(QString::fromUtf8(melody.bass), song.ticksPerQuarter, 64)};
    song.tracks = {tune, bass};
    return song;
}

QStringList writeMelodies(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return {QStringLiteral("cannot create %1").arg(dir)};
    QStringList errors;
    for (const Melody &melody : table) {
        const QString path = QDir(dir).filePath(QString::fromUtf8(melody.fileName) + QStringLiteral(".mid"));
        try {
            // If songOf or writeMidi throws, the QSaveFile is destroyed uncommitted, so any
            // earlier file at the path stays as it was.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(writeMidi(songOf(melody))) < 0 || !file.commit())
                errors << QStringLiteral("cannot write %1").arg(path);
        } catch (const std::invalid_argument &e) {
            errors << QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        }
    }
    return errors;
}

} // namespace music
