/*
 * Drives FluidSynth for live playback and for rendering into WAV files, holding each library
 * object in a unique_ptr whose deleter calls the matching delete function. FluidPlayer builds its
 * settings, synthesiser and ALSA driver on the first play and keeps them; every play replaces the
 * MIDI player. renderToWav builds its own set with a file renderer and pulls sample blocks itself.
 * Both route the library's log into one shared string that fail appends to the exception text, and
 * both clear it before starting.
 */
#include "platform/music/FluidPlayer.h"

#include <QFile>
#include <QFileInfo>

#include <fluidsynth.h>

#include <mutex>

namespace music {

namespace {

// FluidSynth writes its complaints to the terminal; the program reports failures itself, so the library's words
// are kept only as the text of the error it raises.
QString &lastLibraryMessage()
{
    static QString message;
    return message;
}

void keepMessage(int, const char *message, void *)
{
    // Each message overwrites the one before, so only the latest survives.
    lastLibraryMessage() = QString::fromLocal8Bit(message);
}

void quietLibrary()
{
    static std::once_flag once;
    // The log functions are set process-wide, so one installation serves every player and every
    // rendering.
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, keepMessage, nullptr);
    });
}

[[noreturn]] void fail(const QString &what)
{
    const QString detail = lastLibraryMessage();
    // Example: "cannot load the soundfont X" becomes "cannot load the soundfont X: " followed by
    // the library's last message, when it left one.
    throw MusicError((detail.isEmpty() ? what : what + QStringLiteral(": ") + detail).toStdString());
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

void requireMidiFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        fail(QStringLiteral("no such melody file ") + file);
    if (!fluid_is_midifile(nativePath(file).constData()))
        fail(QStringLiteral("not a MIDI file ") + file);
}

struct SettingsDeleter
{
    void operator()(fluid_settings_t *s) const { delete_fluid_settings(s); }
};
struct SynthDeleter
{
    void operator()(fluid_synth_t *s) const { delete_fluid_synth(s); }
};
struct DriverDeleter
{
    void operator()(fluid_audio_driver_t *d) const { delete_fluid_audio_driver(d); }
};
struct PlayerDeleter
{
    void operator()(fluid_player_t *p) const
    {
        fluid_player_stop(p);
        delete_fluid_player(p);
    }
};
struct RendererDeleter
{
    void operator()(fluid_file_renderer_t *r) const { delete_fluid_file_renderer(r); }
};
using Settings = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using Synth = std::unique_ptr<fluid_synth_t, SynthDeleter>;
using Driver = std::unique_ptr<fluid_audio_driver_t, DriverDeleter>;
using MidiPlayer = std::unique_ptr<fluid_player_t, PlayerDeleter>;
using Renderer = std::unique_ptr<fluid_file_renderer_t, RendererDeleter>;

Synth makeSynth(fluid_settings_t *settings, const QString &soundfont)
{
    // FluidSynth's default gain of 0.2 leaves a solo piano faint; background music should be heard, not strained for.
    fluid_settings_setnum(settings, "synth.gain", 0.6);
    Synth synth(new_fluid_synth(settings));
    if (!synth)
        fail(QStringLiteral("cannot create the synthesiser"));
    // The existence check comes first, so a missing soundfont gives this message before the
    // library is handed the path.
    if (!QFileInfo::exists(soundfont) ||
        fluid_synth_sfload(synth.get(), nativePath(soundfont).constData(), 1) == FLUID_FAILED)
        fail(QStringLiteral("cannot load the soundfont ") + soundfont);
    return synth;
}

