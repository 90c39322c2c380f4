/*
 * Builds a track from its atom tree and then answers which sample holds a given frame and where
 * its bytes lie. Track::init descends through readMedia and readMediaInformation, which choose the
 * subclass and attach its sample table; it then stores the movie's values and calls settleTimings.
 * That call reduces the edit list to a frame duration, a start and a length in media time units,
 * on which the frame lookups rest. A lookup checks the frame against frameCount, turns it into a
 * media time with timeOfFrame and passes that time to the sample table.
 */
#include "media/reader/mov/Track.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/CaptionTrack.h"
#include "media/reader/mov/MovAtoms.h"
#include "media/reader/mov/TimecodeTrack.h"
#include "media/reader/mov/VideoTrack.h"

#include <QtCore/QBuffer>

#include <cmath>
#include <limits>

namespace Mov {

namespace TrackReading {

// Skips version and flags and gives the version.
std::optional<quint8> readVersion(Binary::Reader& reader)
{
    const std::optional<quint8> version = reader.readUInt8();
    if (!version || !reader.skipBytes(3))
        return std::nullopt;
    return version;
}

// A 32-bit or, in version-1 boxes, 64-bit value.
std::optional<qint64> readSized(Binary::Reader& reader, bool wide)
{
    if (!wide) {
        const std::optional<quint32> value = reader.readUInt32();
        return value ? std::optional<qint64>(*value) : std::nullopt;
    }
    const std::optional<quint64> value = reader.readUInt64();
    if (!value)
        return std::nullopt;
    // Values above the signed range stop at its maximum; a plain cast would make them negative
    // durations.
    return qint64(qMin<quint64>(*value, quint64(std::numeric_limits<qint64>::max())));
}

struct TrackHeader
{
    quint32 trackId = 0;
    // Empty when the header is short.
    QByteArray matrix;
};

// The "tkhd" track ID and matrix; none when the header cannot be read up to its duration.
std::optional<TrackHeader> readTrackHeader(Binary::Reader reader)
{
    const std::optional<quint8> version = readVersion(reader);
    if (!version)
        return std::nullopt;
    const bool wide = *version == 1;
    TrackHeader header;
    // creation and modification times
    if (!reader.skipBytes(wide ? 16 : 8))
        return std::nullopt;
    const std::optional<quint32> trackId = reader.readUInt32();
    // The duration is read just to step over it, and its width depends on the version. A header
    // that ends before this point fails, while one that ends later still gives its track ID.
    if (!trackId || !reader.skipBytes(4) || !readSized(reader, wide))
        return std::nullopt;
    header.trackId = *trackId;
    // The matrix is nine 32-bit values, kept as raw bytes.
    if (reader.skipBytes(16))
        header.matrix = reader.readBytes(36);
    return header;
}

} // namespace TrackReading

using namespace TrackReading;

std::optional<MediaHeader> MediaHeader::read(Binary::Reader reader)
{
    const std::optional<quint8> version = readVersion(reader);
    if (!version)
        return std::nullopt;
    const bool wide = *version == 1;
    if (!reader.skipBytes(wide ? 16 : 8))
        return std::nullopt;
    const std::optional<quint32> scale = reader.readUInt32();
    const std::optional<qint64> duration = readSized(reader, wide);
    if (!scale || !duration)
        return std::nullopt;
    return MediaHeader{*scale, *duration};
}

std::optional<MediaHandler> MediaHandler::read(Binary::Reader reader)
{
    if (!reader.skipBytes(4))
        return std::nullopt;
    MediaHandler handler;
    handler.componentType = reader.readBytes(4);
    handler.componentSubtype = reader.readBytes(4);
    if (handler.componentType.size() < 4 || handler.componentSubtype.size() < 4)
        return std::nullopt;
    return handler;
}

// Reads the first "elst" child and ignores later ones. Since init fails on an empty result, a
// damaged edit list costs the whole track, not just its edits.
std::optional<EditList> EditList::read(Binary::Reader edts)
{
    Parser parser(edts);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() != "elst")
            continue;
        const QByteArray bytes = readWhole(parser.subReader(atom), "elst");
        ByteCursor cursor(bytes);
        const std::optional<quint8> version = cursor.u8();
        const bool wide = version && *version == 1;
        if (!version || !cursor.skip(3))
            return std::nullopt;
        const std::optional<quint32> count = cursor.u32();
        if (!count)
            return std::nullopt;
        // The signed view also rejects counts of 2^31 and more, so the conversion to int for the
        // reservation below cannot turn negative.
        if (qint32(*count) <= 0) {
            qCWarning(Media::lcFileFormat) << "Mov::EditList: bad entry count" << qint32(*count) << edts.sourceName();
            return std::nullopt;
        }
        const int entryBytes = wide ? 20 : 12;
        // This check is what permits the unchecked reads in the loop: three version-0 entries need
        // 36 bytes, three version-1 entries 60. The product is taken in 64 bits, so a large count
        // cannot wrap past it.
        if (qint64(*count) * entryBytes > cursor.left()) {
            qCWarning(Media::lcFileFormat)
                << "Mov::EditList: entry count beyond its atom" << *count << edts.sourceName();
            return std::nullopt;
        }
        EditList list;
        list.entries.reserve(int(*count));
        for (quint32 i = 0; i < *count; ++i) {
            Entry entry;
            // Segment durations are unsigned (a 64-bit one is kept in range); media times are signed,
            // -1 naming an empty edit.
            if (wide) {
                entry.trackDuration = qint64(qMin<quint64>(cursor.u64Unchecked(), std::numeric_limits<qint64>::max()));
                entry.mediaTime = qint64(cursor.u64Unchecked());
            } else {
                entry.trackDuration = cursor.u32Unchecked();
                entry.mediaTime = qint32(cursor.u32Unchecked());
            }
            entry.mediaRate = qint32(cursor.u32Unchecked());
            list.entries.append(entry);
        }
        return list;
    }
    qCWarning(Media::lcFileFormat) << "Mov::Track: edit atom with no elst" << edts.sourceName();
    return std::nullopt;
}

