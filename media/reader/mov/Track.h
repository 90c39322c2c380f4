#pragma once

#include "core/binary/Reader.h"
#include "core/binary/Section.h"
#include "media/reader/mov/EsDescriptor.h"
#include "media/reader/mov/SampleTable.h"

#include <QtCore/QByteArray>
#include <QtCore/QVector>

#include <memory>
#include <optional>

namespace Mov {

// The media header ("mdhd"); version 1 carries a 64-bit duration.
struct MediaHeader
{
    static std::optional<MediaHeader> read(Binary::Reader reader);

    qint64 timeScale = 0;
    qint64 duration = 0;
};

// The handler reference ("hdlr"): only the subtype ("vide", "soun", "tmcd", ...) is used.
struct MediaHandler
{
    static std::optional<MediaHandler> read(Binary::Reader reader);

    QByteArray componentType;
    QByteArray componentSubtype;
};

// The edit list ("elst" inside "edts"); version 1 carries 64-bit durations and times.
struct EditList
{
    struct Entry
    {
        // Movie time scale.
        qint64 trackDuration = -1;
        // Media units; -1 marks an empty edit.
        qint64 mediaTime = -1;
        qint32 mediaRate = -1;
    };

    static std::optional<EditList> read(Binary::Reader edts);
    // The first entry that is not an empty edit; three -1 values when there is none.
    Entry firstNonEmptyEntry() const;
    // The length of the empty edits before that entry, in the movie time scale.
    qint64 leadingEmptyDuration() const;

    QVector<Entry> entries;
};

// What the four kinds of track share: the "trak" atom, its timing with the one edit-list case
// supported (a single leading cut), and the mapping from a frame to its sample and that sample's
// bytes. Times are in the media time scale; frames and samples are 0-based and 64-bit.
class Track
{
public:
    virtual ~Track();

    // The track of a "trak" payload; none, with the reason logged, when it cannot be used. A track
    // without samples whose timing cannot be settled is kept for fragments to fill (pending()).
    static std::unique_ptr<Track> init(Binary::Reader trak, qint64 movieTimeScale, qint64 movieDuration, int index);

    virtual qint64 mediaTimeScale() const { return m_mediaHeader.timeScale; }
    virtual bool isVideo() const { return false; }
    virtual bool isAudio() const { return false; }
    virtual bool isTimecode() const { return false; }
    virtual bool isCaption() const { return false; }
    bool hasVariableDurations() const { return !m_sampleTable->hasConstantDurations(); }
    // Variable beyond a shorter last sample, the usual end of an audio track.
    bool hasIrregularDurations() const
    {
        return hasVariableDurations() && !m_sampleTable->hasConstantDurationsButShortLast();
    }
    virtual double nominalFrameDuration() const;
    virtual double nominalDuration() const;
    virtual bool acceptsVariableDurations() const { return false; }
    virtual bool readSampleDescription(Binary::Reader reader);

    // Settles frame duration, duration and edit start; false, with a warning, when they cannot be.
    // After fragments the duration is the samples' own.
    bool settleTimings(bool afterFragments);
    // A track read without samples and without timings, waiting for movie fragments.
    bool pending() const { return m_frameDuration == 0 || m_duration == 0; }

    double frameDuration() const { return m_frameDuration; }
    double duration() const { return m_duration; }
    qint64 editStart() const { return m_editStart; }
    int index() const { return m_index; }
    // The "tkhd" track ID, which movie fragments name.
    quint32 trackId() const { return m_trackId; }
    qint64 frameCount() const;
    bool findEditedSample(qint64 frame) const;
    std::optional<qint64> sampleForFrame(qint64 frame) const;
    Binary::Section sampleLocation(qint64 frame) const;
    // Up to maxSamples consecutive samples from the frame's one, in one chunk; *count is set
    // whenever the sample table is asked.
    Binary::Section sampleRunLocation(qint64 frame, qint64 maxSamples, qint64* count) const;
    QByteArray format() const { return m_sampleTable->format(); }
    std::optional<quint8> objectTypeIndication() const;
    qint64 editDuration() const;
    // The length the edit list gives the track in media units; 0 without one.
    qint64 editedDuration() const { return m_editedDuration; }
    // Where the edit list starts the track, in media units; 0 without one.
    qint64 editedStart() const { return m_editedStart; }
    // Where the track's first frame plays in the movie, in seconds: the length of the empty edits
    // that lead its edit list (a stream that starts late); 0 without them.
    double movieStartSeconds() const { return m_movieStartSeconds; }
    const QByteArray& matrix() const { return m_matrix; }

    const SampleTable& sampleTable() const { return *m_sampleTable; }
    const EsDescriptor* esDescriptor() const { return m_esDescriptor.get(); }

    // Movie fragments.
    void addFragmentRun(qint64 count, qint64 chunkOffset) { m_sampleTable->appendRun(count, chunkOffset); }
    void alignFragmentTime(qint64 decodeTime, qint64 firstDuration)
    {
        m_sampleTable->alignFragmentTime(decodeTime, firstDuration);
    }
    void addFragmentSample(qint64 offset, quint32 size, qint64 duration, bool sync,
                           std::optional<qint32> compositionOffset)
    {
        m_sampleTable->appendSample(offset, size, duration, sync, compositionOffset);
    }

protected:
    Track() = default;
    SampleTable& mutableSampleTable() { return *m_sampleTable; }
    const MediaHeader& mediaHeader() const { return m_mediaHeader; }
    void setEsDescriptor(std::unique_ptr<EsDescriptor> descriptor) { m_esDescriptor = std::move(descriptor); }
    qint64 timeOfFrame(qint64 frame) const;

private:
    static std::unique_ptr<Track> readMedia(Binary::Reader mdia);
    static std::unique_ptr<Track> readMediaInformation(Binary::Reader minf, const QByteArray& handlerType);

    std::unique_ptr<SampleTable> m_sampleTable;
    std::unique_ptr<EsDescriptor> m_esDescriptor;
    qint64 m_movieTimeScale = 0;
    qint64 m_movieDuration = 0;
    MediaHeader m_mediaHeader;
    QByteArray m_matrix;
    int m_index = -1;
    quint32 m_trackId = 0;
    std::optional<EditList> m_editList;
    qint64 m_editStart = 0;
    qint64 m_editedDuration = 0;
    qint64 m_editedStart = 0;
    double m_movieStartSeconds = 0;
    double m_duration = 0;
    double m_frameDuration = 0;
};

} // namespace Mov
