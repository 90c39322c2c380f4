/*
 * Reads a track's properties from its local set and owns the sequences and clips added afterwards.
 * The two first...() searches go through the sequences in the order they were added.
 */
#include "media/reader/mxf/Track.h"

#include "media/reader/mxf/OwnedList.h"

namespace Mxf {

Track::Track(LocalSet set)
    : m_instanceUid(set.uuidValue(0x3c0a))
    , m_trackId(set.uint32Value(0x4801).value_or(0))
    , m_trackNumber(set.uint32Value(0x4804).value_or(0))
    , m_name(set.stringValue(0x4802))
    , m_origin(set.int64Value(0x4b02).value_or(0))
    , m_sequenceRef(set.uuidValue(0x4803))
{}

Track::~Track() = default;

QList<Sequence*> Track::sequences() const
{
    return pointersOf(m_sequences);
}

void Track::addSequence(std::unique_ptr<Sequence> sequence)
{
    m_sequences.push_back(std::move(sequence));
}

void Track::addSourceClip(std::unique_ptr<SourceClip> clip)
{
    m_sourceClips.push_back(std::move(clip));
}

// Sequences without a clip, such as one holding only a timecode component, are passed over rather
// than ending the search. The track's own clips are a fallback, even if they were added first.
SourceClip* Track::firstSourceClip() const
{
    for (const auto& sequence : m_sequences) {
        if (SourceClip* clip = sequence->firstComponent())
            return clip;
    }
    return m_sourceClips.empty() ? nullptr : m_sourceClips.front().get();
}

// Null when no sequence has a timecode component; the track's own clips play no part.
TimecodeComponent* Track::firstTimecodeComponent() const
{
    for (const auto& sequence : m_sequences) {
        if (TimecodeComponent* component = sequence->timecodeComponent())
            return component;
    }
    return nullptr;
}

} // namespace Mxf
