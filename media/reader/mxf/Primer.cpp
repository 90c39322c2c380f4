#include "media/reader/mxf/Primer.h"

#include "media/reader/mxf/Klv.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

namespace Mxf {

Primer::~Primer() = default;

Primer Primer::fromData(const Klv& klv)
{
    QByteArray bytes = klv.bytes();
    if (bytes.size() < 8)
        bytes.append(QByteArray(8 - bytes.size(), '\0'));
    const quint32 count = qFromBigEndian<quint32>(bytes.constData());
    const quint32 entrySize = qFromBigEndian<quint32>(bytes.constData() + 4);
    Primer primer;
    if (entrySize != 18) {
        qWarning() << "Primer::fromData: bad entry size:" << entrySize;
        return primer;
    }
    if (count == 0 || (count & 0x80000000u))
        return primer;
    // A count larger than the value holds is refused whole rather than read past the value.
    if (quint64(count) * 18 > quint64(bytes.size() - 8)) {
        qWarning() << "Primer::fromData: entries past the end of the pack:" << count << "entries in" << bytes.size() - 8
                   << "bytes";
        return primer;
    }
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = bytes.constData() + 8 + 18 * i;
        const quint16 tag = quint16(quint8(entry[0]) * 256 + quint8(entry[1]));
        primer.m_tags.insert(Key::fromSixteenBytes(entry + 2), tag);
    }
    return primer;
}

} // namespace Mxf
