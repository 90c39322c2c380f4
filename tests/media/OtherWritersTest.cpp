#include "DecoderTestSupport.h"
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/format/Dominance.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/scan/ScanFile.h"
#include "media/stream/FileMetadata.h"
#include "media/stream/MediaFileSet.h"
#include "media/values/SamplesPerFrame.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

// Files of writers other than ffmpeg (mjpegtools, libquicktime), each judged on every track
// against ffmpeg's decode of the same file: the frame count, the first frame, and the picture and
// sound of frames jumped to afresh in an order no reading in order would give.
class OtherWritersTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Copies a QuickTime file whose movie atom comes last, with an empty sync-sample table added to
    // its first track's sample table (the atoms around it grown to hold it).
    static bool withEmptySyncTable(const QString& from, const QString& to)
    {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = in.readAll();
        QList<int> path;
        int at = 0;
        int end = bytes.size();
        for (const char* type : {"moov", "trak", "mdia", "minf", "stbl"}) {
            int found = -1;
            while (at + 8 <= end) {
                qint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
                // 1: a 64-bit size follows the type.
                if (size == 1 && at + 16 <= end)
                    size = qint64(qFromBigEndian<quint64>(bytes.constData() + at + 8));
                if (size < 8 || at + size > end)
                    return false;
                if (bytes.mid(at + 4, 4) == type) {
                    found = at;
                    break;
                }
                at += int(size);
            }
            if (found < 0)
                return false;
            path.append(found);
            end = found + int(qFromBigEndian<quint32>(bytes.constData() + found));
            at = found + 8;
        }
        const QByteArray empty = QByteArray::fromHex("00000010") + "stss" + QByteArray(8, '\0');
        bytes.insert(end, empty);
        for (const int atom : path)
            qToBigEndian<quint32>(qFromBigEndian<quint32>(bytes.constData() + atom) + quint32(empty.size()),
                                  bytes.data() + atom);
        QFile out(to);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void everyTrackAfterJumps_data()
    {
        QTest::addColumn<QString>("name");
        // ffmpeg's name of the layout of its decode; a planar 4:2:2 one is packed as the reader
        // packs it when the reader hands out packed pictures.
        QTest::addColumn<QString>("pixelFormat");
        // The index of yuv2lav's AVI flags no picture as a key frame.
        QTest::newRow("Motion JPEG by yuv2lav, PCM by lavaddwav")
            << QStringLiteral("yuv2lav-lavaddwav.avi") << QStringLiteral("yuvj422p");
        // libquicktime's lqt_transcode: 4:2:2 with signed chroma (ffmpeg turns it back), and Motion
        // JPEG A, a JPEG per field.
        QTest::newRow("yuv2 by libquicktime, twos") << QStringLiteral("lqt-yuv2.mov") << QStringLiteral("yuyv422");
        QTest::newRow("mjpa by libquicktime, twos") << QStringLiteral("lqt-mjpa.mov") << QStringLiteral("yuvj422p");
        // The same file with an empty sync-sample table, as some writers of intra codings leave it.
        QTest::newRow("mjpa with a sync-sample table listing nothing")
            << QStringLiteral("lqt-mjpa.mov|empty stss") << QStringLiteral("yuvj422p");
        QTest::newRow("yuv2 in AVI by libquicktime, sowt")
            << QStringLiteral("lqt-yuv2.avi") << QStringLiteral("yuyv422");
        QTest::newRow("mjpa in AVI by libquicktime, sowt")
            << QStringLiteral("lqt-mjpa.avi") << QStringLiteral("yuvj422p");
    }
    void everyTrackAfterJumps()
    {
        QFETCH(QString, name);
        QFETCH(QString, pixelFormat);
        QString path = Testing::MediaFixtures::path(name.section(QLatin1Char('|'), 0, 0));
        if (name.endsWith(QLatin1String("|empty stss"))) {
            path = m_folder.filePath(QStringLiteral("empty-stss.mov"));
            QVERIFY(withEmptySyncTable(Testing::MediaFixtures::path(name.section(QLatin1Char('|'), 0, 0)), path));
        }
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY2(reader && reader->initialize(), qPrintable(reader ? reader->errorString() : QString()));
        Media::FrameStream* stream = reader->frameStream();
        QVERIFY(stream);

        QVERIFY(stream->seek(0));
        const Media::Frame first = stream->getFrame();
        QVERIFY(!first.picture().isNull());
        const int frameBytes = ReaderTestSupport::pictureLines(first.picture()).size();
        QString error;
        QList<QByteArray> pictures = DecoderTestSupport::ffmpegFrames(path, pixelFormat, frameBytes, &error);
        QVERIFY2(!pictures.isEmpty(), qPrintable(error));
        if (first.picture().pixelPacking() == Media::PixelPacking::yuv422
            && pixelFormat.endsWith(QLatin1String("422p"))) {
            const Media::FrameSize size = first.picture().frameSize();
            for (QByteArray& picture : pictures)
                picture = DecoderTestSupport::packedFromPlanar(picture, size.width(), size.height(), 1, 0, 8);
        }
        const int count = stream->frameCount();
        QCOMPARE(count, pictures.size());
        // The field order, where ffprobe knows one: Motion JPEG A's fields are a top field first.
        const QString fieldOrder
            = ReaderTestSupport::probe(path, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                  .value(QStringLiteral("streams"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("field_order"))
                  .toString();
        const QHash<QString, int> dominances{{QStringLiteral("progressive"), int(Media::Dominance::Progressive)},
                                             {QStringLiteral("tt"), int(Media::Dominance::TopFieldFirst)},
                                             {QStringLiteral("bb"), int(Media::Dominance::BottomFieldFirst)}};
        if (dominances.contains(fieldOrder))
            QCOMPARE(stream->dominance(), dominances.value(fieldOrder));

        const Media::AudioSpec spec = stream->decodedAudioSpec();
        QVERIFY(!spec.isNull());
        QCOMPARE(spec.storageByteCount(1), qint64(2 * spec.channels()));
        const int sampleBytes = int(spec.storageByteCount(1));
        const QByteArray sound = Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), path,
                                                                       QStringLiteral("-map"), QStringLiteral("0:a:0"),
                                                                       QStringLiteral("-f"), QStringLiteral("s16le")},
                                                                      &error);
        QVERIFY2(!sound.isEmpty(), qPrintable(error));
        const Media::SamplesPerFrame samples(stream->frameRate(), spec.frequency());
        QCOMPARE(samples.firstSampleOfFrame(count) * sampleBytes, qint64(sound.size()));
        const auto soundOf = [&](int frame) {
            return sound.mid(int(samples.firstSampleOfFrame(frame) * sampleBytes),
                             samples.samplesInFrame(frame) * sampleBytes);
        };

        QStringList wrong;
        const auto check = [&](int frame, const Media::Frame& got) {
            if (ReaderTestSupport::pictureLines(got.picture()) != pictures.at(frame))
                wrong << QStringLiteral("frame %1: another picture").arg(frame);
            const QByteArray heard = got.audio().section().toByteArray();
            if (heard != soundOf(frame)) {
                const int at = heard.isEmpty() ? -1 : sound.indexOf(heard.left(sampleBytes * 64));
                wrong << QStringLiteral("frame %1: %2 sample frames of sound from sample %3, not %4")
                             .arg(frame)
                             .arg(got.audio().sampleCount())
                             .arg(at >= 0 ? QString::number(at / sampleBytes) : QStringLiteral("none of ffmpeg's"))
                             .arg(samples.firstSampleOfFrame(frame));
            }
        };
        check(0, first);
        for (const int jump : {count - 1, count / 2, 1, count * 3 / 4, count / 4, count - 2, 0, count / 2 + 1}) {
            if (!stream->seek(jump)) {
                wrong << QStringLiteral("the jump to %1 fails").arg(jump);
                continue;
            }
            check(jump, stream->getFrame());
            // Reading on in order from the jump.
            if (jump + 1 < count)
                check(jump + 1, stream->getFrame());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void motionJpegIsNamedAsQuickTimeNamesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("AVI by ffmpeg") << QStringLiteral("mjpeg-422.avi");
        QTest::newRow("AVI by yuv2lav and lavaddwav") << QStringLiteral("yuv2lav-lavaddwav.avi");
        QTest::newRow("AVI by libquicktime, mjpa") << QStringLiteral("lqt-mjpa.avi");
        QTest::newRow("QuickTime by libquicktime, mjpa") << QStringLiteral("lqt-mjpa.mov");
    }
    // Motion JPEG, as ffprobe names the coding of each, has the name the scan gives QuickTime's
    // Motion JPEG A (the clip's Codec in the details and on the Local page), whatever holds it.
    void motionJpegIsNamedAsQuickTimeNamesIt()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QCOMPARE(ReaderTestSupport::probe(path, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                     .value(QStringLiteral("streams"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("codec_name"))
                     .toString(),
                 QStringLiteral("mjpeg"));
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const Media::FileMetadata scanned = Media::ScanFile(true, 0, false).metadata(set, Media::ScanFile::Scan);
        QCOMPARE(scanned.videoStreams().size(), 1);
        QCOMPARE(scanned.videoStreams().first().encoding().name(), Media::Encoding::mjpg().name());
    }

    // The Sun/NeXT sound format, which sox writes for ".snd", is none of the file types: ffmpeg reads
    // it, the reader refuses it as of no known type (as the README says) and opens no file.
    void sunSoundIsRefused()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("sox-sun.snd"));
        QCOMPARE(ReaderTestSupport::probe(path, QStringLiteral("a:0"), {QStringLiteral("-show_format")})
                     .value(QStringLiteral("format"))
                     .toObject()
                     .value(QStringLiteral("format_name"))
                     .toString(),
                 QStringLiteral("au"));
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        QCOMPARE(set.containerType().name(), QStringLiteral("snd"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Media::Reader::create: ambiguous file type snd ")));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QTest::ignoreMessage(QtWarningMsg, "Media::NullReader: container type snd not handled");
        QVERIFY(!reader->initialize());
    }
};

RIZIVE_TEST(OtherWritersTest)
#include "OtherWritersTest.moc"
