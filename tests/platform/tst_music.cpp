/*
 * Checks the music layer. writeMidi turns a MidiSong into MIDI bytes, parseNotes reads a text note
 * list, and melodies and songOf give the built-in tunes. writeMelodies saves the tunes as .mid
 * files, renderToWav turns a MIDI file into a WAV file, and FluidPlayer is handed files to play.
 * The melody tests run the whole chain from tune to written file to rendered samples, which
 * wavSamples reads back to prove the output is not silent.
 */
#include "common/TestMain.h"
#include "platform/music/FluidPlayer.h"
#include "platform/music/Melodies.h"
#include "platform/music/MidiWriter.h"
#include "platform/music/SoundCards.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace {

// The samples of a 16-bit PCM WAV file, or nothing when it is not one.
QList<qint16> wavSamples(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    // A file shorter than the 12-byte RIFF header, or not of the WAVE form, gives an empty list,
    // which then fails the sample-count check.
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return {};
    qsizetype pos = 12;
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        // Each chunk is a 4-byte id and a 4-byte little-endian length, followed by that many bytes
        // of data.
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + pos + 4);
        if (id == "data") {
            QList<qint16> samples;
            // A data chunk that claims more bytes than the file holds is read only up to the end
            // of the file.
            const qsizetype end = std::min<qsizetype>(all.size(), pos + 8 + size);
            // Stopping at i + 1 < end keeps a trailing odd byte from being read as half a sample.
            for (qsizetype i = pos + 8; i + 1 < end; i += 2)
                samples << qFromLittleEndian<qint16>(all.constData() + i);
            return samples;
        }
        // Chunks of odd length are followed by one pad byte, so a 5-byte chunk moves pos on by 8 +
        // 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return {};
}

} // namespace

class TestMusic : public QObject
{
    Q_OBJECT

private slots:
    // Called with -1 after every test, so the counts of 0 and 2 set below are followed by this
    // call before the next test starts.
    void cleanup() { music::setSoundCardCount(-1); }

