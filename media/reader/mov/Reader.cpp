#include "media/reader/mov/Reader.h"

#include "core/binary/Inflate.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/CaptionTrack.h"
#include "media/reader/mov/TimecodeTrack.h"
#include "media/reader/mov/UserData.h"
#include "media/reader/mov/VideoTrack.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMap>

#include <vector>

namespace Mov {

namespace MovReaderParts {

// A compressed movie header inflates to at most this; the declared size is checked first.
constexpr quint32 maxInflatedMovieBytes = quint32(256) << 20;
// Compressed movie headers inside compressed movie headers are followed this deep.
constexpr int maxCompressedDepth = 2;

// Defaults of a track's fragments ("trex", then "tfhd").
struct FragmentDefaults
{
    quint32 duration = 0;
    quint32 size = 0;
    quint32 flags = 0;
};

// A sample is a sync sample unless its flags say sample_is_non_sync_sample.
constexpr quint32 nonSyncSampleFlag = 0x10000;

} // namespace MovReaderParts

using namespace MovReaderParts;

class Reader::ReaderPrivate
{
public:
    void walk(QIODevice* device, int depth);
    void readMovie(const Parser& parser, const Atom& moov, int depth);
    void readTrack(Binary::Reader trak, int index);
    void readCompressedMovie(Binary::Reader cmov, int depth);
    void readMeta(Binary::Reader meta);
    void readMovieExtends(Binary::Reader mvex);
    void readFragment(const Parser& parser, const Atom& moof);
    qint64 readTrackFragment(Binary::Reader traf, int index, qint64 moofStart, qint64 previousEnd);
    void finish();

    QByteArray compressionType;
    std::optional<MovieHeader> movieHeader;
    std::vector<std::unique_ptr<Track>> tracks;
    QMap<int, Track*> trackMap;
    QHash<quint32, FragmentDefaults> trackDefaults;
    QList<Track*> fragmented;
    std::unique_ptr<UserData> userData;
    QByteArray xml;
};

void Reader::ReaderPrivate::walk(QIODevice* device, int depth)
{
    Parser parser(device);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() == "moov")
            readMovie(parser, atom, depth);
        else if (atom.type() == "moof")
            readFragment(parser, atom);
        else if (atom.type() == "meta")
            readMeta(parser.subReader(atom));
    }
}

void Reader::ReaderPrivate::readMovie(const Parser& outer, const Atom& moov, int depth)
{
    int trackIndex = 0;
    Parser parser(outer.subReader(moov));
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        const AtomType& type = atom.type();
        if (type == "mvhd") {
            movieHeader = MovieHeader::read(parser.subReader(atom));
        } else if (type == "trak") {
            readTrack(parser.subReader(atom), trackIndex++);
        } else if (type == "udta") {
            userData = std::make_unique<UserData>(parser.subReader(atom));
        } else if (type == "meta") {
            readMeta(parser.subReader(atom));
        } else if (type == "cmov") {
            readCompressedMovie(parser.subReader(atom), depth);
        } else if (type == "mvex") {
            readMovieExtends(parser.subReader(atom));
        }
    }
}

void Reader::ReaderPrivate::readTrack(Binary::Reader trak, int index)
{
    if (!movieHeader) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader: can't read track before have header" << trak.sourceName();
        return;
    }
    std::unique_ptr<Track> track = Track::init(trak, movieHeader->timeScale, movieHeader->duration, index);
    if (!track)
        return;
    if (!track->isVideo() && !track->isAudio() && !track->isTimecode() && !track->isCaption())
        return;
    trackMap.insert(index, track.get());
    tracks.push_back(std::move(track));
}

void Reader::ReaderPrivate::readCompressedMovie(Binary::Reader cmov, int depth)
{
    Parser parser(cmov);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() == "dcom") {
            compressionType = parser.subReader(atom).readBytes(4);
        } else if (atom.type() == "cmvd") {
            if (compressionType != "zlib") {
                qCWarning(Media::lcFileFormat) << "Mov::Reader: unknown compression type" << compressionType;
                continue;
            }
            if (depth >= maxCompressedDepth) {
                qCWarning(Media::lcFileFormat) << "Mov::Reader: compressed movie nested too deep" << cmov.sourceName();
                continue;
            }
            Binary::Reader payload = parser.subReader(atom);
            const std::optional<quint32> size = payload.readUInt32();
            QByteArray inflated;
            if (size && *size > 0 && *size <= maxInflatedMovieBytes)
                inflated = Core::inflateExactly(readWhole(payload.subReaderToEnd(), "cmvd"), *size);
            else if (size)
                qCWarning(Media::lcFileFormat) << "Mov::Reader: cmvd declares" << *size << "bytes" << cmov.sourceName();
            if (inflated.isEmpty()) {
                qCWarning(Media::lcFileFormat) << "Mov::Reader: couldn't uncompress cmvd data" << cmov.sourceName();
                continue;
            }
            QBuffer buffer(&inflated);
            buffer.open(QIODevice::ReadOnly);
            walk(&buffer, depth + 1);
        }
    }
}

