/*
 * Checks the chunk walker for RIFF and IFF files, mostly on small files put together in memory.
 * The fixture functions lay out chunks byte by byte, Buffer offers them as a device, and walk()
 * collects the ID and body of each chunk that a container yields. The cases cover byte order,
 * padding, zero and oversized chunk sizes and bad top-level chunks, and many compare the exact
 * warning, whose offset follows from the layout. The last case reads files produced by ffmpeg, so
 * the fixtures are not the only measure.
 */
#include "core/binary/Iff.h"

#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArrayList>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace IffTestFixtures {

// The size field in the given order: 4 becomes 04 00 00 00 in little-endian and 00 00 00 04 in
// big-endian.
QByteArray sizeBytes(quint32 size, Binary::ByteOrder order)
{
    QByteArray bytes(4, Qt::Uninitialized);
    if (order == Binary::ByteOrder::BigEndian)
        qToBigEndian(size, bytes.data());
    else
        qToLittleEndian(size, bytes.data());
    return bytes;
}

// A chunk as a writer lays it out: ID, size, body and a pad byte after an odd size.
QByteArray chunk(const QByteArray& id, const QByteArray& body, Binary::ByteOrder order, bool pad = true)
{
    // The size field counts the body without its pad. "abc" is stored with size 3 but takes 8 + 3
    // + 1 = 12 bytes.
    QByteArray bytes = id + sizeBytes(quint32(body.size()), order) + body;
    if (pad && body.size() % 2)
        bytes += '\0';
    return bytes;
}

// The outer size covers the four type bytes and the chunks. With no chunks the result is 12 bytes
// long and its size field says 4.
QByteArray riff(const QByteArray& type, const QByteArray& chunks)
{
    return chunk("RIFF", type + chunks, Binary::ByteOrder::LittleEndian);
}

// The two lists run in parallel: bodies[i] belongs to ids[i].
struct Walk
{
    QByteArrayList ids;
    QByteArrayList bodies;
};

Walk walk(Binary::IffContainer container)
{
    Walk result;
    // A null chunk marks the end of the container, and also a chunk that cannot be used, as
    // truncated() shows.
    for (Binary::IffChunk c = container.next(); !c.isNull(); c = container.next()) {
        result.ids.append(c.idText());
        Binary::Reader body = c.reader();
        // Reading a body leaves the device at its end, before any pad byte, so next() has to find
        // the following header by itself.
        result.bodies.append(body.readBytes(int(body.size())));
    }
    return result;
}

// Keeps the bytes together with the device that reads them. The device points at the data member,
// so data must be declared first and the object must stay where it was made.
struct Buffer
{
    explicit Buffer(const QByteArray& bytes)
        : data(bytes)
        , device(&data)
    {
        device.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer device;
};

} // namespace IffTestFixtures

using namespace IffTestFixtures;
using Binary::ByteOrder;

class IffTest : public QObject
{
    Q_OBJECT

private slots:
    void riffChunks()
    {
        // The odd chunk stands in the middle on purpose. It starts at 24 and its body ends at 35,
        // but the next header is at 36, so a walk that forgot the pad byte would misread "data".
        Buffer file(riff("WAVE",
                         chunk("fmt ", QByteArray::fromHex("01000200"), ByteOrder::LittleEndian)
                             + chunk("odd ", "abc", ByteOrder::LittleEndian)
                             + chunk("data", "12345678", ByteOrder::LittleEndian)));
        // The reader's own byte order does not matter: RIFF sizes are little-endian.
        Binary::IffContainer wave = Binary::Riff(Binary::Reader(&file.device, ByteOrder::BigEndian)).topLevel();
        QVERIFY(!wave.isNull());
        QCOMPARE(wave.type(), Binary::fourCC("WAVE"));
        QCOMPARE(wave.typeText(), QByteArray("WAVE"));
        const Walk result = walk(wave);
        QCOMPARE(result.ids, QByteArrayList({"fmt ", "odd ", "data"}));
        // The pad byte does not belong to the body: "abc" has three bytes.
        QCOMPARE(result.bodies, QByteArrayList({QByteArray::fromHex("01000200"), "abc", "12345678"}));
    }