// Gives a default Entry when the list holds nothing but empty edits, so callers need no separate
// check for that.
EditList::Entry EditList::firstNonEmptyEntry() const
{
    for (const Entry& entry : entries) {
        if (entry.mediaTime != -1)
            return entry;
    }
    return Entry();
}

// The result is in movie time units, which settleTimings turns into seconds: one empty edit of 300
// units at 600 units a second delays the track by 0.5 s. Summing stops at the first edit that
// shows media, so later gaps do not count.
qint64 EditList::leadingEmptyDuration() const
{
    qint64 total = 0;
    for (const Entry& entry : entries) {
        if (entry.mediaTime != -1)
            break;
        // Durations come from the file: their sum is kept in range, not wrapped.
        const qint64 most = std::numeric_limits<qint64>::max();
        if (entry.trackDuration > 0)
            total = entry.trackDuration > most - total ? most : total + entry.trackDuration;
    }
    return total;
}

Track::~Track() = default;

// The child atoms may come in any order, so their values are gathered first and put on the track
// after the loop, once it surely exists. Without a "tkhd" the track ID stays 0 and the matrix
// empty.
std::unique_ptr<Track> Track::init(Binary::Reader trak, qint64 movieTimeScale, qint64 movieDuration, int index)
{
    std::unique_ptr<Track> track;
    std::optional<EditList> editList;
    TrackHeader header;
    Parser parser(trak);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() == "tkhd") {
            const std::optional<TrackHeader> read = readTrackHeader(parser.subReader(atom));
            if (!read)
                return nullptr;
            header = *read;
        } else if (atom.type() == "mdia") {
            track = readMedia(parser.subReader(atom));
            if (!track)
                return nullptr;
        } else if (atom.type() == "edts") {
            editList = EditList::read(parser.subReader(atom));
            if (!editList)
                return nullptr;
        }
    }
    if (!track) {
        qCWarning(Media::lcFileFormat) << "Mov::Track: no mdia atom found" << trak.sourceName();
        return nullptr;
    }
    track->m_editList = editList;
    track->m_index = index;
    track->m_movieTimeScale = movieTimeScale;
    track->m_movieDuration = movieDuration;
    track->m_matrix = header.matrix;
    track->m_trackId = header.trackId;
    // The sample table, media header, edit list and movie time scale must all be in place before
    // this call. Failure is accepted for a track without samples, because movie fragments can
    // still add them.
    if (!track->settleTimings(false) && track->sampleTable().sampleCount() > 0)
        return nullptr;
    return track;
}

