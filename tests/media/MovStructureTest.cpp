/*
 * Builds small QuickTime headers byte by byte and checks what the parser, reader and container
 * make of them, odd and oversized values included. A Movie starts out as a valid four-sample video
 * track; a test overwrites the fields it cares about, moov() nests them into one atom, and Opened
 * hands the bytes to a reader. Sample positions are only computed and compared, so the media bytes
 * they point at need not exist. Log filters and expected warnings are process-wide state and have
 * to be set before the reader is built.
 */
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/MovAtoms.h"
#include "media/reader/mov/MovContainer.h"
#include "media/reader/mov/Reader.h"
#include "media/reader/mov/VideoTrack.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <zlib.h>

namespace MovStructureTests {

using namespace ReaderTestSupport;

namespace MovStructureFixtures {

QByteArray be64(quint64 value)
{
    return bigEndianBytes(value);
}

// The size field counts its own four bytes and the four of the type, so a payload of "abc" gives
// size 11. The type must be exactly four bytes, or the fields after it shift.
QByteArray atom(const QByteArray& type, const QByteArray& payload)
{
    return be32(quint32(payload.size() + 8)) + type + payload;
}

// A full box: version and flags before the payload.
QByteArray box(const QByteArray& type, quint8 version, quint32 flags, const QByteArray& payload)
{
    // Version and flags share one word: version 1 with flags 0 is 0x01000000. Flags must fit in 24
    // bits, or they spill into the version.
    return atom(type, be32((quint32(version) << 24) | flags) + payload);
}

// The parts of one hand-made video track; every field a test may spoil.
struct Movie
{
    // Sets the layout of mvhd, tkhd and mdhd alone. The sample tables stay at version 0, and an
    // edit list brings the version it was built with.
    quint8 version = 0;
    // Edit durations count in this scale, edit media times in mediaScale. One second is 600 here
    // and 2500 there, so 60 movie units are 60 * 2500 / 600 = 250 media units.
    quint32 movieScale = 600;
    quint32 mediaScale = 2500;
    // Written unscaled into all three headers, although mvhd and tkhd count movie units and mdhd
    // counts media units. Version 0 keeps only the low 32 bits.
    quint64 duration = 0;
    // Together the four tables describe one run of 4 samples lasting 100 units each, in one chunk
    // at offset 1000, with sizes 10, 20, 30 and 40. The samples therefore start at 1000, 1010,
    // 1030 and 1060. Each field begins after the version and flags word, which stbl() adds.
    QByteArray stts = be32(1) + be32(4) + be32(100);
    QByteArray stsc = be32(1) + be32(1) + be32(4) + be32(1);
    QByteArray stsz = be32(0) + be32(4) + be32(10) + be32(20) + be32(30) + be32(40);
    QByteArray stco = be32(1) + be32(1000);
    // A complete box with its own header, unlike the tables above, so that a test can pick its
    // version. When empty, the track gets no "edts" at all.
    QByteArray elst;
    // Complete atoms placed after the track inside "moov", such as "mvex", "udta" or "meta".
    QByteArray extraMoov;

    QByteArray visualDescription() const
    {
        QByteArray data = be16(0) + be16(0) + QByteArray(12, '\0') + be16(64) + be16(48) + QByteArray(12, '\0')
            + be16(1) + QByteArray(32, '\0') + be16(24) + be16(0xFFFF);
        // The 16 bytes before the data are size, format, six reserved bytes and the data reference
        // index. With 70 bytes of data the entry is 86 bytes long.
        return be32(quint32(16 + data.size())) + "raw " + QByteArray(6, '\0') + be16(1) + data;
    }

    QByteArray stbl() const
    {
        return atom("stbl",
                    box("stsd", 0, 0, be32(1) + visualDescription()) + box("stts", 0, 0, stts) + box("stsc", 0, 0, stsc)
                        + box("stsz", 0, 0, stsz) + box("stco", 0, 0, stco));
    }

