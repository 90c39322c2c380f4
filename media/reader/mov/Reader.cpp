/*
 * Reads the atoms of a QuickTime/MP4 file into tracks, movie header, user data and XML, all during
 * construction; the accessors only return it. readAtoms() finds each atom's parser by parent and
 * type, and container parsers open the atom and call it again, with a Walk carrying what siblings
 * share. File order matters: mvhd has to precede trak and traf, dcom precede cmvd, and tfhd and
 * tfdt precede the trun they describe. A compressed movie is inflated and walked like a file.
 * finish() then drops the tracks left without timings. Returned track pointers belong to the
 * reader.
 */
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
#include <QtCore/QtEndian>

#include <utility>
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
    // These stay 0 for a track without a trex or tfhd value, and flags of 0 make a sample a sync
    // sample.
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
    // Where a walk of the atoms is: what the parsers of one container's children share.
    struct Walk
    {
        // Compressed movie headers the walk is inside.
        int depth = 0;
        // The index the next "trak" of a movie gets.
        int trackIndex = 0;
        // The index the next "traf" of a fragment gets, and where its fragment began.
        int trafIndex = 0;
        qint64 moofStart = 0;
        // Without explicit offsets, a track fragment's data follows the previous one's.
        qint64 dataEnd = 0;
        // Inside a "traf": its track, defaults and base offset, set by its "tfhd".
        Track* track = nullptr;
        FragmentDefaults defaults;
        qint64 base = 0;
        // The decode time its "tfdt" gives the first sample of its first run.
        std::optional<qint64> decodeTime;
    };
    using AtomParser = void (ReaderPrivate::*)(const Parser& parser, const Atom& atom, Walk& walk);

    // The parser of an atom found inside `parent` (the null type at the top of the file).
    static AtomParser atomParserFor(const AtomType& parent, const AtomType& type);
    // Reads the atoms of one level, each through its parser in the table; unknown atoms are passed
    // over.
    void readAtoms(Parser& parser, const AtomType& parent, Walk& walk);

    void walk(QIODevice* device, int depth);
    void readMovie(const Parser& parser, const Atom& moov, Walk& walk);
    void readMovieHeader(const Parser& parser, const Atom& mvhd, Walk& walk);
    void readTrack(const Parser& parser, const Atom& trak, Walk& walk);
    void readUserData(const Parser& parser, const Atom& udta, Walk& walk);
    void readMeta(const Parser& parser, const Atom& meta, Walk& walk);
    void readXml(const Parser& parser, const Atom& xml, Walk& walk);
    void readCompressedMovie(const Parser& parser, const Atom& cmov, Walk& walk);
    void readCompressionType(const Parser& parser, const Atom& dcom, Walk& walk);
    void readCompressedMovieData(const Parser& parser, const Atom& cmvd, Walk& walk);
    void readMovieExtends(const Parser& parser, const Atom& mvex, Walk& walk);
    void readTrackExtends(const Parser& parser, const Atom& trex, Walk& walk);
    void readFragment(const Parser& parser, const Atom& moof, Walk& walk);
    void readTrackFragment(const Parser& parser, const Atom& traf, Walk& walk);
    void readTrackFragmentHeader(const Parser& parser, const Atom& tfhd, Walk& walk);
    void readTrackRun(const Parser& parser, const Atom& trun, Walk& walk);
    void readTrackFragmentDecodeTime(const Parser& parser, const Atom& tfdt, Walk& walk);
    void finish();

    QByteArray compressionType;
    // Unset until an mvhd is read, which is how the trak and traf parsers tell that they came too
    // early.
    std::optional<MovieHeader> movieHeader;
    std::vector<std::unique_ptr<Track>> tracks;
    // Keyed by the position of the trak in its movie, with gaps where a trak was not kept.
    QMap<int, Track*> trackMap;
    QHash<quint32, FragmentDefaults> trackDefaults;
    // Tracks that got at least one run, each listed once; finish() settles their timings
    // differently from the others'.
    QList<Track*> fragmented;
    std::unique_ptr<UserData> userData;
    QByteArray xml;
};

