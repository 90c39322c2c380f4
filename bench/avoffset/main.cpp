// How far a picture is from its sound when a listener meets them, through OpenAL Soft:
//   avoffset_bench [--program-settings] [FOLDER]
// makes (once, in FOLDER) a 12 s 25 fps file, black with a white frame at 2, 5 and 8 s and a 40 ms beep
// starting at the same instants, plays it with the file player and then as a one-entry sequence with
// OpenAL Soft's wave writer as the sound device, and prints for each player the offsets
// "picture - sound" in milliseconds (positive: the picture comes later). A flash is timed when the
// clock hands it to the display, on the sound device's own clock (ALC_SOFT_device_clock), which counts
// exactly the samples the wave writer writes; its beep is found in the written file. By default the
// display is the plain one and a sequence makes its sub-players when asked; --program-settings plays with
// the program's own: its display (OpenGL under an X server), sub-players made ahead on a thread.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "../AvFormatBenchFiles.h"
#include "../PlaybackBenchClips.h"
#include "assets/sequence/Sequence.h"
#include "core/mem/AllocatorPolicy.h"
#include "core/settings/Settings.h"
#include "media/picture/Picture.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/sequence/SequencePlayer.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int waveRate = 48000;
const Media::FrameRate fileRate(25, 1, false);
constexpr int fileFrames = 300;
// The wave writer mixes this many samples at a time, and its device clock and the start of a source
// move in these steps: at the writer's default of 1024 (21.3 ms) three flashes on time read anywhere
// from -21 to 0 ms by their phase in the step, too coarse for offsets of a few milliseconds.
constexpr int mixSamples = 64;

// The sound device's clock in nanoseconds: the samples it has mixed so far.
qint64 deviceClockNs()
{
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device)
        return -1;
    static const auto getInteger64
        = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (!getInteger64)
        return -1;
    ALCint64SOFT value = -1;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &value);
    return value;
}

// The player widget, noting when a white picture follows a dark one.
class FlashProbe : public MediaPlayerWidget
{
public:
    using MediaPlayerWidget::MediaPlayerWidget;

    void setFrame(const Media::Picture& picture) override
    {
        if (!picture.isNull()) {
            const QImage image = picture.toQImage();
            const bool white = !image.isNull() && qGray(image.pixel(image.width() / 2, image.height() / 2)) > 128;
            if (white && !m_white) {
                QMutexLocker locker(&m_lock);
                m_flashes.append(deviceClockNs());
            }
            m_white = white;
        }
        MediaPlayerWidget::setFrame(picture);
    }
    QList<qint64> takeFlashes()
    {
        QMutexLocker locker(&m_lock);
        QList<qint64> taken;
        taken.swap(m_flashes);
        return taken;
    }

private:
    QMutex m_lock;
    QList<qint64> m_flashes;
    bool m_white = false;
};

bool makeMedia(const QString& path)
{
    const QString beep = QStringLiteral("if(gte(t\\,2)*lt(mod(t-2\\,3)\\,0.04)\\,0.5*sin(2*PI*1000*t)\\,0)");
    return AvFormatBenchFiles::makeBenchFile(path,
                                             {"-nostdin",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "color=c=black:s=320x180:r=25:d=12",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "color=c=white:s=320x180:r=25:d=12",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              QStringLiteral("aevalsrc=exprs='%1|%1':s=48000:d=12").arg(beep),
                                              "-filter_complex",
                                              "[0:v][1:v]overlay=enable='eq(n\\,50)+eq(n\\,125)+eq(n\\,200)'[v]",
                                              "-map",
                                              "[v]",
                                              "-map",
                                              "2:a",
                                              "-c:v",
                                              "libx264",
                                              "-g",
                                              "25",
                                              "-pix_fmt",
                                              "yuv420p",
                                              "-c:a",
                                              "pcm_s16le",
                                              "-timecode",
                                              "10:00:00:00"});
}

Quarn::ClipPtr clipOf(const QString& path)
{
    PlaybackBenchClips::ClipMaking making;
    making.clipId = 9000;
    making.name = QStringLiteral("flashes");
    making.localPath = path;
    making.rate = fileRate;
    making.size = Media::FrameSize(320, 180);
    making.frames = fileFrames;
    making.start = Media::Timecode(10, 0, 0, 0, fileRate);
    making.audioChannels = 2;
    making.sampleRate = waveRate;
    return PlaybackBenchClips::makeClip(making);
}

// Plays the control from its first frame to its end; the flashes' device times.
QList<qint64> playThrough(FlashProbe& widget, ControlInterface* control)
{
    widget.setControlInterface(control);
    if (!QTest::qWaitFor([&] { return control->isOpen(); }, 30000))
        return {};
    widget.setCurrentTimecode(Media::Timecode::fromFrameCount(control->startFrame(), control->frameRate()));
    QTest::qWait(500);
    widget.takeFlashes();
    widget.setSpeed(1);
    if (!QTest::qWaitFor([&] { return widget.speed() != 0; }, 5000)
        || !QTest::qWaitFor([&] { return widget.speed() == 0; }, 60000))
        std::fprintf(stderr, "avoffset_bench: the clock did not play to the end\n");
    // The last sound leaves the device.
    QTest::qWait(1000);
    widget.setControlInterface(nullptr);
    return widget.takeFlashes();
}

