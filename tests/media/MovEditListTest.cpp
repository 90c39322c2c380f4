#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace MovEditListTests {

using namespace ReaderTestSupport;

struct MovAtomSpan
{
    int at = -1;
    int size = 0;
};

// The first child atom of a type between two offsets; at -1 when there is none.
MovAtomSpan movChildAtom(const QByteArray& bytes, int from, int end, const QByteArray& type, int skip = 0)
{
    while (from + 8 <= end) {
        const int size = int(qFromBigEndian<quint32>(bytes.constData() + from));
        if (size < 8 || size > end - from)
            break;
        if (bytes.mid(from + 4, 4) == type && skip-- == 0)
            return {from, size};
        from += size;
    }
    return {};
}

// A copy of a movie whose header comes last with its sound track's edit list replaced: entries
// "duration,mediaTime,rate" (movie units, media units, 16.16), blank-separated. Empty when the
// movie has no such track.
QByteArray withSoundEdits(QByteArray movie, const QString& edits)
{
    const MovAtomSpan moov = movChildAtom(movie, 0, movie.size(), "moov");
    if (moov.at < 0 || moov.at + moov.size != movie.size())
        return {};
    for (int t = 0;; ++t) {
        const MovAtomSpan trak = movChildAtom(movie, moov.at + 8, moov.at + moov.size, "trak", t);
        if (trak.at < 0)
            return {};
        const MovAtomSpan mdia = movChildAtom(movie, trak.at + 8, trak.at + trak.size, "mdia");
        const MovAtomSpan hdlr
            = mdia.at < 0 ? MovAtomSpan() : movChildAtom(movie, mdia.at + 8, mdia.at + mdia.size, "hdlr");
        const MovAtomSpan edts = movChildAtom(movie, trak.at + 8, trak.at + trak.size, "edts");
        if (hdlr.at < 0 || movie.mid(hdlr.at + 16, 4) != "soun" || edts.at < 0)
            continue;
        const MovAtomSpan elst = movChildAtom(movie, edts.at + 8, edts.at + edts.size, "elst");
        if (elst.at < 0)
            return {};
        const QStringList entries = edits.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QByteArray payload = be32(0) + be32(quint32(entries.size()));
        for (const QString& entry : entries) {
            for (const QString& value : entry.split(QLatin1Char(',')))
                payload += be32(quint32(value.toLongLong(nullptr, 0)));
        }
        const QByteArray atom = be32(quint32(payload.size() + 8)) + "elst" + payload;
        const int delta = atom.size() - elst.size;
        movie.replace(elst.at, elst.size, atom);
        for (const MovAtomSpan& outer : {edts, trak, moov})
            movie.replace(outer.at, 4, be32(quint32(outer.size + delta)));
        return movie;
    }
}

// ffprobe's start time of a file's first stream of a kind ("v:0", "a:0"); 0 without one.
double probeStartTime(const QString& path, const QString& stream)
{
    const QJsonArray streams = probe(path, stream, {QStringLiteral("-show_streams")}).value("streams").toArray();
    return streams.isEmpty() ? 0 : streams.first().toObject().value("start_time").toString().toDouble();
}

qint16 movSampleAt(const QByteArray& bytes, qint64 index)
{
    return qint16(qFromLittleEndian<quint16>(bytes.constData() + 2 * index));
}

} // namespace MovEditListTests

using namespace MovEditListTests;