void Reader::ReaderPrivate::readMeta(Binary::Reader meta)
{
    Parser parser(meta);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() != "xml ")
            continue;
        Binary::Reader payload = parser.subReader(atom);
        if (!payload.skipBytes(4))
            continue;
        QByteArray text = readWhole(payload.subReaderToEnd(), "xml");
        const int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        xml = text;
    }
}

void Reader::ReaderPrivate::readMovieExtends(Binary::Reader mvex)
{
    Parser parser(mvex);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() != "trex")
            continue;
        Binary::Reader payload = parser.subReader(atom);
        const bool header = payload.skipBytes(4);
        const std::optional<quint32> trackId = payload.readUInt32();
        const std::optional<quint32> descriptionIndex = payload.readUInt32();
        const std::optional<quint32> duration = payload.readUInt32();
        const std::optional<quint32> size = payload.readUInt32();
        const std::optional<quint32> flags = payload.readUInt32();
        if (header && trackId && descriptionIndex && duration && size && flags)
            trackDefaults.insert(*trackId, FragmentDefaults{*duration, *size, *flags});
    }
}

void Reader::ReaderPrivate::readFragment(const Parser& outer, const Atom& moof)
{
    int trafIndex = 0;
    // Without explicit offsets, a track fragment's data follows the previous one's.
    qint64 dataEnd = moof.headerStart();
    Parser parser(outer.subReader(moof));
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (atom.type() == "traf")
            dataEnd = readTrackFragment(parser.subReader(atom), trafIndex++, moof.headerStart(), dataEnd);
    }
}