// Where the beeps begin in the written sound, in device nanoseconds.
QList<qint64> beepOnsets(const QString& wavePath)
{
    QFile file(wavePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    int offset = 12;
    int dataStart = -1;
    int dataSize = 0;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        if (id == "data") {
            dataStart = offset + 8;
            // The writer may leave the size open; the rest of the file is the data then.
            dataSize = int(qMin<qint64>(size ? size : bytes.size(), bytes.size() - dataStart));
            break;
        }
        offset += 8 + int(size);
    }
    QList<qint64> onsets;
    if (dataStart < 0)
        return onsets;
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData() + dataStart);
    const int frames = dataSize / 4;
    int quiet = waveRate;
    for (int i = 0; i < frames; ++i) {
        const int level = qAbs(int(samples[2 * i]));
        if (level > 3000 && quiet >= waveRate / 2)
            onsets.append(qint64(i) * 1000000000 / waveRate);
        // The beep rises through small values first: only loud samples end a quiet stretch.
        quiet = level <= 3000 ? quiet + 1 : 0;
    }
    return onsets;
}

// Each flash against the beep nearest to it, in milliseconds.
QList<double> offsetsMs(const QList<qint64>& flashes, const QList<qint64>& onsets)
{
    QList<double> offsets;
    for (qint64 flash : flashes) {
        qint64 best = -1;
        for (qint64 onset : onsets) {
            if (best < 0 || qAbs(flash - onset) < qAbs(flash - best))
                best = onset;
        }
        if (best >= 0 && qAbs(flash - best) < 1000000000)
            offsets.append((flash - best) / 1e6);
    }
    return offsets;
}

void report(const char* player, QList<double> offsets)
{
    std::sort(offsets.begin(), offsets.end());
    QStringList texts;
    for (double offset : offsets)
        texts.append(QString::number(offset, 'f', 1));
    const double median = offsets.isEmpty() ? 0 : offsets.at(offsets.size() / 2);
    std::printf("%-16s offsets %s ms median %.1f ms (%.2f frames)\n", player, qPrintable(texts.join(QLatin1Char(' '))),
                median, median / 40.0);
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // The players as the program sets them up: its display (OpenGL where an X server is) and its
    // sequence sub-players made ahead and on their own thread.
    const bool programSettings = arguments.removeAll(QStringLiteral("--program-settings")) > 0;
    const QString folder = arguments.value(0, QDir::temp().filePath(QStringLiteral("rizive-avoffset")));
    QDir().mkpath(folder);
    const QString media = folder + QStringLiteral("/flashes.mov");
    if (!makeMedia(media))
        return 1;
    const QString wave = folder + QStringLiteral("/heard.wav");
    QFile::remove(wave);
    const QString conf = folder + QStringLiteral("/alsoft.conf");
    {
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        file.write(QStringLiteral("[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                                  "frequency = %1\nperiod_size = %3\ndither = false\noutput-limiter = false\n"
                                  "hrtf = false\n[wave]\nfile = %2\n")
                       .arg(waveRate)
                       .arg(wave)
                       .arg(mixSamples)
                       .toUtf8());
    }
    qputenv("ALSOFT_CONF", QFile::encodeName(conf));
    Settings* settings = Settings::instance();
    if (!programSettings) {
        settings->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        settings->setValue(Playback::SettingsKeys::asyncPlayers(), false, Settings::Level::Override);
        settings->setValue(Playback::SettingsKeys::prerollPlayers(), false, Settings::Level::Override);
    }
    settings->setValue(Playback::SettingsKeys::playProxyFile(), false, Settings::Level::Override);
    std::printf("player settings: %s; device clock steps %.1f ms\n",
                programSettings ? "the program's" : "plain display, sub-players made when asked",
                mixSamples * 1000.0 / waveRate);

    QList<qint64> fileFlashes;
    QList<qint64> sequenceFlashes;
    {
        auto audio = std::make_unique<OpenAlSystem>();
        if (!audio->hasDevice() || deviceClockNs() < 0) {
            std::fprintf(stderr, "avoffset_bench: no OpenAL Soft wave writer with a device clock\n");
            return 1;
        }
        FlashProbe widget(nullptr);
        widget.resize(320, 180);
        widget.show();
        const Quarn::ClipPtr clip = clipOf(media);
        {
            LocalFilePlayer player(&widget, nullptr);
            player.setClip(clip, media, {});
            fileFlashes = playThrough(widget, &player);
        }
        {
            SequencePlayer player(&widget, nullptr);
            Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
            sequence->addEntry(
                clip, clip->startTimecode(),
                Media::Timecode::fromFrameCount(clip->startTimecode().toFrameCount() + fileFrames - 1, fileRate), -1);
            player.setSequence(sequence);
            sequenceFlashes = playThrough(widget, &player);
        }
        // The wave writer completes its file when the device closes.
    }
    const QList<qint64> onsets = beepOnsets(wave);
    std::printf("beeps %d, flashes: file player %d, sequence player %d\n", int(onsets.size()), int(fileFlashes.size()),
                int(sequenceFlashes.size()));
    report("file player", offsetsMs(fileFlashes, onsets));
    report("sequence player", offsetsMs(sequenceFlashes, onsets));
    return onsets.size() >= 6 && fileFlashes.size() == 3 && sequenceFlashes.size() == 3 ? 0 : 1;
}
