#pragma once

#include "DecoderTestSupport.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/decoding/AudioDecoder.h"

#include <QtCore/QtEndian>

// Drives audio decoders in the audio stream's calling order over packets that libavformat read,
// and compares their samples with what the ffmpeg tool decodes from the same file.
namespace KitAudioTestSupport {

struct AudioRun
{
    QByteArray decoded;
    QByteArray raw;
    // Sample frames each packet made available, packet by packet.
    QList<int> framesPerPacket;
    int refusedPackets = 0;
};

// Reads everything the decoder has queued, in its output spec and, when `withRaw`, its input spec.
inline void drainAudio(Media::AudioDecoder& decoder, bool withRaw, AudioRun& run)
{
    while (decoder.samplesAvailableCount() > 0) {
        const int frames = qMin(decoder.samplesAvailableCount(), 1000);
        Media::OwnedInterleavedAudio decoded(decoder.outputSpec(), frames);
        Media::OwnedInterleavedAudio raw
            = withRaw ? Media::OwnedInterleavedAudio(decoder.inputSpec(), frames) : Media::OwnedInterleavedAudio();
        // Zeroed, so that a raw buffer the decoder leaves untouched reads as silence.
        raw.audio().clear();
        decoder.read(decoded.toInterleavedAudio(), raw.toInterleavedAudio());
        run.decoded += decoded.toInterleavedAudio().section().toByteArray();
        if (withRaw)
            run.raw += raw.toInterleavedAudio().section().toByteArray();
    }
}

// Initialises as the stream does (initialize, then initializeWithData while it asks for data),
// then decodes the packets from `first` on. Gives the index of the first packet not used by the
// set-up, or -1 when the set-up failed.
inline int initializeAudio(Media::AudioDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets, bool withRaw,
                           AudioRun& run)
{
    int state = decoder.initialize();
    int next = 0;
    while (state == Media::AudioDecoder::InitNeedsData && next < packets.size()) {
        Mem::BlockPtr holder;
        const Mem::Section section = DecoderTestSupport::sectionOf(packets[next++].bytes, holder);
        int used = section.length();
        state = decoder.initializeWithData(section, used);
        run.framesPerPacket.append(decoder.samplesAvailableCount());
        drainAudio(decoder, withRaw, run);
    }
    return state == Media::AudioDecoder::InitFailed ? -1 : next;
}

inline void feedAudio(Media::AudioDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets, int first,
                      bool withRaw, AudioRun& run)
{
    for (int i = first; i < packets.size(); ++i) {
        Mem::BlockPtr holder;
        const Mem::Section section = DecoderTestSupport::sectionOf(packets[i].bytes, holder);
        if (decoder.decodeData(section) != section.length())
            ++run.refusedPackets;
        run.framesPerPacket.append(decoder.samplesAvailableCount());
        drainAudio(decoder, withRaw, run);
    }
}

inline AudioRun decodeAllAudio(Media::AudioDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets,
                               bool withRaw = false)
{
    AudioRun run;
    const int next = initializeAudio(decoder, packets, withRaw, run);
    if (next >= 0)
        feedAudio(decoder, packets, next, withRaw, run);
    return run;
}

// Where two runs of little-endian samples of `bytesPerSample` bytes first differ by more than
// `tolerance`, from sample `from` on; empty when they agree.
inline QString compareSamples(const QByteArray& got, const QByteArray& expected, int bytesPerSample, int tolerance,
                              int from = 0)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 bytes, not %2").arg(got.size()).arg(expected.size());
    const auto sample = [bytesPerSample](const QByteArray& bytes, int i) -> qint64 {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + qint64(i) * bytesPerSample;
        qint64 value = 0;
        for (int b = bytesPerSample - 1; b >= 0; --b)
            value = value << 8 | p[b];
        const int bits = 8 * bytesPerSample;
        if (value & (qint64(1) << (bits - 1)))
            value -= qint64(1) << bits;
        return value;
    };
    for (int i = from; i < got.size() / bytesPerSample; ++i) {
        if (qAbs(sample(got, i) - sample(expected, i)) > tolerance)
            return QStringLiteral("sample %1: %2 not %3").arg(i).arg(sample(got, i)).arg(sample(expected, i));
    }
    return QString();
}

// ffmpeg's decode of a file as raw samples of `format` (s16le, s24le, f32le...), with options
// before the input.
inline QByteArray ffmpegSamples(const QString& path, const QString& format, const QStringList& inputOptions,
                                QString* error, const QStringList& outputOptions = {})
{
    return Testing::MediaFixtures::ffmpegOutput(inputOptions + QStringList{QStringLiteral("-i"), path} + outputOptions
                                                    + QStringList{QStringLiteral("-f"), format},
                                                error);
}

} // namespace KitAudioTestSupport