    void midiFileLayout()
    {
        music::MidiSong song;
        song.ticksPerQuarter = 96;
        song.quarterPerMinute = 120;
        // The bytes checked below show the note starting at tick 0, lasting 200 ticks, with key 60
        // (0x3c) and velocity 90 (0x5a), on channel 2 with program 40 (0x28).
        song.tracks = {{2, 40, 100, {{0, 200, 60, 90}}}};
        const QByteArray midi = music::writeMidi(song);
        // Header of length 6, format 1, a track count of 2 for this one-track song, and 96 ticks
        // per quarter as 0x60.
        QCOMPARE(midi.left(14), QByteArray("MThd\0\0\0\x06\0\x01\0\x02\0\x60", 14));
        // 120 quarters a minute is 60,000,000 / 120 = 500,000 microseconds, written as the three
        // bytes 0x07A120.
        QVERIFY(midi.contains(QByteArray("\xff\x51\x03\x07\xa1\x20", 6))); // 500,000 us per quarter
        // Program change and note-on on channel 2, then the note-off 200 ticks later as a two-byte delta.
        QVERIFY(midi.contains(QByteArray("\x00\xc2\x28", 3)));
        // 200 in variable-length form is 1 × 128 + 72, so the bytes are 0x81 then 0x48; the
        // note-off that follows is 0x82 with key 0x3c and velocity 0.
        QVERIFY(midi.contains(QByteArray("\x00\x92\x3c\x5a\x81\x48\x82\x3c\x00", 9)));
        QVERIFY(midi.endsWith(QByteArray("\x00\xff\x2f\x00", 4)));

        // MIDI keys are 7-bit (0 to 127), so writeMidi must throw for 128.
        song.tracks[0].notes[0].key = 128;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, music::writeMidi(song));
    }

    void noteLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("starts");
        // With the second argument of 4 as ticks per beat, C4 fills one beat, so C#4 starts at
        // tick 4. C#4:0.5 lasts 2 ticks, so Bb3 starts at tick 6.
        QTest::newRow("middle C and its neighbours")
            << "C4 C#4:0.5 Bb3:2" << QList<int>{60, 61, 58} << QList<int>{0, 4, 6};
        // A rest of 2 beats moves the next start to tick 8 and makes no note of its own.
        QTest::newRow("a rest moves the next note") << "R:2 A4" << QList<int>{69} << QList<int>{8};
        // A key list of {-1} marks a row whose text must throw.
        QTest::newRow("bad note") << "H4" << QList<int>{-1} << QList<int>{};
        QTest::newRow("bad length") << "C4:x" << QList<int>{-1} << QList<int>{};
        // A9 would be 69 + 5 × 12 = 129, past the largest key.
        QTest::newRow("out of range") << "A9:1" << QList<int>{-1} << QList<int>{};
    }

    void noteLists()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, starts);
        if (keys == QList<int>{-1}) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, music::parseNotes(text, 4, 80));
            return;
        }
        const QList<music::MidiNote> notes = music::parseNotes(text, 4, 80);
        QList<int> gotKeys, gotStarts;
        for (const music::MidiNote &n : notes) {
            gotKeys << n.key;
            gotStarts << n.start;
            QVERIFY(n.length > 0);
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotStarts, starts);
    }

    void melodiesAreTheSixNamesAndTheirVoicesEndTogether()
    {
        QCOMPARE(music::melodyNames(),
                 QStringList({QStringLiteral("乐曲01"), QStringLiteral("乐曲02"), QStringLiteral("乐曲03"),
                              QStringLiteral("乐曲04"), QStringLiteral("乐曲05"), QStringLiteral("乐曲06")}));
        // A bar lost or doubled in one voice leaves the tune and its bass apart at the end.
        for (const music::Melody &melody : music::melodies()) {
            const music::MidiSong song = music::songOf(melody);
            auto endBeat = [&](const music::MidiTrack &t) {
                const music::MidiNote &last = t.notes.last();
                // The end of the last note is rounded up to a whole beat. With 96 ticks per
                // quarter, notes ending at tick 190 and tick 192 both give beat 2.
                return std::ceil(double(last.start + last.length) / song.ticksPerQuarter);
            };
            QCOMPARE(endBeat(song.tracks.at(0)), endBeat(song.tracks.at(1)));
        }
    }

    void melodySounds_data()
    {
        QTest::addColumn<int>("index");
        // One row per built-in tune, named after its file; six matches the six names checked
        // above.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(music::melodies()[i].fileName) << i;
    }

    void melodySounds()
    {
        QFETCH(int, index);
        QTemporaryDir dir;
        // An empty list back from writeMelodies is taken as every file written.
        QVERIFY(music::writeMelodies(dir.path()).isEmpty());
        const QString midi = dir.filePath(QString::fromUtf8(music::melodies()[index].fileName) + ".mid");
        const QString wav = dir.filePath("out.wav");
        music::renderToWav(midi, wav, 4.0);
        const QList<qint16> samples = wavSamples(wav);
        QVERIFY(samples.size() > 44100); // more than half a second of stereo
        double sum = 0;
        int peak = 0;
        for (qint16 s : samples) {
            sum += double(s) * s;
            peak = std::max(peak, std::abs(int(s)));
        }
        // The RMS is taken over all samples. Thresholds of 100 for the RMS and 1000 for the peak,
        // out of 32767, fail a silent or near-silent rendering.
        const double rms = std::sqrt(sum / samples.size());
        QVERIFY2(rms > 100 && peak > 1000, qPrintable(QStringLiteral("rms %1 peak %2").arg(rms).arg(peak)));
    }

    void playerRefusesWhatItCannotPlay()
    {
        QTemporaryDir dir;
        // The file is named like a melody file but holds text, so only its content can reject it.
        QFile text(dir.filePath("乐曲01.mid"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a melody");
        text.close();
        music::FluidPlayer player;
        QVERIFY_THROWS_EXCEPTION(music::MusicError, player.play(dir.filePath("missing.mid")));
        QVERIFY_THROWS_EXCEPTION(music::MusicError, player.play(text.fileName()));
        // A failed play must leave the player idle.
        QVERIFY(!player.isPlaying());
        player.stop(); // stopping what never played is harmless
        QVERIFY_THROWS_EXCEPTION(music::MusicError, music::renderToWav(text.fileName(), dir.filePath("x.wav"), 1.0));
    }

    void soundCardCountCanBeSet()
    {
        // Whatever the machine has, the count starts at zero or more.
        QVERIFY(music::soundCardCount() >= 0);
        music::setSoundCardCount(0);
        QCOMPARE(music::soundCardCount(), 0);
        music::setSoundCardCount(2);
        QCOMPARE(music::soundCardCount(), 2);
    }
};

EXAMDESK_TEST_MAIN(TestMusic)
#include "tst_music.moc"
