// The conversion front door: routing by packing, the BT.2020 packer and the QImage bridge.

#include "media/MediaLogging.h"
#include "media/convert/Bands.h"
#include "media/convert/ConversionFormats.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PictureConverter.h"
#include "media/convert/TenBitPacked.h"
#include "media/picture/OwnedPicture.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

namespace Media {

namespace ConversionDispatch {

// One band of the BT.2020 conversion of packed 12-bit 4:4:4 into 16-bit RGB words.
struct AsyncOpBandParams
{
    const uchar* source = nullptr;
    int sourceLineBytes = 0;
    int rows = 0;
    uchar* destination = nullptr;
    int width = 0;
    PixelPacking packing = PixelPacking::invalid;
};

// Works on 16-bit little-endian words in the order Y, Cb, Cr and writes R, G, B in the same
// layout, so both sides take 6 bytes a pixel. The matrix is in integers scaled by 1024, with the
// offsets of luma and chroma folded into one constant per channel.
void bt2020Band(const AsyncOpBandParams& band)
{
    if (!band.source || !band.destination || band.sourceLineBytes == 0 || band.rows == 0 || band.width == 0)
        return;
    // The destination's packing sets the depth for both sides: anything but rgb48_10 is computed
    // with 12 bits.
    const bool tenBit = band.packing == PixelPacking::rgb48_10;
    const int limit = tenBit ? 1023 : 4095;
    const int shift = tenBit ? 6 : 4;
    for (int r = 0; r < band.rows; ++r) {
        const uchar* in = band.source + qint64(r) * band.sourceLineBytes;
        // The destination steps by the source's line length too, which is why convertBt2020 checks
        // both sections against that one length.
        uchar* out = band.destination + qint64(r) * band.sourceLineBytes;
        for (int x = 0; x < band.width; ++x, in += 6, out += 6) {
            // Samples sit in the high bits of their word, so the division drops the low 6 or 4
            // bits.
            const int divisor = tenBit ? 64 : 16;
            const int y = qFromLittleEndian<quint16>(in) / divisor;
            const int cb = qFromLittleEndian<quint16>(in + 2) / divisor;
            const int cr = qFromLittleEndian<quint16>(in + 4) / divisor;
            int rgb[3];
            if (tenBit) {
                // With neutral chroma 512, y = 64 gives 76480 + 882688 - 959168 = 0, and y = 940
                // gives 1046820 >> 10 = 1022.
                rgb[0] = (1195 * y + 1724 * cr - 959168) >> 10;
                rgb[1] = (1195 * y - 192 * cb - 668 * cr + 363840) >> 10;
                rgb[2] = (1195 * y + 2199 * cb - 1202368) >> 10;
            } else {
                // The same matrix for 12 bits: y = 256 with cr = 2048 gives 306176 + 3532800 -
                // 3838976 = 0.
                rgb[0] = (1196 * y + 1725 * cr - 3838976) >> 10;
                rgb[1] = (1196 * y - 668 * cr - 192 * cb + 1455104) >> 10;
                rgb[2] = (1196 * y + 2201 * cb - 4813824) >> 10;
            }
            // Clamping comes before the shift, as a negative or too large result would wrap in the
            // 16-bit word. The shift moves the value back to the high bits: 1022 becomes 65408 for
            // 10 bits.
            for (int k = 0; k < 3; ++k)
                qToLittleEndian<quint16>(quint16(qBound(0, rgb[k], limit) << shift), out + 2 * k);
        }
    }
}

// Converts without scaling: widths must be equal, and of unequal heights the smaller one counts.
// When a check fails the destination keeps its contents.
void convertBt2020(Picture& destination, const Picture& source)
{
    const int width = source.frameSize().width();
    if (width != destination.frameSize().width() || width <= 0)
        return;
    const int rows = qMin(source.frameSize().height(), destination.frameSize().height());
    // Both accesses must outlive the bands, which work on raw pointers into them; runBands returns
    // only after the last band is done.
    const Mem::ReadAccess in = source.plane(0).section().read();
    Mem::Section destSection = destination.plane(0).section();
    const Mem::WriteAccess out = destSection.write();
    const int lineBytes = source.plane(0).fullBytesPerLine();
    // Destination lines are taken to be as long as the source's: both must hold all the rows.
    if (!in || !out || rows <= 0 || lineBytes < 6 * width || qint64(rows) * lineBytes > in.length()
        || qint64(rows) * lineBytes > out.length())
        return;
    // Each pixel has its own chroma here, so a band may start on an odd row. For example, 1080
    // rows at width 1920 make 4 bands of 270.
    const QVector<Band> bands = splitBands(bandCount(BandRule::A, width), rows, false);
    // Bands cover separate rows of the destination, so they can run at the same time without a
    // lock.
    runBands(bands, [&](const Band& band) {
        AsyncOpBandParams params;
        params.source = in.constData() + qint64(band.firstRow) * lineBytes;
        params.sourceLineBytes = lineBytes;
        params.rows = band.rows;
        params.destination = out.data() + qint64(band.firstRow) * lineBytes;
        params.width = destination.frameSize().width();
        params.packing = destination.pixelPacking();
        bt2020Band(params);
    });
}

} // namespace ConversionDispatch

void convertThroughConverter(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot)
{
    // ConversionFormats works out which rectangle of the source lands on which rectangle of the
    // destination.
    convertWithConverter(destination, source, ConversionFormats(source, destination), slot);
}

void convertFromYUV422P(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot)
{
    // Both routes need equal geometry, since nothing is scaled or moved here; other cases end in
    // the warning.
    if (destination.pixelPacking() == PixelPacking::yuv422 && destination.geometry() == source.geometry()) {
        convertThroughConverter(destination, source, slot);
        return;
    }
    if (destination.pixelPacking() == PixelPacking::yuv422p && destination.geometry() == source.geometry()) {
        destination = source;
        return;
    }
    qCWarning(lcPicture).noquote() << "convertFromYUV422P: can't convert from this frame format"
                                   << pixelPackingName(source.pixelPacking());
}

// Routes by the source's packing first, then by the destination's where that matters. The slot is
// handed on to the routes that may use a converter, so a caller can keep it from one picture to
// the next.
void scaleAndConvert(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot)
{
    qCDebug(lcPictureScale) << "scaleAndConvert: src =" << source;
    qCDebug(lcPictureScale) << "scaleAndConvert: dest=" << destination;
    const PixelPacking to = destination.pixelPacking();
    switch (source.pixelPacking()) {
    case PixelPacking::yuv444p:
        convertFromYuv444p(destination, source, 0, slot);
        break;
    case PixelPacking::rgb12p:
    case PixelPacking::rgb16p:
    case PixelPacking::argb16:
    case PixelPacking::yuv444p12:
    case PixelPacking::uyvy422:
        convertThroughConverter(destination, source, slot);
        break;
    case PixelPacking::yuv422p:
        // RGB has a direct route that needs no converter, hence no slot.
        if (to == PixelPacking::rgb)
            convertYuv42xToRgb(destination, source);
        else
            convertFromYUV422P(destination, source, slot);
        break;
    case PixelPacking::yuv420p:
        if (to == PixelPacking::rgb)
            convertYuv42xToRgb(destination, source);
        else
            qCWarning(lcPictureScale).noquote() << "can't convert from" << pixelPackingName(source.pixelPacking());
        break;
    case PixelPacking::yuv444p10:
        convertFromYuv444p10(destination, source, 0, slot);
        break;
    case PixelPacking::yuvmatrox422_10:
        convertFromYUV422_10(destination, source, slot);
        break;
    case PixelPacking::uyvy10:
        // Rows can be copied as they are only when packing and frame size both match; a change of
        // size goes through the converter.
        if (to == PixelPacking::uyvy10 && destination.frameSize() == source.frameSize())
            destination.copyRowsFrom(source, -1, -1);
        else
            convertThroughConverter(destination, source, slot);
        break;
    case PixelPacking::yuv422_12:
        if (to == PixelPacking::yuv422_12)
            destination.copyRowsFrom(source, -1, -1);
        break;
    case PixelPacking::yuv444_12:
        // Only the two rgb48 packings reach convertBt2020, which lets bt2020Band treat whatever is
        // not rgb48_10 as 12-bit.
        if (to == PixelPacking::yuv444_12)
            destination.copyRowsFrom(source, -1, -1);
        else if (to == PixelPacking::rgb48_10 || to == PixelPacking::rgb48_12)
            ConversionDispatch::convertBt2020(destination, source);
        break;
    default:
        // The packing of a picture may come from a file: refused, not fatal.
        qCWarning(lcPictureScale).noquote() << "can't convert from" << pixelPackingName(source.pixelPacking());
        break;
    }
}

void scaleAndConvert(Picture& destination, const Picture& source)
{
    // The slot lives for this one call, so a converter placed in it is freed on return; for a run
    // of pictures, the overload with a slot can keep it.
    std::unique_ptr<PictureConverter> slot;
    scaleAndConvert(destination, source, slot);
}

void Picture::convertFrom(const Picture& source)
{
    // Equal packings are dealt with first, so the switch below sees real conversions only.
    if (source.pixelPacking() == pixelPacking()) {
        copySamePackingFrom(source);
        return;
    }
    // Chosen by this picture's packing, the target. An unsupported target ends the program through
    // qFatal, unlike scaleAndConvert, which warns about an unknown source, so callers must settle
    // the target packing beforehand.
    switch (pixelPacking()) {
    case PixelPacking::yuv444p:
        convertTo444P(*this, source, true);
        break;
    case PixelPacking::yuv444p10:
        convertTo444P_10(*this, source, true);
        break;
    case PixelPacking::uyvy10:
        convertToUYV422_10(*this, source);
        break;
    default:
        qFatal("Picture: can't convert to this format");
    }
}

void Picture::convertVisibleFrom(const Picture& source)
{
    if (source.pixelPacking() == pixelPacking()) {
        copySamePackingFrom(source);
        return;
    }
    // The check follows the copy above, so a picture of another packing still passes when the
    // source has the same one.
    if (pixelPacking() != PixelPacking::yuv444p)
        qFatal("Picture: can't convert to this format");
    convertTo444P(*this, source, false);
}

// Goes by way of a temporary 4:4:4 picture of the display size, then turns its planes into RGB. A
// null picture, an empty size or a failed allocation gives a null image.
QImage Picture::toQImage() const
{
    const FrameSize size = displaySize();
    if (isNull() || size.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    // The target is yuv444p, the one packing convertVisibleFrom can convert to, so its qFatal is
    // not reached from here.
    OwnedPicture yuv(PixelPacking::yuv444p, Dominance::Progressive, 1, Geometry(size), ColorTable());
    if (yuv.isNull())
        return {};
    Picture planes = yuv.picture();
    planes.convertVisibleFrom(*this);
    QImage image(size.width(), size.height(), QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const uchar* y = planes.plane(0).section().constData();
    const uchar* cb = planes.plane(1).section().constData();
    const uchar* cr = planes.plane(2).section().constData();
    // Both sizes are equal, so nothing is scaled. The line length comes from the image because
    // QImage pads lines to 4 bytes: 10 pixels take 32 bytes, not 30.
    yuv444pToRgb(size, size, image.bytesPerLine(), y, cb, cr, image.bits(), planes.ycbcrCoding());
    return image;
}

} // namespace Media
