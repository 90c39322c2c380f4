#include "media/reader/mxf/DumbPacketReader.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/MxfDataStream.h"
#include "media/reader/mxf/Partition.h"
#include "media/reader/mxf/Primer.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace MxfKlvTests {

namespace MxfBytes {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

template <typename T> QByteArray big(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A KLV with a four-byte BER length.
QByteArray klv(const QByteArray& key, const QByteArray& value)
{
    return key + hex("83") + big(quint32(value.size())).mid(1) + value;
}

QByteArray item(quint16 tag, const QByteArray& value)
{
    return big(tag) + big(quint16(value.size())) + value;
}

QByteArray batch(const QList<QByteArray>& elements, int size)
{
    QByteArray bytes = big(qint32(elements.size())) + big(qint32(size));
    for (const QByteArray& element : elements)
        bytes += element;
    return bytes;
}

QByteArray uid(int n)
{
    return QByteArray(15, char(0x11)) + char(n);
}

QByteArray umid(int n)
{
    return QByteArray(31, char(0x22)) + char(n);
}

const QByteArray closedCompleteHeader = hex("060e2b34020501010d01020101020400");
const QByteArray materialPackageKey = hex("060e2b34025301010d01010101013600");
const QByteArray sourcePackageKey = hex("060e2b34025301010d01010101013700");
const QByteArray trackKey = hex("060e2b34025301010d01010101013b00");
const QByteArray sequenceKey = hex("060e2b34025301010d01010101010f00");
const QByteArray sourceClipKey = hex("060e2b34025301010d01010101011100");
const QByteArray ecdKey = hex("060e2b34025301010d01010101012300");
const QByteArray indexSegmentKey = hex("060e2b34025301010d01020101100100");
const QByteArray fillKey = hex("060e2b34010101010301021001000000");
const QByteArray pictureElementKey = hex("060e2b34010201010d01030115010501");
const QByteArray op1aLabel = hex("060e2b34040101010d01020101010900");

// A partition pack value with the given footer position and body SID, and the byte counts of its
// header metadata and index.
QByteArray partitionPack(qint64 footer, qint32 bodySid, qint64 headerBytes = 0, qint64 indexBytes = 0)
{
    return big(quint16(1)) + big(quint16(3)) + big(qint32(1)) + big(qint64(0)) + big(qint64(0)) + big(footer)
        + big(headerBytes) + big(indexBytes) + big(qint32(bodySid ? 2 : 0)) + big(qint64(0)) + big(bodySid) + op1aLabel
        + batch({}, 16);
}

// An index table segment KLV of variable-size edit units at 25 per second from edit unit 0.
QByteArray indexSegment(qint64 duration, const QByteArray& entryArray, const QByteArray& deltaArray = {})
{
    QByteArray set = item(0x3f0b, big(qint32(25)) + big(qint32(1))) + item(0x3f0c, big(qint64(0)))
        + item(0x3f0d, big(duration)) + item(0x3f05, big(qint32(0))) + item(0x3f07, big(qint32(1)));
    if (!deltaArray.isEmpty())
        set += item(0x3f09, deltaArray);
    // An entry array longer than an item's 16-bit length goes last, with the length that runs to
    // the set's end.
    if (entryArray.size() < 0xffff)
        set += item(0x3f0a, entryArray);
    else
        set += big(quint16(0x3f0a)) + big(quint16(0xffff)) + entryArray;
    return klv(hex("060e2b34025301010d01020101100100"), set);
}

// The bytes in a buffer device that the test keeps open.
struct Device
{
    explicit Device(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

} // namespace MxfBytes

using namespace MxfBytes;

class MxfKlvTest : public QObject
{
    Q_OBJECT

private slots:
    void berLengths_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<int>("valueBytes");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("short form 0x7f") << hex("7f") << 127 << qint64(127);
        QTest::newRow("long form of no bytes") << hex("80") << 0 << qint64(0);
        QTest::newRow("three bytes 00 01 00") << hex("83000100") << 256 << qint64(256);
        QTest::newRow("eight bytes of all ones") << hex("88ffffffffffffffff") << 0 << qint64(-1);
        // A length past the end of the file is refused before anyone sizes a buffer by it.
        QTest::newRow("value past the end of the file") << hex("8400100000") << 16 << qint64(-1);
        QTest::newRow("length above 2^63") << hex("888000000000000000") << 16 << qint64(-1);
    }
    void berLengths()
    {
        QFETCH(QByteArray, length);
        QFETCH(int, valueBytes);
        QFETCH(qint64, expected);
        Device device(fillKey + length + QByteArray(valueBytes, 'v'));
        Mxf::Parser parser(&device.buffer);
        if (expected < 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("past end of file|no key found"));
        const Mxf::Klv klv = parser.klvAt(0);
        QCOMPARE(klv.isNull() ? qint64(-1) : klv.valueLength(), expected);
        if (!klv.isNull())
            QCOMPARE(klv.valueStart(), qint64(16 + length.size()));
    }

    // A run-in before the first partition pack is passed over; garbage between two KLVs is
    // resynchronised over once; fill is skipped only on request and only with its own version.
    void runInGarbageAndFill()
    {
        const QByteArray pack = klv(closedCompleteHeader, partitionPack(0, 0));
        const QByteArray set = klv(sourcePackageKey, item(0x4401, umid(1)));
        Device device(QByteArray(100, 'r') + pack + QByteArray(30, 'g') + klv(fillKey, QByteArray(9, '\0')) + set
                      + klv(hex("060e2b34010101020301021001000000"), "xx"));
        Mxf::Parser parser(&device.buffer);
        const Mxf::Klv first = parser.firstKlv();
        QCOMPARE(first.keyOffset(), qint64(100));
        QVERIFY(Mxf::Key::isHeaderPartition(first.key()));
        QCOMPARE(first.partitionPack().minorVersion, quint16(3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Mxf::Parser::readKlvHere: doesn't look like a key"));
        const Mxf::Klv fill = parser.nextKlv();
        QCOMPARE(fill.keyOffset(), qint64(100 + pack.size() + 30));
        QCOMPARE(fill.key(), Mxf::Key::klvFill());
        const Mxf::Klv skipped = parser.klvAtSkippingFill(fill.keyOffset());
        QCOMPARE(skipped.key(), Mxf::Key::sourcePackage());
        QCOMPARE(skipped.localSet().umidValue(0x4401), umid(1));
        QCOMPARE(parser.klvAtSkippingFill(parser.cursor()).valueLength(), qint64(2));
    }

    // Batches: the count and size are checked against the value in 64 bits, so a product that
    // wraps in 32 bits, a negative count or a zero size is refused.
    void batches_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("entries");
        const QByteArray entry = hex("01ff0000000a");
        QTest::newRow("three entries") << batch({entry, entry, entry}, 6) << "" << 3;
        QTest::newRow("excess space") << batch({entry + "xxxxxx", entry + "xxxxxx", entry + "xxxxxx"}, 12) + "pad4"
                                      << "parseDeltaEntryArray: excess space past entries 3 12 40" << 3;
        QTest::newRow("count past the value") << batch({entry, entry}, 6).replace(3, 1, "\x04")
                                              << "parseDeltaEntryArray: bad entry count/size 4 6 12" << 0;
        QTest::newRow("product wraps in 32 bits")
            << big(qint32(0x40000000)) + big(qint32(16)) + entry << "parseDeltaEntryArray: bad entry count/size" << 0;
        QTest::newRow("negative count") << big(qint32(-1)) + big(qint32(6)) + entry
                                        << "parseDeltaEntryArray: bad entry count/size" << 0;
        QTest::newRow("zero size") << big(qint32(5)) + big(qint32(0)) << "parseDeltaEntryArray: bad entry count/size"
                                   << 0;
        QTest::newRow("too short") << QByteArray("1234567") << "parseDeltaEntryArray: section too small" << 0;
        QTest::newRow("elements too short") << batch({"abcde"}, 5) << "" << 0;
    }
    void batches()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, warning);
        QFETCH(int, entries);
        Device device(value);
        Mxf::Parser parser(&device.buffer);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const QList<Mxf::DeltaEntry> list = parser.parseDeltaEntryArray(FileRange(0, value.size()));
        QCOMPARE(list.size(), entries);
        if (entries > 0) {
            QCOMPARE(list.first().posTableIndex, 1);
            QCOMPARE(list.first().slice, -1);
            QCOMPARE(list.first().elementDelta, 10);
        }
    }

    // Local sets: the last of a repeated tag counts, 0xffff runs to the end, and an item that
    // claims more than its set holds ends the set there.
    void localSets()
    {
        const QByteArray value = item(0x4402, "ab") + item(0x3c0a, uid(1)) + item(0x3c0a, uid(2)) + item(0x4401, "x")
            + big(quint16(0x3d0a)) + big(quint16(0xffff)) + hex("fffe");
        Device device(value + item(0x1234, "outside"));
        Mxf::Parser parser(&device.buffer);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Mxf::LocalSet::fromItems: replacing value for tag \"0x3c0a\" in .* at 30$"));
        const Mxf::LocalSet set = parser.parseLocalSet(FileRange(0, value.size()));
        QCOMPARE(set.tags(), (QList<quint16>{0x3c0a, 0x3d0a, 0x4401, 0x4402}));
        QCOMPARE(set.uuidValue(0x3c0a), QUuid::fromRfc4122(uid(2)));
        QCOMPARE(set.int16Value(0x3d0a).value_or(0), qint16(-2));
        QCOMPARE(set.uint16Value(0x3d0a).value_or(0), quint16(65534));
        QVERIFY(!set.int32Value(0x9999));
        QVERIFY(set.keyValue(0x4402).isNull());
        QCOMPARE(set.keyValue(0x3c0a).bytes(), uid(2));

