/*
 * Turns the value of a primer pack into one array of 18-byte entries and answers label-to-tag
 * lookups by scanning it. fromData() does the checking up front, so localTag() can step over whole
 * entries without bounds tests of its own. A pack that fails a check yields an empty primer, for
 * which each lookup gives 0.
 */
#include "media/reader/mxf/Primer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/Klv.h"
#include "media/reader/mxf/Parser.h"

#include <QtCore/QtEndian>

#include <cstring>

namespace Mxf {

namespace PrimerWarnings {

QString primerSource(const Klv& klv)
{
    return klv.parser() ? klv.parser()->sourceName() : QStringLiteral("no file");
}

} // namespace PrimerWarnings

Primer::~Primer() = default;

Primer Primer::fromData(const Klv& klv)
{
    QByteArray bytes = klv.bytes();
    // Padding keeps both header reads in bounds. A value this short then ends in a zero size byte,
    // so its entry size cannot be 18 and it is refused below.
    if (bytes.size() < 8)
        bytes.append(QByteArray(8 - bytes.size(), '\0'));
    const quint32 count = qFromBigEndian<quint32>(bytes.constData());
    const quint32 entrySize = qFromBigEndian<quint32>(bytes.constData() + 4);
    Primer primer;
    if (entrySize != 18) {
        qCWarning(Media::lcReader) << "Mxf::Primer::fromData: bad entry size:" << entrySize << "in"
                                   << PrimerWarnings::primerSource(klv) << "at" << klv.keyOffset();
        return primer;
    }
    if (count == 0 || (count & 0x80000000u))
        return primer;
    // A count larger than the value holds is refused whole rather than read past the value.
    if (quint64(count) * 18 > quint64(bytes.size() - 8)) {
        qCWarning(Media::lcReader) << "Mxf::Primer::fromData: entries past the end of the pack:" << count
                                   << "entries in" << bytes.size() - 8 << "bytes, in"
                                   << PrimerWarnings::primerSource(klv) << "at" << klv.keyOffset();
        return primer;
    }
    // Trailing bytes are dropped: a count of 2 keeps exactly 36 bytes, so localTag() tries offsets
    // 18 and 0 and stays aligned to entries.
    primer.m_entries = bytes.mid(8, int(count) * entrySize);
    return primer;
}

quint16 Primer::localTag(const Key& key) const
{
    if (key.isNull())
        return 0;
    const char* label = key.data();
    // From the last entry: of a label named twice, the later one counts.
    for (int at = m_entries.size() - entrySize; at >= 0; at -= entrySize) {
        const char* entry = m_entries.constData() + at;
        if (std::memcmp(entry + 2, label, Key::size) == 0)
            return qFromBigEndian<quint16>(entry);
    }
    return 0;
}

} // namespace Mxf
