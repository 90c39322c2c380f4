/*
 * Checks the search for Dolby E in a pair of mono streams, first on bytes in memory and then on
 * streams muxed into a real file. Both tests build their sound with burstPair, which plants one
 * preamble in two runs of filler. The table-driven test hands the runs straight to carriesDolbyE.
 * The file test has FFmpeg put them in an AVI, then expects the analysis and the reader's channel
 * count to agree on which streams are a pair.
 */
#include "media/reader/decoding/dolby/DolbyStreams.h"

#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/output/GeneralUncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace DolbyStreamsTests {

enum class BurstMode { Twenty, TwentyFour };

// Two mono 24-bit little-endian sample runs of `bytes` bytes; at `offset` (a sample boundary) the
// pair's preamble words of `mode`, and in the first run's next sample the burst information's data
// type in its middle byte.
QPair<QByteArray, QByteArray> burstPair(int bytes, int offset, BurstMode mode, int dataType)
{
    QByteArray a(bytes, '\x11');
    QByteArray b(bytes, '\x22');
    const quint32 x = mode == BurstMode::Twenty ? 0x6F8720 : 0x96F872;
    const quint32 y = mode == BurstMode::Twenty ? 0x54E1F0 : 0xA54E1F;
    // Low byte first: 0x6F8720 is stored as 20 87 6F. The bound on `bytes` drops whatever would
    // fall past the end, so a run may be too short for its own burst.
    for (int k = 0; k < 3 && offset + k < bytes; ++k) {
        a[offset + k] = char(x >> (8 * k));
        b[offset + k] = char(y >> (8 * k));
    }
    // The next sample takes offset + 3 to offset + 5, so its middle byte is offset + 4. A run of 5
    // bytes still gets its data type, though that sample is incomplete.
    if (offset + 4 < bytes)
        a[offset + 4] = char(dataType);
    return {a, b};
}

// The block is handed to the caller's `holder` as well, so it outlives this function. Two sections
// in use at once need a holder each; reusing one replaces its block.
Mem::Section bytesSection(const QByteArray& bytes, Mem::BlockPtr& holder)
{
    holder = Mem::Block::create(bytes);
    return Mem::Section(holder);
}

} // namespace DolbyStreamsTests

using namespace DolbyStreamsTests;

// Lets the enum travel through QTest's data table. The macro has to stand at global scope, ahead
// of the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(DolbyStreamsTests::BurstMode)