    QByteArray moov() const
    {
        const bool wide = version == 1;
        // Creation and modification time: two 64-bit values in version 1, two 32-bit ones in
        // version 0. The duration widens with them, and a mismatch would shift the fields that
        // follow.
        const QByteArray times = wide ? QByteArray(16, '\0') : QByteArray(8, '\0');
        const QByteArray movieDuration = wide ? be64(duration) : be32(quint32(duration));
        const QByteArray mvhd
            = box("mvhd", version, 0, times + be32(movieScale) + movieDuration + QByteArray(80, '\0'));
        // The track ID is 1, the number that "trex" and "tfhd" must repeat for fragments to reach
        // this track. The matrix is the identity, and width and height are 16.16 fixed point.
        const QByteArray tkhd = box("tkhd", version, 3,
                                    times + be32(1) + be32(0) + movieDuration + QByteArray(16, '\0') + be32(0x10000)
                                        + QByteArray(12, '\0') + be32(0x10000) + QByteArray(12, '\0') + be32(0x40000000)
                                        + be32(64 << 16) + be32(48 << 16));
        const QByteArray mdhd = box("mdhd", version, 0, times + be32(mediaScale) + movieDuration + be32(0));
        const QByteArray hdlr = box("hdlr", 0, 0, QByteArray("mhlr") + "vide" + QByteArray(12, '\0'));
        const QByteArray minf = atom("minf", box("vmhd", 0, 1, QByteArray(8, '\0')) + stbl());
        const QByteArray edts = elst.isEmpty() ? QByteArray() : atom("edts", elst);
        return atom("moov", mvhd + atom("trak", tkhd + edts + atom("mdia", mdhd + hdlr + minf)) + extraMoov);
    }
};

// The file's bytes in a buffer, read by a reader.
struct Opened
{
    explicit Opened(const QByteArray& bytes)
        : data(bytes)
    {
        // The buffer keeps a pointer to data rather than a copy, and must be given it before it is
        // opened.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
        reader = std::make_unique<Mov::Reader>(&buffer);
    }

    // The order of the members matters: they are destroyed in reverse, so the reader goes before
    // the buffer it reads and the buffer before its bytes.
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<Mov::Reader> reader;
};

QByteArray zlibCompress(const QByteArray& bytes)
{
    // Goes in as the capacity of the output, the worst case for this input, and comes back from
    // compress() as the length really written, to which the result is then cut.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
             uLong(bytes.size()));
    out.resize(int(size));
    return out;
}

} // namespace MovStructureFixtures

using namespace MovStructureFixtures;

