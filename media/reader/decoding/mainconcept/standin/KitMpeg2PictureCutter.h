#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct AVPacket;

namespace Media::Kit {

// Cuts an MPEG-1/2 video stream, fed in pieces of any size, into the coded pictures libavcodec's MPEG
// video parser cuts it into: a picture's headers and slices, up to the next start code that is not a
// slice (a field picture with the other field of its pair). Each picture's bytes are copied once, into
// the padded buffer the decoder's packet takes over, and the search for its end looks for pairs of zero
// bytes sixteen places at a time, where the parser copies the picture into a buffer of its own first and
// looks at every byte.
class Mpeg2PictureCutter
{
public:
    Mpeg2PictureCutter();
    ~Mpeg2PictureCutter();
    Mpeg2PictureCutter(const Mpeg2PictureCutter&) = delete;
    Mpeg2PictureCutter& operator=(const Mpeg2PictureCutter&) = delete;

    // Takes the bytes up to the end of the next picture that ends in them, or all of them: answers how
    // many it took. A picture that ended waits for takePicture, and no bytes are taken while one waits.
    size_t take(const uint8_t* data, size_t size);
    // The picture under way ends here, as at the end of the stream.
    void finish();
    // Whether a picture waits; false after one was lost for want of memory, too (lostPicture says).
    bool havePicture() const;
    // Hands the waiting picture to `packet` (unreferenced before); false when none waits.
    bool takePicture(AVPacket* packet);
    // A picture was lost since the last call, for want of memory.
    bool lostPicture();
    // Forgets the bytes under way and any waiting picture, as after a seek.
    void reset();

private:
    class Mpeg2PictureCutterPrivate;
    std::unique_ptr<Mpeg2PictureCutterPrivate> d;
};

} // namespace Media::Kit
