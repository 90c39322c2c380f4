/*
 * Opens WAV files through Media::WavContainer and checks the encoding, the count of sample frames,
 * the samples, the metadata texts and the warnings. The files come from three sources: fixtures
 * compared with ffmpeg, files put together byte by byte in the data rows, and damaged copies of
 * fixtures. initTestCase prepares the fixtures before the first test runs. Files made along the
 * way go into one temporary folder shared by the tests, under a fixed name for each test, so a
 * data row replaces the file of the row before it.
 */
#include "media/reader/wav/WavContainer.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/audioonly/SingleBlockAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace WavContainerTests {

using namespace ReaderTestSupport;

namespace WavContainerFixtures {

// The type is fixed to WAV and not taken from the path, so the file's content alone decides
// whether it opens.
MediaFileSet wavFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QStringLiteral("wav")));
    return set;
}

// A 40-byte WAVE_FORMAT_EXTENSIBLE "fmt " body with the given sub-format GUID.
QByteArray extensibleFormat(quint16 outerTag, quint16 bits, const QByteArray& guid)
{
    // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask and 16 for the
    // GUID. With the 16-byte basic format and the 2-byte length that makes 40. Mask 3 names the
    // front left and front right speakers, in line with the two channels.
    return wavFormat(outerTag, 2, 48000, bits) + le16(22) + le16(bits) + le32(3) + guid;
}

// Fourteen bytes that complete a sub-format GUID once a two-byte little-endian format tag is put
// in front of them, as the "extensible float" row does with 0300 for tag 3.
const QByteArray extensibleTail = QByteArray::fromHex("000000001000800000aa00389b71");

} // namespace WavContainerFixtures

using namespace WavContainerFixtures;

class WavContainerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareFixtures(m_folder); }

    // Every fixture against ffprobe's figures and ffmpeg's own decode of the same file.
    void fixturesMatchFfmpeg_data()
    {
        // The rows fill name, encoding and rawFormat. The encoding is the reader's own name for
        // the samples, while rawFormat is ffmpeg's name for the same layout without a header, so
        // the two differ for PCM and agree for a-law and mu-law.
        addFfmpegComparisonColumns();
        QTest::newRow("pcm 16") << "s16.wav"
                                << "pcm16le"
                                << "s16le";
        QTest::newRow("pcm 24") << "s24.wav"
                                << "pcm24le"
                                << "s24le";
        QTest::newRow("pcm 32") << "s32.wav"
                                << "pcm32le"
                                << "s32le";
        QTest::newRow("float 32") << "f32.wav"
                                  << "pcmf32le"
                                  << "f32le";
        QTest::newRow("float 64") << "f64.wav"
                                  << "pcmf64le"
                                  << "f64le";
        QTest::newRow("unsigned 8") << "u8.wav"
                                    << "pcm8u"
                                    << "u8";
        QTest::newRow("a-law") << "alaw.wav"
                               << "alaw"
                               << "alaw";
        QTest::newRow("mu-law") << "mulaw.wav"
                                << "mulaw"
                                << "mulaw";
        QTest::newRow("extensible, six channels") << "ext6ch.wav"
                                                  << "pcm16le"
                                                  << "s16le";
        QTest::newRow("broadcast wav") << "bext.wav"
                                       << "pcm24le"
                                       << "s24le";
        QTest::newRow("rf64") << "rf64.wav"
                              << "pcm24le"
                              << "s24le";
        QTest::newRow("written to a pipe") << "pipe.wav"
                                           << "pcm16le"
                                           << "s16le";
        QTest::newRow("192 kHz") << "hires192.wav"
                                 << "pcm24le"
                                 << "s24le";
    }
    void fixturesMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        Media::WavContainer container(wavFileSet(path));
        compareWithFfmpeg(container, path, encoding, rawFormat);
        // A failed check inside the helper returns from the helper only. Without this test the
        // function would carry on with a container that may not have opened.
        if (QTest::currentTestFailed())
            return;
        if (name == QLatin1String("bext.wav"))
            QCOMPARE(container.comment(), QString("Take_the_bext_comment"));
    }

    // A file cut short inside its data: the whole sample frames that are there, and a warning.
    void cutShortByOneByte()
    {
        QFile original(Testing::MediaFixtures::path("s16.wav"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        const QString path = m_folder.filePath("cut.wav");
        // The header still states the full data size, so the chunk now claims one byte more than
        // the file has. Three bytes of the last four-byte frame remain, which is why two warnings
        // are expected: one for the chunk and one for the frame.
        QVERIFY(writeFile(path, bytes.left(bytes.size() - 1)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Wav::File: data chunk of \\d+ bytes cut short"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Wav::File: last sample frame incomplete"));

        Media::WavContainer container(wavFileSet(path));
        QVERIFY(container.initialize());
        Media::AudioStream* stream = container.audioStream(0);
        // An unknown count becomes -1, which cannot be mistaken for a real number of frames.
        const qint64 frames = stream->sampleCount().value_or(-1);
        QString error;
        // The reference is taken from the uncut fixture, and "copy" passes the samples through
        // without converting them. A stereo 16-bit frame is 4 bytes, so the cut file must hold
        // size / 4 - 1 frames, equal to the start of the reference.
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {"-i", Testing::MediaFixtures::path("s16.wav"), "-c:a", "copy", "-f", "s16le"}, &error);
        QCOMPARE(frames, decoded.size() / 4 - 1);
        QVERIFY(readWholeStream(*stream) == decoded.left(int(frames) * 4));
    }

    void handMadeFiles_data()
    {
        // Columns: the whole file as bytes, the encoding expected, the sample frames expected, and
        // a pattern for the warning.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<QString>("warning");

        const QByteArray pcm24 = wavFormat(1, 2, 48000, 24);
        // Two channels of 3 bytes make a 6-byte frame, so 6 * 48000 bytes are 48000 frames, one
        // second of sound.
        QTest::newRow("pcm 24, 48000 frames")
            << wavFile(riffChunk("fmt ", pcm24) + riffChunk("data", patternBytes(6 * 48000))) << "pcm24le"
            << qint64(48000) << "";
        // Outer tag 0xFFFE sends the reader to the sub-format, whose first two bytes give tag 3,
        // float. Two channels of 4 bytes make 8 bytes a frame, and 800 bytes are 100 frames.
        QTest::newRow("extensible float")
            << wavFile(riffChunk("fmt ", extensibleFormat(0xFFFE, 32, QByteArray::fromHex("0300") + extensibleTail))
                       + riffChunk("data", patternBytes(800)))
            << "pcmf32le" << qint64(100) << "";
        // The body has the extensible layout but the outer tag is 1, plain PCM. A GUID of zeros
        // names no format, so tag 1 has to stand: 400 bytes at 4 a frame are 100 frames.
        QTest::newRow("extensible with a null sub-format keeps the outer tag") << wavFile(
            riffChunk("fmt ", extensibleFormat(1, 16, QByteArray(16, '\0'))) + riffChunk("data", patternBytes(400)))
                                                                               << "pcm16le" << qint64(100) << "";
        // A GUID that is not recognised leaves both numbers in the warning at 0. In the rows
        // below, the second number is the bit depth, as in "1 20".
        QTest::newRow("unknown sub-format")
            << wavFile(riffChunk("fmt ", extensibleFormat(0xFFFE, 16, QByteArray(16, '\x42')))
                       + riffChunk("data", patternBytes(400)))
            << "" << qint64(0) << "^WavContainer: unhandled type 0 0$";
        QTest::newRow("8-bit is unsigned")
            << wavFile(riffChunk("fmt ", wavFormat(1, 2, 48000, 8)) + riffChunk("data", patternBytes(200))) << "pcm8u"
            << qint64(100) << "";
        // Samples of 12 bits are stored in 16-bit units, so a stereo frame takes 4 bytes and 400
        // bytes give 100 frames.
        QTest::newRow("12-bit takes two bytes")
            << wavFile(riffChunk("fmt ", wavFormat(1, 2, 48000, 12)) + riffChunk("data", patternBytes(400)))
            << "pcm16le" << qint64(100) << "";
        // The type number in the warning is the reader's own: float is tag 3 in the file but 2 in
        // the message.
        QTest::newRow("8-bit float") << wavFile(riffChunk("fmt ", wavFormat(3, 2, 48000, 8))
                                                + riffChunk("data", patternBytes(200)))
                                     << "" << qint64(0) << "^WavContainer: unhandled type 2 8$";
        // The 600 bytes would make 100 frames at 3 bytes a sample, so the size is no reason to
        // refuse the file. The bit depth is.
        QTest::newRow("20-bit integer") << wavFile(riffChunk("fmt ", wavFormat(1, 2, 48000, 20))
                                                   + riffChunk("data", patternBytes(600)))
                                        << "" << qint64(0) << "^WavContainer: unhandled type 1 20$";
        QTest::newRow("implausible frequency")
            << wavFile(riffChunk("fmt ", wavFormat(1, 2, 999, 16)) + riffChunk("data", patternBytes(400))) << ""
            << qint64(0) << "^Wav::Format: implausible frequency 999";
        // The data is a whole number of frames, 808 bytes at 101 * 2 = 202 bytes each, so the
        // channel count is the only thing wrong here.
        QTest::newRow("implausible channel count")
            << wavFile(riffChunk("fmt ", wavFormat(1, 101, 48000, 16)) + riffChunk("data", patternBytes(404 * 2))) << ""
            << qint64(0) << "^Wav::Format: implausible channel count 101";
        // The data header is written by hand because its size must disagree with the 400 bytes
        // behind it. Size 0 is read as "up to the end of the file", which gives 100 frames.
        QTest::newRow("data of size 0 covers the rest")
            << wavFile(riffChunk("fmt ", wavFormat(1, 2, 48000, 16)) + "data" + le32(0) + patternBytes(400))
            << "pcm16le" << qint64(100) << "";
        // A writer that cannot seek back never fills in the sizes, so both the RIFF size and the
        // data size stay at 0xFFFFFFFF. The length has to come from the file itself.
        QTest::newRow("sizes unknown, as written to a pipe")
            << QByteArray("RIFF" + le32(0xFFFFFFFF) + "WAVE" + riffChunk("fmt ", wavFormat(1, 2, 48000, 16)) + "data"
                          + le32(0xFFFFFFFF) + patternBytes(400))
            << "pcm16le" << qint64(100) << "";
        // "INFOx" is 5 bytes long, and RIFF chunks start at even offsets. A reader that moved on
        // by 5 bytes and not 6 would look for the "data" header one byte early and miss it. The
        // file is mono, so 200 bytes are 100 frames.
        QTest::newRow("odd chunk before the data is padded")
            << wavFile(riffChunk("fmt ", wavFormat(1, 1, 48000, 16)) + riffChunk("LIST", "INFOx")
                       + riffChunk("data", patternBytes(200)))
            << "pcm16le" << qint64(100) << "";
        const QByteArray data64 = patternBytes(400);
        for (const char* form : {"RF64", "BW64"}) {
            // ds64 carries the 64-bit sizes while the 32-bit fields hold 0xFFFFFFFF. The RIFF size
            // adds up to 472: 4 for "WAVE", 36 for the ds64 chunk, 24 for "fmt ", 8 for the data
            // header and 400 of samples. After it come the data size, the sample count and an
            // empty table.
            QTest::newRow(qPrintable(QString("%1 sizes from ds64").arg(form)))
                << QByteArray(form + le32(0xFFFFFFFF) + "WAVE"
                              + riffChunk("ds64", le64(4 + 36 + 24 + 8 + 400) + le64(400) + le64(100) + le32(0))
                              + riffChunk("fmt ", wavFormat(1, 2, 48000, 16)) + "data" + le32(0xFFFFFFFF) + data64)
                << "pcm16le" << qint64(100) << "";
        }
        // The claimed size is the largest signed 64-bit number, so adding an offset to it before
        // limiting it would overflow. It must be cut down to the 400 bytes present.
        QTest::newRow("RF64 whose ds64 claims more than the file")
            << QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE"
                          + riffChunk("ds64", le64(0) + le64(Q_UINT64_C(0x7fffffffffffffff)) + le64(0) + le32(0))
                          + riffChunk("fmt ", wavFormat(1, 2, 48000, 16)) + "data" + le32(0xFFFFFFFF) + data64)
            << "pcm16le" << qint64(100) << "^Wav::File: data chunk of \\d+ bytes cut short to 400";
        // The data chunk states a correct size here, yet an RF64 file is still refused when ds64
        // is absent.
        QTest::newRow("RF64 without ds64")
            << QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE" + riffChunk("fmt ", wavFormat(1, 2, 48000, 16))
                          + riffChunk("data", data64))
            << "" << qint64(0) << "^Wav::File: no usable ds64 chunk";
        // The table claims 268435456 entries but the chunk ends right after that count. The sizes
        // in front of the table are still good, so the file opens without a warning.
        QTest::newRow("ds64 table longer than its chunk") << QByteArray(
            "RF64" + le32(0xFFFFFFFF) + "WAVE" + riffChunk("ds64", le64(0) + le64(400) + le64(100) + le32(0x10000000))
            + riffChunk("fmt ", wavFormat(1, 2, 48000, 16)) + "data" + le32(0xFFFFFFFF) + data64)
                                                          << "pcm16le" << qint64(100) << "";
        // The outer "RIFF" chunk is valid. Only the four letters of the form type tell an AVI file
        // from a WAV file.
        QTest::newRow("an AVI file") << riffChunk("RIFF", "AVI " + riffChunk("avih", patternBytes(56))) << ""
                                     << qint64(0) << "^Wav::File: RIFF type not WAVE but \"AVI \"";
        QTest::newRow("no format") << wavFile(riffChunk("data", patternBytes(400))) << "" << qint64(0)
                                   << "^Wav::File: no \"fmt \" chunk";
        QTest::newRow("no samples") << wavFile(riffChunk("fmt ", wavFormat(1, 2, 48000, 16))) << "" << qint64(0)
                                    << "^Wav::File: no samples";
    }
    void handMadeFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(qint64, frames);
        QFETCH(QString, warning);
        const QString path = m_folder.filePath("made.wav");
        Media::WavContainer container(wavFileSet(path));
        // Nothing else in this test writes made.wav, so the helper has to put the bytes there
        // before it opens the container, which is built from the path alone.
        Media::AudioStream* stream = openHandMade(container, path, bytes, encoding, warning);
        // The frame count is compared only when the helper hands back a stream. The 0 in the rows
        // for refused files is not looked at.
        if (stream)
            QCOMPARE(stream->sampleCount().value_or(-1), frames);
    }

    void metadataTexts_data()
    {
        QTest::addColumn<QByteArray>("chunks");
        QTest::addColumn<QStringList>("texts"); // comment, scene, take, tape, project

        const QByteArray long300(300, 'd');
        // The description field is 256 bytes wide. The other 44 letters run on into the fields
        // behind it and must not turn up in the comment.
        QTest::newRow("bext description of 300 characters")
            << riffChunk("bext", long300 + QByteArray(302, '\0')) << QStringList{QString(256, 'd'), "", "", "", ""};
        // The text ends at the first zero byte, not at the end of the field.
        QTest::newRow("bext padded with zeros")
            << riffChunk("bext", QByteArray("Tape 4") + QByteArray(600, '\0')) << QStringList{"Tape 4", "", "", "", ""};
        const QByteArray ixml = "<?xml version=\"1.0\"?><BWFXML><USER></USER><NOTE>from note</NOTE>"
                                "<SCENE>12A</SCENE><TAKE>3</TAKE><TAPE>day1</TAPE><PROJECT>Film</PROJECT></BWFXML>";
        // For the comment, USER comes first, then NOTE, and then the bext description. An empty
        // element counts as absent, so here NOTE is used.
        QTest::newRow("iXML with an empty USER takes NOTE")
            << riffChunk("iXML", ixml) << QStringList{"from note", "12A", "3", "day1", "Film"};
        QTest::newRow("iXML USER first") << riffChunk("iXML", "<BWFXML><USER>from user</USER><NOTE>n</NOTE></BWFXML>")
                                         << QStringList{"from user", "", "", "", ""};
        // This bext chunk is only 19 bytes long, far shorter than the description field, and is
        // still read. Other iXML values, such as the take, are used even when the comment stays
        // with bext.
        QTest::newRow("empty USER and NOTE keep the bext comment")
            << riffChunk("bext", QByteArray("described") + QByteArray(10, '\0'))
                + riffChunk("iXML", "<BWFXML><USER/><NOTE></NOTE><TAKE>7</TAKE></BWFXML>")
            << QStringList{"described", "", "7", "", ""};
        // SCENE holds plain text, yet it is dropped too: a declared entity rules out the whole
        // chunk, not just the element that uses it.
        QTest::newRow("iXML declaring entities adds nothing") << riffChunk(
            "iXML", "<!DOCTYPE BWFXML [<!ENTITY e \"boom\">]><BWFXML><USER>&e;&e;</USER><SCENE>1</SCENE></BWFXML>")
                                                              << QStringList{"", "", "", "", ""};
        // The scene is complete before the parser reaches the broken end tag, so values must not
        // be kept until the whole text has parsed.
        QTest::newRow("iXML that is not well-formed adds nothing")
            << riffChunk("iXML", "<BWFXML><SCENE>1</BWFXML") << QStringList{"", "", "", "", ""};
    }
    void metadataTexts()
    {
        QFETCH(QByteArray, chunks);
        QFETCH(QStringList, texts);
        const QString path = m_folder.filePath("texts.wav");
        // The metadata stands between "fmt " and the samples, so the reader meets it on the way to
        // the data chunk.
        QVERIFY(writeFile(
            path,
            wavFile(riffChunk("fmt ", wavFormat(1, 1, 48000, 16)) + chunks + riffChunk("data", patternBytes(200)))));
        Media::WavContainer container(wavFileSet(path));
        QVERIFY(container.initialize());
        QCOMPARE(QStringList({container.comment(), container.scene(), container.take(), container.tapeName(),
                              container.project()}),
                 texts);
        // Neither bext nor iXML supplies a clip name in these rows.
        QVERIFY(container.clipName().isEmpty());
    }

    // After a failed initialize() the container must still answer calls: a null stream, and a
    // refused seek whose warning names the file and the sample.
    void failedOpenAndSeekAudio()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UrlOpener: failed to open"));
        Media::WavContainer missing(wavFileSet(m_folder.filePath("missing.wav")));
        QVERIFY(!missing.initialize());
        QVERIFY(!missing.audioStream(0));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^WavContainer::seekAudio: cannot seek the audio of .*missing.wav to sample 0$"));
        QVERIFY(!missing.seekAudio(0));
    }

    // Cut and corrupted copies of the fixtures: a clean failure or a stream that reads no more than
    // the file holds.
    void attackedFixtures_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"s16.wav", "ext6ch.wav", "bext.wav", "rf64.wav", "pipe.wav"})
            QTest::newRow(name) << name;
    }
    void attackedFixtures()
    {
        QFETCH(QString, name);
        // The helper gets a function that builds a container, not a container, so a new one can be
        // made from the path for a damaged copy without state left over from another.
        openAttackedCopies(name, m_folder.filePath("attacked.wav"), 120,
                           [](const QString& path) { return std::make_unique<Media::WavContainer>(wavFileSet(path)); });
    }

private:
    // The folder and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_folder;
};

} // namespace WavContainerTests

using WavContainerTests::WavContainerTest;
RIZIVE_TEST(WavContainerTest)
#include "WavContainerTest.moc"
