#pragma once

#include "media/picture/FrameLayout.h"

#include <QtCore/QtGlobal>

// A stand-in for the colour-space converter library, with the calls and records the picture
// converter uses. It converts with libswscale; a real library would replace this folder.
namespace Media::ColorSpaceKit {

// The library's frame description and parameter block: raw records written by byte offset.
constexpr int frameDescriptionBytes = 512;
constexpr int parameterBlockBytes = 128;
// Where the converter writes into a frame description.
constexpr int descColorSpaceAt = 0;
constexpr int descWidthAt = 4;
constexpr int descHeightAt = 8;
constexpr int descStridesAt = 12;
constexpr int descPlanesAt = 28;
constexpr int descProgressiveAt = 244;

// The layout of a frame of one FourCC in one buffer: the decoders' layout record and its FourCC.
struct KitFrameLayout : FrameLayout
{
    quint32 fourCC = 0;
};

constexpr quint32 fourCC(char a, char b, char c, char d)
{
    return quint32(uchar(a)) | quint32(uchar(b)) << 8 | quint32(uchar(c)) << 16 | quint32(uchar(d)) << 24;
}

// Ordinal 1: a converter instance; null on failure.
void* createConverter(int reserved);
// Ordinal 2.
void destroyConverter(void* instance);
// Ordinal 3: converts the source frame into the destination frame; 0 on success, else an error code.
int convert(void* instance, uchar* destination, uchar* source, uchar* parameters);
// Ordinal 6: fills a frame description from a buffer start and a layout; 0 on success.
int describeFrame(uchar* description, uchar* bufferStart, const KitFrameLayout& layout);
// Ordinal 7: the FourCC of the layout that a colour-space id stands for; 0 for an unknown id.
quint32 fourCCForColorSpace(int colorSpace, int reserved);

// The layout of a width x height frame of a FourCC whose first plane lines are stride0 bytes apart
// (0: derived from the width); 0 on success, non-zero for an unknown FourCC or a size it cannot take.
int frameLayout(int width, int height, quint32 fourCC, int stride0, KitFrameLayout* layout);
// The byte offsets of pixel (x, y) in each plane of a FourCC with plane 0 stride S; false for a
// FourCC it does not know.
bool cropLayoutOffsets(int x, int y, quint32 fourCC, int stride, int offsets[4]);

} // namespace Media::ColorSpaceKit