class DolbyStreamsTest : public QObject
{
    Q_OBJECT

private slots:
    void burstTest_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("offset");
        QTest::addColumn<BurstMode>("mode");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<bool>("dolbyE");
        QTest::newRow("20-bit burst") << 3000 << 300 << BurstMode::Twenty << 28 << true;
        QTest::newRow("24-bit burst") << 3000 << 0 << BurstMode::TwentyFour << 28 << true;
        // 0xE0 | 28 is 0xFC; its low five bits are still 28, so the upper three must not affect
        // the answer.
        QTest::newRow("type in the low five bits") << 3000 << 30 << BurstMode::TwentyFour << (0xE0 | 28) << true;
        QTest::newRow("AC-3 burst") << 3000 << 300 << BurstMode::Twenty << 1 << false;
        // Both samples have to end within the first 1000 bytes: from 993 they end at 999, from 996
        // they would end at 1002. Both offsets are multiples of 3, so only the limit tells these
        // two rows apart.
        QTest::newRow("last place searched") << 3000 << 993 << BurstMode::Twenty << 28 << true;
        QTest::newRow("after the first 1000 bytes") << 3000 << 996 << BurstMode::Twenty << 28 << false;
        QTest::newRow("off a sample boundary") << 3000 << 301 << BurstMode::Twenty << 28 << false;
        QTest::newRow("too short") << 5 << 0 << BurstMode::Twenty << 28 << false;
        QTest::newRow("six bytes") << 6 << 0 << BurstMode::Twenty << 28 << true;
    }
    void burstTest()
    {
        QFETCH(int, bytes);
        QFETCH(int, offset);
        QFETCH(BurstMode, mode);
        QFETCH(int, dataType);
        QFETCH(bool, dolbyE);
        const auto pair = burstPair(bytes, offset, mode, dataType);
        Mem::BlockPtr a;
        Mem::BlockPtr b;
        QCOMPARE(Media::DolbyStreams::carriesDolbyE(bytesSection(pair.first, a), bytesSection(pair.second, b)), dolbyE);
        // The second run shorter than the burst's place cuts the search.
        if (dolbyE && offset > 0)
            QVERIFY(!Media::DolbyStreams::carriesDolbyE(bytesSection(pair.first, a),
                                                        bytesSection(pair.second.left(offset), b)));
    }

    // A file of three mono 24-bit streams whose second and third carry Dolby E: streams 0 and 1 are
    // no pair, 1 and 2 are, and the reader's audio leaves them out when told to.
    void pairsInAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // 14400 bytes are 4800 samples, 0.1 s at 48 kHz, as long as the picture below. This run
        // has the same first preamble word as stream 1 but data type 1.
        const QByteArray plain = burstPair(14400, 300, BurstMode::Twenty, 1).first;
        const auto burst = burstPair(14400, 300, BurstMode::Twenty, 28);
        QStringList inputs;
        const QList<QByteArray> runs{plain, burst.first, burst.second};
        for (int i = 0; i < runs.size(); ++i) {
            QFile raw(dir.filePath(QStringLiteral("%1.raw").arg(i)));
            QVERIFY(raw.open(QIODevice::WriteOnly) && raw.write(runs[i]) == runs[i].size());
            raw.close();
            inputs << QStringLiteral("-f") << QStringLiteral("s24le") << QStringLiteral("-ar")
                   << QStringLiteral("48000") << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-i")
                   << raw.fileName();
        }
        // The FFmpeg container reads files with a picture.
        inputs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("testsrc=size=64x48:rate=25:duration=0.1");
        // Runs one past the sound files, as the picture is the fourth input. Mapping in input
        // order makes audio streams 0 to 2 match `runs`.
        for (int i = 0; i <= runs.size(); ++i)
            inputs << QStringLiteral("-map") << QString::number(i);
        // The sound must stay 24-bit PCM: a lossy codec would change the preamble bytes.
        inputs << QStringLiteral("-c:a") << QStringLiteral("pcm_s24le") << QStringLiteral("-c:v")
               << QStringLiteral("mpeg4");
        const QString file = dir.filePath(QStringLiteral("three.avi"));
        QString error;
        QVERIFY2(Testing::FfmpegFixtures::make(file, inputs, &error), qPrintable(error));

        // A fresh container for each setting, so nothing read in the first pass carries over.
        for (const bool skip : {false, true}) {
            MediaFileSet set;
            set.setPrimary(QUrl::fromLocalFile(file));
            set.setContainerType(FileType::fromSuffix(QStringLiteral("avi")));
            Media::AvFormatContainer container(set);
            QVERIFY(container.initialize());
            QCOMPARE(container.audioStreamCount(), 3);
            Media::DolbyStreams streams(&container);
            QVERIFY(streams.analyse());
            QVERIFY(!streams.contains(container.audioStream(0)));
            QVERIFY(streams.contains(container.audioStream(1)));
            QVERIFY(streams.contains(container.audioStream(2)));

            Media::GeneralUncompressedAudioStream audio(&container);
            audio.setSkipDolbyEPairs(skip);
            QVERIFY(audio.initialize());
            // Three mono streams give 3 channels; without the pair only stream 0 is left.
            QCOMPARE(audio.decodedSpec().channels(), skip ? 1 : 3);
        }
    }
};

RIZIVE_TEST(DolbyStreamsTest)
#include "DolbyStreamsTest.moc"
