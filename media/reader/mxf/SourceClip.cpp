/*
 * Copies a source clip's properties out of its local set once, at construction, after which they
 * are only read.
 */
#include "media/reader/mxf/SourceClip.h"

namespace Mxf {

// Absent numbers become 0, so a missing duration cannot be told from a real duration of zero.
SourceClip::SourceClip(LocalSet set)
    : m_instanceUid(set.uuidValue(0x3c0a))
    , m_dataDefinition(set.keyValue(0x0201))
    , m_startPosition(set.int64Value(0x1201).value_or(0))
    , m_duration(set.int64Value(0x0202).value_or(0))
    , m_sourcePackageId(set.umidValue(0x1101))
    , m_sourceTrackId(set.uint32Value(0x1102).value_or(0))
{}

SourceClip::~SourceClip() = default;

// The package id is raw bytes, so it is printed as hex.
QDebug operator<<(QDebug debug, const SourceClip& clip)
{
    return debug << "source clip:"
                 << "instance uid" << clip.instanceUid() << "data def" << clip.dataDefinition() << "start position"
                 << clip.startPosition() << "duration" << clip.duration() << "src package id"
                 << clip.sourcePackageId().toHex() << "src track id" << clip.sourceTrackId();
}

} // namespace Mxf