        const QByteArray overlong = item(0x4402, "ab") + big(quint16(0x4401)) + big(quint16(40)) + "short";
        Device second(overlong + item(0x1234, "the next set's bytes"));
        Mxf::Parser secondParser(&second.buffer);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("item past the end of its set"));
        const Mxf::LocalSet cut = secondParser.parseLocalSet(FileRange(0, overlong.size()));
        QCOMPARE(cut.tags(), QList<quint16>{0x4402});
    }

    void primers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("labels");
        const QByteArray entry = big(quint16(0xffe0)) + hex("a024006094eb75cbce2aca4d51ab11d3");
        const QByteArray other = big(quint16(0xffe1)) + hex("a024006094eb75cbce2aca5051ab11d3");
        QTest::newRow("two entries") << hex("0000000200000012") + entry + other << "" << 2;
        QTest::newRow("entry size 17") << hex("0000000200000011") + entry + other
                                       << "Primer::fromData: bad entry size: 17" << 0;
        QTest::newRow("count ffffffff") << hex("ffffffff00000012") + entry << "" << 0;
        QTest::newRow("count past the pack")
            << hex("0000000300000012") + entry + other << "Primer::fromData: entries past the end of the pack" << 0;
        QTest::newRow("shorter than its header") << hex("0000") << "Primer::fromData: bad entry size: 0" << 0;
    }
    void primers()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, warning);
        QFETCH(int, labels);
        Device device(klv(hex("060e2b34020501010d01020101050100"), value));
        Mxf::Parser parser(&device.buffer);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const Mxf::Primer primer = Mxf::Primer::fromData(parser.klvAt(0));
        QCOMPARE(primer.size(), labels);
        QCOMPARE(primer.localTag(Mxf::Key::avidResolutionId()), quint16(labels ? 0xffe0 : 0));
    }

    void valueTypes()
    {
        const QByteArray little = hex("4c000210010000000006 0e2b34010401 01") + QByteArray("A\0B\0", 4);
        const QByteArray bigText = hex("00410042000000 43");
        const QByteArray time = hex("07e70c1f173b3bf9");
        const QByteArray rip = big(qint32(0)) + big(qint64(0)) + big(qint32(1)) + big(qint64(5000)) + big(qint32(1))
            + big(qint64(9000)) + big(quint32(56));
        Device device(little + bigText + time + rip + "x");
        Mxf::Parser parser(&device.buffer);
        QCOMPARE(parser.utf16String(FileRange(0, little.size())), QStringLiteral("AB"));
        QCOMPARE(parser.utf16String(FileRange(little.size(), bigText.size())), QStringLiteral("AB"));
        const qint64 timeAt = little.size() + bigText.size();
        QCOMPARE(parser.timestamp(FileRange(timeAt, 8)),
                 QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 996), Qt::UTC));
        const Mxf::RandomIndexEntries entries = parser.parseRandomIndexPack(FileRange(timeAt + 8, rip.size()));
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.last().second, qint64(9000));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Mxf::Parser::parseRandomIndexPack: unexpected size of random index pack"));
        QVERIFY(parser.parseRandomIndexPack(FileRange(timeAt + 8, rip.size() + 1)).isEmpty());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Mxf::Parser::umid: unexpected size of umid value 16 in"));
        QVERIFY(parser.umid(FileRange(0, 16)).isEmpty());
        QCOMPARE(Mxf::umidText(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")),
                 QStringLiteral("000102030405060708090a0b0c-0d0e0f-1011121314151617-18191a1b1c1d-1e1f"));
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("kind");
        QTest::newRow("picture element") << hex("060e2b34010201010d01030115010501") << "picture";
        QTest::newRow("picture element, other first bytes") << hex("aabbccdd010201020d01030115010501") << "picture";
        QTest::newRow("compound item") << hex("060e2b34010201010d01030118010201") << "picture";
        QTest::newRow("sound element") << hex("060e2b34010201010d01030116010301") << "sound";
        QTest::newRow("data element") << hex("060e2b34010201010e04030117010201") << "data";
        QTest::newRow("system item") << hex("060e2b34020501010d01030104010100") << "system";
        QTest::newRow("system item of the third family") << hex("060e2b34020501010f01030104010100") << "";
        QTest::newRow("item type 14 of the third family") << hex("060e2b34010201010f01030114010501") << "";
        QTest::newRow("header partition") << hex("060e2b34020501010d01020101020400") << "header";
        QTest::newRow("header partition, version 02") << hex("060e2b34020501020d01020101020400") << "";
        QTest::newRow("footer partition") << hex("060e2b34020501010d01020101040100") << "footer";
    }
    void keys()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, kind);
        const Mxf::Key k = Mxf::Key::fromSixteenByteArray(key);
        QString found;
        if (Mxf::Key::isPictureElement(k))
            found = QStringLiteral("picture");
        else if (Mxf::Key::isSoundElement(k))
            found = QStringLiteral("sound");
        else if (Mxf::Key::isDataElement(k))
            found = QStringLiteral("data");
        else if (Mxf::Key::isSystemItem(k))
            found = QStringLiteral("system");
        else if (Mxf::Key::isHeaderPartition(k))
            found = QStringLiteral("header");
        else if (Mxf::Key::isFooterPartition(k))
            found = QStringLiteral("footer");
        QCOMPARE(found, kind);
        QVERIFY(Mxf::Key::looksLikeKey(hex("9613b38a87348746f10296f056e04d2a")));
        QVERIFY(!Mxf::Key::looksLikeKey(hex("060e2b35020501010d01020101020400")));
        QCOMPARE(Mxf::KeyName::name(Mxf::Key::klvFill()), QStringLiteral("klvFill"));
    }

    // Header metadata: a track that both packages list is owned by one of them only, and a clip
    // that two unattached sequences list joins the first; the sequence then joins its track.
    // However a set orders and repeats its tags, each tag reads as its last item, tags unknown to
    // the reader stay in the set, and one warning is given for each item a later one replaces.
    void localSetTagOrders_data()
    {
        QTest::addColumn<QList<quint16>>("tags");
        QTest::addColumn<QList<quint16>>("expected");
        QTest::addColumn<int>("replaced");
        QTest::newRow("ascending") << QList<quint16>{0x3c0a, 0x4401, 0x4402} << QList<quint16>{0x3c0a, 0x4401, 0x4402}
                                   << 0;
        QTest::newRow("descending") << QList<quint16>{0x4402, 0x4401, 0x3c0a} << QList<quint16>{0x3c0a, 0x4401, 0x4402}
                                    << 0;
        QTest::newRow("repeated apart") << QList<quint16>{0x4401, 0x3c0a, 0x4402, 0x4401}
                                        << QList<quint16>{0x3c0a, 0x4401, 0x4402} << 1;
        QTest::newRow("three times") << QList<quint16>{0xffe0, 0xffe0, 0x0001, 0xffe0} << QList<quint16>{0x0001, 0xffe0}
                                     << 2;
        QTest::newRow("unknown tags") << QList<quint16>{0x9999, 0x0000, 0xffff, 0x8001}
                                      << QList<quint16>{0x0000, 0x8001, 0x9999, 0xffff} << 0;
    }
    void localSetTagOrders()
    {
        QFETCH(QList<quint16>, tags);
        QFETCH(QList<quint16>, expected);
        QFETCH(int, replaced);
        // Each item holds its place in the set, so the one that counts can be told.
        QByteArray value;
        QHash<quint16, qint32> last;
        for (int i = 0; i < tags.size(); ++i) {
            value += item(tags.at(i), big(qint32(i)));
            last[tags.at(i)] = i;
        }
        Device device(value);
        Mxf::Parser parser(&device.buffer);
        for (int i = 0; i < replaced; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Mxf::LocalSet::fromItems: replacing value for tag"));
        const Mxf::LocalSet set = parser.parseLocalSet(FileRange(0, value.size()));
        QCOMPARE(set.tags(), expected);
        for (const quint16 tag : expected) {
            QVERIFY(set.contains(tag));
            QCOMPARE(set.int32Value(tag).value_or(-1), last.value(tag));
        }
        QVERIFY(!set.contains(0x1234));
        QVERIFY(!set.int32Value(0x1234));
        QCOMPARE(set.range(0x1234).length(), qint64(0));
    }

    // An index segment that reaches past the first read at its partition, or past what one read
    // ahead holds, or whose partition pack gives wrong byte counts (none, or more than the file
    // has): every entry is found where the segment puts it, and the essence after it is read.
    void largeIndexSegments_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("counts");
        QTest::newRow("small, true counts") << 40 << "true";
        QTest::newRow("past the first read, true counts") << 400 << "true";
        QTest::newRow("past the first read, no counts") << 400 << "none";
        QTest::newRow("past the first read, counts past the file") << 400 << "past the file";
        QTest::newRow("past the read ahead, true counts") << 7000 << "true";
        QTest::newRow("past the read ahead, counts past the file") << 7000 << "past the file";
    }
    void largeIndexSegments()
    {
        QFETCH(int, entries);
        QFETCH(QString, counts);
        QList<QByteArray> array;
        for (int i = 0; i < entries; ++i)
            array.append(hex("00") + char(-(i % 12)) + hex(i % 12 == 0 ? "c0" : "00") + big(qint64(i) * 1000));
        const QByteArray segment = indexSegment(entries, batch(array, 11));
        const QByteArray emptyPack = klv(closedCompleteHeader, partitionPack(0, 1));
        const qint64 indexBytes = counts == QLatin1String("true") ? segment.size()
            : counts == QLatin1String("none")                     ? 0
                                                                  : qint64(1) << 40;
        const QByteArray header = klv(closedCompleteHeader, partitionPack(0, 1, 0, indexBytes));
        QCOMPARE(header.size(), emptyPack.size());
        // Each element is 1000 bytes, key and length included; a hundred of them keep the file's end
        // (read first, for its random index pack) a jump away from the partition.
        QByteArray essence;
        for (int i = 0; i < 100; ++i)
            essence += klv(pictureElementKey, QByteArray(980, char('a' + i % 26)));
        Device device(header + segment + essence);
        Mxf::File file(&device.buffer);
        Mxf::Index index(&file, Mxf::PatternMode::Op1a);
        QVERIFY(index.build());
        QCOMPARE(index.frameCount(), entries);
        for (const int unit : {0, 1, 11, 12, entries / 2, entries - 1}) {
            QCOMPARE(index.location(0, unit).first, qint64(unit) * 1000);
            QCOMPARE(index.isKeyFrame(unit), unit % 12 == 0);
        }
        QCOMPARE(index.streamToFilePosition(0), qint64(header.size() + segment.size()));
        QCOMPARE(index.packet(0, 0), QByteArray(980, 'a'));
        QCOMPARE(index.packet(0, 2), QByteArray(980, 'c'));
    }

    // Edit units of two elements, the second in slice 1: its place is the entry's offset, the
    // element delta and the entry's slice offset, for every entry of the segment.
    void slicedIndexEntries()
    {
        const int entries = 300;
        QList<QByteArray> array;
        for (int i = 0; i < entries; ++i)
            array.append(hex("0000c0") + big(qint64(i) * 1000) + big(qint32(600 + i)));
        const QByteArray deltas = batch({hex("0000") + big(qint32(0)), hex("0001") + big(qint32(20))}, 6);
        const QByteArray segment = indexSegment(entries, batch(array, 15), deltas);
        const QByteArray header = klv(closedCompleteHeader, partitionPack(0, 1, 0, segment.size()));
        Device device(header + segment + klv(pictureElementKey, QByteArray(980, 'p')));
        Mxf::File file(&device.buffer);
        Mxf::Index index(&file, Mxf::PatternMode::Op1a);
        QVERIFY(index.build());
        QCOMPARE(index.componentCount(), 2);
        for (const int unit : {0, 1, 150, entries - 1}) {
            QCOMPARE(index.location(0, unit).first, qint64(unit) * 1000);
            QCOMPARE(index.location(1, unit).first, qint64(unit) * 1000 + 20 + 600 + unit);
        }
    }

    // A file cut inside its index segment, inside the header metadata's read ahead, or just after
    // the partition pack: the index is refused, nothing is read past the end.
    void truncatedIndexPartitions_data()
    {
        QTest::addColumn<int>("keep");
        QTest::newRow("inside the pack") << 60;
        QTest::newRow("after the pack") << 0;
        QTest::newRow("inside the segment's first read") << 2000;
        QTest::newRow("inside the segment past the first read") << 5000;
    }
    void truncatedIndexPartitions()
    {
        QFETCH(int, keep);
        QList<QByteArray> array;
        for (int i = 0; i < 600; ++i)
            array.append(hex("0000c0") + big(qint64(i) * 1000));
        const QByteArray segment = indexSegment(600, batch(array, 11));
        const QByteArray header = klv(closedCompleteHeader, partitionPack(0, 1, 0, segment.size()));
        const QByteArray whole = header + segment + klv(pictureElementKey, QByteArray(980, 'p'));
        const int size = keep == 60 ? keep : header.size() + keep;
        Device device(whole.left(size));
        Mxf::File file(&device.buffer);
        Mxf::Index index(&file, Mxf::PatternMode::Op1a);
        QVERIFY(!index.build());
        QCOMPARE(index.frameCount(), 0);
    }

    void metadataOwnership()
    {
        const QByteArray header = klv(closedCompleteHeader, partitionPack(0, 0));
        const QByteArray material = klv(materialPackageKey, item(0x4401, umid(1)) + item(0x4403, batch({uid(7)}, 16)));
        const QByteArray source
            = klv(sourcePackageKey, item(0x4401, umid(2)) + item(0x4403, batch({uid(7), uid(8)}, 16)));
        const QByteArray sharedTrack = klv(trackKey, item(0x3c0a, uid(7)) + item(0x4803, uid(20)));
        const QByteArray sequenceA = klv(sequenceKey, item(0x3c0a, uid(20)) + item(0x1001, batch({uid(30)}, 16)));
        const QByteArray sequenceB = klv(sequenceKey, item(0x3c0a, uid(21)) + item(0x1001, batch({uid(30)}, 16)));
        const QByteArray clip = klv(sourceClipKey, item(0x3c0a, uid(30)) + item(0x1201, big(qint64(10))));
        const QByteArray ecd = klv(ecdKey, item(0x2701, umid(2)));
        // The sequences and the clip come while no package is current, so they wait unattached.
        Device device(header + sequenceA + sequenceB + clip + material + source + sharedTrack + ecd);
        Mxf::File file(&device.buffer);
        Mxf::Partition partition(&file, 0, Mxf::PatternMode::Op1a);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sequence outside track.* at \\d+ : sequence:"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sequence outside track.* at \\d+ : sequence:"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("source clip outside track"));
        QVERIFY(partition.read());
        QCOMPARE(partition.materialPackage()->tracks().size(), 1);
        QCOMPARE(partition.filePackage(), partition.sourcePackages().first());
        QCOMPARE(partition.filePackage()->tracks().size(), 0);
        const Mxf::Track* track = partition.materialPackage()->tracks().first();
        QCOMPARE(track->sequences().size(), 1);
        QCOMPARE(track->firstSourceClip()->startPosition(), qint64(10));
        QCOMPARE(partition.unattachedSequenceCount(), 1);
        QCOMPARE(partition.unattachedSourceClipCount(), 0);
        QVERIFY(partition.isClosed());
        QVERIFY(partition.isHeader());
    }

    // Constant-size index over two segments of different byte counts, and a variable-size segment
    // whose entry array is shorter than its duration: lookups past the entries give empty entries.
    void indexLookups()
    {
        const auto segment = [](qint64 start, qint64 duration, qint32 bytes, const QByteArray& entries) {
            QByteArray set = item(0x3f0b, big(qint32(25)) + big(qint32(1))) + item(0x3f0c, big(start))
                + item(0x3f0d, big(duration)) + item(0x3f05, big(bytes)) + item(0x3f07, big(qint32(1)));
            if (!entries.isEmpty())
                set += item(0x3f0a, entries);
            return klv(indexSegmentKey, set);
        };
        const QByteArray essence = klv(pictureElementKey, QByteArray(1000, 'p'));
        {
            const QByteArray head = klv(closedCompleteHeader, partitionPack(0, 1)) + segment(0, 100, 1000, {})
                + segment(100, 100, 2000, {});
            Device device(head + essence);
            Mxf::File file(&device.buffer);
            Mxf::Index index(&file, Mxf::PatternMode::Op1a);
            QVERIFY(index.build());
            QCOMPARE(index.frameCount(), 200);
            QCOMPARE(index.location(0, 150), qMakePair(qint64(200000), qint64(2000)));
            QCOMPARE(index.streamToFilePosition(0), qint64(head.size()));
            QCOMPARE(index.editRateNumerator(), 25);
            QCOMPARE(index.packet(0, 0), QByteArray(1000, 'p'));
            QVERIFY(index.packet(0, 200).isEmpty());
            QVERIFY(index.packet(0, -1).isEmpty());
        }
        {
            const QByteArray entry = hex("00000000") + big(qint64(0)).mid(1);
            const QByteArray head = klv(closedCompleteHeader, partitionPack(0, 1))
                + segment(0, 10, 0, batch({entry, hex("0102") + hex("00") + big(qint64(1020))}, 11));
            Device device(head + essence + essence);
            Mxf::File file(&device.buffer);
            Mxf::Index index(&file, Mxf::PatternMode::Op1a);
            QVERIFY(index.build());
            QCOMPARE(index.frameCount(), 10);
            QCOMPARE(index.location(0, 1).first, qint64(1020));
            QVERIFY(!index.isKeyFrame(1));
            // Past the two entries the index places no edit unit (not at the first one's offset).
            QCOMPARE(index.location(0, 7), qMakePair(qint64(-1), qint64(-1)));
            QVERIFY(index.isKeyFrame(7));
            QCOMPARE(index.packet(0, 1), QByteArray(1000, 'p'));
        }
    }

    // SMPTE 436 ANC elements: 8-bit packets become frame data; 10-bit packets and packets whose
    // sample count does not fit their payload are passed over; a bad wrapping, coding or element
    // size, or an array longer than the bytes left, ends the element there.
    void ancElements_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("warnings");
        // line, wrapping, coding, sample count, array count, element size, then the array.
        const auto packet = [](quint16 line, const char* wrapping, const char* coding, quint16 samples,
                               const QByteArray& payload, quint32 elementSize = 1) -> QByteArray {
            return big(line) + hex(wrapping) + hex(coding) + big(samples) + big(quint32(payload.size()))
                + big(elementSize) + payload;
        };
        const QByteArray user = hex("6101") + char(3) + QByteArray("abc");
        const QByteArray vanc = packet(9, "02", "04", 6, user);
        QTest::newRow("two 8-bit VANC packets")
            << big(quint16(2)) + vanc + packet(11, "02", "04", 6, user) << QList<int>{9, 11} << QStringList();
        QTest::newRow("a 10-bit packet is passed over")
            << big(quint16(3)) + vanc + packet(10, "02", "07", 6, user) + packet(12, "02", "04", 6, user)
            << QList<int>{9, 12}
            << QStringList{QStringLiteral("Media::MxfDataStream::parseAncElement: 10-bit anc packet ignored")};
        QTest::newRow("wrapping 23 ends the element")
            << big(quint16(3)) + vanc + packet(10, "23", "04", 6, user) + vanc << QList<int>{9}
            << QStringList{QStringLiteral("Media::AncPacket::read: unexpected wrapping type 35")};
        QTest::newRow("a 1-bit coding ends the element")
            << big(quint16(2)) + vanc + packet(10, "02", "01", 6, user) << QList<int>{9}
            << QStringList{QStringLiteral("Media::AncPacket::read: unexpected sample coding 1")};
        QTest::newRow("an element size of 2 ends the element")
            << big(quint16(2)) + vanc + packet(10, "02", "04", 6, user, 2) << QList<int>{9}
            << QStringList{QStringLiteral("Media::AncPacket::read: expected a byte array")};
        QTest::newRow("a sample count past the payload is passed over")
            << big(quint16(3)) + packet(8, "02", "04", 7, user) + vanc + packet(10, "02", "04", 2, user)
            << QList<int>{9}
            << QStringList{
                   QStringLiteral(
                       "Media::MxfDataStream::parseAncElement: anc packet sample count does not fit its payload 7 6"),
                   QStringLiteral(
                       "Media::MxfDataStream::parseAncElement: anc packet sample count does not fit its payload 2 6")};
        QTest::newRow("an array longer than the element")
            << big(quint16(2)) + vanc + QByteArray(packet(10, "02", "04", 6, user)).chopped(2) << QList<int>{9}
            << QStringList{QStringLiteral("Media::AncPacket::read: not enough bytes found in array 6 left 4")};
        QTest::newRow("a huge array count")
            << big(quint16(1)) + big(quint16(9)) + hex("0204") + big(quint16(6)) + hex("ffffffff") + big(quint32(1))
                + user
            << QList<int>{}
            << QStringList{QStringLiteral("Media::AncPacket::read: not enough bytes found in array 4294967295 left 6")};
        QTest::newRow("a count past the packets")
            << big(quint16(5)) + vanc + vanc.left(5) << QList<int>{9} << QStringList();
        QTest::newRow("empty") << QByteArray() << QList<int>{} << QStringList();
    }
    void ancElements()
    {
        QFETCH(QByteArray, element);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, warnings);
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(warning)));
        const Media::FrameDataList list = Media::MxfDataStream::parseAncElement(element);
        QCOMPARE(list.kind(), 300);
        QList<int> found;
        for (const Media::FrameData& data : list.packets()) {
            found.append(data.line());
            QCOMPARE(data, Media::FrameData(data.line(), 1, 2, 1, 1, 0, 0x61, 0x01, "abc"));
        }
        QCOMPARE(found, lines);
    }

    // The picture coding labels' names, whole labels compared: a name without a constant, a
    // constant without a name, one name for three versions, a name with a leading space.
    void pictureCodingNames_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("VC3 1080I 1244") << hex("060e2b340401010a04010202710a0000") << "VC3 1080I 1244";
        QTest::newRow("VC3 1080P 1259, version 0A") << Mxf::Key::vc3_1080p1259().bytes() << "VC3 1080P 1259";
        QTest::newRow("VC3 1080P 1259, version 0D") << Mxf::Key::vc3_1080p1259V0D().bytes() << "[unknown]";
        QTest::newRow("DNxHR LB, version 01") << Mxf::Key::dnxhrLbV01().bytes() << "DNxHR LB";
        QTest::newRow("DNxHR LB, version 0A") << Mxf::Key::dnxhrLb().bytes() << "DNxHR LB";
        QTest::newRow("DNxHR LB, version 0D") << hex("060e2b340401010d0401020271280000") << "DNxHR LB";
        QTest::newRow("VC3 720P 1252") << Mxf::Key::vc3_720p1252().bytes() << " VC3 720P 1252";
        QTest::newRow("JPEG 2000") << Mxf::Key::jpeg2000().bytes() << "JPEG 2000";
        QTest::newRow("Sony RAW SQ") << hex("060e2b34040101060e06040102040201") << "Sony RAW SQ";
        QTest::newRow("ARRIRAW") << Mxf::Key::arriraw().bytes() << "ARRIRAW";
        QTest::newRow("DV25 PAL (IEC)") << Mxf::Key::dv25PalIec().bytes() << "DV25 PAL (IEC)";
        QTest::newRow("JFIF 2:1 NTSC") << hex("060e2b34040101010e04020102010107") << "JFIF 2:1 NTSC";
    }
    void pictureCodingNames()
    {
        QFETCH(QByteArray, label);
        QFETCH(QString, name);
        QCOMPARE(Mxf::KeyName::name(Mxf::Key::fromSixteenByteArray(label)), name);
    }

    // The fixed-frame reader of clip-wrapped essence stops at its last whole frame, instead of
    // reading whatever follows the essence in the file.
    void fixedFrameReader()
    {
        Device device(QByteArray(10, 'h') + QByteArray(1000, 'e') + QByteArray(300, 'f'));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Mxf::DumbPacketReader::DumbPacketReader: frame size 250 does not divide "
                               "the essence length 1010 in .* at 10$"));
        Mxf::DumbPacketReader reader(&device.buffer, 10, 1010, 250);
        QCOMPARE(reader.frameCount(), 4);
        QCOMPARE(reader.packet(0, 3), QByteArray(250, 'e'));
        QVERIFY(reader.packet(0, 4).isEmpty());
        QVERIFY(reader.packet(0, -1).isEmpty());
    }
};

} // namespace MxfKlvTests

using MxfKlvTests::MxfKlvTest;
RIZIVE_TEST(MxfKlvTest)
#include "MxfKlvTest.moc"
