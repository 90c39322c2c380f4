#pragma once

namespace Media {

// The process-wide use of the DNxHR SDK: initialised by the first decoder, finalised when the last
// one goes. A failed initialisation is tried again by the next user.
class AvidDNxHDCodec
{
public:
    // Takes one use; initialises the SDK when it is not.
    static void init();
    // Gives one use back; the last one finalises an initialised SDK.
    static void release();
};

} // namespace Media