qint64 Reader::ReaderPrivate::readTrackFragment(Binary::Reader traf, int index, qint64 moofStart, qint64 previousEnd)
{
    if (!movieHeader) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader: can't read track before have header" << traf.sourceName();
        return previousEnd;
    }
    Track* track = nullptr;
    FragmentDefaults defaults;
    qint64 base = previousEnd;
    qint64 dataEnd = previousEnd;
    Parser parser(traf);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        Binary::Reader payload = parser.subReader(atom);
        if (atom.type() == "tfhd") {
            const std::optional<quint32> versionFlags = payload.readUInt32();
            const std::optional<quint32> trackId = payload.readUInt32();
            if (!versionFlags || !trackId)
                continue;
            const quint32 flags = *versionFlags & 0xFFFFFF;
            // The fragment names its track by ID; the position of the "traf" serves when none matches.
            track = trackMap.value(index);
            for (const std::unique_ptr<Track>& candidate : tracks) {
                if (candidate->trackId() == *trackId)
                    track = candidate.get();
            }
            defaults = trackDefaults.value(*trackId);
            if (flags & 0x20000)
                base = moofStart;
            if (flags & 0x1) {
                const std::optional<quint64> offset = payload.readUInt64();
                if (offset && *offset <= quint64(std::numeric_limits<qint64>::max()))
                    base = qint64(*offset);
            }
            if (flags & 0x2)
                payload.readUInt32();
            if (flags & 0x8)
                defaults.duration = payload.readUInt32().value_or(defaults.duration);
            if (flags & 0x10)
                defaults.size = payload.readUInt32().value_or(defaults.size);
            if (flags & 0x20)
                defaults.flags = payload.readUInt32().value_or(defaults.flags);
            dataEnd = base;
        } else if (atom.type() == "trun") {
            const std::optional<quint32> versionFlags = payload.readUInt32();
            const std::optional<quint32> count = payload.readUInt32();
            if (!versionFlags || !count)
                continue;
            const quint32 flags = *versionFlags & 0xFFFFFF;
            qint64 offset = dataEnd;
            if (flags & 0x1) {
                const std::optional<quint32> dataOffset = payload.readUInt32();
                if (!dataOffset)
                    continue;
                offset = base + qint32(*dataOffset);
            }
            std::optional<quint32> firstFlags;
            if (flags & 0x4) {
                firstFlags = payload.readUInt32();
                if (!firstFlags)
                    continue;
            }
            const int perSample
                = 4 * (bool(flags & 0x100) + bool(flags & 0x200) + bool(flags & 0x400) + bool(flags & 0x800));
            // The declared count is checked against what the run's atom holds or, for samples that
            // take every field from the defaults, against the bytes the file can hold for them.
            const qint64 fileBytes = traf.device() ? traf.device()->size() : 0;
            if (qint64(*count) * perSample > payload.bytesLeft()
                || (perSample == 0 && qint64(*count) * qMax<qint64>(defaults.size, 1) > fileBytes)) {
                qCWarning(Media::lcFileFormat) << "Mov::Reader: trun sample count beyond its atom" << *count
                                               << traf.sourceName() << "at" << atom.start();
                continue;
            }
            const QByteArray bytes = readWhole(payload.subReaderToEnd(), "trun");
            ByteCursor cursor(bytes);
            if (track)
                track->addFragmentRun(*count, offset);
            qint64 runBytes = 0;
            for (quint32 i = 0; i < *count; ++i) {
                const quint32 duration = (flags & 0x100) ? cursor.u32Unchecked() : defaults.duration;
                const quint32 size = (flags & 0x200) ? cursor.u32Unchecked() : defaults.size;
                quint32 sampleFlags = (flags & 0x400) ? cursor.u32Unchecked() : defaults.flags;
                if (i == 0 && firstFlags)
                    sampleFlags = *firstFlags;
                // Unsigned in version 0, signed in version 1: the same bits either way.
                std::optional<qint32> compositionOffset;
                if (flags & 0x800)
                    compositionOffset = qint32(cursor.u32Unchecked());
                runBytes += size;
                if (track)
                    track->addFragmentSample(size, duration, !(sampleFlags & nonSyncSampleFlag), compositionOffset);
            }
            dataEnd = offset + runBytes;
            if (track && !fragmented.contains(track))
                fragmented.append(track);
        }
    }
    return dataEnd;
}

void Reader::ReaderPrivate::finish()
{
    for (auto it = tracks.begin(); it != tracks.end();) {
        Track* track = it->get();
        const bool settled = fragmented.contains(track) ? track->settleTimings(true) : !track->pending();
        if (settled) {
            ++it;
            continue;
        }
        if (!fragmented.contains(track))
            qCWarning(Media::lcFileFormat) << "Mov::Track::init: failed to get timings";
        trackMap.remove(track->index());
        it = tracks.erase(it);
    }
}

Reader::Reader(QIODevice* device)
    : d(std::make_unique<ReaderPrivate>())
{
    d->walk(device, 0);
    d->finish();
}

Reader::~Reader() = default;

namespace MovReaderParts {

template <typename Kind> QList<Kind*> tracksOfKind(const std::vector<std::unique_ptr<Track>>& tracks)
{
    QList<Kind*> list;
    for (const std::unique_ptr<Track>& track : tracks) {
        if (auto* kind = dynamic_cast<Kind*>(track.get()))
            list.append(kind);
    }
    return list;
}

} // namespace MovReaderParts

QList<VideoTrack*> Reader::videoTracks() const
{
    return tracksOfKind<VideoTrack>(d->tracks);
}

QList<AudioTrack*> Reader::audioTracks() const
{
    return tracksOfKind<AudioTrack>(d->tracks);
}

QList<TimecodeTrack*> Reader::timecodeTracks() const
{
    return tracksOfKind<TimecodeTrack>(d->tracks);
}

QList<CaptionTrack*> Reader::captionTracks() const
{
    return tracksOfKind<CaptionTrack>(d->tracks);
}

QDateTime Reader::creationTime() const
{
    return d->movieHeader ? d->movieHeader->creationTime : QDateTime();
}

QDateTime Reader::modificationTime() const
{
    return d->movieHeader ? d->movieHeader->modificationTime : QDateTime();
}

QByteArray Reader::xml() const
{
    return d->xml;
}

QString Reader::name() const
{
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9nam"))) : QString();
}

QString Reader::trackName() const
{
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9trk"))) : QString();
}

QString Reader::comment() const
{
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9"
                                                               "cmt")))
                       : QString();
}

} // namespace Mov
