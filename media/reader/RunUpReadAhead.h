#pragma once

#include "core/mem/Block.h"
#include "core/mem/Section.h"

#include <QtCore/QtGlobal>

#include <memory>
#include <optional>

namespace Media {

class VideoDecoder;
class VideoStream;

// A seek's run-up read before the rest of it is decoded: the packets from the one decoding starts
// at to the one that shows the frame sought, and on to the first showing a later frame, each with
// the frame it shows, so that the decoder can plan the run-up as a whole (VideoDecoder::planRunUp):
// cheaper stand-ins for pictures the frame does not need, and fillers that bring its picture out
// sooner. The reader then takes its packets from here, each picture's stand-in in its place where
// one was named and the fillers where the plan put them, and reads on from the stream once they
// are used. The packets are copies: a stream frees and reuses the memory of the packets it has
// handed out.
class RunUpReadAhead
{
public:
    RunUpReadAhead();
    ~RunUpReadAhead();
    RunUpReadAhead(const RunUpReadAhead&) = delete;
    RunUpReadAhead& operator=(const RunUpReadAhead&) = delete;

    // Drops what is held and reads the stream's packets, each consumed whole, up to the one that
    // shows `frame` and on while they show earlier frames, through the first showing a later one;
    // the decoder is asked for a plan only when each packet's frame was known and the one showing
    // `frame` came within the bounds (1024 packets, or 120 where the stream is read with the
    // others; 512 MiB). What was read is held either way, and goes to the decoder as stored where
    // nothing was planned. `fedFirst`, when given, is the run-up's first packet, already fed to the
    // decoder: the plan takes it in, and it is not held.
    void read(VideoStream& stream, VideoDecoder& decoder, qint64 frame, const Mem::BlockPtr& fedFirst = {});
    // Drops every packet held.
    void clear();
    // How many fillers the plan put among the packets held: each gives a picture of no frame, which
    // comes out of the decoder right after the frame's.
    int fillers() const;

    bool isEmpty() const;
    // The first held packet's bytes as stored, whole: what the run-up's decisions judge.
    Mem::Section stored() const;
    // What is still to go to the decoder of the first held packet: the rest of its stand-in, or of
    // its stored bytes.
    Mem::Section data() const;
    // The frame the first held packet shows, where the stream knew it.
    std::optional<qint64> shows() const;
    // `bytes` of data() were used; the packet goes once all are.
    void consume(int bytes);

    // A copy of the packet's bytes in a block of its own; null when they cannot be had.
    static Mem::BlockPtr copyOfPacket(const Mem::Section& packet);

private:
    class RunUpReadAheadPrivate;
    std::unique_ptr<RunUpReadAheadPrivate> d;
};

} // namespace Media
