/*
 * Checks the DPX and Cineon header readers and their pixel loading, on real frames from the media
 * fixtures and on files built in memory. The built files start from a DpxHeader that a test
 * changes and dpxFile turns into bytes, which ParsedDpx opens and parses at once. In each case
 * readHeader has to succeed before sizes, timecode or pixels are asked for, and imageFitsFile is a
 * separate question that a parsed header can still fail. Tests that silence the media warnings
 * change a process-wide logging filter and reset it afterwards.
 */
#include "media/reader/stillimage/DPXFile.h"

#include "DpxTestFiles.h"
#include "ReaderTestSupport.h"
#include "media/picture/OwnedPicture.h"
#include "media/reader/stillimage/CINFile.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <cstring>
#include <limits>

namespace DPXFileFixtures {

// A DPX header read from bytes in memory.
struct ParsedDpx
{
    // Opens the buffer before reading the header, and leaves parsed false if either step fails.
    // The data has to be complete by now: bytes written to the caller's array afterwards don't
    // reach this copy.
    explicit ParsedDpx(const QByteArray& data)
        : bytes(data)
        , buffer(&bytes)
        , dpx(&buffer)
    {
        parsed = buffer.open(QIODevice::ReadOnly) && dpx.readHeader();
    }

    // The order of these members matters, as they are initialised in the order declared: buffer
    // points to bytes and dpx to buffer. The destructors run the other way round, so neither
    // pointer outlives its target.
    QByteArray bytes;
    QBuffer buffer;
    Cineon::DPXFile dpx;
    bool parsed = false;
};

} // namespace DPXFileFixtures

using namespace DPXFileFixtures;
using namespace DpxTestFiles;

class DPXFileTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots and skips them all if it fails, so missing fixtures
    // give one clear error.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // ffmpeg's DPX frames against ffprobe's description of them.
    void ffmpegFrames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("8-bit") << "dpx8" << 8 << "dpx_rgb_8";
        QTest::newRow("10-bit") << "dpx10" << 10 << "dpx_rgb_10";
        // No encoding is known for 12 bits; the empty name tells the test to expect a warning in
        // its place.
        QTest::newRow("12-bit") << "dpx12" << 12 << "";
        QTest::newRow("16-bit") << "dpx16" << 16 << "dpx_rgb_16";
    }
    void ffmpegFrames()
    {
        QFETCH(QString, folder);
        QFETCH(int, bits);
        QFETCH(QString, encoding);
        const QDir frames(Testing::MediaFixtures::path(folder));
        const QStringList names = frames.entryList({"*.dpx"}, QDir::Files, QDir::Name);
        // Guards the loop below, which would pass without checking anything if the folder were
        // empty or missing.
        QCOMPARE(names.size(), 10);
        for (const QString& name : names) {
            QFile file(frames.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject probe = Testing::MediaFixtures::probeStream(file.fileName());
            Cineon::DPXFile dpx(&file);
            QVERIFY(dpx.readHeader());
            QCOMPARE(int(dpx.width()), probe.value("width").toInt());
            QCOMPARE(int(dpx.height()), probe.value("height").toInt());
            QCOMPARE(dpx.bitDepth(), bits);
            QCOMPARE(dpx.descriptor(), quint8(Cineon::DPXFile::Rgb));
            QVERIFY(dpx.imageFitsFile());
            // Announced once per frame, since each call covers a single message.
            if (encoding.isEmpty())
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QString("^No encoding for bit depth %1").arg(bits)));
            QCOMPARE(dpx.encoding().internalName(), encoding);
        }
    }

    void byteOrders_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("SDPX") << true;
        QTest::newRow("XPDS") << false;
    }
    void byteOrders()
    {
        QFETCH(bool, bigEndian);
        DpxHeader header;
        header.bigEndian = bigEndian;
        header.width = 1920;
        header.height = 3;
        header.imageBytes = 1920 * 4 * 3;
        ParsedDpx parsed(dpxFile(header));
        QVERIFY(parsed.parsed);
        Cineon::DPXFile& dpx = parsed.dpx;
        // The samples need swapping when the file is big-endian, which holds on a little-endian
        // host.
        QCOMPARE(dpx.swapBytes(), bigEndian);
        QCOMPARE(dpx.width(), 1920u);
        QCOMPARE(dpx.height(), 3u);
        QCOMPARE(dpx.imageOffset(), 2048u);
        // Three ten-bit samples share one 32-bit word, so a pixel takes four bytes.
        QCOMPARE(dpx.bytesPerLine(), qint64(1920 * 4));
        QVERIFY(dpx.imageFitsFile());
        QCOMPARE(dpx.timecode().toString(Media::Timecode::FormatPlain), QString("01:02:03:04"));
    }

    // The same image stored in either byte order loads as the same picture; 10-bit codes go
    // through the linear table (transfer 2) or the printing-density one (transfer 3).
    void pixelsInBothByteOrders_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("transfer");
        QTest::addColumn<QList<quint32>>("words");
        QTest::addColumn<QByteArray>("firstPixels");
        // Red sits in bits 22 to 31, green in 12 to 21, blue in 2 to 11. Codes 1023, 512 and 0
        // become 255, 128 and 0, and the loaded bytes run blue, green, red, alpha: 00 80 ff ff.
        // The second pixel's red code 1 is too small to show.
        QTest::newRow("10-bit linear") << 10 << 2 << QList<quint32>{1023u << 22 | 512u << 12 | 0u << 2, 1u << 22}
                                       << QByteArray::fromHex("0080ffff"
                                                              "000000ff");
        // On the printing-density scale 685 is already full white and 95 is black, so red 685,
        // green 95, blue 1023 load as ff 00 ff ff; 94 is black too.
        QTest::newRow("10-bit printing density")
            << 10 << 3 << QList<quint32>{685u << 22 | 95u << 12 | 1023u << 2, 94u << 22}
            << QByteArray::fromHex("ff00ffff"
                                   "000000ff");
        // Sixteen-bit samples keep their depth and skip the tables; sample 0x0102 loads as the
        // bytes 02 01.
        QTest::newRow("16-bit") << 16 << 2 << QList<quint32>{0x01020304, 0x05060708, 0x090a0b0c}
                                << QByteArray::fromHex("0201040306050807");
    }
    void pixelsInBothByteOrders()
    {
        QFETCH(int, bits);
        QFETCH(int, transfer);
        QFETCH(QList<quint32>, words);
        QFETCH(QByteArray, firstPixels);
        QByteArray loaded[2];
        for (const bool bigEndian : {true, false}) {
            DpxHeader header;
            header.bigEndian = bigEndian;
            header.bits = quint8(bits);
            header.transfer = quint8(transfer);
            header.width = 2;
            header.height = 1;
            // Two pixels take two words at ten bits, or six samples of two bytes at sixteen.
            header.imageBytes = bits == 10 ? 8 : 12;
            QByteArray bytes = dpxFile(header);
            for (int i = 0; i < words.size(); ++i) {
                if (bits == 10) {
                    put32(bytes, 2048 + 4 * i, words.at(i), bigEndian);
                } else {
                    // 16-bit samples in the file's order.
                    for (const int half : {0, 1}) {
                        // Half 0 takes the upper sample and half 1 the lower: 0x01020304 gives
                        // 0x0102, then 0x0304. Storing the whole word in little-endian order would
                        // also exchange the two samples.
                        const quint16 sample = quint16(words.at(i) >> (16 * (1 - half)));
                        if (bigEndian)
                            qToBigEndian(sample, bytes.data() + 2048 + 4 * i + 2 * half);
                        else
                            qToLittleEndian(sample, bytes.data() + 2048 + 4 * i + 2 * half);
                    }
                }
            }
            ParsedDpx parsed(bytes);
            QVERIFY(parsed.parsed);
            const Media::OwnedPicture picture = parsed.dpx.loadRGB();
            QVERIFY(!picture.isNull());
            const QByteArray line = picture.plane(0).line(0).toByteArray();
            // Slot 0 holds the big-endian result, slot 1 the little-endian one.
            loaded[bigEndian ? 0 : 1] = QByteArray(line.constData(), line.size()); // outlives the picture
        }
        QCOMPARE(loaded[0], loaded[1]);
        QCOMPARE(loaded[0].left(firstPixels.size()), firstPixels);
    }

    void lineLengths_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<quint32>("padding");
        QTest::addColumn<quint8>("descriptor");
        QTest::addColumn<qint64>("bytesPerLine");
        // The expected lengths belong to a line of six pixels: 6 * 4 = 24 bytes at ten bits, 6 * 6
        // = 36 at sixteen, 6 * 3 = 18 at eight.
        QTest::newRow("10-bit RGB") << 10 << 0u << quint8(50) << qint64(24);
        QTest::newRow("10-bit RGB, padding 2") << 10 << 2u << quint8(50) << qint64(26);
        // All bits set means the field is undefined; it has to count as no padding and not as a
        // huge number of bytes.
        QTest::newRow("10-bit RGB, undefined padding") << 10 << 0xFFFFFFFFu << quint8(50) << qint64(24);
        QTest::newRow("16-bit RGB") << 16 << 0u << quint8(50) << qint64(36);
        QTest::newRow("8-bit RGB") << 8 << 0u << quint8(50) << qint64(18);
        // Six pixels carry twelve samples in 4:2:2, three to a word: four words, 16 bytes.
        QTest::newRow("10-bit 4:2:2") << 10 << 0u << quint8(100) << qint64(16);
        // A length of 0 stands for a layout the reader can't measure. The header still parses, so
        // callers have to look at the length as well.
        QTest::newRow("8-bit 4:2:2") << 8 << 0u << quint8(100) << qint64(0);
        QTest::newRow("RGBA") << 8 << 0u << quint8(51) << qint64(0);
    }
    void lineLengths()
    {
        QFETCH(int, bits);
        QFETCH(quint32, padding);
        QFETCH(quint8, descriptor);
        QFETCH(qint64, bytesPerLine);
        DpxHeader header;
        header.bits = quint8(bits);
        header.padding = padding;
        header.descriptor = descriptor;
        ParsedDpx parsed(dpxFile(header));
        QVERIFY(parsed.parsed);
        Cineon::DPXFile& dpx = parsed.dpx;
        QCOMPARE(dpx.bytesPerLine(), bytesPerLine);
    }

    // The film header's rate first; a missing, undefined (NaN) or absurd one gives way to the
    // television header's rate.
    void timecodes_data()
    {
        // NaN makes every ordered comparison false, so a check that only rejects rates that are
        // too low or too high would let it through.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::addColumn<float>("filmRate");
        QTest::addColumn<float>("televisionRate");
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("roundedFps");
        // The time code holds two decimal digits per byte, so 0x01020304 reads 01:02:03:04 and a
        // last byte of 0x10 is frame 10, not 16.
        QTest::newRow("film 24") << 24.f << 0.f << 0x01020304u << "01:02:03:04" << 24;
        QTest::newRow("film 0, television 25") << 0.f << 25.f << 0x10000000u << "10:00:00:00" << 25;
        QTest::newRow("film NaN, television 25") << nan << 25.f << 0x00000010u << "00:00:00:10" << 25;
        QTest::newRow("film infinite, television 25")
            << std::numeric_limits<float>::infinity() << 25.f << 0x00000010u << "00:00:00:10" << 25;
        QTest::newRow("film 5000, television 24") << 5000.f << 24.f << 0x00000001u << "00:00:00:01" << 24;
        QTest::newRow("film -1, television 30") << -1.f << 30.f << 0x00000001u << "00:00:00:01" << 30;
        QTest::newRow("film below 1, television 25") << 0.6f << 25.f << 0x00000010u << "00:00:00:10" << 25;
        // An empty text marks the rows where no usable rate is left and the timecode has to be
        // null.
        QTest::newRow("neither") << nan << nan << 0x01020304u << "" << 0;
        QTest::newRow("stray bytes as television rate") << nan << 2.3418e-38f << 0x01020304u << "" << 0;
        QTest::newRow("television absurd") << 0.f << 1e30f << 0x01020304u << "" << 0;
        // An undefined time code with a valid rate isn't null; it starts at zero and keeps the
        // rate.
        QTest::newRow("undefined time code") << 25.f << 0.f << 0xFFFFFFFFu << "00:00:00:00" << 25;
    }
    void timecodes()
    {
        QFETCH(float, filmRate);
        QFETCH(float, televisionRate);
        QFETCH(quint32, word);
        QFETCH(QString, text);
        QFETCH(int, roundedFps);
        for (bool bigEndian : {true, false}) {
            DpxHeader header;
            header.bigEndian = bigEndian;
            header.filmRate = filmRate;
            header.televisionRate = televisionRate;
            header.timeCode = word;
            ParsedDpx parsed(dpxFile(header));
            QVERIFY(parsed.parsed);
            Cineon::DPXFile& dpx = parsed.dpx;
            const Media::Timecode timecode = dpx.timecode();
            QCOMPARE(timecode.isNull(), text.isEmpty());
            if (!text.isEmpty()) {
                QCOMPARE(timecode.toString(Media::Timecode::FormatPlain), text);
                QCOMPARE(timecode.frameRate().roundedFps(), roundedFps);
            }
        }
    }

    // Sizes from the header are checked against the file before anything is allocated for them.
    void implausibleImages_data()
    {
        QTest::addColumn<quint32>("width");
        QTest::addColumn<quint32>("height");
        QTest::addColumn<int>("imageBytes");
        // Six pixels by two lines at four bytes need 48 bytes, so 47 is one too few.
        QTest::newRow("image data cut short") << 6u << 2u << 47;
        QTest::newRow("no width") << 0u << 2u << 48;
        // At four bytes per pixel this line is 8589934588 bytes long. Cut to a signed 32-bit
        // number that is -4, which would pass for small enough, so the sizes need wider
        // arithmetic.
        QTest::newRow("width beyond any frame") << 0x7FFFFFFFu << 1u << 48;
        QTest::newRow("line count beyond the file") << 6u << 0x10000u << 48;
        QTest::newRow("product beyond 32 bits") << 65535u << 65535u << 48;
    }
    void implausibleImages()
    {
        QFETCH(quint32, width);
        QFETCH(quint32, height);
        QFETCH(int, imageBytes);
        DpxHeader header;
        header.width = width;
        header.height = height;
        header.imageBytes = imageBytes;
        ParsedDpx parsed(dpxFile(header));
        // The header itself is accepted with these sizes; only imageFitsFile turns them down, with
        // a warning.
        QVERIFY(parsed.parsed);
        Cineon::DPXFile& dpx = parsed.dpx;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^CineonFileBase: (implausible image size|image of)"));
        QVERIFY(!dpx.imageFitsFile());
    }

    void notDpx_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The header takes 2048 bytes, so this is one byte short.
        QTest::newRow("header cut short") << dpxFile(DpxHeader()).left(2047);
        QTest::newRow("other magic") << QByteArray("PDXS").append(dpxFile(DpxHeader()).mid(4));
    }
    void notDpx()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        Cineon::DPXFile dpx(&buffer);
        // Silenced by category, because ignoreMessage would need the exact message of each row.
        // The empty rules further down lift the filter again, or later tests would miss the
        // warnings they wait for.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        QVERIFY(!dpx.readHeader());
        QLoggingCategory::setFilterRules(QString());
        // A refused header must leave no size behind.
        QCOMPARE(dpx.width(), 0u);
    }

    void tables()
    {
        const Cineon::CineonFileBase::ToneTable& linear = Cineon::CineonFileBase::linearTable();
        QCOMPARE(int(linear.at(1023)), 255);
        QCOMPARE(int(linear.at(512)), 128);
        QCOMPARE(int(linear.at(0)), 0);
        const Cineon::CineonFileBase::ToneTable& log = Cineon::CineonFileBase::logTable();
        QCOMPARE(int(log.at(94)), 0);
        QCOMPARE(int(log.at(95)), 0);
        QCOMPARE(int(log.at(685)), 255);
        QCOMPARE(int(log.at(1023)), 255);
        // Together with the points above, this shows that all codes from 685 to 1023 give 255, as
        // the table never falls between two entries that are both 255.
        for (int i = 96; i < 1024; ++i)
            QVERIFY(log.at(i) >= log.at(i - 1));
    }

    void cineonHeaders_data()
    {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<quint8>("packing");
        QTest::addColumn<quint8>("bits");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("lowShift");
        // lowShift is the place of the lowest component: 2 when the spare two bits of the word are
        // at the bottom, 0 when they are at the top.
        QTest::newRow("big-endian, packing 5") << true << quint8(5) << quint8(10) << true << 2;
        QTest::newRow("little-endian, packing 6") << false << quint8(6) << quint8(10) << true << 0;
        // Rows that aren't readable still have a header that parses and an image that fits; load
        // has to refuse them by returning a null picture.
        QTest::newRow("packing 1") << true << quint8(1) << quint8(10) << false << 0;
        QTest::newRow("8 bits") << true << quint8(5) << quint8(8) << false << 2;
    }
    void cineonHeaders()
    {
        QFETCH(bool, bigEndian);
        QFETCH(quint8, packing);
        QFETCH(quint8, bits);
        QFETCH(bool, readable);
        QFETCH(int, lowShift);
        // Header plus four pixels of four bytes on two lines. Bytes not set below stay zero, so
        // the second pixel is black.
        QByteArray bytes(2048 + 4 * 4 * 2, '\0');
        put32(bytes, 0, 0x802A5FD7, bigEndian);
        put32(bytes, 4, 2048, bigEndian);
        bytes[198] = char(bits);
        put32(bytes, 200, 4, bigEndian);
        put32(bytes, 204, 2, bigEndian);
        bytes[681] = char(packing);
        // An undefined value here must not lengthen the line, which is expected to stay at 4 * 4 =
        // 16 bytes.
        put32(bytes, 684, 0xFFFFFFFF, bigEndian);
        // Red, green and blue from the top down, ten bits apart. With lowShift 2 they start at
        // bits 22, 12 and 2, with lowShift 0 at 20, 10 and 0.
        put32(bytes, 2048, 685u << (lowShift + 20) | 95u << (lowShift + 10) | 1023u << lowShift, bigEndian);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        Cineon::CINFile cin(&buffer);
        QVERIFY(cin.readHeader());
        QCOMPARE(cin.swapBytes(), bigEndian);
        QCOMPARE(cin.width(), 4u);
        QCOMPARE(cin.height(), 2u);
        QCOMPARE(cin.bytesPerLine(), qint64(16));
        QCOMPARE(cin.isReadableLayout(), readable);
        QCOMPARE(cin.componentShifts()[0], lowShift);
        QVERIFY(cin.imageFitsFile());
        const Media::OwnedPicture picture = cin.load();
        QCOMPARE(picture.isNull(), !readable);
        if (readable)
            QCOMPARE(picture.plane(0).line(0).toByteArray().left(8),
                     QByteArray::fromHex("ff00ffff"
                                         "000000ff"));
    }

    // Feeds altered copies of a real frame to the reader. A copy may be refused by readHeader or
    // by imageFitsFile, but one that passes both has to hold its whole image.
    void attackedFixtures()
    {
        QFile original(QDir(Testing::MediaFixtures::path("dpx10")).filePath("000001.dpx"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        int fitting = 0;
        for (const auto& [what, copy] : ReaderTestSupport::attackedCopies(bytes, 2048)) {
            // QBuffer needs a pointer to a byte array it may change, and copy is const here.
            QByteArray data = copy;
            QBuffer buffer(&data);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            Cineon::DPXFile dpx(&buffer);
            if (!dpx.readHeader())
                continue;
            // The results are dropped; the calls only have to return for whatever the header now
            // holds.
            dpx.encoding();
            dpx.timecode();
            if (!dpx.imageFitsFile())
                continue;
            ++fitting;
            // The cast makes the sum 64 bits wide; an offset near the 32-bit limit could otherwise
            // wrap round and seem to fit.
            QVERIFY2(qint64(dpx.imageOffset()) + dpx.bytesPerLine() * dpx.height() <= data.size(), qPrintable(what));
        }
        QLoggingCategory::setFilterRules(QString());
        // Without this the test would also pass if the reader refused each copy and the size check
        // never ran.
        QVERIFY(fitting > 0);
    }
};

// As the class is defined in this .cpp, its meta-object code has to be included after it.
RIZIVE_TEST(DPXFileTest)
#include "DPXFileTest.moc"
