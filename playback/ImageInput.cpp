/*
 * Brings a still into a 32-bit layout once, then delivers that same picture, without audio, for
 * each frame asked.
 */
#include "playback/ImageInput.h"

ImageInput::ImageInput(QImage image)
    : m_image(std::move(image))
{
    if (m_image.format() != QImage::Format_RGB32 && m_image.format() != QImage::Format_ARGB32)
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
    m_picture = Media::fromQImage(m_image, m_holder);
}

Media::Frame ImageInput::frame()
{
    return Media::Frame(m_picture, Media::InterleavedAudio(), {});
}
