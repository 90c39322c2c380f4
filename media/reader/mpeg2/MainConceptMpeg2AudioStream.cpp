/*
 * Checks one audio stream's format record and turns it into the encoding, channel count, frequency
 * and sample count that the getters report. All of it happens in setUp, which must return true
 * before the getters mean anything; until it runs, the encoding is unknown and the counts are 0. A
 * failed setUp may have set some fields already, so a refused stream is to be discarded, as the
 * container does.
 */
#include "media/reader/mpeg2/MainConceptMpeg2AudioStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"

#include <limits>

namespace Media {

MainConceptMpeg2AudioStream::MainConceptMpeg2AudioStream(MainConceptMpeg2Container* container, int streamIndex)
    : MainConceptMpeg2Stream(container, streamIndex)
{}

MainConceptMpeg2AudioStream::~MainConceptMpeg2AudioStream() = default;

bool MainConceptMpeg2AudioStream::setUp(const mp2demux_stream_format_tt& format)
{
    if (!format.format) {
        qCWarning(lcReader) << "MainConceptMpeg2AudioStream: no audio format for stream" << streamIndex();
        return false;
    }
    const auto& audio = *static_cast<const mp2demux_audio_format_tt*>(format.format);
    m_channels = audio.channels;
    // Capped so that the cast to int cannot turn negative.
    m_frequency = int(qMin<quint32>(audio.frequency, std::numeric_limits<int>::max()));
    // Hours of 27 MHz ticks times a frequency stay far inside 64 bits; a hostile duration is capped
    // so that the product cannot overflow. Rounded: a duration of whole samples at 44.1 kHz is no
    // whole number of ticks.
    constexpr qint64 halfSecondTicks = 13500000;
    // A negative duration becomes 0, and qMax keeps a frequency of 0 from dividing by zero; the
    // sample count is then 0.
    const qint64 duration = qBound<qint64>(
        0, format.duration, (std::numeric_limits<qint64>::max() - halfSecondTicks) / qMax(m_frequency, 1));
    // At 44100 Hz, 1152 samples last 705306.12 ticks, held as 705306. The product over 27000000 is
    // 1151.9998, which the added half turns into 1152 where plain division would give 1151.
    m_sampleCount = (qint64(m_frequency) * duration + halfSecondTicks) / 27000000;
    const quint32 bits = audio.bits_per_sample;
    // The two codings that may have 20 or 24 bits are settled before the general test below, which
    // lets only 16 through.
    if (format.stream_type == MP2DEMUX_DVD_LPCM) {
        if (bits != 16 && bits != 20 && bits != 24) {
            qCWarning(lcReader) << "MainConceptMpeg2AudioStream: unhandled bit depth" << bits
                                << "for DVD_LPCM audio stream";
            return false;
        }
        m_encoding = AudioEncoding::dvdLpcm(int(bits));
        return true;
    }
    if (format.stream_type == MP2DEMUX_AES3_302M) {
        if (bits != 16 && bits != 20 && bits != 24) {
            qCWarning(lcReader) << "MainConceptMpeg2AudioStream: unhandled bit depth" << bits
                                << "for AES3_302M audio stream";
            return false;
        }
        m_encoding = AudioEncoding::aes3302m(int(bits));
        return true;
    }
    if (bits != 16) {
        qCWarning(lcReader) << "MainConceptMpeg2AudioStream: unhandled bit depth" << bits;
        return false;
    }
    switch (format.stream_type) {
    case MP2DEMUX_MPEG1A:
    case MP2DEMUX_MPEG2A:
        switch (audio.layer) {
        case 1:
            m_encoding = AudioEncoding::mp1();
            return true;
        case 2:
            m_encoding = AudioEncoding::mp2();
            return true;
        case 3:
            m_encoding = AudioEncoding::mp3();
            return true;
        default:
            qCWarning(lcReader) << "MainConceptMpeg2AudioStream: unhandled layer" << audio.layer;
            return false;
        }
    // Only 16-bit samples get this far, so the 16-bit big-endian encoding fits.
    case MP2DEMUX_HDMV_LPCM:
        m_encoding = AudioEncoding::pcm16be();
        return true;
    case MP2DEMUX_AC3:
        m_encoding = AudioEncoding::ac3();
        return true;
    case MP2DEMUX_AC3_DDPLUS:
        m_encoding = AudioEncoding::eac3();
        return true;
    // Each packet is one ADTS frame, header and all, as the AAC decoder takes it.
    case MP2DEMUX_AAC_ADTS:
        m_encoding = AudioEncoding::aac();
        return true;
    default:
        qCWarning(lcReader) << "MainConceptMpeg2AudioStream: unhandled type" << format.stream_type;
        return false;
    }
}

} // namespace Media