bool Track::settleTimings(bool afterFragments)
{
    // The conversions below divide by the movie time scale, so the list has to go before they run.
    if (m_editList && m_movieTimeScale <= 0) {
        qCWarning(Media::lcFileFormat) << "Mov::Track: edit list with a movie time scale of 0 dropped";
        m_editList.reset();
    }
    // The edit's length holds even where the edit list is not followed: an encoder's priming and
    // padding lie outside it.
    m_editedDuration = m_editList ? editDuration() : 0;
    m_editedStart = m_editList
        ? qMax<qint64>(0, m_editList->firstNonEmptyEntry().mediaTime - m_sampleTable->earliestPresentationTime())
        : 0;
    // Empty edits before the media delay the whole track against the others (a sound track that
    // starts half a second into the movie), with or without the rest of the edit list followed.
    m_movieStartSeconds = m_editList ? double(m_editList->leadingEmptyDuration()) / double(m_movieTimeScale) : 0;
    // The edit list is followed for constant durations alone, where a frame's time is a plain
    // multiplication.
    if (!m_editList || hasVariableDurations()) {
        // The edited length, edited start and movie delay were taken from the list above, so they
        // outlast it.
        m_editList.reset();
        if (!hasVariableDurations() || acceptsVariableDurations()) {
            // The order matters: nominalDuration multiplies the sample count by m_frameDuration.
            m_frameDuration = nominalFrameDuration();
            m_editStart = 0;
            m_duration = nominalDuration();
        } else {
            // Neither the frame duration nor the duration is assigned on this path, so the zero
            // check at the end judges the values the members already hold.
            qCWarning(Media::lcFileFormat) << "Mov::Track:"
                                           << "non-constant frame duration and no edit list";
        }
    } else {
        m_frameDuration = double(m_sampleTable->sampleDuration(0));
        // After fragments the length follows from the sample count, which includes the samples
        // they added, and no longer from the edit.
        m_duration = afterFragments ? nominalDuration() : double(editDuration());
        const qint64 m = m_editList->firstNonEmptyEntry().mediaTime;
        // The edit names a presentation time, but samples are looked up by decode time.
        // Subtracting the earliest presentation time bridges the two: if the first picture is
        // shown at 2002 and the edit starts at 2002, the start becomes 0, the first sample.
        const qint64 p = m_sampleTable->earliestPresentationTime();
        if (m - p < 0) {
            m_editStart = 0;
            // No warning is needed when the edit starts at 0 and spans exactly all samples, since
            // both readings then select the same ones.
            if (m != 0 || m_duration != double(m_sampleTable->sampleCount()) * m_frameDuration)
                qCWarning(Media::lcFileFormat) << "Mov::Track: can't be sure if edit list "
                                               << "uses composition time or decode time.";
        } else {
            // Both come from the file: a start past any time a track holds stays past it.
            if (__builtin_sub_overflow(m, p, &m_editStart))
                m_editStart = std::numeric_limits<qint64>::max();
        }
        // An edit that starts inside a frame (a cut at a time between frames) begins with the next
        // whole frame; the frame it cuts into is not shown. Audio instead starts with the packet
        // that holds the edit's start: an edit past an encoder's priming cuts into the first packet,
        // whose samples the rest decode from.
        const qint64 step = qint64(m_frameDuration);
        // With 1001 units a frame and a start of 1500, the remainder is 499 and the shift 502: the
        // start moves to 2002 and the duration loses 502, which keeps the edit's end where it was.
        // The last condition keeps the addition from overflowing.
        if (step > 0 && m_editStart % step != 0 && !isAudio()
            && m_editStart < std::numeric_limits<qint64>::max() - step) {
            const qint64 shift = step - m_editStart % step;
            m_editStart += shift;
            m_duration -= double(shift);
        }
    }
    if (m_frameDuration == 0 || m_duration == 0) {
        // A table without samples stays silent before fragments, as init accepts that case.
        if (m_sampleTable->sampleCount() > 0 || afterFragments)
            qCWarning(Media::lcFileFormat) << "Mov::Track::init: failed to get timings";
        return false;
    }
    return true;
}