MidiPlayer startPlayer(fluid_synth_t *synth, const QString &file)
{
    MidiPlayer player(new_fluid_player(synth));
    if (!player || fluid_player_add(player.get(), nativePath(file).constData()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        fail(QStringLiteral("cannot play ") + file);
    return player;
}

} // namespace

QString defaultSoundfont()
{
    return QStringLiteral(EXAMDESK_SOUNDFONT);
}

struct FluidPlayer::Impl
{
    QString soundfont;
    // Destroyed in reverse order: the player and the driver stop before the synthesiser they feed goes away.
    Settings settings;
    Synth synth;
    Driver driver;
    MidiPlayer player;
};

FluidPlayer::FluidPlayer(const QString &soundfont) : m(std::make_unique<Impl>())
{
    m->soundfont = soundfont;
    quietLibrary();
}

FluidPlayer::~FluidPlayer()
{
    // Playback ends first, then the output, then the synthesiser; the settings go with Impl.
    m->player.reset();
    m->driver.reset();
    m->synth.reset();
}

void FluidPlayer::play(const QString &file)
{
    lastLibraryMessage().clear();
    // The file is checked before stop, so an unreadable melody throws while the current one keeps
    // playing.
    requireMidiFile(file);
    stop();
    if (!m->driver) {
        // The three objects stay local until all exist. If one fails, the locals are freed in
        // reverse order, m stays empty and the next play tries again.
        Settings settings(new_fluid_settings());
        if (!settings)
            fail(QStringLiteral("cannot create the synthesiser settings"));
        fluid_settings_setstr(settings.get(), "audio.driver", "alsa");
        Synth synth = makeSynth(settings.get(), m->soundfont);
        Driver driver(new_fluid_audio_driver(settings.get(), synth.get()));
        if (!driver)
            fail(QStringLiteral("cannot open the sound output"));
        m->settings = std::move(settings);
        m->synth = std::move(synth);
        m->driver = std::move(driver);
    }
    m->player = startPlayer(m->synth.get(), file);
}

void FluidPlayer::stop()
{
    m->player.reset();
    // Channel -1 means every channel, so nothing keeps sounding once the player is gone.
    if (m->synth)
        fluid_synth_all_sounds_off(m->synth.get(), -1);
}

bool FluidPlayer::isPlaying() const
{
    // False with no player, and also once the player has reached the end of its file.
    return m->player && fluid_player_get_status(m->player.get()) == FLUID_PLAYER_PLAYING;
}

void renderToWav(const QString &midiFile, const QString &wavFile, double seconds, const QString &soundfont)
{
    quietLibrary();
    lastLibraryMessage().clear();
    requireMidiFile(midiFile);
    Settings settings(new_fluid_settings());
    if (!settings)
        fail(QStringLiteral("cannot create the synthesiser settings"));
    // These are set before the synthesiser and the renderer are made from the same settings.
    fluid_settings_setstr(settings.get(), "audio.file.name", nativePath(wavFile).constData());
    fluid_settings_setstr(settings.get(), "audio.file.type", "wav");
    fluid_settings_setstr(settings.get(), "audio.file.format", "s16");
    // The player follows the rendered samples rather than the wall clock, so rendering runs as fast as it can.
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", 44100.0);
    Synth synth = makeSynth(settings.get(), soundfont);
    MidiPlayer player = startPlayer(synth.get(), midiFile);
    Renderer renderer(new_fluid_file_renderer(synth.get()));
    if (!renderer)
        fail(QStringLiteral("cannot write ") + wavFile);
    int period = 64;
    fluid_settings_getint(settings.get(), "audio.period-size", &period);
    // Example: 30 seconds with a period of 64 samples gives 30 × 44100 / 64 = 20671.875, truncated
    // to 20671 blocks (1,322,944 samples). The loop stops sooner when the player finishes.
    const qint64 blocks = qint64(seconds * 44100.0 / period);
    for (qint64 i = 0; i < blocks && fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING; ++i)
        if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
            fail(QStringLiteral("cannot write ") + wavFile);
    player.reset();
    // The synthesiser and the settings outlive both resets and go at the end of the scope.
    renderer.reset(); // closes the file
}

} // namespace music
