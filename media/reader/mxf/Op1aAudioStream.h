/*
 * Joins the indexed packet reading of one base to the audio interface of the other by forwarding
 * calls. The sound format is fixed at construction, so its getters answer without reading essence.
 */
#pragma once

#include "media/reader/mxf/IndexedMxfStream.h"
#include "media/reader/mxf/MxfAudioStream.h"

namespace Media {

// One sound component of an interleaved MXF file, a packet per edit unit.
class Op1aAudioStream : public IndexedMxfStream, public MxfAudioStream
{
public:
    Op1aAudioStream(Mxf::PacketReader* reader, int component, int channels, int frequency,
                    const AudioEncoding& encoding);

    Mem::Section getPacketByIndex(int index) override { return packetByIndex(index); }
    Mem::Section getData() override { return data(); }
    // The base is named because an unqualified call would find this override again and recurse
    // without end.
    void consume(int bytes) override { IndexedMxfStream::consume(bytes); }
    void* codecContext() override { return nullptr; }
    AudioEncoding audioEncoding() override { return m_encoding; }
    int channelCount() override { return m_channels; }
    int channelCountInStream() override { return m_channels; }
    int frequency() override { return m_frequency; }
    // No total is given, so callers must handle the empty value.
    std::optional<qint64> sampleCount() override { return std::nullopt; }
    bool seek(int frame) override { return IndexedMxfStream::seek(frame); }

private:
    int m_channels;
    int m_frequency;
    AudioEncoding m_encoding;
};

} // namespace Media
