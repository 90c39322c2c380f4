/*
 * Converts a picture by describing source and destination to the ColorSpaceKit library as flat
 * byte blocks and handing it both. The helpers turn a picture's geometry, planes and strides into
 * such a block, limited to the visible window, and exchange the chroma planes for some colour
 * spaces. initialize() must succeed before convert(), because it creates the library instance that
 * convert() passes on; finish() or the destructor releases it. Packings map to library ids in one
 * switch, and a packing without an id is refused in both initialize() and convert().
 */
#include "media/convert/MainConceptPictureConverter.h"

#include "media/MediaLogging.h"
#include "media/convert/colorspace/ColorSpaceKit.h"
#include "media/picture/Picture.h"

#include <QtCore/QDebug>

#include <cstring>

namespace Media {

namespace {

// Differs from each id colorSpaceIdFor gives a listed packing (the largest is 71), so a single
// comparison detects an unsupported one.
constexpr int invalidColorSpace = 100;

// `at` is a byte offset. Copying the bytes avoids any alignment demand on the block, which is a
// plain uchar array.
void writeDescriptionInt(uchar* description, int at, int value)
{
    std::memcpy(description + at, &value, sizeof value);
}

// These are the ids colorSpaceIdFor gives yuv444p, yuv444p10, yuv444p12 and yuv422p. Keep the two
// lists in step when an id changes.
bool swapsChroma(int colorSpace)
{
    return colorSpace == 14 || colorSpace == 16 || colorSpace == 18 || colorSpace == 20;
}

// Exchanges entries 1 and 2 of both the address and the stride tables, so that each address keeps
// its own stride. A second call undoes the first, so a description must pass through here just
// once.
void swapChromaPlanes(uchar* description)
{
    using namespace ColorSpaceKit;
    // Addresses take 8 bytes and strides 4, the same spacing describePlanes writes with.
    uchar plane1[8], stride1[4];
    std::memcpy(plane1, description + descPlanesAt + 8, 8);
    std::memcpy(description + descPlanesAt + 8, description + descPlanesAt + 16, 8);
    std::memcpy(description + descPlanesAt + 16, plane1, 8);
    std::memcpy(stride1, description + descStridesAt + 4, 4);
    std::memcpy(description + descStridesAt + 4, description + descStridesAt + 8, 4);
    std::memcpy(description + descStridesAt + 8, stride1, 4);
}

// Fills `description` with a picture's planes, each from its own memory and line stride (planes may sit
// in blocks of their own), starting at the window's top line and at the byte columns `columns`.
void describePlanes(uchar* description, int colorSpace, Picture& picture, int width, int height, const int columns[4])
{
    using namespace ColorSpaceKit;
    const int frameHeight = picture.frameSize().height();
    const int y0 = picture.geometry().y0();
    writeDescriptionInt(description, descColorSpaceAt, colorSpace);
    writeDescriptionInt(description, descWidthAt, width);
    writeDescriptionInt(description, descHeightAt, height);
    for (int i = 0; i < picture.planeCount() && i < 4; ++i) {
        Plane& plane = picture.plane(i);
        // The chroma planes of subsampled pictures have fewer lines: their window starts lower
        // in proportion.
        const int lines = plane.lineCount();
        const int top = frameHeight > 0 ? int(qint64(y0) * lines / frameHeight) : 0;
        // The offset is in bytes: whole lines down by this plane's own stride, then the column
        // offset the caller worked out for the plane.
        uchar* start = plane.section().subSection(top * plane.fullBytesPerLine() + columns[i], 0).data();
        std::memcpy(description + descPlanesAt + 8 * i, &start, sizeof start);
        writeDescriptionInt(description, descStridesAt + 4 * i, plane.fullBytesPerLine());
    }
    if (swapsChroma(colorSpace))
        swapChromaPlanes(description);
}

// Fills `description` for a picture: its visible window, straight from its planes when its lines
// are whole, else through the library's layout of the frame moved to the window's corner.
void describePicture(uchar* description, int colorSpace, Picture& picture)
{
    using namespace ColorSpaceKit;
    const Geometry& g = picture.geometry();
    const FrameSize frame = picture.frameSize();
    const FrameSize display = picture.displaySize();
    // At full width no plane needs a column offset. The window may still be shorter than the
    // frame, since describePlanes applies y0 and takes the display height.
    if (display.width() == frame.width()) {
        const int columns[4] = {};
        describePlanes(description, colorSpace, picture, display.width(), display.height(), columns);
        return;
    }
    KitFrameLayout layout;
    const quint32 code = fourCCForColorSpace(colorSpace, 0);
    if (frameLayout(frame.width(), frame.height(), code, picture.plane(0).fullBytesPerLine(), &layout) != 0)
        return;
    // Margins are what lies right of and below the window. A 1920-wide frame with x0 = 20 and x1 =
    // 1900 has a right margin of 20, leaving 1920 - 20 - 20 = 1880 visible columns.
    const int rightMargin = frame.width() - g.x1();
    const int bottomMargin = frame.height() - g.y1();
    bool cropped = false;
    // Crops only if at least one column and one line remain; otherwise the layout stays that of
    // the whole frame.
    if (g.x0() + rightMargin < layout.width && g.y0() + bottomMargin < layout.height) {
        int offsets[4];
        KitFrameLayout visible;
        if (cropLayoutOffsets(g.x0(), g.y0(), code, picture.plane(0).fullBytesPerLine(), offsets)
            && frameLayout(layout.width - rightMargin - g.x0(), layout.height - bottomMargin - g.y0(), code,
                           picture.plane(0).fullBytesPerLine(), &visible)
                == 0) {
            for (int i = 0; i < 4; ++i) {
                // Only the offsets and sizes change. The strides stay those of the full frame, as
                // stepping down a line must still cross the hidden columns.
                layout.planeOffsets[i] += offsets[i];
                layout.planeHeights[i] = visible.planeHeights[i];
                layout.planeWidths[i] = visible.planeWidths[i];
            }
            layout.width = visible.width;
            layout.height = visible.height;
            cropped = true;
        }
    }
    if (cropped && layout.planeCount > 1 && picture.planeCount() >= layout.planeCount) {
        // The library's layout puts the planes one after another in one block; they need not be.
        // Its offsets on the top line are the window's byte column in each plane.
        int columns[4] = {};
        cropLayoutOffsets(g.x0(), 0, code, picture.plane(0).fullBytesPerLine(), columns);
        describePlanes(description, colorSpace, picture, layout.width, layout.height, columns);
        return;
    }
    // Reached by single-plane packings and uncropped layouts. The layout's offsets count from the
    // start of plane 0, so the section is taken at 0 and the window's corner is not added again.
    uchar* start = picture.plane(0).section().subSection(0, 0).data();
    // describePlanes swaps for itself, so this path does its own swap, and only once the
    // description has been filled.
    if (describeFrame(description, start, layout) == 0 && swapsChroma(colorSpace))
        swapChromaPlanes(description);
}

} // namespace

class MainConceptPictureConverter::Impl
{
public:
    // Owned library handle: set by initialize(), null before it and after finish().
    void* instance = nullptr;
    int sourceValue = 1;
    int destinationValue = 1;
};

MainConceptPictureConverter::MainConceptPictureConverter(const FrameSize& sourceSize, PixelPacking sourcePacking,
                                                         const FrameSize& destinationSize,
                                                         PixelPacking destinationPacking)
    : PictureConverter(sourceSize, sourcePacking, destinationSize, destinationPacking)
    , m_impl(std::make_unique<Impl>())
{}

// Defined here, where Impl is complete, as the unique_ptr needs for deleting it. The instance is
// destroyed only if finish() has not already done so.
MainConceptPictureConverter::~MainConceptPictureConverter()
{
    if (m_initialized && m_impl->instance)
        ColorSpaceKit::destroyConverter(m_impl->instance);
}

int MainConceptPictureConverter::colorSpaceIdFor(PixelPacking packing)
{
    // Several planar ids returned here also decide the chroma exchange in swapsChroma.
    switch (packing) {
    case PixelPacking::yuv422:
        return 5;
    case PixelPacking::yuv422p:
        return 20;
    case PixelPacking::yuv444p:
        return 14;
    case PixelPacking::yuv444p10:
        return 16;
    case PixelPacking::yuv444p12:
        return 18;
    case PixelPacking::rgb:
        return 47;
    case PixelPacking::uyvy422:
        return 4;
    case PixelPacking::uyvy10:
        return 10;
    case PixelPacking::argb16:
        return 71;
    case PixelPacking::rgb16p:
        return 51;
    case PixelPacking::rgb12p:
        return 64;
    default:
        return invalidColorSpace;
    }
}

bool MainConceptPictureConverter::initialize()
{
    // Both packings are checked before the library is called, so a refused pair never creates an
    // instance.
    if (colorSpaceIdFor(sourcePacking()) == invalidColorSpace) {
        qCWarning(lcPictureConverter) << "initialize fails: invalid source pixel packing";
        return false;
    }
    if (colorSpaceIdFor(destinationPacking()) == invalidColorSpace) {
        qCWarning(lcPictureConverter) << "initialize fails: invalid destination pixel packing";
        return false;
    }
    m_impl->instance = ColorSpaceKit::createConverter(0);
    if (!m_impl->instance) {
        qCWarning(lcPictureConverter, "Can't create converter.\n");
        return false;
    }
    m_initialized = true;
    return true;
}

bool MainConceptPictureConverter::finish()
{
    if (m_initialized && m_impl->instance) {
        ColorSpaceKit::destroyConverter(m_impl->instance);
        // Clearing the handle lets finish() be called again, or the destructor run afterwards,
        // without destroying the instance twice.
        m_impl->instance = nullptr;
    }
    m_initialized = false;
    return true;
}

// The two line arguments are unused: the window comes from each picture's own geometry. False
// means a packing without an id or an error code from the library.
bool MainConceptPictureConverter::convert(const Picture& source, Picture& destination, int, int)
{
    using namespace ColorSpaceKit;
    // A mismatch only warns; the ids below come from the pictures themselves, not from the
    // packings given at construction.
    if (source.pixelPacking() != sourcePacking() || destination.pixelPacking() != destinationPacking())
        qCWarning(lcPictureConverter) << "convert: picture pixel packing should match the converter's pixel packing";
    // Zeroed so that fields not written below reach the library as 0.
    uchar sourceDescription[frameDescriptionBytes] = {};
    uchar destDescription[frameDescriptionBytes] = {};
    uchar parameters[parameterBlockBytes] = {};
    writeDescriptionInt(parameters, 20, 4);
    writeDescriptionInt(parameters, 56, optionFlag() ? 10 : 0);
    const int sourceId = colorSpaceIdFor(source.pixelPacking());
    const int destId = colorSpaceIdFor(destination.pixelPacking());
    if (sourceId == invalidColorSpace) {
        qCWarning(lcPictureConverter) << "convert fails: invalid source pixel packing";
        return false;
    }
    if (destId == invalidColorSpace) {
        qCWarning(lcPictureConverter) << "convert fails: invalid destination pixel packing";
        return false;
    }
    // describePicture takes a non-const picture, so it works on a local Picture object instead of
    // the const source.
    Picture sourceView = source;
    describePicture(sourceDescription, sourceId, sourceView);
    describePicture(destDescription, destId, destination);
    // The source's scan type marks both descriptions; the destination's own dominance is not
    // consulted.
    const uchar progressive = isProgressiveScan(source.dominance()) ? 1 : 0;
    for (uchar* description : {sourceDescription, destDescription}) {
        writeDescriptionInt(description, 60, 1);
        writeDescriptionInt(description, 96, 1);
        writeDescriptionInt(description, 100, 1);
        description[descProgressiveAt] = progressive;
    }
    writeDescriptionInt(sourceDescription, 112, m_impl->sourceValue);
    writeDescriptionInt(destDescription, 112, m_impl->destinationValue);
    // The destination goes before the source. The qualification is needed because the member
    // function convert hides the library's.
    const int result = ColorSpaceKit::convert(m_impl->instance, destDescription, sourceDescription, parameters);
    if (result != 0) {
        qCWarning(lcPictureConverter, "UCC error %d\n", result);
        return false;
    }
    return true;
}

} // namespace Media
