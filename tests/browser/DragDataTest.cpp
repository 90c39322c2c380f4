/*
 * Drags lists of asset entries through handleDrag and compares the resulting mime data with bytes
 * spelled out by hand. The `_data` functions store a maker for each row in m_rows under a name,
 * next to the formats and paths expected; the matching test looks the maker up, runs it and drags
 * what it returns. All of this rests on initTestCase, which creates real files in a temporary
 * folder and registers that folder with MountUtils as a mounted drive. The later tests build their
 * entries inline, change the drag settings, and also check the lists from groupClipsByStartTime
 * and expandForProjectDrag directly. Settings that cleanup resets may be changed freely inside a
 * test.
 */
#include "browser/assets/DragData.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/files/InterchangeFiles.h"
#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace DragDataTestData {

// One rate for marks and clip starts alike, so a timecode from dragTc can be compared with the
// start makeClip gives. At 25 frames a second the frame field runs from 0 to 24.
const Media::FrameRate dragRate(25, 1, false);

Media::Timecode dragTc(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, dragRate);
}

// The bytes the formats promise, written by hand rather than through QDataStream: big-endian ints
// and strings as a byte length followed by UTF-16 big-endian code units.
QByteArray be32(qint32 value)
{
    // The four bytes must exist before qToBigEndian writes into them. be32(11) gives 00 00 00 0b,
    // and be32(-1) gives ff ff ff ff, which is also how QDataStream marks a null QString; the rows
    // use it in that sense.
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Adds no count of its own. Where a format starts with one, the caller passes it as the first
// value: ints({1, Ids::asset(11)}) is a count and one id, while ints({12, 11}) is two bare ids.
QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (qint32 value : values)
        bytes += be32(value);
    return bytes;
}

QByteArray utf16(const QString& text)
{
    // The length counts bytes, not characters, hence the doubling: "r" becomes 00 00 00 02 00 72.
    // An empty text gives length 0, which differs from a null string, so rows expecting a null
    // string write be32(-1) instead.
    QByteArray bytes = be32(text.size() * 2);
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xff);
    }
    return bytes;
}

// What a value's own stream form gives (timecodes and images have no simpler spelling).
template <typename Value> QByteArray streamed(const Value& value)
{
    // The stream keeps QDataStream's default version, so the expected bytes follow the Qt the test
    // runs with and are not pinned to one encoding.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

using Formats = QMap<QString, QByteArray>;

} // namespace DragDataTestData

using namespace DragDataTestData;

// Lets Formats be a test data column. The macro has to stand outside the namespace, and the alias
// spares it the comma in QMap<QString, QByteArray>, which would split the macro argument.
Q_DECLARE_METATYPE(DragDataTestData::Formats)

// The drag data of asset rows decoded back byte for byte: the preview formats of single clips, log
// ranges and markers, the id lists, the capture-sequence lists, local files and mounted paths. No
// interchange file is made yet, so master clips travel as their mounted paths.
class DragDataTest : public QObject
{
    Q_OBJECT

private:
    // Owns every file the rows refer to. Held by pointer so that cleanupTestCase can delete the
    // folder at a chosen moment, after the mount sources are gone.
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    // Root of the pretended network drive; the user paths in the rows are relative to it.
    QDir m_drive;
    // This file and the next lie beside m_drive, not below it, so they belong to no mounted space
    // and can only travel as local paths.
    QString m_localVideo;
    QString m_otherLocalVideo;
    // Entries are made when a row runs, by name, so each row gets live assets of its own.
    QMap<QString, std::function<QList<AssetEntry>()>> m_rows;

    QString drivePath(const QString& userPath) const { return m_drive.absoluteFilePath(userPath); }

    // A file record placed on the space named "News", the name initTestCase gives its media space.
    // The UUID is new on each call, so no expectation may depend on it.
    static Quarn::FileLocationData onNews(int fileId, const QString& userPath)
    {
        Quarn::FileData file;
        file.setFileID(fileId);
        Quarn::FileLocationData record(file);
        record.addLocation(
            Quarn::LocationData(fileId, 1, false, QStringLiteral("News"), QUuid::createUuid(), QString(), userPath));
        return record;
    }