Reader::ReaderPrivate::AtomParser Reader::ReaderPrivate::atomParserFor(const AtomType& parent, const AtomType& type)
{
    struct Entry
    {
        const char* parent;
        const char* type;
        AtomParser parser;
    };
    // What the reader takes from a file, by where it lies: the movie and its fragments at the top,
    // then their children. A movie header inside a compressed one is walked from the top again.
    static const Entry entries[] = {
        {"", "moov", &ReaderPrivate::readMovie},
        {"", "moof", &ReaderPrivate::readFragment},
        {"", "meta", &ReaderPrivate::readMeta},
        {"moov", "mvhd", &ReaderPrivate::readMovieHeader},
        {"moov", "trak", &ReaderPrivate::readTrack},
        {"moov", "udta", &ReaderPrivate::readUserData},
        {"moov", "meta", &ReaderPrivate::readMeta},
        {"moov", "cmov", &ReaderPrivate::readCompressedMovie},
        {"moov", "mvex", &ReaderPrivate::readMovieExtends},
        {"meta", "xml ", &ReaderPrivate::readXml},
        {"cmov", "dcom", &ReaderPrivate::readCompressionType},
        {"cmov", "cmvd", &ReaderPrivate::readCompressedMovieData},
        {"mvex", "trex", &ReaderPrivate::readTrackExtends},
        {"moof", "traf", &ReaderPrivate::readTrackFragment},
        {"traf", "tfhd", &ReaderPrivate::readTrackFragmentHeader},
        {"traf", "trun", &ReaderPrivate::readTrackRun},
        {"traf", "tfdt", &ReaderPrivate::readTrackFragmentDecodeTime},
    };
    // The key is parent and type run together, as moovtrak, and just moov at the top, where the
    // parent is empty. Built on the first call and kept.
    static const QHash<QByteArray, AtomParser> parsers = [] {
        QHash<QByteArray, AtomParser> table;
        for (const Entry& entry : entries)
            table.insert(QByteArray(entry.parent) + entry.type, entry.parser);
        return table;
    }();
    return parsers.value(parent.bytes() + type.bytes(), nullptr);
}

void Reader::ReaderPrivate::readAtoms(Parser& parser, const AtomType& parent, Walk& walk)
{
    // Atoms are parsed in file order with one shared Walk, so what one parser stores there is seen
    // by its later siblings.
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (const AtomParser parse = atomParserFor(parent, atom.type()))
            (this->*parse)(parser, atom, walk);
    }
}

void Reader::ReaderPrivate::walk(QIODevice* device, int depth)
{
    Parser parser(device);
    // A fresh Walk: an inflated movie starts its own counts and takes over only the depth, while
    // its results go to the same members.
    Walk top;
    top.depth = depth;
    readAtoms(parser, AtomType(), top);
}

void Reader::ReaderPrivate::readMovie(const Parser& outer, const Atom& moov, Walk& walk)
{
    // Each movie numbers its tracks from 0; only the depth of compression is passed down.
    Walk movie;
    movie.depth = walk.depth;
    Parser parser(outer.subReader(moov));
    readAtoms(parser, moov.type(), movie);
}

void Reader::ReaderPrivate::readMovieHeader(const Parser& parser, const Atom& mvhd, Walk&)
{
    movieHeader = MovieHeader::read(parser.subReader(mvhd));
}

