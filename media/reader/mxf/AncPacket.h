#pragma once

#include <QtCore/QByteArray>

namespace Binary {
class Reader;
}

// One packet of a SMPTE 436 ANC data element. An invalid packet has every number 0, both flags
// false and an empty payload.
struct AncPacket
{
    bool valid = false;
    quint16 lineNumber = 0;
    // True for the vertical ancillary space, false for the horizontal.
    bool vertical = false;
    // 1 frame, 2 field 1, 3 field 2, 4 progressive frame.
    int fieldType = 0;
    // 1 luma, 2 colour difference, 3 both.
    int components = 0;
    // 1 for 8-bit, 2 for 10-bit samples.
    int bitDepth = 0;
    bool parityError = false;
    int sampleCount = 0;
    QByteArray payload;

    // Reads the packet at the reader's position; invalid, with a warning, when the bytes do not
    // make one (an array longer than what is left among them included).
    static AncPacket read(Binary::Reader& reader);
};