    void bodyReaderIsBounded()
    {
        Buffer file(riff("WAVE",
                         chunk("fmt ", QByteArray::fromHex("0100"), ByteOrder::LittleEndian)
                             + chunk("data", "xyzw", ByteOrder::LittleEndian)));
        Binary::IffContainer wave = Binary::Riff(Binary::Reader(&file.device)).topLevel();
        Binary::Reader fmt = wave.next().reader();
        // The body reader takes over the container's byte order, so the bytes 01 00 read as 1.
        QCOMPARE(fmt.byteOrder(), ByteOrder::LittleEndian);
        QCOMPARE(*fmt.readUInt16(), quint16(1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Reader: at end of section "));
        // The file goes on after these two bytes, but the reader ends with its chunk. The read
        // gives no value and a warning.
        QVERIFY(!fmt.readUInt8().has_value());
        const Binary::IffChunk data = wave.next();
        // Position and length of the body: 12 bytes of RIFF header and type, 8 + 2 for the first
        // chunk and 8 for this header make 30.
        QCOMPARE(data.reader().section(), Binary::Section(30, 4));
    }

    void formChunks()
    {
        const QByteArray comm = QByteArray::fromHex("00020000bb8000104004bb80000000000000");
        Buffer file(chunk("FORM",
                          "AIFF" + chunk("COMM", comm, ByteOrder::BigEndian)
                              + chunk("SSND", QByteArray(9, '\x01'), ByteOrder::BigEndian),
                          ByteOrder::BigEndian));
        // The reader arrives with the wrong order on purpose; Iff must switch it to big-endian for
        // sizes and values.
        Binary::IffContainer form = Binary::Iff(Binary::Reader(&file.device, ByteOrder::LittleEndian)).topLevel();
        QCOMPARE(form.typeText(), QByteArray("AIFF"));
        Binary::IffChunk common = form.next();
        QCOMPARE(common.idText(), QByteArray("COMM"));
        Binary::Reader reader = common.reader();
        QCOMPARE(*reader.readUInt16(), quint16(2));
        QCOMPARE(*reader.readUInt32(), quint32(0xbb80));
        const Binary::IffChunk sound = form.next();
        // The size is the odd one from the header, without the pad.
        QCOMPARE(sound.reader().size(), qint64(9));
        // The pad byte at the very end must not be taken for the start of another chunk.
        QVERIFY(form.next().isNull());
    }

    void zeroSizeChunks_data()
    {
        QTest::addColumn<bool>("toEnd");
        QTest::addColumn<QByteArrayList>("ids");
        QTest::addColumn<QList<int>>("sizes");
        // Both rows read the same file and differ in how a size of 0 is understood. As an empty
        // chunk, LIST is followed by "data" with 4 bytes. As "up to the end", LIST swallows the
        // whole data chunk, 8 bytes of header and 4 of body, which makes 12.
        QTest::newRow("empty chunk, walk goes on") << false << QByteArrayList{"LIST", "data"} << QList<int>{0, 4};
        QTest::newRow("reaches to the end") << true << QByteArrayList{"LIST"} << QList<int>{12};
    }
    void zeroSizeChunks()
    {
        QFETCH(bool, toEnd);
        QFETCH(QByteArrayList, ids);
        QFETCH(QList<int>, sizes);
        Buffer file(
            riff("WAVE", chunk("LIST", {}, ByteOrder::LittleEndian) + chunk("data", "abcd", ByteOrder::LittleEndian)));
        Binary::IffContainer wave = Binary::Riff(Binary::Reader(&file.device)).topLevel(toEnd);
        // Expected in both modes. The position is where the chunk's body starts: 12 bytes of RIFF
        // header and type plus 8 of chunk header.
        QTest::ignoreMessage(QtWarningMsg, "IffContainer: chunk size is 0 for 'LIST' in \"QBuffer\" at 20");
        const Walk result = walk(wave);
        QCOMPARE(result.ids, ids);
        QList<int> bodySizes;
        for (const QByteArray& body : result.bodies)
            bodySizes.append(body.size());
        QCOMPARE(bodySizes, sizes);
    }

    // A WAV written while recording, its sizes never filled in.
    void zeroSizeTopLevel()
    {
        // The samples are appended outside of riff(), so no size field counts them. The data chunk
        // already says 0.
        QByteArray bytes
            = riff("WAVE", chunk("fmt ", "ab", ByteOrder::LittleEndian) + chunk("data", {}, ByteOrder::LittleEndian))
            + "pcmsamples";
        // Bytes 4 to 7 hold the RIFF size; it becomes 0 as well.
        bytes.replace(4, 4, sizeBytes(0, ByteOrder::LittleEndian));
        Buffer file(bytes);
        QTest::ignoreMessage(QtWarningMsg, "IffContainer: chunk size is 0 for 'RIFF' in \"QBuffer\" at 8");
        Binary::IffContainer wave = Binary::Riff(Binary::Reader(&file.device)).topLevel(true);
        QCOMPARE(wave.typeText(), QByteArray("WAVE"));
        // Set only now because this warning comes during the walk, not from topLevel(). The body
        // starts at 12 + 8 + 2 + 8 = 30.
        QTest::ignoreMessage(QtWarningMsg, "IffContainer: chunk size is 0 for 'data' in \"QBuffer\" at 30");
        const Walk result = walk(wave);
        QCOMPARE(result.ids, QByteArrayList({"fmt ", "data"}));
        // With both sizes taken as "up to the end", the samples belong to the data chunk.
        QCOMPARE(result.bodies.last(), QByteArray("pcmsamples"));
    }

    void truncated()
    {
        QByteArray bytes = riff("WAVE",
                                chunk("fmt ", "abcd", ByteOrder::LittleEndian)
                                    + chunk("data", QByteArray(100, 'x'), ByteOrder::LittleEndian));
        // The full file has 12 + 12 + 8 + 100 = 132 bytes. Cutting 40 leaves 92, of which 60 lie
        // behind the data header, which ends at 32.
        bytes.chop(40);
        // The RIFF size is made to match the shorter file, so the data chunk's size of 100 is the
        // only wrong one.
        bytes.replace(4, 4, sizeBytes(quint32(bytes.size() - 8), ByteOrder::LittleEndian));
        Buffer file(bytes);
        Binary::IffContainer wave = Binary::Riff(Binary::Reader(&file.device)).topLevel();
        QTest::ignoreMessage(QtWarningMsg,
                             "IffContainer: chunk size 100 is past end of this section. left 60 after data at 32 in "
                             "\"QBuffer\"");
        const Walk result = walk(wave);
        // A chunk that reaches past its container is left out altogether, not shortened to the 60
        // bytes at hand.
        QCOMPARE(result.ids, QByteArrayList({"fmt "}));
    }

    void oddChunkWithoutPadAtEnd()
    {
        Buffer file(riff("WAVE", chunk("data", "abc", ByteOrder::LittleEndian, false)));
        file.data.replace(4, 4, sizeBytes(quint32(file.data.size() - 8), ByteOrder::LittleEndian));
        // The bytes were edited while the buffer was open on them; reopening starts it again from
        // position 0.
        file.device.close();
        file.device.open(QIODevice::ReadOnly);
        const Walk result = walk(Binary::Riff(Binary::Reader(&file.device)).topLevel());
        QCOMPARE(result.bodies, QByteArrayList({"abc"}));
    }

    void topLevelFailures_data()
    {
        // The last column tells whether topLevel() gives up. Every row expects a warning,
        // including the one that still returns a container.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("null");
        QTest::newRow("empty file") << QByteArray() << "IffBase: no top-level chunk found in \"QBuffer\" at 0" << true;
        // Five bytes cannot hold the 8 bytes of a chunk header, so this counts as finding no chunk
        // at all.
        QTest::newRow("header cut short")
            << QByteArray("RIFF\x04") << "IffBase: no top-level chunk found in \"QBuffer\" at 0" << true;
        // The numbers in the warning are the IDs with their first letter in the highest byte:
        // 0x464f524d is "FORM" and 0x52494646 is "RIFF".
        QTest::newRow("other container") << chunk("FORM", "AIFF", ByteOrder::LittleEndian)
                                         << "IffBase: top-level type was 0x464f524d not 0x52494646 in QBuffer" << true;
        // A body of two bytes has no room for the four-letter type.
        QTest::newRow("no type") << chunk("RIFF", "WA", ByteOrder::LittleEndian)
                                 << "IffChunk::asContainer: didn't get a type id \"RIFF\" in \"QBuffer\" at 8" << true;
        // The first chunk is 12 bytes long, so the second begins at 12. It is only reported, and
        // the first is returned as usual.
        QTest::newRow("second top-level chunk")
            << riff("WAVE", {}) + riff("AVI ", {})
            << "IffBase: ignoring top-level chunks after first in \"QBuffer\" at 12" << false;
    }
    void topLevelFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        QFETCH(bool, null);
        Buffer file(bytes);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(Binary::Riff(Binary::Reader(&file.device)).topLevel().isNull(), null);
    }

    void fourCC()
    {
        // The first letter goes into the highest byte, whatever the machine's own order.
        QCOMPARE(Binary::fourCC("RIFF"), quint32(0x52494646));
        // The trailing space, 0x20, is part of the ID and must be kept.
        QCOMPARE(Binary::fourCCText(0x666d7420), QByteArray("fmt "));
    }

    // Files as ffmpeg writes them.
    void realFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("dataChunk");
        // For the WAV row this is 0.1 × 48000 samples of 2 bytes each, or 9600; the AIFF row adds
        // its 8 leading bytes.
        QTest::addColumn<qint64>("dataSize");
        // 0.1 s of 48 kHz mono 16-bit samples.
        QTest::newRow("wav") << "tone.wav" << QStringList{"-c:a", "pcm_s16le"} << QByteArray("WAVE")
                             << QByteArray("data") << qint64(9600);
        // The SSND body starts with 8 bytes of offset and block size.
        QTest::newRow("aiff") << "tone.aiff" << QStringList{"-c:a", "pcm_s16be"} << QByteArray("AIFF")
                              << QByteArray("SSND") << qint64(9608);
    }
    void realFiles()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, dataChunk);
        QFETCH(qint64, dataSize);
        // Removed with the generated file when the case ends.
        QTemporaryDir folder;
        QString error;
        const QString path = folder.filePath(name);
        // On failure the report carries the error text from make(), not just the failed condition.
        QVERIFY2(Testing::FfmpegFixtures::make(path, Testing::FfmpegFixtures::audioInput() + options, &error),
                 qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Binary::Reader reader(&file);
        Binary::IffContainer container
            = type == "WAVE" ? Binary::Riff(reader).topLevel() : Binary::Iff(reader).topLevel();
        QCOMPARE(container.typeText(), type);
        // -1 tells a missing chunk from one that is there but empty.
        qint64 found = -1;
        // Goes through the whole file even after a match, so chunks written around the samples are
        // walked as well.
        for (Binary::IffChunk c = container.next(); !c.isNull(); c = container.next()) {
            if (c.idText() == dataChunk)
                found = c.reader().size();
        }
        QCOMPARE(found, dataSize);
    }
};

RIZIVE_TEST(IffTest)
#include "IffTest.moc"
