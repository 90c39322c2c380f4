/*
 * Checks the AIFF reader against ffmpeg's view of the fixtures and against small files assembled
 * in memory, down to the warning that each refusal must log. The byte builders nest: comm() and
 * ssnd() give chunks, form() wraps them, and a data row carries the finished bytes to its slot.
 * Those slots go through Media::AiffContainer, while one other parses with Aiff::File directly to
 * see where the sound begins. They share a temporary folder, which initTestCase() hands to the
 * support code before anything else runs.
 */
#include "media/reader/aiff/AiffContainer.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/aiff/AiffFile.h"
#include "media/reader/audioonly/SingleBlockAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace AiffContainerTests {

using namespace ReaderTestSupport;

namespace AiffContainerFixtures {

// The container type is that of the aiff suffix whatever the path ends in, so the .aifc fixtures
// are opened under the same type as the .aiff ones.
MediaFileSet aiffFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QStringLiteral("aiff")));
    return set;
}

// A plain COMM body is 2 + 4 + 2 + 10 = 18 bytes, the last ten being the rate as an 80-bit
// extended float. With a compression type, AIFC adds its four characters and a name: the two zero
// bytes are a name of length 0 and the pad that keeps the body even, 24 bytes in all.
QByteArray comm(quint16 channels, quint32 frames, quint16 bits, double rate, const QByteArray& compression = {})
{
    QByteArray body = be16(channels) + be32(frames) + be16(bits) + extended80(rate);
    if (!compression.isEmpty())
        body += compression + QByteArray("\x00\x00", 2);
    return iffChunk("COMM", body);
}

// The body is the offset, a block size of 0, as many filler bytes as the offset says, then the
// sound. With an offset of 6 the sound starts 8 + 6 = 14 bytes into the body, and a reader that
// ignored the offset would take the filler for samples.
QByteArray ssnd(const QByteArray& data, quint32 offset = 0)
{
    return iffChunk("SSND", be32(offset) + be32(0) + QByteArray(int(offset), '\0') + data);
}

// The four characters of the type come ahead of the chunks inside the FORM body, so the first
// chunk starts at byte 12 of the file.
QByteArray form(const QByteArray& type, const QByteArray& chunks)
{
    return iffChunk("FORM", type + chunks);
}

} // namespace AiffContainerFixtures

using namespace AiffContainerFixtures;

class AiffContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once ahead of the other slots, and does not run them if it fails.
    void initTestCase() { prepareFixtures(m_folder); }

    void fixturesMatchFfmpeg_data()
    {
        addFfmpegComparisonColumns();
        QTest::newRow("pcm 16") << "s16.aiff"
                                << "pcm16be"
                                << "s16be";
        QTest::newRow("pcm 24") << "s24.aiff"
                                << "pcm24be"
                                << "s24be";
        QTest::newRow("pcm 32") << "s32.aiff"
                                << "pcm32be"
                                << "s32be";
        // AIFF keeps 8-bit samples signed, unlike WAV, so the raw format to compare with is s8 and
        // not u8.
        QTest::newRow("pcm 8") << "s8.aiff"
                               << "pcm8s"
                               << "s8";
        // The sowt type is PCM with its bytes swapped, little-endian inside a format that is
        // otherwise big-endian.
        QTest::newRow("aifc sowt") << "sowt.aifc"
                                   << "pcm16le"
                                   << "s16le";
        QTest::newRow("aifc float") << "f32.aifc"
                                    << "pcmf32be"
                                    << "f32be";
        QTest::newRow("aifc a-law") << "alaw.aifc"
                                    << "alaw"
                                    << "alaw";
    }
    void fixturesMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        Media::AiffContainer container(aiffFileSet(path));
        compareWithFfmpeg(container, path, encoding, rawFormat);
    }

    // A row with an empty encoding expects the file to be refused with the given warning. Unless
    // the row is about size or a missing part, SSND holds at least frames x channels x bytes per
    // sample, for example 1000 x 2 x 2 = 4000, so the refusal has to come from the field under
    // test.
    void handMadeFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("warning");

        const QByteArray data4000 = patternBytes(4000);
        QTest::newRow("16-bit stereo, no compression type")
            << form("AIFF", comm(2, 1000, 16, 44100) + ssnd(data4000)) << "pcm16be" << 44100 << "";
        // One missing byte refuses the whole file; it is not cut down to the 999 frames that are
        // complete.
        QTest::newRow("SSND one byte short")
            << form("AIFF", comm(2, 1000, 16, 44100) + ssnd(patternBytes(3999))) << "" << 0
            << "^Aiff::File: SSND space 3999 too small for expected data size 4000";
        QTest::newRow("sowt 24-bit") << form("AIFC", comm(2, 100, 24, 48000, "sowt") + ssnd(patternBytes(600)))
                                     << "pcm24le" << 48000 << "";
        // Capital TWOS is taken as big-endian PCM, yet the next row refuses lower-case none, so
        // the reader does not ignore case for every type.
        QTest::newRow("TWOS in capitals")
            << form("AIFC", comm(2, 100, 16, 48000, "TWOS") + ssnd(patternBytes(400))) << "pcm16be" << 48000 << "";
        QTest::newRow("none in lower case is not recognised")
            << form("AIFC", comm(2, 100, 16, 48000, "none") + ssnd(patternBytes(400))) << "" << 0
            << "^AiffContainer: unhandled compression type 0";
        // All 100 x 2 x 8 = 1600 bytes are present, so it is the compression type that gets
        // refused, not the size.
        QTest::newRow("fl64") << form("AIFC", comm(2, 100, 64, 48000, "fl64") + ssnd(patternBytes(1600))) << "" << 0
                              << "^AiffContainer: unhandled compression type 4";
        // A 12-bit sample fills two bytes, 100 x 2 = 200 in all, and can be read as pcm16be. The
        // 20-bit row has its full three bytes per sample too, but no encoding accepts that depth.
        QTest::newRow("12-bit") << form("AIFF", comm(1, 100, 12, 48000) + ssnd(patternBytes(200))) << "pcm16be" << 48000
                                << "";
        QTest::newRow("20-bit") << form("AIFF", comm(1, 100, 20, 48000) + ssnd(patternBytes(300))) << "" << 0
                                << "^AiffContainer: unhandled bit depth 20";
        // The file stores the rate as a floating-point number, the stream reports an int. This row
        // and the next place the turning point: 8000.4 gives 8000, 8000.5 gives 8001.
        QTest::newRow("8000.4 Hz rounds down")
            << form("AIFF", comm(1, 100, 16, 8000.4) + ssnd(patternBytes(200))) << "pcm16be" << 8000 << "";
        QTest::newRow("8000.5 Hz rounds up")
            << form("AIFF", comm(1, 100, 16, 8000.5) + ssnd(patternBytes(200))) << "pcm16be" << 8001 << "";
        QTest::newRow("999 Hz") << form("AIFF", comm(1, 100, 16, 999) + ssnd(patternBytes(200))) << "" << 0
                                << "^Aiff::Common: implausible frequency 999";
        QTest::newRow("200001 Hz") << form("AIFF", comm(1, 100, 16, 200001) + ssnd(patternBytes(200))) << "" << 0
                                   << "^Aiff::Common: implausible frequency 200001";
        QTest::newRow("no channels") << form("AIFF", comm(0, 100, 16, 48000) + ssnd(patternBytes(200))) << "" << 0
                                     << "^Aiff::Common: implausible channel count 0";
        // The 101 x 1 x 2 = 202 bytes are there, so only the channel count can refuse the file.
        // Together with the next row this fixes the upper limit at exactly 100.
        QTest::newRow("101 channels") << form("AIFF", comm(101, 1, 16, 48000) + ssnd(patternBytes(202))) << "" << 0
                                      << "^Aiff::Common: implausible channel count 101";
        QTest::newRow("100 channels") << form("AIFF", comm(100, 1, 16, 48000) + ssnd(patternBytes(200))) << "pcm16be"
                                      << 48000 << "";
        // The first SSND has 10 bytes where 100 x 1 x 2 = 200 are needed, so the file opens only
        // if the later chunk replaces the earlier one.
        QTest::newRow("the second SSND counts")
            << form("AIFF", comm(1, 100, 16, 48000) + ssnd(patternBytes(10)) + ssnd(patternBytes(200), 6)) << "pcm16be"
            << 48000 << "";
        QTest::newRow("a WAVE form") << form("WAVE", comm(1, 100, 16, 48000) + ssnd(patternBytes(200))) << "" << 0
                                     << "^Aiff::File: FORM type not AIFF or AIFC but \"WAVE\"";
        QTest::newRow("no COMM") << form("AIFF", ssnd(patternBytes(200))) << "" << 0
                                 << "^Aiff::File: no COMM chunk found";
        QTest::newRow("no SSND") << form("AIFF", comm(1, 100, 16, 48000)) << "" << 0
                                 << "^Aiff::File: no SSND chunk found";
        // 4 bytes x 64 channels x (2^24 + 1) frames is 256 in 32 bits: the header must not pass
        // for 256 bytes of sound followed by another chunk.
        QTest::newRow("expected size that wraps in 32 bits")
            << form("AIFF",
                    comm(64, (1u << 24) + 1, 32, 48000) + ssnd(patternBytes(256))
                        + iffChunk("APPL", patternBytes(4096)))
            << "" << 0 << "^Aiff::File: SSND space 256 too small for expected data size 4294967552";
    }
    void handMadeFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(int, frequency);
        QFETCH(QString, warning);
        // All rows use the same path, so the bytes of one row have to replace those of the row
        // before.
        const QString path = m_folder.filePath("made.aiff");
        Media::AiffContainer container(aiffFileSet(path));
        Media::AudioStream* stream = openHandMade(container, path, bytes, encoding, warning);
        // Refused rows have no stream, and their frequency of 0 is not compared with anything.
        if (stream)
            QCOMPARE(stream->frequency(), frequency);
    }

    // The sound data starts after the SSND offset and block size and the offset's bytes.
    void soundStartsAfterTheOffset()
    {
        QBuffer buffer;
        buffer.setData(form("AIFF", comm(2, 1000, 16, 44100) + ssnd(patternBytes(4000))));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        Aiff::File file(&buffer);
        QVERIFY(file.parse());
        // FORM header and type take 12 bytes, COMM 8 + 18 = 26, the SSND header 8, its offset and
        // block size 8: the sound starts at 54. The casts are needed because QCOMPARE wants the
        // same type on both sides.
        QCOMPARE(file.sound().start(), qint64(12 + 26 + 8 + 8));
        QCOMPARE(file.sound().length(), qint64(4000));
    }

    void failedOpenAndSeekAudio()
    {
        // The message has to be announced before the call that logs it. Qt Test fails the slot if
        // it does not arrive, so this asserts the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UrlOpener: failed to open"));
        Media::AiffContainer missing(aiffFileSet(m_folder.filePath("missing.aiff")));
        QVERIFY(!missing.initialize());
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^AiffContainer::seekAudio: cannot seek the audio of .*missing.aiff to sample 0$"));
        // Seeking after a failed initialize() has to return false with a warning, even though no
        // audio was opened.
        QVERIFY(!missing.seekAudio(0));
    }

    void attackedFixtures_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"s16.aiff", "sowt.aifc", "f32.aifc"})
            QTest::newRow(name) << name;
    }
    void attackedFixtures()
    {
        QFETCH(QString, name);
        // The factory builds a new container for each path it is given, so no state is carried
        // from one copy to the next.
        openAttackedCopies(name, m_folder.filePath("attacked.aiff"), 96, [](const QString& path) {
            return std::make_unique<Media::AiffContainer>(aiffFileSet(path));
        });
    }

private:
    // Deleted with its contents when the test object goes. Nothing may create missing.aiff in it,
    // or failedOpenAndSeekAudio() would lose its case.
    QTemporaryDir m_folder;
};

} // namespace AiffContainerTests

using AiffContainerTests::AiffContainerTest;
// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file.
RIZIVE_TEST(AiffContainerTest)
#include "AiffContainerTest.moc"
