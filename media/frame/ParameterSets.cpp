/*
 * Scans a byte stream for start codes and stops once both parameter set types have been seen.
 */
#include "media/frame/ParameterSets.h"

namespace Media {

bool hasParameterSets(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    bool sequence = false;
    bool picture = false;
    qint64 i = 0;
    // Four bytes must remain for the read of data[i + 3].
    while (size - i >= 4) {
        qint64 header = -1;
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1)
            header = i + 4;
        else if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            header = i + 3;
        if (header < 0) {
            ++i;
            continue;
        }
        // A four-byte start code can end the array, leaving no header byte to read.
        if (header >= size)
            break;
        // The low five bits hold the type: 0x67 gives 7, 0x68 gives 8.
        const int type = data[header] & 0x1F;
        sequence = sequence || type == 7;
        picture = picture || type == 8;
        if (sequence && picture)
            return true;
        i = header + 1;
    }
    return false;
}

} // namespace Media
