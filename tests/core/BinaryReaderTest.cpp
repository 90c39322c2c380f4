/*
 * Checks how Binary::Reader decodes numbers, keeps to its range of a device and reports failure.
 * Most tests read a fixture of sixteen bytes that count up from 1, so an expected value can be
 * worked out from its offset. A failure shows as an empty optional, false or an empty array,
 * mostly along with a warning that the test must announce before the call that triggers it.
 * Sub-readers share the device with their parent but keep their own range and position, which is
 * why several tests check where a reader stands after a refused call.
 */
#include "core/binary/Reader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace BinaryReaderTestFixtures {

// The byte at offset n holds n + 1, so offset 10 holds 0x0b.
const QByteArray Bytes = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");

// A reader over its own buffer; the buffer lives as long as the fixture.
struct Fixture
{
    explicit Fixture(const QByteArray& bytes = Bytes)
        : data(bytes)
        , buffer(&data)
    {
        // The reader takes its range from the device, so the buffer has to be open before a reader
        // is made over it.
        buffer.open(QIODevice::ReadOnly);
    }
    // Declared before the buffer, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the pointer stays valid throughout.
    QByteArray data;
    QBuffer buffer;
};

} // namespace BinaryReaderTestFixtures

using namespace BinaryReaderTestFixtures;
// Lets the enum travel through a QVariant, which addColumn and QFETCH need. It has to stand at
// global scope and before the first use.
Q_DECLARE_METATYPE(Binary::ByteOrder)

class BinaryReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data to build the table, then runs the slot of the same
    // name once for each row. The values streamed into a row must match the columns in order and
    // type.
    void integers_data()
    {
        QTest::addColumn<Binary::ByteOrder>("order");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("8 bits") << Binary::ByteOrder::BigEndian << 1 << quint64(0x01);
        QTest::newRow("16 bits, big-endian") << Binary::ByteOrder::BigEndian << 2 << quint64(0x0102);
        QTest::newRow("16 bits, little-endian") << Binary::ByteOrder::LittleEndian << 2 << quint64(0x0201);
        QTest::newRow("32 bits, big-endian") << Binary::ByteOrder::BigEndian << 4 << quint64(0x01020304);
        QTest::newRow("32 bits, little-endian") << Binary::ByteOrder::LittleEndian << 4 << quint64(0x04030201);
        QTest::newRow("64 bits, big-endian") << Binary::ByteOrder::BigEndian << 8 << quint64(0x0102030405060708);
        QTest::newRow("64 bits, little-endian") << Binary::ByteOrder::LittleEndian << 8 << quint64(0x0807060504030201);
    }
    void integers()
    {
        QFETCH(Binary::ByteOrder, order);
        QFETCH(int, bytes);
        QFETCH(quint64, expected);
        Fixture fixture;
        Binary::Reader reader(&fixture.buffer, order);
        // One wide optional takes the result of each width; an empty result stays empty when
        // assigned, so a failed read is still seen below.
        std::optional<quint64> value;
        switch (bytes) {
        case 1:
            value = reader.readUInt8();
            break;
        case 2:
            value = reader.readUInt16();
            break;
        case 4:
            value = reader.readUInt32();
            break;
        default:
            value = reader.readUInt64();
            break;
        }
        QVERIFY(value.has_value());
        QCOMPARE(*value, expected);
        // position() counts from the start of the device and offset() from the start of the
        // reader's range. They agree here because the range starts at 0; seek() below shows them
        // apart.
        QCOMPARE(reader.position(), qint64(bytes));
        QCOMPARE(reader.offset(), qint64(bytes));
    }

    void doubles_data()
    {
        QTest::addColumn<Binary::ByteOrder>("order");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("expected");
        // Sign 0, exponent 0x3ff for a factor of 1, and a fraction of one half give 1.5.
        QTest::newRow("big-endian") << Binary::ByteOrder::BigEndian << QByteArray::fromHex("3ff8000000000000") << 1.5;
        // Reversed, the bytes read c002000000000000: sign 1, exponent 0x400 for a factor of 2, and
        // 1.125 times 2 gives 2.25, negated.
        QTest::newRow("little-endian") << Binary::ByteOrder::LittleEndian << QByteArray::fromHex("00000000000002c0")
                                       << -2.25;
        // This value has no short binary form, so nearly the whole fraction is filled and a byte
        // in the wrong place would show.
        QTest::newRow("frame rate") << Binary::ByteOrder::BigEndian << QByteArray::fromHex("4037f9db22d0e560")
                                    << 23.976;
    }
    void doubles()
    {
        QFETCH(Binary::ByteOrder, order);
        QFETCH(QByteArray, bytes);
        QFETCH(double, expected);
        Fixture fixture(bytes);
        Binary::Reader reader(&fixture.buffer, order);
        const std::optional<double> value = reader.readDouble64();
        QVERIFY(value.has_value());
        // QCOMPARE is fuzzy on doubles, so a difference in the last few bits would pass.
        QCOMPARE(*value, expected);
    }

    void readPastEnd()
    {
        Fixture fixture(QByteArray::fromHex("0a0b0c"));
        Binary::Reader reader(&fixture.buffer);
        QVERIFY(reader.skipBytes(1));
        QTest::ignoreMessage(QtWarningMsg, "Reader: at end of section \"QBuffer\" at 3");
        // Two bytes are left where four are needed. Both are taken before the end is met, which is
        // why the warning says 3 and not 1.
        QVERIFY(!reader.readUInt32().has_value());
        // The bytes that were there were consumed.
        QVERIFY(reader.atEnd());
        QTest::ignoreMessage(QtWarningMsg, "Reader: at end of section \"QBuffer\" at 3");
        // A further read fails at the same place with the same message; the position does not run
        // on past the end.
        QVERIFY(!reader.readUInt8().has_value());
    }

    // The file shrinks under the reader: the device delivers fewer bytes than the range promised.
    void deviceFails()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("shrinking")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(Bytes);
        // Gets the sixteen bytes out of the write buffer before the reader is made and the file is
        // cut.
        file.flush();
        Binary::Reader reader(&file);
        // The range is fixed when the reader is made and stays at sixteen bytes after the file has
        // shrunk to six.
        QCOMPARE(reader.size(), qint64(16));
        QVERIFY(file.resize(6));
        // Accepted because 4 lies within the remembered range. The read that follows gets bytes 4
        // and 5 and fails on byte 6.
        QVERIFY(reader.seek(4));
        // The warnings name the file and the place in it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Reader: failed to read byte \"" + file.fileName() + "\" at 6"));
        QVERIFY(!reader.readUInt32().has_value());
        QCOMPARE(reader.offset(), qint64(6));
        QVERIFY(reader.seek(2));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Reader: failed to read 8 bytes \"" + file.fileName() + "\" at 2"));
        // From 2, eight bytes fit the remembered range, but the device has four left. The result
        // is empty, not those four, and the warning names the offset where the read began.
        QVERIFY(reader.readBytes(8).isEmpty());
    }

    // A row with a warning is one that must fail: readBytes() takes its expectations for the
    // message and for the offset from that column.
    void readBytes_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("some") << 2 << 3 << QByteArray::fromHex("030405") << QString();
        QTest::newRow("up to the end") << 10 << 6 << QByteArray::fromHex("0b0c0d0e0f10") << QString();
        // Asking for nothing at the very end is no error: 16 + 0 does not go past 16.
        QTest::newRow("nothing") << 16 << 0 << QByteArray() << QString();
        // 10 + 7 is 17, one more than the end.
        QTest::newRow("one too many")
            << 10 << 7 << QByteArray()
            << "Reader::readBytes - not enough bytes in section \"QBuffer\" want 7 at 10 end 16";
        QTest::newRow("negative") << 0 << -1 << QByteArray()
                                  << "Reader::readBytes - not enough bytes in section \"QBuffer\" want -1 at 0 end 16";
        // The expected text is the range warning, not the one for a failed device read, so such a
        // count has to be stopped before the device is asked for it.
        QTest::newRow("huge count from a file")
            << 0 << 0x7fffffff << QByteArray()
            << "Reader::readBytes - not enough bytes in section \"QBuffer\" want 2147483647 "
               "at 0 end 16";
    }
    void readBytes()
    {
        QFETCH(int, skip);
        QFETCH(int, count);
        QFETCH(QByteArray, expected);
        QFETCH(QString, warning);
        Fixture fixture;
        Binary::Reader reader(&fixture.buffer);
        QVERIFY(reader.skipBytes(skip));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(reader.readBytes(count), expected);
        // A refused read moves nothing: with a skip of 10 and a count of 7 the offset stays 10.
        // This differs from the integer reads, which use up what was there.
        QCOMPARE(reader.offset(), skip + (warning.isEmpty() ? count : 0));
    }

    void skipBytes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("offset");
        QTest::newRow("forward") << 4 << 4 << true << 8;
        // Landing exactly on the end is allowed: 4 + 8 is 12, the length of the range.
        QTest::newRow("to the end") << 4 << 8 << true << 12;
        QTest::newRow("past the end") << 4 << 9 << false << 4;
        // A negative count moves backwards, as far as the start of the range but no further.
        QTest::newRow("back") << 6 << -4 << true << 2;
        QTest::newRow("back to the start") << 6 << -6 << true << 0;
        QTest::newRow("before the start") << 6 << -7 << false << 6;
    }
    void skipBytes()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, accepted);
        QFETCH(int, offset);
        Fixture fixture;
        // A sub-range 2..14, so that skipping before its start would still be inside the device.
        Binary::Reader reader = Binary::Reader(&fixture.buffer).createSubReader(2, 12);
        QVERIFY(reader.skipBytes(first));
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Reader::skipBytes - not enough bytes in section"));
        QCOMPARE(reader.skipBytes(second), accepted);
        QCOMPARE(reader.offset(), qint64(offset));
        // The range starts at device offset 2, so offset 8 is device offset 10 and holds 0x0b,
        // which is 0x03 + 8. At offset 12 there is no byte left to check.
        if (offset < 12)
            QCOMPARE(*reader.readUInt8(), quint8(0x03 + offset));
    }

    // The start is given in device offsets, not relative to the parent. A range that sticks out is
    // warned about and cut to fit, so the caller still gets a usable reader.
    void subReaders_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("expectedStart");
        QTest::addColumn<qint64>("expectedLength");
        QTest::addColumn<QString>("warning");
        // The parent covers 4..12.
        QTest::newRow("inside") << qint64(5) << qint64(3) << qint64(5) << qint64(3) << QString();
        QTest::newRow("the whole parent") << qint64(4) << qint64(8) << qint64(4) << qint64(8) << QString();
        QTest::newRow("empty at the end") << qint64(12) << qint64(0) << qint64(12) << qint64(0) << QString();
        // The range asked for is 2..6. The start moves up to 4 while the end stays, which leaves
        // two bytes and not four.
        QTest::newRow("start before") << qint64(2) << qint64(4) << qint64(4) << qint64(2)
                                      << "Binary::Reader::createSubReader: start is before parent start";
        // A start past the end is pulled back to 12, where nothing is left to read.
        QTest::newRow("start after") << qint64(14) << qint64(1) << qint64(12) << qint64(0)
                                     << "Binary::Reader::createSubReader: start is after parent end";
        QTest::newRow("end after") << qint64(10) << qint64(5) << qint64(10) << qint64(2)
                                   << "Binary::Reader::createSubReader: end is after parent end";
        // Adding this length to 10 would overflow a signed 64-bit integer, and a wrapped sum would
        // look like an end before the start. It must be cut at 12 like other ends that are too
        // far.
        QTest::newRow("size that overflows 64 bits")
            << qint64(10) << std::numeric_limits<qint64>::max() << qint64(10) << qint64(2)
            << "Binary::Reader::createSubReader: end is after parent end";
        // The end would be 3, before the start at 6, so the range becomes empty at 6.
        QTest::newRow("negative length") << qint64(6) << qint64(-3) << qint64(6) << qint64(0)
                                         << "Binary::Reader::createSubReader: end is before start";
        QTest::newRow("far below zero") << std::numeric_limits<qint64>::min() << qint64(5) << qint64(4) << qint64(0)
                                        << "Binary::Reader::createSubReader: start is before parent start";
    }
    void subReaders()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, length);
        QFETCH(qint64, expectedStart);
        QFETCH(qint64, expectedLength);
        QFETCH(QString, warning);
        Fixture fixture;
        // Little-endian differs from the default, so the check below shows that the order is
        // inherited. Being const, the parent also shows that making a sub-reader does not move it.
        const Binary::Reader parent
            = Binary::Reader(&fixture.buffer, Binary::ByteOrder::LittleEndian).createSubReader(4, 8);
        // Escaped because the text is matched as a pattern, and unanchored so that further details
        // in the message do not matter.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        Binary::Reader sub = parent.createSubReader(start, length);
        QCOMPARE(sub.section(), Binary::Section(expectedStart, expectedLength));
        QCOMPARE(sub.position(), expectedStart);
        QCOMPARE(sub.byteOrder(), Binary::ByteOrder::LittleEndian);
        // Nothing beyond the sub-range can be read.
        QCOMPARE(sub.readBytes(int(expectedLength)), Bytes.mid(int(expectedStart), int(expectedLength)));
        QVERIFY(sub.atEnd());
    }

    void subReaderToEnd()
    {
        Fixture fixture;
        Binary::Reader reader(&fixture.buffer);
        Binary::Reader front = reader.createSubReader(0, 10);
        QVERIFY(front.skipBytes(7));
        // Runs from the current position to the end of front, not of the device: 10 - 7 leaves
        // three bytes.
        Binary::Reader rest = front.subReaderToEnd();
        QCOMPARE(rest.section(), Binary::Section(7, 3));
        QCOMPARE(rest.offset(), qint64(0));
        QCOMPARE(rest.readBytes(3), QByteArray::fromHex("08090a"));
    }

    void seek()
    {
        Fixture fixture;
        Binary::Reader reader = Binary::Reader(&fixture.buffer).createSubReader(8, 4);
        // Seeking counts from the start of the range, so 2 is device offset 10.
        QVERIFY(reader.seek(2));
        QCOMPARE(reader.position(), qint64(10));
        QCOMPARE(*reader.readUInt8(), quint8(0x0b));
        // The offset just past the last byte is a valid place to stand; 5 is the first one
        // refused.
        QVERIFY(reader.seek(4));
        QVERIFY(reader.atEnd());
        QTest::ignoreMessage(QtWarningMsg, "attempt to seek outside section (less than zero) -1 \"QBuffer\"");
        QVERIFY(!reader.seek(-1));
        QTest::ignoreMessage(QtWarningMsg, "attempt to seek outside section (off the end) 5 4 \"QBuffer\"");
        QVERIFY(!reader.seek(5));
        // The two refused seeks left the reader where it was.
        QCOMPARE(reader.offset(), qint64(4));
    }

    // Readers take turns on one device, each at its own position.
    void sharedDevice()
    {
        Fixture fixture;
        Binary::Reader first(&fixture.buffer);
        Binary::Reader second = first.createSubReader(8, 8);
        QCOMPARE(*first.readUInt16(), quint16(0x0102));
        QCOMPARE(*second.readUInt16(), quint16(0x090a));
        // The copy takes over the offset 2 and then moves on its own, so both it and the first
        // reader get 0x0304. The reads in between have moved the device, so a reader cannot count
        // on finding it where it left it.
        Binary::Reader copy = first;
        QCOMPARE(*first.readUInt16(), quint16(0x0304));
        QCOMPARE(*second.readUInt16(), quint16(0x0b0c));
        QCOMPARE(*copy.readUInt16(), quint16(0x0304));
    }

    void nullReader()
    {
        // A reader with no device counts as being at its end, and reading from it fails with the
        // usual warning.
        Binary::Reader reader;
        QVERIFY(reader.atEnd());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Reader: at end of section "));
        QVERIFY(!reader.readUInt8().has_value());
        QBuffer closed;
        // A buffer that was not opened gives a reader with an empty range.
        Binary::Reader overClosed(&closed);
        QCOMPARE(overClosed.size(), qint64(0));
    }

    void sections()
    {
        const Binary::Section section(0x1f400, 32);
        QCOMPARE(section.end(), qint64(0x1f420));
        QCOMPARE(section.intSize(), 32);
        QVERIFY(Binary::Section().isNull());
        // The null section starts at -1, which sets it apart from an empty section at offset 0.
        QCOMPARE(Binary::Section().start(), qint64(-1));
        QString text;
        // The temporary QDebug hands over its text when it is destroyed at the end of the
        // statement, in time for the comparison.
        QDebug(&text).nospace() << section;
        QCOMPARE(text, QStringLiteral("@ 0x1f400 bytes 32"));
        QTest::ignoreMessage(QtWarningMsg, "Binary::Section::intSize - out of range 4294967296");
        // The cast comes before the shift, since shifting a 32-bit 1 by 32 is undefined. The size
        // does not fit an int, so intSize() gives 0 and warns.
        QCOMPARE(Binary::Section(0, qint64(1) << 32).intSize(), 0);
    }
};

RIZIVE_TEST(BinaryReaderTest)
#include "BinaryReaderTest.moc"
