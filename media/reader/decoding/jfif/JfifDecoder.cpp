/*
 * Decodes JPEG packets with Qt's image reader, either as one progressive picture or as two field
 * images woven into a frame. decodeSomeData() leaves the result in m_current, frame() hands it
 * out, and notifySeeked() discards it. Each packet stands alone, so nothing is carried from one to
 * the next.
 */
#include "media/reader/decoding/jfif/JfifDecoder.h"

#include "media/reader/decoding/DecoderLogging.h"

#include <QtCore/QBuffer>

namespace Media {

JfifDecoder::JfifDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
{}

JfifDecoder::~JfifDecoder() = default;

int JfifDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // The old picture is let go before the holder that was filled along with it.
    m_current = Picture();
    m_imageHolder.reset();
    const Dominance dominance = outputEncoding().dominance().value_or(Dominance::Undefined);
    const Mem::ReadAccess bytes = packet.read();
    // Only an explicit Progressive takes the single-image path; an encoding without a dominance
    // becomes Undefined and is read as two fields.
    if (bytes && dominance == Dominance::Progressive) {
        if (m_image.loadFromData(bytes.constData(), bytes.length(), "JPG")) {
            m_current = fromQImage(m_image, m_imageHolder);
            m_current.setDominance(Dominance::Progressive);
        }
    } else if (bytes) {
        QByteArray copy(reinterpret_cast<const char*>(bytes.constData()), bytes.length());
        QBuffer buffer(&copy);
        if (buffer.open(QIODevice::ReadOnly)) {
            // Qt's JPEG reader gives back what it read past the image, so the second field follows.
            QImage first;
            QImage second;
            if (!first.load(&buffer, "JPG"))
                qCWarning(lcDecoder) << "JfifDecoder: failed to load first field";
            else if (!second.load(&buffer, "JPG"))
                qCWarning(lcDecoder) << "JfifDecoder: failed to load second field";
            else {
                const FrameSize size = outputEncoding().frameSize();
                // The frame's size comes from the encoding, for example 720x576 for two 720x288
                // fields. A new QImage has undefined pixels, so it is filled before the fields are
                // woven in.
                m_image = QImage(size.width(), size.height(), QImage::Format_RGB32);
                m_image.fill(Qt::black);
                m_current = fromQImage(m_image, m_imageHolder);
                // Both fields are brought to the frame's pixel format, since a greyscale JPEG, for
                // one, loads in another.
                QImage firstRgb = first.convertToFormat(QImage::Format_RGB32);
                QImage secondRgb = second.convertToFormat(QImage::Format_RGB32);
                Mem::BlockPtr firstHolder;
                Mem::BlockPtr secondHolder;
                const Picture firstField = fromQImage(firstRgb, firstHolder);
                const Picture secondField = fromQImage(secondRgb, secondHolder);
                // The packet's first image goes in as the first argument only for TopFieldFirst;
                // any other value, Undefined included, swaps the two.
                if (dominance == Dominance::TopFieldFirst)
                    m_current.interleaveFieldsFrom(firstField, secondField);
                else
                    m_current.interleaveFieldsFrom(secondField, firstField);
                m_current.setDominance(dominance);
            }
        }
    }
    // Every failure above ends here with a null picture, and consumed is left as the caller set
    // it.
    if (m_current.isNull()) {
        qCWarning(lcDecoder) << "JfifDecoder::decodeSomeData: Failed to decode data";
        return DecodeError;
    }
    m_frameReady = true;
    consumed = packet.length();
    return DecodePictureReady;
}

Picture JfifDecoder::frame()
{
    // The picture itself is kept, so a repeated call returns the same one until the next packet or
    // seek.
    m_frameReady = false;
    return m_current;
}

void JfifDecoder::notifySeeked()
{
    m_frameReady = false;
    m_current = Picture();
}

} // namespace Media