void Reader::ReaderPrivate::readTrack(const Parser& parser, const Atom& atom, Walk& walk)
{
    // Counted before anything can refuse the track, so positions match the file: video, an unknown
    // kind and audio give audio index 2.
    const int index = walk.trackIndex++;
    Binary::Reader trak = parser.subReader(atom);
    if (!movieHeader) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readTrack: can't read track before have header"
                                       << trak.sourceName() << "at" << atom.headerStart();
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

void Reader::ReaderPrivate::readUserData(const Parser& parser, const Atom& udta, Walk&)
{
    userData = std::make_unique<UserData>(parser.subReader(udta));
}

void Reader::ReaderPrivate::readMeta(const Parser& outer, const Atom& meta, Walk& walk)
{
    Parser parser(outer.subReader(meta));
    readAtoms(parser, meta.type(), walk);
}

void Reader::ReaderPrivate::readXml(const Parser& parser, const Atom& atom, Walk&)
{
    Binary::Reader payload = parser.subReader(atom);
    // The payload begins with 4 bytes of version and flags, which are not part of the text.
    if (!payload.skipBytes(4))
        return;
    QByteArray text = readWhole(payload.subReaderToEnd(), "xml");
    // The text ends at the first zero byte, so a terminator or padding does not reach the callers
    // of xml().
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    xml = text;
}

void Reader::ReaderPrivate::readCompressedMovie(const Parser& outer, const Atom& cmov, Walk& walk)
{
    Parser parser(outer.subReader(cmov));
    readAtoms(parser, cmov.type(), walk);
}

void Reader::ReaderPrivate::readCompressionType(const Parser& parser, const Atom& dcom, Walk&)
{
    compressionType = parser.subReader(dcom).readBytes(4);
}

void Reader::ReaderPrivate::readCompressedMovieData(const Parser& parser, const Atom& cmvd, Walk& walk)
{
    Binary::Reader payload = parser.subReader(cmvd);
    const QString source = payload.sourceName();
    if (compressionType != "zlib") {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readCompressedMovieData: unknown compression type"
                                       << compressionType << "in" << source << "at" << cmvd.headerStart();
        return;
    }
    // The file itself is depth 0, its compressed movie 1 and one inside that 2, where a further
    // one is refused. This bounds the recursion through walk().
    if (walk.depth >= maxCompressedDepth) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readCompressedMovieData: compressed movie nested too deep in"
                                       << source << "at" << cmvd.headerStart();
        return;
    }
    // The data begins with its inflated size. A size of 0 or above 268435456 bytes leaves the
    // inflated array empty, so nothing is allocated for it and the check below refuses it.
    const std::optional<quint32> size = payload.readUInt32();
    QByteArray inflated;
    if (size && *size > 0 && *size <= maxInflatedMovieBytes)
        inflated = Core::inflateExactly(readWhole(payload.subReaderToEnd(), "cmvd"), *size);
    else if (size)
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readCompressedMovieData: cmvd declares" << *size << "bytes in"
                                       << source << "at" << cmvd.headerStart();
    if (inflated.isEmpty()) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readCompressedMovieData: couldn't uncompress cmvd data in"
                                       << source << "at" << cmvd.headerStart();
        return;
    }
    // The buffer reads straight from the inflated array, which has to outlive the walk.
    QBuffer buffer(&inflated);
    buffer.open(QIODevice::ReadOnly);
    // The parameter hides the method of the same name, hence the explicit this.
    this->walk(&buffer, walk.depth + 1);
}

void Reader::ReaderPrivate::readMovieExtends(const Parser& outer, const Atom& mvex, Walk& walk)
{
    Parser parser(outer.subReader(mvex));
    readAtoms(parser, mvex.type(), walk);
}

void Reader::ReaderPrivate::readTrackExtends(const Parser& parser, const Atom& trex, Walk&)
{
    Binary::Reader payload = parser.subReader(trex);
    const bool header = payload.skipBytes(4);
    const std::optional<quint32> trackId = payload.readUInt32();
    // Read only to step over it to the fields behind.
    const std::optional<quint32> descriptionIndex = payload.readUInt32();
    const std::optional<quint32> duration = payload.readUInt32();
    const std::optional<quint32> size = payload.readUInt32();
    const std::optional<quint32> flags = payload.readUInt32();
    // A trex cut short anywhere is ignored whole; a second one for the same ID replaces the first.
    if (header && trackId && descriptionIndex && duration && size && flags)
        trackDefaults.insert(*trackId, FragmentDefaults{*duration, *size, *flags});
}

void Reader::ReaderPrivate::readFragment(const Parser& outer, const Atom& moof, Walk& walk)
{
    Walk fragment;
    fragment.depth = walk.depth;
    fragment.moofStart = moof.headerStart();
    // The first track fragment's data counts from the start of the moof unless its tfhd or trun
    // says otherwise.
    fragment.dataEnd = moof.headerStart();
    Parser parser(outer.subReader(moof));
    readAtoms(parser, moof.type(), fragment);
}

void Reader::ReaderPrivate::readTrackFragment(const Parser& outer, const Atom& atom, Walk& fragment)
{
    const int index = fragment.trafIndex++;
    if (!movieHeader) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readTrackFragment: can't read track before have header"
                                       << outer.subReader(atom).sourceName() << "at" << atom.headerStart();
        return;
    }
    // A copy, so that track, defaults and decode time end with this traf. Only the data end goes
    // back: if its samples end at 5000, the next traf starts from 5000.
    Walk traf = fragment;
    traf.trackIndex = index;
    traf.track = nullptr;
    traf.defaults = FragmentDefaults();
    traf.base = fragment.dataEnd;
    Parser parser(outer.subReader(atom));
    readAtoms(parser, atom.type(), traf);
    fragment.dataEnd = traf.dataEnd;
}