// Qt Test runs each slot once for every row of its "_data" partner. QFETCH finds a column by name
// and type, so a renamed or retyped column must change in both.
class MovStructureTest : public QObject
{
    Q_OBJECT

private slots:
    // The atom walk of one section: filler words, bad sizes and 64-bit sizes.
    void parserWalk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("walked");
        const QByteArray free = atom("free", "abc");
        QTest::newRow("zero word is filler") << QByteArray(4, '\0') + free << QStringList{"free 3"};
        // No atom is shorter than its 8-byte header. The walk has no trustworthy next position
        // after this one, so the second "free" must not show up.
        QTest::newRow("size 5 ends the walk") << free + be32(5) + "junk" + free << QStringList{"free 3"};
        // A 32-bit size of 1 means that a 64-bit size follows the type, which makes the header 16
        // bytes long. A size of 16 would leave no payload; the next row's 17 leaves 17 - 16 = 1
        // byte.
        QTest::newRow("extended size 16 refused") << free + be32(1) + "wide" + be64(16) + free << QStringList{"free 3"};
        QTest::newRow("extended size 17 holds one byte")
            << be32(1) + "wide" + be64(17) + "x" + free << QStringList{"wide 1", "free 3"};
        // Built by hand because atom() would write the true size. Of the 12 bytes present 8 are
        // header, so 4 remain as payload.
        QTest::newRow("atom past its parent is cut to it") << be32(1000) + "mdat" + "abcd" << QStringList{"mdat 4"};
        QTest::newRow("three bytes of tail are no atom") << free + "xyz" << QStringList{"free 3"};
    }
    void parserWalk()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, walked);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        Mov::Parser parser(&buffer);
        QStringList seen;
        // The size reported is the payload's, without the header: "free" with "abc" is 11 bytes in
        // the file and 3 here.
        for (Mov::Atom atom = parser.first(); !atom.isNull(); atom = parser.next())
            seen << QStringLiteral("%1 %2").arg(atom.type().toString()).arg(atom.size());
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave warnings muted for the tests that follow.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(seen, walked);
    }

    // Version-1 boxes carry 64-bit times and durations: the edit and the media are read from them.
    void versionOneBoxes()
    {
        Movie movie;
        movie.version = 1;
        movie.duration = 400;
        // The edit covers media times 100 to 350, that is samples 1 and 2 and half of sample 3.
        // The partly covered sample counts as a frame, hence three.
        movie.elst = box("elst", 1, 0, be32(1) + be64(60) + be64(100) + be32(0x10000));
        Opened file(movie.moov());
        QCOMPARE(file.reader->videoTracks().size(), 1);
        const Mov::VideoTrack* track = file.reader->videoTracks().first();
        QCOMPARE(track->mediaTimeScale(), qint64(2500));
        QCOMPARE(track->editStart(), qint64(100));
        // 60 movie units at 600 are 250 media units: three frames from sample 1.
        QCOMPARE(track->frameCount(), qint64(3));
        // Index 0 is the edit's first frame, not the first table entry: sample 1 starts at 1000 +
        // 10 and is 20 bytes long.
        QCOMPARE(track->sampleLocation(0), Binary::Section(1010, 20));
    }

    // Durations and positions beyond 32 bits: three million samples of 2000 units each.
    void sixtyFourBitArithmetic()
    {
        Movie movie;
        // The total is 3000000 * 2000 = 6000000000, above the 4294967295 that 32 bits can hold.
        movie.stts = be32(1) + be32(3000000) + be32(2000);
        movie.stsc = be32(1) + be32(1) + be32(3000000) + be32(1);
        // A non-zero first word is the size of every sample, so no list of sizes follows and the
        // header stays small despite the count.
        movie.stsz = be32(1500) + be32(3000000);
        movie.stco = be32(1) + be32(1000);
        Opened file(movie.moov());
        QCOMPARE(file.reader->videoTracks().size(), 1);
        const Mov::VideoTrack* track = file.reader->videoTracks().first();
        QCOMPARE(track->frameCount(), qint64(3000000));
        QCOMPARE(track->sampleTable().totalDuration(), qint64(6000000000));
        QCOMPARE(track->timeForSample(2999999), qint64(5999998000));
        // All samples lie in one chunk, so the last starts at 1000 + 1500 * 2999999 = 4499999500.
        // The cast keeps the test's own product from overflowing an int.
        QCOMPARE(track->sampleLocation(2999999), Binary::Section(1000 + qint64(1500) * 2999999, 1500));
    }

    // Edit lists whose durations and times need more than 32 bits, or more than 64 once scaled:
    // they are kept wide and in range, never wrapped to a negative length or time.
    void wideEditValues_data()
    {
        QTest::addColumn<QByteArray>("elst");
        QTest::addColumn<qint64>("frames");
        // Whether frame 0 maps to a sample at all. The frame count alone can't tell, since the
        // last row also expects four frames.
        QTest::addColumn<bool>("firstSample");
        // 2^31 and more movie units are a length, not a negative one: the edit holds all four samples.
        QTest::newRow("32-bit duration past 2^31")
            << box("elst", 0, 0, be32(1) + be32(0x90000000) + be32(0) + be32(0x10000)) << qint64(4) << true;
        // A 64-bit duration past 2^63, and one that scaled to media units passes 2^63.
        QTest::newRow("64-bit duration past 2^63")
            << box("elst", 1, 0, be32(1) + be64(0xFFFFFFFFFFFFFFF0ull) + be64(0) + be32(0x10000)) << qint64(4) << true;
        // The duration fits a signed 64-bit value as it stands, about 8.1e18, but times 2500 / 600
        // it is about 3.4e19, past the limit of 9.2e18. The samples end at 400 units, so the edit
        // still holds just four.
        QTest::newRow("64-bit duration scaled past 2^63")
            << box("elst", 1, 0, be32(1) + be64(0x7000000000000000ull) + be64(0) + be32(0x10000)) << qint64(4) << true;
        // A media time near 2^63 starts past every sample: no frame lies at a wrapped time.
        QTest::newRow("64-bit media time near 2^63")
            << box("elst", 1, 0, be32(1) + be64(600) + be64(0x7FFFFFFFFFFFFFF0ull) + be32(0x10000)) << qint64(4)
            << false;
    }
    void wideEditValues()
    {
        QFETCH(QByteArray, elst);
        QFETCH(qint64, frames);
        QFETCH(bool, firstSample);
        Movie movie;
        movie.elst = elst;
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        Opened file(movie.moov());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(file.reader->videoTracks().size(), 1);
        const Mov::VideoTrack* track = file.reader->videoTracks().first();
        QCOMPARE(track->frameCount(), frames);
        QCOMPARE(track->sampleForFrame(0).has_value(), firstSample);
        if (firstSample)
            QCOMPARE(track->sampleLocation(0), Binary::Section(1000, 10));
    }

    // A track of three thousand million frames: no clip's frame count holds it, so the container
    // refuses the file and says why, rather than cutting the count.
    void framesBeyondAClipAreRefused()
    {
        Movie movie;
        // 3000000000 fits an unsigned 32-bit count but is more than 2147483647, the largest signed
        // one.
        movie.stts = be32(1) + be32(3000000000u) + be32(1);
        movie.stsc = be32(1) + be32(1) + be32(3000000000u) + be32(1);
        movie.stsz = be32(1) + be32(3000000000u);
        QTemporaryDir folder;
        const QString path = folder.filePath("frames.mov");
        QVERIFY(writeFile(path, movie.moov()));
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::fromSuffix(QStringLiteral("mov")));
        Media::MovContainer container(set);
        // Has to be registered before initialize(). The test also fails if the warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has 3000000000 frames"));
        QVERIFY(!container.initialize());
        QCOMPARE(container.errorString(),
                 QStringLiteral("video track 0 of %1 has 3000000000 frames, more than a clip can hold").arg(path));
    }

    // Counts and sizes from the file are checked against the atom that holds them before anything
    // is allocated: the track is refused, with a warning, and nothing else happens.
    void hostileCountsRefuseTheTrack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("warning");
        // The atom has room for a single size after the two leading words, so the count must be
        // compared with the bytes present before it is used to allocate.
        QTest::newRow("stsz count beyond the atom")
            << "stsz" << be32(0) + be32(0xFFFFFFF0) + be32(10) << "entry count beyond its atom in stsz";
        QTest::newRow("stts count beyond the atom")
            << "stts" << be32(0x7FFFFFFF) + be32(4) + be32(100) << "entry count beyond its atom in stts";
        // The count is chosen for its product: 0x40000000 entries of four bytes are exactly 2^32,
        // which is 0 in 32-bit arithmetic and would pass a check made there.
        QTest::newRow("stco count beyond the atom")
            << "stco" << be32(0x40000000) + be32(1000) << "entry count beyond its atom in stco";
        // Chunk numbers in this table start at 1.
        QTest::newRow("stsc first chunk 0")
            << "stsc" << be32(1) + be32(0) + be32(4) + be32(1) << "bad first chunk number";
        // Three entries are announced and three are present, so the count is right and only the
        // sum can fail. The first product, (2^32 - 1)^2, is already past 2^63, and adding the
        // second passes 2^64.
        QTest::newRow("stts total overflows")
            << "stts"
            << be32(3) + be32(0xFFFFFFFF) + be32(0xFFFFFFFF) + be32(0xFFFFFFFF) + be32(0xFFFFFFFF) + be32(1) + be32(1)
            << "entry overflows the total";
    }
    void hostileCountsRefuseTheTrack()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, payload);
        QFETCH(QString, warning);
        Movie movie;
        // The last branch takes every other name as "stsc", so a row for a further table needs its
        // own branch here.
        if (table == "stsz")
            movie.stsz = payload;
        else if (table == "stts")
            movie.stts = payload;
        else if (table == "stco")
            movie.stco = payload;
        else
            movie.stsc = payload;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        Opened file(movie.moov());
        QVERIFY(file.reader->videoTracks().isEmpty());
    }

    // A compressed movie header is inflated only up to the size it declares, and that size is
    // capped before anything is allocated.
    void compressedMovieHeader_data()
    {
        // Added to the true size of the inflated header when "declared" is 0; any other value of
        // "declared" is written as it is.
        QTest::addColumn<int>("declaredDelta");
        QTest::addColumn<quint32>("declared");
        QTest::addColumn<int>("tracks");
        QTest::newRow("declared size holds the movie") << 0 << 0u << 1;
        QTest::newRow("stream inflates past the declared size") << -10 << 0u << 0;
        // A stream that ends short of the declared size is refused as well, so the two must match
        // exactly.
        QTest::newRow("declared size larger than the stream") << 10 << 0u << 0;
        QTest::newRow("declared size beyond the cap") << 0 << 0xFFFFFFF0u << 0;
    }
    void compressedMovieHeader()
    {
        QFETCH(int, declaredDelta);
        QFETCH(quint32, declared);
        QFETCH(int, tracks);
        const QByteArray inner = Movie().moov();
        const quint32 size = declared != 0 ? declared : quint32(inner.size() + declaredDelta);
        // The compressed bytes are a whole "moov" atom with its header, wrapped in "cmov" inside
        // an outer "moov". The first word of "cmvd" is the inflated size, followed directly by the
        // zlib stream.
        const QByteArray cmov = atom("cmov", atom("dcom", "zlib") + atom("cmvd", be32(size) + zlibCompress(inner)));
        // Registered only for the refused rows, because an expected message that doesn't arrive
        // fails the test.
        if (tracks == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("couldn't uncompress cmvd data"));
        QLoggingCategory::setFilterRules(QStringLiteral("media.fileformat.debug=false"));
        Opened file(atom("moov", cmov));
        QCOMPARE(file.reader->videoTracks().size(), tracks);
    }

    // Fragments: a data offset from the start of the "moof" when the track fragment says so, the
    // defaults of "trex" and "tfhd", per-sample durations and sync flags, and a run whose count
    // overruns its atom.
    void movieFragments_data()
    {
        QTest::addColumn<quint32>("tfhdFlags");
        QTest::addColumn<QByteArray>("tfhdFields");
        QTest::addColumn<quint32>("trunFlags");
        QTest::addColumn<QByteArray>("trunSamples");
        QTest::addColumn<quint32>("trunCount");
        QTest::addColumn<QList<qint64>>("sizes");
        // Left at -1 where no track is expected; the test returns before reading it.
        QTest::addColumn<qint64>("firstOffsetFromMoof");
        QTest::addColumn<QList<int>>("syncTypes");
        const quint32 nonSync = 0x10000;
        // Run flags 0x601 announce a data offset, then a size and flags for each sample: 7 bytes
        // with flags 0, and 8 bytes marked non-sync. Sync type 2 is expected for the sync sample,
        // 0 for the other.
        QTest::newRow("base is moof, sizes and flags per sample")
            << 0x20000u << QByteArray() << 0x601u << be32(0) + be32(7) + be32(0) + be32(8) + be32(nonSync) << 2u
            << QList<qint64>{7, 8} << qint64(0) << QList<int>{2, 0};
        // Fragment flags 0x30 add a default size of 5 and default non-sync flags. Run flags 0x005
        // hold a data offset and flags for the first sample alone, which override the default, so
        // only frame 0 is a sync frame.
        QTest::newRow("tfhd default size and flags")
            << 0x20030u << be32(5) + be32(nonSync) << 0x005u << be32(0) + be32(0) << 3u << QList<qint64>{5, 5, 5}
            << qint64(0) << QList<int>{2, 0, 0};
        // With every value a default the samples take no bytes in the run, so the atom's size
        // can't limit the count. At one byte each, 4294967295 samples don't fit in the file.
        QTest::newRow("defaults only, count beyond the file")
            << 0x20010u << be32(1) << 0x001u << be32(0) << 0xFFFFFFFFu << QList<qint64>{} << qint64(-1) << QList<int>{};
        // Each sample needs a four-byte size here, and the run holds just one for a million
        // samples.
        QTest::newRow("count beyond the run") << 0x20000u << QByteArray() << 0x201u << be32(0) + be32(7) << 1000000u
                                              << QList<qint64>{} << qint64(-1) << QList<int>{};
    }
    void movieFragments()
    {
        QFETCH(quint32, tfhdFlags);
        QFETCH(QByteArray, tfhdFields);
        QFETCH(quint32, trunFlags);
        QFETCH(QByteArray, trunSamples);
        QFETCH(quint32, trunCount);
        QFETCH(QList<qint64>, sizes);
        QFETCH(qint64, firstOffsetFromMoof);
        QFETCH(QList<int>, syncTypes);
        Movie movie;
        // All sample tables are emptied, so any frame the reader finds must come from the
        // fragment.
        movie.stts = be32(0);
        movie.stsc = be32(0);
        movie.stsz = be32(0) + be32(0);
        movie.stco = be32(0);
        // Gives track 1 a default duration of 100 and a default size and flags of 0. The rows'
        // runs carry no durations, so the times checked below come from here.
        movie.extraMoov = atom("mvex", box("trex", 0, 0, be32(1) + be32(1) + be32(100) + be32(0) + be32(0)));
        const QByteArray moov = movie.moov();
        // The "moof" follows the header directly, so the header's length is its offset in the
        // file.
        const qint64 moofStart = moov.size();
        const QByteArray tfhd = box("tfhd", 0, tfhdFlags, be32(1) + tfhdFields);
        const QByteArray trun = box("trun", 0, trunFlags, be32(trunCount) + trunSamples);
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        Opened file(moov + atom("moof", box("mfhd", 0, 0, be32(1)) + atom("traf", tfhd + trun)) + atom("mdat", "x"));
        QLoggingCategory::setFilterRules(QString());
        const QList<Mov::VideoTrack*> tracks = file.reader->videoTracks();
        QCOMPARE(tracks.size(), sizes.isEmpty() ? 0 : 1);
        if (sizes.isEmpty())
            return;
        const Mov::VideoTrack* track = tracks.first();
        QCOMPARE(track->frameCount(), qint64(sizes.size()));
        QCOMPARE(track->sampleLocation(0).start(), moofStart + firstOffsetFromMoof);
        // Samples of a run lie back to back: with sizes 7 and 8 the second starts 7 bytes after
        // the first.
        qint64 offset = moofStart + firstOffsetFromMoof;
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(track->sampleLocation(i), Binary::Section(offset, sizes.at(i)));
            QCOMPARE(track->frameSyncType(i), syncTypes.at(i));
            QCOMPARE(track->timeForSample(i), qint64(100) * i);
            offset += sizes.at(i);
        }
    }

    // The ©-texts of "udta" and the XML of a "meta" atom.
    void userDataAndXml()
    {
        const QByteArray name = atom("\xA9nam", be16(5) + be16(0) + "Hello");
        // The length 9 is the five letters plus the four bytes of length and language, whereas the
        // name's 5 counts its letters alone. Both must give just the text, and the second entry,
        // "abc", must not appear in the result.
        const QByteArray track = atom("\xA9trk", be16(9) + be16(0) + "Tape1" + be16(3) + be16(0) + "abc");
        // The literal is split because "c" is a hex digit and would be read as part of the escape.
        // The first text is big-endian UTF-16 with a byte order mark, and its zero byte is why the
        // length 4 is given. The second entry announces 2 bytes while only 1 is left.
        const QByteArray comment
            = atom("\xA9"
                   "cmt",
                   be16(8) + be16(0x55C4) + QByteArray("\xFE\xFF\x00T", 4) + be16(2) + be16(0) + QByteArray("\x00", 1));
        // The "meta" payload opens with its own version and flags word before the child box. The
        // two zero bytes after the XML are padding that the result must not contain.
        const QByteArray xml = atom("meta", be32(0) + box("xml ", 0, 0, QByteArray("<a/>\0\0", 6)));
        Movie movie;
        movie.extraMoov = atom("udta", name + track + comment) + xml;
        Opened file(movie.moov());
        QCOMPARE(file.reader->name(), QStringLiteral("Hello"));
        QCOMPARE(file.reader->trackName(), QStringLiteral("Tape1"));
        QCOMPARE(file.reader->comment(), QStringLiteral("T"));
        QCOMPARE(file.reader->xml(), QByteArray("<a/>"));
    }
};

} // namespace MovStructureTests

using MovStructureTests::MovStructureTest;
RIZIVE_TEST(MovStructureTest)
#include "MovStructureTest.moc"
