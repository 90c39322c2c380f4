#include "core/binary/Inflate.h"

#include <climits>
#include <zlib.h>

namespace Core {

QByteArray inflateExactly(const QByteArray& compressed, quint32 sizeBytes)
{
    if (sizeBytes == 0 || sizeBytes > quint32(INT_MAX))
        return {};
    QByteArray out(int(sizeBytes), Qt::Uninitialized);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(sizeBytes);
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != sizeBytes)
        return {};
    return out;
}

} // namespace Core
