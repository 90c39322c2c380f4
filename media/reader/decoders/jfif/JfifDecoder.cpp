/*
 * Decodes JPEG packets into pictures through Qt's image reader. A progressive packet is loaded as
 * one image; with any other dominance, or none, it must hold two images in a row, one per field,
 * which are woven into a frame. decodeSomeData() leaves the result in m_current, frame() hands it
 * out and clears the ready flag, and notifySeeked() discards it.
 */
#include "media/reader/decoders/jfif/JfifDecoder.h"

#include "media/reader/mainconcept/MainConceptLogging.h"

#include <QtCore/QBuffer>

#include <cstring>

namespace Media {

namespace {

// Line 2i of the frame from the even field's line i, line 2i+1 from the odd field's.
void weaveFieldImages(QImage& frame, const QImage& even, const QImage& odd)
{
    for (int y = 0; y < frame.height(); ++y) {
        const QImage& field = y % 2 == 0 ? even : odd;
        const int line = y / 2;
        // A field shorter than half the frame leaves its remaining lines as the caller filled
        // them.
        if (line >= field.height())
            continue;
        const QImage source = field.format() == frame.format() ? field : field.convertToFormat(frame.format());
        std::memcpy(frame.scanLine(y), source.constScanLine(line),
                    size_t(qMin(frame.bytesPerLine(), source.bytesPerLine())));
    }
}

} // namespace

JfifDecoder::JfifDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
{}

JfifDecoder::~JfifDecoder() = default;

int JfifDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // Cleared before decoding, so that the null test at the end detects failure and an earlier
    // picture cannot pass for this packet's.
    m_current = Picture();
    m_imageHolder.reset();
    const Dominance dominance = outputEncoding().dominance().value_or(Dominance::Undefined);
    const Mem::ReadAccess bytes = packet.read();
    if (bytes && dominance == Dominance::Progressive) {
        if (m_image.loadFromData(bytes.constData(), bytes.length(), "JPG")) {
            m_current = fromQImage(m_image, m_imageHolder);
            m_current.setDominance(Dominance::Progressive);
        }
    } else if (bytes) {
        // QBuffer reads from this array without owning it, so the array is declared first and
        // outlives it.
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
                m_image = QImage(size.width(), size.height(), QImage::Format_RGB32);
                // The frame has the encoding's size, not the fields'; black shows wherever the
                // fields do not reach.
                m_image.fill(Qt::black);
                const bool firstIsEven = dominance == Dominance::TopFieldFirst;
                weaveFieldImages(m_image, firstIsEven ? first : second, firstIsEven ? second : first);
                m_current = fromQImage(m_image, m_imageHolder);
                m_current.setDominance(dominance);
            }
        }
    }
    if (m_current.isNull()) {
        qCWarning(lcDecoder) << "JfifDecoder::decodeSomeData: Failed to decode data";
        return DecodeError;
    }
    m_frameReady = true;
    // The whole packet is used up, including any bytes after the last image.
    consumed = packet.length();
    return DecodePictureReady;
}

Picture JfifDecoder::frame()
{
    m_frameReady = false;
    return m_current;
}

void JfifDecoder::notifySeeked()
{
    m_frameReady = false;
    m_current = Picture();
}

} // namespace Media
