#pragma once

#include "media/frame/Frame.h"

// Where the frames of a control come from; positions count from 0.
class FrameInput
{
public:
    virtual ~FrameInput() = default;
    virtual int frameCount() = 0;
    // The index of the current frame.
    virtual int position() = 0;
    // Makes index current; false, keeping the position, when the source cannot.
    virtual bool seek(int index) = 0;
    // The frame at the current index; the empty frame when it cannot be read.
    virtual Media::Frame frame() = 0;
    // Re-reads the index of a source that is still growing.
    virtual void refresh() = 0;
};
