/*
 * Builds a small DPX file in memory from a few header values, writing each multi-byte field in the
 * chosen byte order. Header bytes not set here, and the whole image, stay zero.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <cstring>

// Hand-made DPX frame files for the DPX and image-sequence tests.
namespace DpxTestFiles {

struct DpxHeader
{
    bool bigEndian = true;
    quint32 width = 6;
    quint32 height = 2;
    quint8 descriptor = 50;
    quint8 transfer = 2;
    quint8 bits = 10;
    quint32 padding = 0;
    float filmRate = 24;
    float televisionRate = 0;
    quint32 timeCode = 0x01020304;
    // 6 pixels of 4 bytes on 2 lines, 48 bytes. It isn't worked out from the fields above, so
    // change it along with the size or depth.
    int imageBytes = 6 * 4 * 2;
};

// No bounds check: `offset` + 4 must lie within `bytes`.
inline void put32(QByteArray& bytes, int offset, quint32 value, bool bigEndian)
{
    if (bigEndian)
        qToBigEndian(value, bytes.data() + offset);
    else
        qToLittleEndian(value, bytes.data() + offset);
}

// Goes through the float's bit pattern, so 24 is stored big-endian as 41 C0 00 00.
inline void putFloat(QByteArray& bytes, int offset, float value, bool bigEndian)
{
    quint32 word;
    std::memcpy(&word, &value, sizeof word);
    put32(bytes, offset, word, bigEndian);
}

// A DPX file of one RGB image element after a 2048-byte header, in either byte order.
inline QByteArray dpxFile(const DpxHeader& h)
{
    QByteArray bytes(2048 + h.imageBytes, '\0');
    // The magic number itself tells the byte order, so it is reversed for little-endian files.
    std::memcpy(bytes.data(), h.bigEndian ? "SDPX" : "XPDS", 4);
    put32(bytes, 4, 2048, h.bigEndian);
    put32(bytes, 772, h.width, h.bigEndian);
    put32(bytes, 776, h.height, h.bigEndian);
    bytes[800] = char(h.descriptor);
    bytes[801] = char(h.transfer);
    bytes[803] = char(h.bits);
    put32(bytes, 812, h.padding, h.bigEndian);
    putFloat(bytes, 1724, h.filmRate, h.bigEndian);
    put32(bytes, 1920, h.timeCode, h.bigEndian);
    putFloat(bytes, 1940, h.televisionRate, h.bigEndian);
    return bytes;
}

} // namespace DpxTestFiles