void Reader::ReaderPrivate::readTrackFragmentHeader(const Parser& parser, const Atom& tfhd, Walk& traf)
{
    Binary::Reader payload = parser.subReader(tfhd);
    const std::optional<quint32> versionFlags = payload.readUInt32();
    const std::optional<quint32> trackId = payload.readUInt32();
    if (!versionFlags || !trackId)
        return;
    // The top byte is the version; the low 24 bits say which optional fields follow and what
    // offsets count from.
    const quint32 flags = *versionFlags & 0xFFFFFF;
    // The fragment names its track by ID; the position of the "traf" serves when none matches.
    traf.track = trackMap.value(traf.trackIndex);
    for (const std::unique_ptr<Track>& candidate : tracks) {
        if (candidate->trackId() == *trackId)
            traf.track = candidate.get();
    }
    // The trex values come first, all 0 when the track has none, and the fields below replace
    // those the tfhd carries.
    traf.defaults = trackDefaults.value(*trackId);
    // An explicit offset is applied after the moof start and so wins when both flags are set.
    if (flags & 0x20000)
        traf.base = traf.moofStart;
    if (flags & 0x1) {
        const std::optional<quint64> offset = payload.readUInt64();
        if (offset && *offset <= quint64(std::numeric_limits<qint64>::max()))
            traf.base = qint64(*offset);
    }
    // Optional fields follow in the order of their flag bits, so the unused one has to be read to
    // reach the rest.
    if (flags & 0x2)
        payload.readUInt32();
    if (flags & 0x8)
        traf.defaults.duration = payload.readUInt32().value_or(traf.defaults.duration);
    if (flags & 0x10)
        traf.defaults.size = payload.readUInt32().value_or(traf.defaults.size);
    if (flags & 0x20)
        traf.defaults.flags = payload.readUInt32().value_or(traf.defaults.flags);
    traf.dataEnd = traf.base;
}

void Reader::ReaderPrivate::readTrackFragmentDecodeTime(const Parser& parser, const Atom& tfdt, Walk& traf)
{
    Binary::Reader payload = parser.subReader(tfdt);
    const std::optional<quint32> versionFlags = payload.readUInt32();
    if (!versionFlags)
        return;
    // Version 1 stores 64 bits, others 32; the conversion gives both branches one type and keeps a
    // failed read empty.
    const std::optional<quint64> time
        = (*versionFlags >> 24) == 1 ? payload.readUInt64() : std::optional<quint64>(payload.readUInt32());
    // A time above the qint64 range would turn negative, so it is left unset.
    if (time && *time <= quint64(std::numeric_limits<qint64>::max()))
        traf.decodeTime = qint64(*time);
}

