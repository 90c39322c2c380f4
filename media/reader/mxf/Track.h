#pragma once

#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/Sequence.h"

#include <memory>
#include <vector>

namespace Mxf {

// A track of a package with its sequences and the source clips attached to it directly, owned.
class Track
{
public:
    explicit Track(LocalSet set);
    virtual ~Track();

    QUuid instanceUid() const { return m_instanceUid; }
    quint32 trackId() const { return m_trackId; }
    quint32 trackNumber() const { return m_trackNumber; }
    QString name() const { return m_name; }
    qint64 origin() const { return m_origin; }
    QUuid sequenceRef() const { return m_sequenceRef; }
    QList<Sequence*> sequences() const;

    void addSequence(std::unique_ptr<Sequence> sequence);
    void addSourceClip(std::unique_ptr<SourceClip> clip);
    Sequence* lastSequence() const { return m_sequences.empty() ? nullptr : m_sequences.back().get(); }
    // The first component of the first sequence that has one, else the first own clip.
    SourceClip* firstSourceClip() const;
    TimecodeComponent* firstTimecodeComponent() const;

private:
    QUuid m_instanceUid;
    quint32 m_trackId = 0;
    quint32 m_trackNumber = 0;
    QString m_name;
    qint64 m_origin = 0;
    QUuid m_sequenceRef;
    std::vector<std::unique_ptr<Sequence>> m_sequences;
    std::vector<std::unique_ptr<SourceClip>> m_sourceClips;
};

} // namespace Mxf
