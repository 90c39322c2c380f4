/*
 * Builds the record from which the kit's WMA decoder learns its stream. waveFormatOf() turns
 * container parameters into a wave format, setStreamFormat() stores it and parseInit() writes it
 * little-endian into the record. Without a stored format the fixed one is sent, so the format has
 * to be set before parseInit() runs.
 */
#include "media/reader/decoding/mainconcept/MainConceptWmaAudioDecoder.h"

#include "media/reader/decoding/mainconcept/MainConceptKitAudio.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

#include <QtCore/QtEndian>

#include <vector>

namespace Media {

namespace {

constexpr int wmaRecordBytes = 4064;
// The extra bytes start right after this header, so at most 4064 - 18 = 4046 of them fit into the
// record.
constexpr int waveFormatHeaderBytes = 18;

// The kit's own record: WMA at 44100 Hz, 2 channels, whatever the stream.
std::vector<uint8_t> fixedWmaRecord()
{
    std::vector<uint8_t> record(wmaRecordBytes, 0);
    qToLittleEndian<quint16>(0x0162, record.data());
    qToLittleEndian<quint16>(2, record.data() + 2);
    qToLittleEndian<quint32>(44100, record.data() + 4);
    qToLittleEndian<quint32>(6003, record.data() + 8);
    qToLittleEndian<quint16>(2230, record.data() + 12);
    qToLittleEndian<quint16>(16, record.data() + 14);
    qToLittleEndian<quint32>(3, record.data() + 16);
    qToLittleEndian<quint32>(96, record.data() + 20);
    qToLittleEndian<quint32>(1, record.data() + 1008);
    return record;
}

std::vector<uint8_t> streamWmaRecord(const MainConceptWmaAudioDecoder::WaveFormat& format)
{
    std::vector<uint8_t> record(wmaRecordBytes, 0);
    qToLittleEndian<quint16>(format.formatTag, record.data());
    qToLittleEndian<quint16>(format.channels, record.data() + 2);
    qToLittleEndian<quint32>(format.samplesPerSecond, record.data() + 4);
    qToLittleEndian<quint32>(format.averageBytesPerSecond, record.data() + 8);
    qToLittleEndian<quint16>(format.blockAlign, record.data() + 12);
    qToLittleEndian<quint16>(format.bitsPerSample, record.data() + 14);
    // setStreamFormat() takes any format, so the length is cut here to keep the copy inside the
    // record. 5000 extra bytes become 4046, and the size field states the cut length.
    const int extra = qMin(format.extraData.size(), wmaRecordBytes - waveFormatHeaderBytes);
    qToLittleEndian<quint16>(quint16(extra), record.data() + 16);
    std::copy(format.extraData.constBegin(), format.extraData.constBegin() + extra,
              record.begin() + waveFormatHeaderBytes);
    return record;
}

} // namespace

MainConceptWmaAudioDecoder::MainConceptWmaAudioDecoder(int frequency, int channels)
    : MainConceptAudioDecoder(QStringLiteral("MainConceptWmaAudioDecoder"), frequency, channels)
{}

void MainConceptWmaAudioDecoder::setStreamFormat(const WaveFormat& format)
{
    m_format = format;
}

std::optional<MainConceptWmaAudioDecoder::WaveFormat>
MainConceptWmaAudioDecoder::waveFormatOf(const void* codecParameters)
{
    const auto* parameters = static_cast<const AVCodecParameters*>(codecParameters);
    if (!parameters || parameters->codec_type != AVMEDIA_TYPE_AUDIO)
        return std::nullopt;
    WaveFormat format;
    // The kit stream maps the same four tags back to these codecs, so both lists have to change
    // together.
    switch (parameters->codec_id) {
    case AV_CODEC_ID_WMAV1:
        format.formatTag = 0x0160;
        break;
    case AV_CODEC_ID_WMAV2:
        format.formatTag = 0x0161;
        break;
    case AV_CODEC_ID_WMAPRO:
        format.formatTag = 0x0162;
        break;
    case AV_CODEC_ID_WMALOSSLESS:
        format.formatTag = 0x0163;
        break;
    default:
        return std::nullopt;
    }
    // Values too large for their header fields are refused, so the casts below cannot wrap: a
    // block alignment of 70000 gives no format instead of 4464. Zero passes for block alignment,
    // bit rate and extra size, but not for channels or sample rate.
    if (parameters->ch_layout.nb_channels <= 0 || parameters->ch_layout.nb_channels > 0xFFFF
        || parameters->sample_rate <= 0 || parameters->block_align < 0 || parameters->block_align > 0xFFFF
        || parameters->bit_rate < 0 || parameters->bit_rate / 8 > 0xFFFFFFFFLL || parameters->extradata_size < 0
        || parameters->extradata_size > wmaRecordBytes - waveFormatHeaderBytes)
        return std::nullopt;
    format.channels = quint16(parameters->ch_layout.nb_channels);
    format.samplesPerSecond = quint32(parameters->sample_rate);
    // Bits become bytes, rounded down: 128000 gives 16000.
    format.averageBytesPerSecond = quint32(parameters->bit_rate / 8);
    format.blockAlign = quint16(parameters->block_align);
    // Clamped, where the other fields are refused: an odd sample size alone does not cost the
    // stream its format.
    format.bitsPerSample = quint16(qBound(0, parameters->bits_per_coded_sample, 0xFFFF));
    if (parameters->extradata && parameters->extradata_size > 0)
        format.extraData = QByteArray(reinterpret_cast<const char*>(parameters->extradata), parameters->extradata_size);
    return format;
}

bufstream_tt* MainConceptWmaAudioDecoder::createKitStream()
{
    return createDecoderWMA(callbackTable(), 0, 0);
}

int MainConceptWmaAudioDecoder::parseInit(bufstream_tt* stream)
{
    std::vector<uint8_t> record = m_format ? streamWmaRecord(*m_format) : fixedWmaRecord();
    // The answer is not looked at. When the stream refuses the record no decoder opens, and later
    // feeds give a warning and no audio.
    MainConceptKitAudio::request(stream, PARSE_INIT, record.data(), uint32_t(record.size()));
    return 0;
}

} // namespace Media