void Reader::ReaderPrivate::readTrackRun(const Parser& parser, const Atom& trun, Walk& traf)
{
    Binary::Reader payload = parser.subReader(trun);
    const std::optional<quint32> versionFlags = payload.readUInt32();
    const std::optional<quint32> count = payload.readUInt32();
    if (!versionFlags || !count)
        return;
    const quint32 flags = *versionFlags & 0xFFFFFF;
    // Data follows the previous run unless the trun has an offset, which is signed and counts from
    // the base: base 1000 and offset 600 give 1600.
    qint64 offset = traf.dataEnd;
    if (flags & 0x1) {
        const std::optional<quint32> dataOffset = payload.readUInt32();
        if (!dataOffset)
            return;
        offset = traf.base + qint32(*dataOffset);
    }
    // Replaces the flags of the first sample alone, so a run can open with a sync sample while the
    // default marks the rest as non-sync.
    std::optional<quint32> firstFlags;
    if (flags & 0x4) {
        firstFlags = payload.readUInt32();
        if (!firstFlags)
            return;
    }
    const FragmentDefaults& defaults = traf.defaults;
    // Each of the four flags adds a 4-byte field per sample: 0x300, duration and size, makes 8.
    const int perSample = 4 * (bool(flags & 0x100) + bool(flags & 0x200) + bool(flags & 0x400) + bool(flags & 0x800));
    // The declared count is checked against what the run's atom holds or, for samples that
    // take every field from the defaults, against the bytes the file can hold for them.
    const qint64 fileBytes = payload.device() ? payload.device()->size() : 0;
    // The unchecked reads in the loop depend on this: 100 samples of 8 bytes need 800 left. A
    // default size of 0 counts as 1, so that a huge count of empty samples is still bounded by the
    // file.
    if (qint64(*count) * perSample > payload.bytesLeft()
        || (perSample == 0 && qint64(*count) * qMax<qint64>(defaults.size, 1) > fileBytes)) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader::readTrackRun: trun sample count beyond its atom" << *count
                                       << payload.sourceName() << "at" << trun.start();
        return;
    }
    const QByteArray bytes = readWhole(payload.subReaderToEnd(), "trun");
    ByteCursor cursor(bytes);
    Track* track = traf.track;
    // Used up by the first run that has samples; an empty run leaves the decode time for the next.
    if (track && traf.decodeTime && *count > 0) {
        // The first sample's duration comes first among its fields.
        const quint32 firstDuration
            = (flags & 0x100) && bytes.size() >= 4 ? qFromBigEndian<quint32>(bytes.constData()) : defaults.duration;
        track->alignFragmentTime(*std::exchange(traf.decodeTime, std::nullopt), firstDuration);
    }
    if (track)
        track->addFragmentRun(*count, offset);
    qint64 runBytes = 0;
    // Without a track the loop still runs, as the sizes are needed for where the next run starts.
    for (quint32 i = 0; i < *count; ++i) {
        // The fields lie in this order in the file, so the reads must keep it.
        const quint32 duration = (flags & 0x100) ? cursor.u32Unchecked() : defaults.duration;
        const quint32 size = (flags & 0x200) ? cursor.u32Unchecked() : defaults.size;
        quint32 sampleFlags = (flags & 0x400) ? cursor.u32Unchecked() : defaults.flags;
        if (i == 0 && firstFlags)
            sampleFlags = *firstFlags;
        // Unsigned in version 0, signed in version 1: the same bits either way.
        std::optional<qint32> compositionOffset;
        if (flags & 0x800)
            compositionOffset = qint32(cursor.u32Unchecked());
        if (track)
            track->addFragmentSample(offset + runBytes, size, duration, !(sampleFlags & nonSyncSampleFlag),
                                     compositionOffset);
        runBytes += size;
    }
    // From 1600, samples of 300 and 200 bytes leave the next run at 2100.
    traf.dataEnd = offset + runBytes;
    if (track && !fragmented.contains(track))
        fragmented.append(track);
}

void Reader::ReaderPrivate::finish()
{
    for (auto it = tracks.begin(); it != tracks.end();) {
        Track* track = it->get();
        // Tracks with fragment runs settle their timings only now that no more runs can come;
        // others stay if nothing is pending.
        const bool settled = fragmented.contains(track) ? track->settleTimings(true) : !track->pending();
        if (settled) {
            ++it;
            continue;
        }
        if (!fragmented.contains(track))
            qCWarning(Media::lcFileFormat) << "Mov::Reader::finish: no sample timings for track" << track->index();
        // The index is read from the track, so the map entry goes before erase() destroys it.
        trackMap.remove(track->index());
        it = tracks.erase(it);
    }
}

Reader::Reader(QIODevice* device)
    : d(std::make_unique<ReaderPrivate>())
{
    d->walk(device, 0);
    // Fragments may follow the movie anywhere in the file, so tracks are judged only after the
    // whole walk.
    d->finish();
}

// Defined here, where ReaderPrivate is complete, as the owning pointer needs to delete it.
Reader::~Reader() = default;

namespace MovReaderParts {

// Selects by the real class of each track and keeps the order they were read in. The list is new
// on each call, but its pointers are the reader's own tracks.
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
    // The type's first byte is 0xA9, not a letter; no user data gives a null string.
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9nam"))) : QString();
}

QString Reader::trackName() const
{
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9trk"))) : QString();
}

QString Reader::comment() const
{
    // The literal is split because c is a hexadecimal digit: in one piece the escape would run on
    // into the letters of the type.
    return d->userData ? d->userData->text(AtomType(QByteArray("\xA9"
                                                               "cmt")))
                       : QString();
}

} // namespace Mov