// Edit lists in QuickTime and MP4 as other writers make them: the reader's sound starts against
// the picture where ffprobe's start times put it, and from there is ffmpeg's decode.
class MovEditListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(m_folder.isValid());
    }

    void soundStartsWhereFfprobeSays_data()
    {
        QTest::addColumn<QString>("name");
        // The sound track's edit list put in place of the file's (see withSoundEdits); empty keeps it.
        QTest::addColumn<QString>("edits");
        // How far a sample may lie from ffmpeg's.
        QTest::addColumn<int>("tolerance");
        // qtmux and mp4mux: an empty edit of 0.5 s, then the media.
        QTest::newRow("PCM half a second late, qtmux") << "qtmux-late-sound.mov" << QString() << 0;
        QTest::newRow("AAC half a second late, mp4mux") << "mp4mux-late-aac.mp4" << QString() << 1;
        // The picture 0.3 s late: the sound's first 0.3 s play before frame 0.
        QTest::newRow("picture late, qtmux") << "qtmux-late-picture.mov" << QString() << 0;
        // ffmpeg's -itsoffset: an empty edit before the one stream.
        QTest::newRow("sound late, ffmpeg") << "delayed-audio.mov" << QString() << 0;
        QTest::newRow("picture late, ffmpeg") << "delayed-video.mov" << QString() << 0;
        // Hand-made lists on qtmux's file (movie scale 2500, 48 kHz media).
        QTest::newRow("two empty edits") << "qtmux-late-sound.mov"
                                         << "1000,-1,0x10000 250,-1,0x10000 1000,0,0x10000" << 0;
        QTest::newRow("an edit inside the media") << "qtmux-late-sound.mov"
                                                  << "1250,-1,0x10000 800,4800,0x10000" << 0;
        QTest::newRow("a media rate of 2") << "qtmux-late-sound.mov"
                                           << "1250,-1,0x10000 500,0,0x20000" << 0;
        QTest::newRow("an empty edit after the media") << "qtmux-late-sound.mov"
                                                       << "1250,-1,0x10000 500,0,0x10000 500,-1,0x10000" << 0;
        QTest::newRow("no empty edit, media from 0.1 s") << "qtmux-late-sound.mov"
                                                         << "2000,4800,0x10000" << 0;
    }
    void soundStartsWhereFfprobeSays()
    {
        QFETCH(QString, name);
        QFETCH(QString, edits);
        QFETCH(int, tolerance);
        QString path = Testing::MediaFixtures::path(name);
        if (!edits.isEmpty()) {
            QFile original(path);
            QVERIFY(original.open(QIODevice::ReadOnly));
            const QByteArray copy = withSoundEdits(original.readAll(), edits);
            QVERIFY(!copy.isEmpty());
            path = m_folder.filePath(QString::number(qHash(edits)) + QLatin1Char('.') + QFileInfo(path).suffix());
            QVERIFY(writeFile(path, copy));
        }
        const double soundStart = probeStartTime(path, QStringLiteral("a:0"));
        const double pictureStart = probeStartTime(path, QStringLiteral("v:0"));
        QString error;
        const QByteArray expected = ffmpegSound(path, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize());
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const Media::AudioSpec spec = audio->decodedSpec();
        const int channels = spec.channels();
        QVERIFY(channels > 0);
        const qint64 lead = qRound64((soundStart - pictureStart) * spec.frequency());
        const qint64 skipped = qMax<qint64>(0, -lead);
        const qint64 silent = qMax<qint64>(0, lead);
        const qint64 expectedFrames = expected.size() / 2 / channels;
        QVERIFY(expectedFrames > skipped);
        const qint64 compared = qMin<qint64>(9600, expectedFrames - skipped);
        QByteArray got;
        for (qint64 at = 0; at < silent + compared;) {
            const int count = int(qMin<qint64>(1920, silent + compared - at));
            const Media::InterleavedAudio chunk = audio->getAudio(count);
            QCOMPARE(chunk.sampleCount(), count);
            got += chunk.section().toByteArray();
            at += count;
        }
        for (qint64 i = 0; i < silent * channels; ++i)
            QVERIFY2(movSampleAt(got, i) == 0,
                     qPrintable(QStringLiteral("sound at %1 of %2 silent frames").arg(i / channels).arg(silent)));
        for (qint64 i = 0; i < compared * channels; ++i) {
            const int ours = movSampleAt(got, silent * channels + i);
            const int theirs = movSampleAt(expected, skipped * channels + i);
            QVERIFY2(
                qAbs(ours - theirs) <= tolerance,
                qPrintable(
                    QStringLiteral("frame %1 after the start: %2 not %3").arg(i / channels).arg(ours).arg(theirs)));
        }
    }

private:
    QTemporaryDir m_folder;
};

RIZIVE_TEST(MovEditListTest)
#include "MovEditListTest.moc"