std::unique_ptr<Track> Track::readMedia(Binary::Reader mdia)
{
    QByteArray handlerType;
    std::unique_ptr<Track> track;
    std::optional<MediaHeader> header;
    Parser parser(mdia);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() == "hdlr") {
            const std::optional<MediaHandler> handler = MediaHandler::read(parser.subReader(atom));
            handlerType = handler ? handler->componentSubtype : QByteArray();
        } else if (atom.type() == "minf") {
            // The handler type counts only if "hdlr" came before "minf"; otherwise it is still
            // empty here, and a timecode track is recognized by its "tmcd" child alone. The media
            // header may come before or after.
            track = readMediaInformation(parser.subReader(atom), handlerType);
            if (!track)
                return nullptr;
        } else if (atom.type() == "mdhd") {
            header = MediaHeader::read(parser.subReader(atom));
            if (!header)
                return nullptr;
        }
    }
    if (!track || !header) {
        qCWarning(Media::lcFileFormat) << "Mov::Track: missing minf or mdhd" << mdia.sourceName();
        return nullptr;
    }
    track->m_mediaHeader = *header;
    return track;
}

// The media information header atom decides the subclass, and "stbl" supplies the samples. The two
// are joined after the loop, so their order is free.
std::unique_ptr<Track> Track::readMediaInformation(Binary::Reader minf, const QByteArray& handlerType)
{
    std::unique_ptr<Track> track;
    std::unique_ptr<SampleTable> table;
    AtomType firstType;
    Parser parser(minf);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        const AtomType& type = atom.type();
        // Kept just to name the unknown type in the log.
        if (firstType.isNull())
            firstType = type;
        if (type == "vmhd") {
            track.reset(new VideoTrack);
        } else if (type == "smhd") {
            track.reset(new AudioTrack);
        } else if (type == "gmhd" || type == "nmhd") {
            bool hasTmcd = false;
            Parser children(parser.subReader(atom));
            for (Atom child = children.first(); !child.isNull() && !hasTmcd; child = children.next())
                hasTmcd = child.type() == "tmcd";
            if (hasTmcd || handlerType == "tmcd")
                track.reset(new TimecodeTrack);
            else
                track.reset(new CaptionTrack);
        } else if (type == "stbl") {
            table = SampleTable::read(parser.subReader(atom));
            if (!table)
                return nullptr;
        }
    }
    if (!track) {
        qCDebug(Media::lcFileFormat) << "Mov::Track: ignored track - unknown type" << firstType.toString();
        return nullptr;
    }
    if (!table) {
        qCWarning(Media::lcFileFormat) << "Mov::Track: no stbl found" << minf.sourceName();
        return nullptr;
    }
    track->m_sampleTable = std::move(table);
    QByteArray description = track->m_sampleTable->firstDescriptionData();
    QBuffer buffer(&description);
    buffer.open(QIODevice::ReadOnly);
    // The sample table is already attached, but readMedia assigns the media header only after this
    // returns, so an override must not rely on it. The buffer reads from the local description, so
    // the reader must not be kept beyond the call.
    if (!track->readSampleDescription(Binary::Reader(&buffer, Binary::ByteOrder::BigEndian)))
        return nullptr;
    return track;
}