    // A clip of the id from 10:00:00:00 (or the start given) whose video lies on the News space under
    // the user path, or in a local file when local is given.
    static Quarn::ClipPtr makeClip(int clipId, const QString& userPath, const QString& local = QString(),
                                   const Media::Timecode& start = dragTc(10, 0, 0, 0))
    {
        // Each call builds a new clip, even for an id used before. A test that compares clip
        // pointers, or needs two entries of one clip, must keep the returned pointer and reuse it.
        // The user path is ignored when a local file is given.
        Testing::ClipBuilder clip(clipId);
        clip.withAsset().withMetadata().withCapture(-1).named().rate(dragRate).startingAt(start);
        if (local.isEmpty())
            clip.fileLocation(onNews(Testing::ClipIds::file(clipId), userPath));
        else
            clip.localFile(local);
        return clip.loaded().clip();
    }

    // Creates the parent folders first, because QFile::open does not. The 5 is the length of
    // "media", so a short write counts as failure; a failed mkpath shows up as a failed open.
    static bool makeDragFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("media") == 5;
    }

    // The formats of the mime data, the asset ids sorted (their order is not promised).
    static Formats formatsOf(const QMimeData& mime)
    {
        Formats formats;
        for (const QString& format : mime.formats()) {
            // The tests check URLs separately through localPaths, where their order matters.
            if (format == QLatin1String("text/uri-list"))
                continue;
            QByteArray bytes = mime.data(format);
            // Rewrites the id list in ascending order so that it can be compared byte for byte.
            // The count is kept as read, and the loop ends after the first failed read: a count of
            // 3 over the ids 11 and 12 yields 3, 0, 11, 12, which cannot match a correct
            // expectation, and a huge count does not keep the loop running.
            if (format == QLatin1String("application/asset.id.list")) {
                QDataStream stream(bytes);
                qint32 count = 0;
                stream >> count;
                QList<qint32> ids;
                for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
                    qint32 id = 0;
                    stream >> id;
                    ids.append(id);
                }
                std::sort(ids.begin(), ids.end());
                bytes = be32(count);
                for (qint32 id : ids)
                    bytes += be32(id);
            }
            formats.insert(format, bytes);
        }
        return formats;
    }

    // Keeps the order of the URLs. A URL that is not a local file becomes an empty string, so it
    // still shows up in a comparison.
    static QStringList localPaths(const QMimeData& mime)
    {
        QStringList paths;
        for (const QUrl& url : mime.urls())
            paths.append(url.toLocalFile());
        return paths;
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<Testing::TemporaryFolder>();
        m_drive = QDir(m_folder->filePath(QStringLiteral("news")));
        for (const char* name : {"clips/a.mxf", "clips/b.mxf", "clips/c.mxf", "stills/p.png", "docs/notes.pdf"})
            QVERIFY(makeDragFile(m_drive.filePath(QString::fromLatin1(name))));
        m_localVideo = m_folder->filePath(QStringLiteral("local/here.mov"));
        m_otherLocalVideo = m_folder->filePath(QStringLiteral("local/there.mov"));
        QVERIFY(makeDragFile(m_localVideo));
        QVERIFY(makeDragFile(m_otherLocalVideo));
        // A copy for the lambda to own, so the registered source does not reach back into this
        // test object.
        const QDir drive = m_drive;
        MountUtils::setDriveSource([drive] {
            return QList<MountUtils::NetworkDrive>{{drive, QStringLiteral("news")}};
        });
        // The names link the pieces: onNews places files on "News", this space maps "News" to the
        // share "news", and the drive source offers "news" at m_drive. The user path clips/a.mxf
        // therefore comes out as clips/a.mxf below m_drive, which is what drivePath returns.
        Quarn::MediaSpaceData space;
        space.setName(QStringLiteral("News"));
        space.setStorageKind(Records::StorageSmb);
        space.credentials().smb.share = QStringLiteral("news");
        MountUtils::setMediaSpaceSource([space] { return QList<Quarn::MediaSpaceData>{space}; });
    }

    // The sources are set for the whole process, so they are cleared for the tests that follow,
    // and before the folder they point to is deleted.
    void cleanupTestCase()
    {
        MountUtils::setDriveSource(nullptr);
        MountUtils::setMediaSpaceSource(nullptr);
        m_folder.reset();
    }

    void cleanup()
    {
        // The drags wrote interchange files, which the program removes at exit.
        deleteTemporaryInterchangeFiles();
        // Reset here and not at the end of each test, because a failing QVERIFY or QCOMPARE
        // returns early and would leave the setting on for the next row.
        setDragGroup(false);
        setPreferredNle(0);
    }

    // The first column holds only the name of a maker in m_rows. Formats must list every format
    // expected except the URL list, since the maps are compared whole and an extra format fails as
    // well as a missing one.
    void formats_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QStringList>("urls");

        const QString a = QStringLiteral("clips/a.mxf");
        const QString b = QStringLiteral("clips/b.mxf");
        // The log entry list is expected even when no range is dragged; it then holds just a zero
        // count.
        const QByteArray noLogs = be32(0);
        namespace Ids = Testing::ClipIds;

        // Runs after this function has returned, so the locals are captured by value; capturing
        // them by reference would leave them dangling.
        m_rows["one clip"] = [=] { return QList<AssetEntry>{AssetEntry(makeClip(11, a))}; };
        QTest::newRow("one whole clip on a media space")
            << "one clip"
            << Formats{{"application/preview/clip.id", be32(11)},
                       {"application/asset.id.list", ints({1, Ids::asset(11)})},
                       {"application/clip.id.list", be32(11)},
                       {"application/log.entry.list", noLogs}}
            << QStringList{drivePath(a)};

        // Dragged as 12, then 11. The clip ids and the URLs must keep that order, while the asset
        // ids are expected sorted because formatsOf sorts them.
        m_rows["two clips"] = [=] {
            return QList<AssetEntry>{AssetEntry(makeClip(12, b)), AssetEntry(makeClip(11, a))};
        };
        QTest::newRow("two whole clips: no preview")
            << "two clips"
            << Formats{{"application/asset.id.list", ints({2, Ids::asset(11), Ids::asset(12)})},
                       {"application/clip.id.list", ints({12, 11})},
                       {"application/log.entry.list", noLogs}}
            << QStringList{drivePath(b), drivePath(a)};

        // The clip has an id as well as a local file, so it travels both ways: by its ids, and by
        // its path in the file path list and as a URL.
        m_rows["local clip"] = [=] { return QList<AssetEntry>{AssetEntry(makeClip(13, QString(), m_localVideo))}; };
        QTest::newRow("a clip in a local file") << "local clip"
                                                << Formats{{"application/preview/clip.id", be32(13)},
                                                           {"application/asset.id.list", ints({1, Ids::asset(13)})},
                                                           {"application/clip.id.list", be32(13)},
                                                           {"application/log.entry.list", noLogs},
                                                           {"application/file.path.list", utf16(m_localVideo)}}
                                                << QStringList{m_localVideo};

        m_rows["marker"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(makeClip(11, a), 7, QStringLiteral("mark"), dragTc(10, 0, 2, 0), Qt::red)};
        };
        // The preview carries the clip id and then the marker id. A marker does not count as a
        // whole clip, so no clip id list is expected, yet the clip's file still travels.
        QTest::newRow("one marker") << "marker"
                                    << Formats{{"application/preview/marker.id", ints({11, 7})},
                                               {"application/asset.id.list", ints({1, Ids::asset(11)})},
                                               {"application/log.entry.list", noLogs}}
                                    << QStringList{drivePath(a)};

        const Media::Timecode in = dragTc(10, 0, 1, 0);
        const Media::Timecode out = dragTc(10, 0, 3, 12);
        m_rows["range"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(makeClip(11, a), -1, QStringLiteral("range é"), in, out, QStringLiteral("c"), QString())};
        };
        // The record after the count is clip id, in, out, name, two fields of -1 and a null image.
        // The "c" handed to the entry appears nowhere in it. The name is seven UTF-16 units, so
        // its length field is 14, and its last letter checks a character outside ASCII.
        QTest::newRow("a clip range: one log record, no preview, no file")
            << "range"
            << Formats{{"application/asset.id.list", ints({1, Ids::asset(11)})},
                       {"application/log.entry.list",
                        be32(1) + be32(11) + streamed(in) + streamed(out) + utf16(QStringLiteral("range é")) + be32(-1)
                            + be32(-1) + streamed(QImage())}}
            << QStringList();

        // Both entries share one clip object.
        m_rows["marker and range"] = [=] {
            const Quarn::ClipPtr clip = makeClip(11, a);
            return QList<AssetEntry>{AssetEntry(clip, 7, QStringLiteral("mark"), dragTc(10, 0, 2, 0), Qt::red),
                                     AssetEntry(clip, -1, QString(), in, out, QString(), QString())};
        };
        // The two rows give one asset id, as they share the clip, and one log record, as only the
        // range makes one. The URL comes from the marker: a range alone adds none, as the row
        // before shows.
        QTest::newRow("a marker and a range of one clip: no preview at all")
            << "marker and range"
            << Formats{{"application/asset.id.list", ints({1, Ids::asset(11)})},
                       // A null name and comment are written as null strings.
                       {"application/log.entry.list",
                        be32(1) + be32(11) + streamed(in) + streamed(out) + be32(-1) + be32(-1) + be32(-1)
                            + streamed(QImage())}}
            << QStringList{drivePath(a)};

        // The ids are all different so that a mix-up shows: the image must travel as its essence
        // id 21, not as its file id 5021 or asset id 1021, and the file as its file id 31.
        m_rows["image and file"] = [=] {
            Quarn::ImageEssenceData image;
            image.setEssenceID(21);
            image.assetData().setAssetID(1021);
            image.setFileLocation(onNews(5021, QStringLiteral("stills/p.png")));
            Quarn::FileLocationData file = onNews(31, QStringLiteral("docs/notes.pdf"));
            file.fileData().assetData().setAssetID(1031);
            return QList<AssetEntry>{AssetEntry(Quarn::ImagePtr(new Quarn::Image(image))),
                                     AssetEntry(Quarn::FilePtr(new Quarn::File(file)))};
        };
        QTest::newRow("an image and a file")
            << "image and file"
            << Formats{{"application/asset.id.list", ints({2, 1021, 1031})},
                       {"application/image.id.list", be32(21)},
                       {"application/file.id.list", be32(31)},
                       {"application/log.entry.list", noLogs}}
            << QStringList{drivePath(QStringLiteral("stills/p.png")), drivePath(QStringLiteral("docs/notes.pdf"))};
    }
    void formats()
    {
        QFETCH(QString, row);
        QFETCH(Formats, formats);
        QFETCH(QStringList, urls);
        QMimeData mime;
        // A URL already there stays first.
        mime.setUrls({QUrl(QStringLiteral("file:///already/there"))});
        // The row column must name a key of m_rows. For an unknown name value() returns an empty
        // function, and calling that throws.
        handleDrag(&mime, m_rows.value(row)(), nullptr);
        QCOMPARE(formatsOf(mime), formats);
        QCOMPARE(localPaths(mime), QStringList{"/already/there"} + urls);
    }

    // The format column names the one sequence format expected to carry bytes; an empty name means
    // that none of them may.
    void sequences_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");

        m_rows["capture of clips"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(Quarn::SequencePtr(new Quarn::Sequence({makeClip(11, QStringLiteral("clips/a.mxf")),
                                                                   makeClip(14, QStringLiteral("clips/c.mxf"))},
                                                                  Quarn::Sequence::CaptureSequence)),
                           -1)};
        };
        // Reads as one sequence, two clips in it, then their ids 11 and 14.
        QTest::newRow("a capture sequence of clips") << "capture of clips"
                                                     << "application/sequence.clip.id.lists" << ints({1, 2, 11, 14});

        // The id -1 stands for clips without a server id, so the sequence can only be described by
        // the paths of its files.
        m_rows["capture of local files"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(Quarn::SequencePtr(new Quarn::Sequence(
                               {makeClip(-1, QString(), m_localVideo), makeClip(-1, QString(), m_otherLocalVideo)},
                               Quarn::Sequence::CaptureSequence)),
                           -1)};
        };
        // The same leading counts as in the id form, one sequence of two entries, followed by each
        // path with its own byte length.
        QTest::newRow("a capture sequence of local files")
            << "capture of local files"
            << "application/sequence.local.path.lists" << ints({1, 2}) + utf16(m_localVideo) + utf16(m_otherLocalVideo);

        // The second clip has neither a server id nor a local file. One such entry is enough to
        // keep the whole sequence out of both lists; the first clip is not sent alone.
        m_rows["capture with a lost entry"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(Quarn::SequencePtr(new Quarn::Sequence(
                               {makeClip(-1, QString(), m_localVideo), makeClip(-1, QStringLiteral("clips/a.mxf"))},
                               Quarn::Sequence::CaptureSequence)),
                           -1)};
        };
        QTest::newRow("a capture sequence with an entry neither on the server nor here") << "capture with a lost entry"
                                                                                         << "" << QByteArray();

        // A stored sequence travels by its id 77 alone. The 3 given to the entry does not appear
        // in the bytes.
        m_rows["stored"] = [=] {
            return QList<AssetEntry>{
                AssetEntry(Quarn::SequencePtr(new Quarn::Sequence(Quarn::Sequence::StoredSequence, 77)), 3)};
        };
        QTest::newRow("a stored sequence") << "stored"
                                           << "application/sequence.id.list" << be32(77);
    }
    void sequences()
    {
        QFETCH(QString, row);
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QMimeData mime;
        handleDrag(&mime, m_rows.value(row)(), nullptr);
        const QStringList sequenceFormats{"application/sequence.id.list", "application/sequence.clip.id.lists",
                                          "application/sequence.local.path.lists"};
        // Checks all three formats, so a sequence that lands in the wrong one fails too.
        // QMimeData::data returns an empty array for an absent format, which is why the row with
        // the empty name can share this loop.
        for (const QString& known : sequenceFormats)
            QCOMPARE(mime.data(known), known == format ? bytes : QByteArray());
        // A sequence that can be handed over adds its interchange document, nothing else.
        for (const QUrl& url : mime.urls()) {
            // Not run when the drag adds no URL, so this loop does not demand a document; it only
            // fixes what a URL must be if there is one.
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
            QCOMPARE(QFileInfo(url.toLocalFile()).suffix(), QStringLiteral("xml"));
        }
        QCOMPARE(mime.data(QStringLiteral("application/log.entry.list")), be32(0));
    }

    // Media Composer takes an OP1a clip only as its own file: with no such file the clip adds no URL,
    // while its ids still travel.
    void op1aForMediaComposer()
    {
        Quarn::ClipData record = makeClip(15, QStringLiteral("clips/a.mxf"))->data();
        Quarn::AudioEssenceData audio(1, 1, 24, 48000, QStringLiteral("pcm"));
        // Pointing the audio at the file of the first video essence puts both into one file. The
        // check of isOp1a below makes sure the clip really has the property the rest of the test
        // depends on.
        audio.setFileLocation(record.videoEssences().first().fileLocation());
        record.setAudioEssences({audio});
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);
        QVERIFY(clip->isOp1a());
        setPreferredNle(1);
        QMimeData mime;
        handleDrag(&mime, {AssetEntry(clip)}, nullptr);
        // clips/a.mxf exists on the drive, so the empty list means the clip was held back, not
        // that its file was missing.
        QVERIFY(mime.urls().isEmpty());
        QCOMPARE(mime.data(QStringLiteral("application/clip.id.list")), be32(15));
        // Without a preference it travels as an interchange document of its master clip.
        setPreferredNle(0);
        // A fresh object, since handleDrag keeps the URLs it finds and the count below has to be
        // that of this drag alone.
        QMimeData other;
        handleDrag(&other, {AssetEntry(clip)}, nullptr);
        const QStringList paths = localPaths(other);
        QCOMPARE(paths.size(), 1);
        QCOMPARE(QFileInfo(paths.first()).suffix(), QStringLiteral("xml"));
    }

    // Clips on media spaces are binned by start time; everything else goes first, unchanged.
    void grouping()
    {
        // a and b both start at 10:00:00:00 and so share a bin; c starts at 11:00:00:00 and early
        // at 9:00:00:00, giving each a bin of its own.
        const Quarn::ClipPtr a = makeClip(11, QStringLiteral("clips/a.mxf"));
        const Quarn::ClipPtr b = makeClip(12, QStringLiteral("clips/b.mxf"));
        const Quarn::ClipPtr c = makeClip(14, QStringLiteral("clips/c.mxf"), QString(), dragTc(11, 0, 0, 0));
        const Quarn::ClipPtr early = makeClip(16, QStringLiteral("clips/c.mxf"), QString(), dragTc(9, 0, 0, 0));
        const Quarn::ClipPtr local = makeClip(13, QString(), m_localVideo);
        const AssetEntry marker(early, 7, QStringLiteral("mark"), dragTc(9, 0, 2, 0), Qt::red);
        // Five rows go in as c, local, a, marker, b. Out come local, which is on no media space,
        // and then the bins in order of time: early, a with b, c.
        const QList<AssetEntry> grouped
            = groupClipsByStartTime({AssetEntry(c), AssetEntry(local), AssetEntry(a), marker, AssetEntry(b)});
        QCOMPARE(grouped.size(), 4);
        QCOMPARE(grouped.at(0).clip, local);
        // The binned marker is its clip alone now.
        QCOMPARE(grouped.at(1).clip, early);
        QCOMPARE(grouped.at(1).markerId, -1);
        // A bin of several clips fills clips and leaves clip null, whereas a bin of one sets clip.
        // Code reading a grouped entry has to check which of the two it holds.
        QCOMPARE(grouped.at(2).clips, (Quarn::ClipPtrList{a, b}));
        QVERIFY(!grouped.at(2).clip);
        QCOMPARE(grouped.at(3).clip, c);

        // With grouping on, a group whose multicam file is not made travels clip by clip, in bin order.
        setDragGroup(true);
        QMimeData mime;
        // Must come before the drag that logs the message. QtTest also fails the test if the
        // message never arrives, so this proves that a multicam clip was attempted for the bin of
        // a and b before the clips were sent singly.
        QTest::ignoreMessage(QtWarningMsg, "Failed to create a multicam clip");
        handleDrag(&mime, {AssetEntry(c), AssetEntry(a), AssetEntry(b)}, nullptr);
        QCOMPARE(localPaths(mime),
                 (QStringList{drivePath(QStringLiteral("clips/a.mxf")), drivePath(QStringLiteral("clips/b.mxf")),
                              drivePath(QStringLiteral("clips/c.mxf"))}));
        // The id formats still follow the rows as dragged.
        QCOMPARE(mime.data(QStringLiteral("application/clip.id.list")), ints({14, 11, 12}));
    }

    // The project drag drops repeated clip rows and puts sequences last; without a project file every
    // entry still travels on its own.
    void projectDrag()
    {
        const Quarn::ClipPtr a = makeClip(11, QStringLiteral("clips/a.mxf"));
        const Quarn::SequencePtr stored(new Quarn::Sequence(Quarn::Sequence::StoredSequence, 77));
        const AssetEntry range(a, -1, QStringLiteral("r"), dragTc(10, 0, 1, 0), dragTc(10, 0, 2, 0), QString(),
                               QString());
        // Five rows shrink to three: a, the range, the sequence. The range survives next to a
        // although both hold the same clip, so a row counts as repeated only when its range
        // matches too; the null entryIn below tells the whole clip from the range.
        const QList<AssetEntry> expanded
            = expandForProjectDrag({AssetEntry(stored, 3), AssetEntry(a), range, AssetEntry(a), range});
        QCOMPARE(expanded.size(), 3);
        QCOMPARE(expanded.at(0).clip, a);
        QVERIFY(expanded.at(0).entryIn.isNull());
        QCOMPARE(expanded.at(1).entryName, QStringLiteral("r"));
        QCOMPARE(expanded.at(2).sequence, stored);

        setPreferredNle(2);
        setInterchangeVersion(10);
        QMimeData mime;
        handleDrag(&mime, {AssetEntry(a), AssetEntry(a)}, nullptr);
        // Dropping repeats affects the files only: the two rows give one URL, while the clip id
        // list still names 11 twice, once for each dragged row.
        QCOMPARE(localPaths(mime), QStringList{drivePath(QStringLiteral("clips/a.mxf"))});
        QCOMPARE(mime.data(QStringLiteral("application/clip.id.list")), ints({11, 11}));
    }
};

// The .moc include after this line has to stay: Q_OBJECT is used in a .cpp here, and QtTest finds
// the private slots through the meta object defined there.
RIZIVE_TEST(DragDataTest)
#include "DragDataTest.moc"
