#pragma once

#include "core/mem/Section.h"

#include <QtCore/QList>

namespace Media {

class AudioStream;
class Container;

// Finds, among a container's audio streams, adjacent pairs of mono 24-bit PCM streams that
// together carry Dolby E bursts (SMPTE 337 data type 28) rather than sound.
class DolbyStreams
{
public:
    // `container` stays the caller's and outlives this object.
    explicit DolbyStreams(Container* container);
    virtual ~DolbyStreams();

    // Finds the pairs, each stream in at most one; always true.
    bool analyse();
    bool contains(const AudioStream* stream) const;
    // True when the two streams' first unconsumed bytes hold a Dolby E burst preamble across them.
    static bool carriesDolbyE(AudioStream* first, AudioStream* second);
    // The test on two streams' bytes alone.
    static bool carriesDolbyE(const Mem::Section& first, const Mem::Section& second);

private:
    Container* m_container;
    QList<const AudioStream*> m_members;
};

} // namespace Media