double Track::nominalFrameDuration() const
{
    return double(m_sampleTable->sampleDuration(0));
}

double Track::nominalDuration() const
{
    return double(m_sampleTable->sampleCount()) * m_frameDuration;
}

bool Track::readSampleDescription(Binary::Reader)
{
    return true;
}

qint64 Track::frameCount() const
{
    if (m_frameDuration <= 0)
        return 0;
    // Rounds up, so a partly covered last frame counts: a duration of 2500 at 1001 a frame gives
    // 3500 / 1001, cut to 3, and 3003 gives 3 as well. A duration made negative by the shift in
    // settleTimings ends as 0 frames.
    const double frames = std::trunc((m_frameDuration + m_duration - 1) / m_frameDuration);
    if (frames <= 0)
        return 0;
    // The edit may claim more frames than there are samples. The inner bound keeps the conversion
    // from double within 64 bits.
    return qMin(m_sampleTable->sampleCount(), qint64(qMin(frames, 9.0e18)));
}

// Despite its name it finds nothing: it is the range check that the lookups below make before they
// compute a time.
bool Track::findEditedSample(qint64 frame) const
{
    const qint64 count = frameCount();
    if (frame >= 0 && frame < count)
        return true;
    qCWarning(Media::lcFileFormat) << "Mov::Track::findEditedSample: out of range" << frame << count;
    return false;
}

// With a start of 2002 and 1001 units a frame, frame 3 lies at 3003 + 2002 = 5005. With variable
// durations the frame number is itself the sample number, and the start is 0.
qint64 Track::timeOfFrame(qint64 frame) const
{
    // A time beyond 64 bits lies past every sample.
    qint64 time = 0;
    const bool beyond = hasVariableDurations()
        ? __builtin_add_overflow(m_sampleTable->decodeTime(frame), m_editStart, &time)
        : __builtin_mul_overflow(frame, qint64(m_frameDuration), &time)
            || __builtin_add_overflow(time, m_editStart, &time);
    return beyond ? std::numeric_limits<qint64>::max() : time;
}

std::optional<qint64> Track::sampleForFrame(qint64 frame) const
{
    if (!findEditedSample(frame))
        return std::nullopt;
    return m_sampleTable->sampleAtTime(timeOfFrame(frame));
}

Binary::Section Track::sampleLocation(qint64 frame) const
{
    if (!findEditedSample(frame))
        return {};
    return m_sampleTable->locationAtTime(timeOfFrame(frame));
}

// On an early return the count is left untouched, so callers should test the section before they
// use it.
Binary::Section Track::sampleRunLocation(qint64 frame, qint64 maxSamples, qint64* count) const
{
    if (maxSamples <= 0 || !findEditedSample(frame))
        return {};
    return m_sampleTable->findSampleByIndex(timeOfFrame(frame), maxSamples, count);
}

std::optional<quint8> Track::objectTypeIndication() const
{
    if (!m_esDescriptor)
        return std::nullopt;
    return m_esDescriptor->objectTypeIndication;
}

// Converts the first non-empty edit's length from movie to media units, rounded to the nearest:
// 300 units at a movie scale of 600 become 12000 at a media scale of 24000. Later edits are not
// added.
qint64 Track::editDuration() const
{
    if (!m_editList || m_movieTimeScale <= 0)
        return 0;
    const EditList::Entry entry = m_editList->firstNonEmptyEntry();
    const double units
        = std::floor(double(entry.trackDuration) / double(m_movieTimeScale) * double(mediaTimeScale()) + 0.5);
    // An edit longer than 64 bits of media units holds every sample; the rounding cannot wrap it.
    constexpr double most = 9.0e18;
    return qint64(qBound(-most, units, most));
}

} // namespace Mov
