#pragma once

namespace Media {

class Encoding;
class IndexedMxfStream;

// The chunks of the Sony custom pattern, shared by its audio and video streams: each packet holds
// a fixed number of frames.
namespace SonyCustomChunks {

// 60 for the NTSC proxy encoding, 50 for any other.
int framesPerPacket(const Encoding& video);
// Moves the stream to the chunk that holds `frame`; false, changing nothing, outside the stream.
bool seekChunk(IndexedMxfStream& stream, int frame, int framesPerPacket);

} // namespace SonyCustomChunks

} // namespace Media
