#pragma once

#include "core/mem/Block.h"
#include "media/picture/Picture.h"
#include "playback/FrameInput.h"

#include <QtGui/QImage>

// The input behind a still: the same picture at every position.
class ImageInput : public FrameInput
{
public:
    explicit ImageInput(QImage image);

    int frameCount() override { return 0; }
    int position() override { return 0; }
    bool seek(int) override { return true; }
    Media::Frame frame() override;
    void refresh() override {}

private:
    QImage m_image;
    // Holds the picture's samples, which are the image's pixels.
    Mem::BlockPtr m_holder;
    Media::Picture m_picture;
};
