#pragma once

#include "core/mem/Block.h"

#include <vector>

namespace Media {

// A decoder's plan of a seek's run-up (VideoDecoder::planRunUp), made before any of it is fed.
struct RunUpPlan
{
    // Per packet, the bytes of a cheaper stand-in to feed in its place, which gives one picture as
    // the packet would and leaves the pictures decoded after it as they would be; null where the
    // packet goes as stored. Empty when no packet has one.
    std::vector<Mem::BlockPtr> standIns;
    // Pictures of no frame, fed just before packet `fillersBefore`, each giving one picture that
    // comes out right after the frame sought: they fill the decoder's wait to put its pictures in
    // order, so that the frame's picture comes out once it is decoded instead of once the pictures
    // decoded after it are. Empty when none are planned.
    std::vector<Mem::BlockPtr> fillers;
    int fillersBefore = -1;
};

} // namespace Media
