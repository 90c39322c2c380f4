/*
 * Checks TsPacketReader in two ways: against ffprobe on media fixtures, and on hand-built streams
 * whose outcome is known beforehand. For the fixtures, probedPackets and readerPackets both reduce
 * a packet to one line of text, grouped by stream index, so bytes, times, key flags and order are
 * compared as string lists. For the hand-built streams, PAT, PMT and PES bytes are wrapped into
 * 188-byte packets, and each row states the packet sizes and the warning to expect. Either way the
 * reader gets read, seek and warning callbacks, has its streams added first, and is then asked for
 * packets until next returns 0 or less.
 */
#include "media/reader/decoding/mainconcept/standin/KitTsPacketReader.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
#include <libavutil/log.h>
}

namespace TsPacketReaderTests {

using Media::Kit::TsPacketReader;

// A stream's packets, one line each: "pts dts size key md5".
using PacketLines = QMap<int, QStringList>;

QString packetLine(const QString& pts, const QString& dts, int size, bool key, const QByteArray& md5)
{
    // The order of the arg calls matters: each one fills the lowest place markers still left, so
    // the two times take %1 and %2, the size %3, and the key mark and hash %4 and %5.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(pts, dts).arg(size).arg(key ? "K" : "_", QString::fromLatin1(md5));
}

// ffprobe's packets of every stream: av_read_frame's.
PacketLines probedPackets(const QString& file)
{
    // An empty map stands for a failure: ffprobe not starting, running longer than 60 seconds or
    // exiting with an error. The caller checks for it, since two empty results would otherwise
    // compare as equal.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=stream_index,pts,dts,size,flags,data_hash"), QStringLiteral("-show_data_hash"),
                 QStringLiteral("MD5"), QStringLiteral("-of"), QStringLiteral("json"), file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    PacketLines lines;
    const QJsonArray packets
        = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("packets")).toArray();
    for (const QJsonValue& value : packets) {
        const QJsonObject packet = value.toObject();
        // Goes through QVariant because ffprobe's JSON gives some fields as numbers and others,
        // such as the size, as strings. An absent time becomes "N/A", the same text timeText gives
        // for noTime.
        const auto text = [&packet](const char* key) {
            const QJsonValue field = packet.value(QLatin1String(key));
            return field.isUndefined() ? QStringLiteral("N/A") : field.toVariant().toString();
        };
        // The hash arrives as "MD5:" and hex digits, so mid(4) leaves the bare digits that toHex
        // gives on the reader's side. Packets are appended in ffprobe's order, which keeps the
        // order within a stream comparable.
        lines[packet.value(QStringLiteral("stream_index")).toInt()].append(
            packetLine(text("pts"), text("dts"), text("size").toInt(), text("flags").startsWith(QLatin1Char('K')),
                       text("data_hash").mid(4).toLatin1()));
    }
    return lines;
}

QString timeText(int64_t time)
{
    return time == TsPacketReader::noTime ? QStringLiteral("N/A") : QString::number(time);
}

// The reader's packets of a file whose streams libavformat found, set up as the demultiplexer
// does; `warnings` collects what it warned.
PacketLines readerPackets(const QString& file, QStringList* warnings)
{
    // libavformat serves only to list the streams here. The reader then reads the file through its
    // own QFile, so the context can be closed before the first packet is asked for.
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(file).constData(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(context, nullptr);
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    // The callbacks hold references to input, which is declared first and therefore outlives the
    // reader. The device's own result is passed on, so a failed read reaches the reader as a
    // negative number.
    TsPacketReader reader(
        [&input](uint8_t* buffer, int length) { return int(input.read(reinterpret_cast<char*>(buffer), length)); },
        [&input](int64_t position) { return input.seek(position); },
        [warnings](const std::string& text) { warnings->append(QString::fromStdString(text)); });
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        TsPacketReader::Framing framing;
        // A stream without a framing ends the whole comparison with an empty map, which then
        // differs from ffprobe's, so such a fixture fails instead of being compared in part.
        if (!TsPacketReader::framingOf(context->streams[i]->codecpar->codec_id, &framing)) {
            warnings->append(QStringLiteral("a stream the reader leaves to libavformat"));
            avformat_close_input(&context);
            return {};
        }
        // For a transport stream, libavformat's stream id is the PID. The index i is what ffprobe
        // prints as stream_index, so both maps use the same keys.
        reader.addStream(context->streams[i]->id, int(i), framing);
    }
    avformat_close_input(&context);
    PacketLines lines;
    TsPacketReader::Packet packet;
    int result = 0;
    while ((result = reader.next(&packet)) > 0) {
        // fromRawData makes no copy, so the array is valid only while packet.data is. It is hashed
        // at once, before next is called again.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(packet.data), packet.size);
        lines[packet.streamIndex].append(packetLine(timeText(packet.pts), timeText(packet.dts), packet.size, packet.key,
                                                    QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    }
    if (result < 0)
        warnings->append(QStringLiteral("read error"));
    return lines;
}

// Bytes no transport stream packet can start at, or random ones with sync bytes among them.
QByteArray garbage(int size, bool withSyncBytes)
{
    // The fixed seed gives the same bytes in every run, so a failing row can be repeated. In the
    // variant without sync bytes, each 0x47 is turned into 0x48.
    QRandomGenerator random(35);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = char(random.bounded(256));
        if (!withSyncBytes && byte == 0x47)
            byte = 0x48;
    }
    return bytes;
}

// Hand-made transport streams: one program (PMT in PID 0x1000) with one stream in PID 0x100.
constexpr int pmtPid = 0x1000;
constexpr int videoPid = 0x100;

// Builds one packet of exactly 188 bytes: 4 of header and 184 shared by stuffing and payload. A
// payload of 94 bytes leaves a space of 90: a length byte of 89, a flags byte and 88 bytes of
// 0xff. A payload longer than 184 bytes is cut, so callers split theirs beforehand.
QByteArray tsPacket(int pid, bool unitStart, int cc, const QByteArray& payload)
{
    QByteArray packet(4, 0);
    packet[0] = 0x47;
    packet[1] = char((unitStart ? 0x40 : 0) | (pid >> 8 & 0x1f));
    packet[2] = char(pid & 0xff);
    const int space = 184 - payload.size();
    // 0x30 announces an adaptation field and payload, 0x10 payload alone. Only the low four bits
    // of the counter are kept, so callers may count past 15.
    packet[3] = char((space > 0 ? 0x30 : 0x10) | (cc & 0x0f));
    if (space > 0) {
        // Stuffing in an adaptation field, so that a PES packet's payload ends where it ends.
        packet.append(char(space - 1));
        // With a space of 1 the length byte, then 0, is the whole adaptation field. Adding a flags
        // byte there would push the payload one byte too far.
        if (space > 1)
            packet.append(char(0x00)).append(QByteArray(space - 2, char(0xff)));
    }
    return packet.append(payload).left(188);
}

QByteArray withCrc(QByteArray section)
{
    const uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE), UINT32_MAX,
                                reinterpret_cast<const uint8_t*>(section.constData()), size_t(section.size()));
    // With this table av_crc returns the checksum byte-swapped, so writing the lowest byte first
    // puts it in the order a PSI section has on the wire.
    for (int shift = 0; shift < 32; shift += 8)
        section.append(char(crc >> shift & 0xff));
    return section;
}

// A PSI section of `table` with `body` after its first five bytes, as the payload of a packet that
// starts it.
QByteArray sectionPayload(int table, const QByteArray& body)
{
    // The length field counts what follows it: five bytes of fixed header, the body and four bytes
    // of CRC. A PAT with one program has a 4-byte body and so a length of 13.
    const int length = 5 + body.size() + 4;
    QByteArray section;
    section.append(char(table)).append(char(0xb0 | (length >> 8))).append(char(length & 0xff));
    section.append(char(0)).append(char(1)).append(char(0xc1)).append(char(0)).append(char(0)).append(body);
    // The leading zero is the pointer field: the section starts right after it. It stays outside
    // the CRC, which covers the section alone.
    return QByteArray(1, 0) + withCrc(section);
}

QByteArray pat()
{
    return tsPacket(0, true, 0,
                    sectionPayload(0x00,
                                   QByteArray::fromHex("0001") + QByteArray(1, char(0xe0 | pmtPid >> 8))
                                       + QByteArray(1, char(pmtPid & 0xff))));
}

// A PMT listing `pids` as MPEG-2 video streams.
QByteArray pmt(const QList<int>& pids)
{
    // The first four bytes name the video PID as the clock's PID and give an empty program
    // descriptor list. Each stream then takes five bytes: type, PID and an empty descriptor list.
    QByteArray body;
    body.append(char(0xe0 | videoPid >> 8)).append(char(videoPid & 0xff)).append(char(0xf0)).append(char(0));
    for (int pid : pids)
        body.append(char(0x02))
            .append(char(0xe0 | pid >> 8))
            .append(char(pid & 0xff))
            .append(char(0xf0))
            .append(char(0));
    return tsPacket(pmtPid, true, 0, sectionPayload(0x02, body));
}

// A PES packet with a time and `payloadBytes` bytes of payload; `length` overrides its length field.
QByteArray pes(int payloadBytes, int length = -1, int headerDataBytes = 5)
{
    const int64_t pts = 90000;
    QByteArray header = QByteArray::fromHex("000001e0");
    const int field = length >= 0 ? length : 3 + headerDataBytes + payloadBytes;
    header.append(char(field >> 8)).append(char(field & 0xff)).append(char(0x80)).append(char(0x80));
    header.append(char(headerDataBytes));
    // The 33 bits of the time are split 3, 15 and 15, each part closed by a marker bit of 1. For
    // 90000, one second at 90 kHz, the bytes are 21 00 05 bf 21.
    header.append(char(0x21 | (pts >> 29 & 0x0e))).append(char(pts >> 22 & 0xff)).append(char((pts >> 14 & 0xfe) | 1));
    header.append(char(pts >> 7 & 0xff)).append(char((pts << 1 & 0xfe) | 1));
    header.append(QByteArray(headerDataBytes - 5, char(0xff)));
    QByteArray payload(payloadBytes, char(0x11));
    return header + payload;
}

// The packets of `pesBytes` in PID `pid`, continuity counters from `cc` on.
QByteArray pesPackets(const QByteArray& pesBytes, int pid = videoPid, int cc = 0)
{
    QByteArray out;
    // Only the first packet carries the unit start flag, which is how a reader finds the beginning
    // of a PES packet. The last one is filled up by tsPacket.
    for (int at = 0; at < pesBytes.size(); at += 184, ++cc)
        out += tsPacket(pid, at == 0, cc, pesBytes.mid(at, 184));
    return out;
}

// A packet with bytes of our choice after the sync byte (no stuffing added).
QByteArray rawTsPacket(const QByteArray& header, const QByteArray& rest)
{
    const QByteArray packet = QByteArray(1, 0x47) + header + rest;
    // The true lets leftJustified cut as well as pad, so the result is 188 bytes whatever the
    // parts add up to, and the packets after it stay aligned.
    return packet.leftJustified(188, char(0xff), true);
}

class TsPacketReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // libavformat's own words on the cut and garbled files would drown the test's.
        av_log_set_level(AV_LOG_QUIET);
        QString error;
        // When initTestCase fails, Qt Test runs none of the test functions, so missing fixtures
        // are reported once with their reason.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(scratch.isValid());
    }

    // Every packet of every stream as av_read_frame gives it: bytes, times, key flags and order
    // within the stream, also when a file is cut inside a packet or starts with garbage. Garbage
    // between packets is skipped without losing a packet (libavformat takes a sync byte in the
    // garbage as a packet's and loses the packet after it), so those rows compare with the file
    // without the garbage.
    void givesThePacketsAvReadFrameGives_data()
    {
        QTest::addColumn<QString>("fixture");
        // An empty change means the fixture as it is. The other values are small commands that the
        // test function reads to build an altered copy.
        QTest::addColumn<QString>("change");
        for (const char* name :
             {"mpeg2-mp2-open.ts", "mpeg2-302m-closed.ts", "mpeg2-ac3-ntsc.ts", "mpeg2-aac.ts", "mpeg2-two-programs.ts",
              "mpeg2-interlaced.ts", "mpeg2-720x480.ts", "aes3-302m-16.ts", "aes3-302m-24.ts"})
            QTest::newRow(name) << name << "";
        for (const char* name : {"mpeg2-mp2-open.ts", "mpeg2-302m-closed.ts", "mpeg2-ac3-ntsc.ts", "mpeg2-aac.ts"}) {
            // Neither length is a multiple of 188: 100050 is 532 packets and 34 bytes, 61111 is
            // 325 packets and 11 bytes. Both therefore end inside a transport packet, as the
            // warning checked later requires.
            QTest::newRow(qPrintable(QStringLiteral("%1 cut in a video packet").arg(name))) << name << "cut 100050";
            QTest::newRow(qPrintable(QStringLiteral("%1 cut in an audio packet").arg(name))) << name << "cut 61111";
            QTest::newRow(qPrintable(QStringLiteral("%1 after garbage").arg(name))) << name << "garbage before";
            QTest::newRow(qPrintable(QStringLiteral("%1 after garbage with sync bytes").arg(name)))
                << name << "sync garbage before";
            QTest::newRow(qPrintable(QStringLiteral("%1 with garbage inside").arg(name))) << name << "garbage inside";
        }
    }

    void givesThePacketsAvReadFrameGives()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, change);
        QFile source(Testing::MediaFixtures::path(fixture));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        QByteArray changed = original;
        QString reference = source.fileName();
        // The garbage lengths 333, 1000 and 500 are not multiples of 188 either, so the packets
        // behind them are off the old grid and the reader has to find the sync again. The inside
        // case puts its garbage after 300 whole packets.
        if (change.startsWith(QLatin1String("cut ")))
            changed = original.left(change.mid(4).toInt());
        else if (change == QLatin1String("garbage before"))
            changed = garbage(333, false) + original;
        else if (change == QLatin1String("sync garbage before"))
            changed = garbage(1000, true) + original;
        else if (change == QLatin1String("garbage inside"))
            changed = original.left(188 * 300) + garbage(500, true) + original.mid(188 * 300);
        QString file = reference;
        if (!change.isEmpty()) {
            // The name is made of fixture and change, such as mpeg2-aac-ts-cut-100050.ts, so the
            // rows sharing the scratch folder don't overwrite each other's files.
            file = scratch.filePath(QString(fixture).replace(QLatin1Char('.'), QLatin1Char('-')) + QLatin1Char('-')
                                    + QString(change).replace(QLatin1Char(' '), QLatin1Char('-')) + ".ts");
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(changed) == changed.size());
            // Closing flushes the data, so that ffprobe, a separate process, sees the complete
            // file.
            out.close();
            if (change != QLatin1String("garbage inside"))
                reference = file;
        }
        const PacketLines expected = probedPackets(reference);
        QVERIFY(!expected.isEmpty());
        QStringList warnings;
        const PacketLines read = readerPackets(file, &warnings);
        QVERIFY2(!warnings.contains(QStringLiteral("read error")), qPrintable(warnings.join('\n')));
        // The stream indexes are compared first, so a stream that only one side found fails here
        // and the loop below covers all of them.
        QCOMPARE(read.keys(), expected.keys());
        for (int stream : expected.keys())
            QCOMPARE(read.value(stream), expected.value(stream));
        if (change.startsWith(QLatin1String("cut ")))
            QVERIFY2(warnings.join('\n').contains(QLatin1String("ends inside a packet")),
                     qPrintable(warnings.join('\n')));
        if (change.contains(QLatin1String("garbage")))
            QVERIFY2(warnings.join('\n').contains(QLatin1String("no sync byte")), qPrintable(warnings.join('\n')));
    }

    // Hostile input: the reader warns, hands out nothing past a packet's or a section's bounds and
    // goes on with what follows.
    void hostileInputIsWarnedAboutAndPassed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        // The payload sizes of the packets handed out, in order. An empty warning is a demand too:
        // the reader must then have warned of nothing.
        QTest::addColumn<QList<int>>("sizes");
        const QByteArray start = pat() + pmt({videoPid});
        // Six packets carry a PES packet of 1000 bytes: the next one's counter is 6.
        const QByteArray good = pesPackets(pes(300), videoPid, 6);
        QTest::newRow("well-formed") << QByteArray(start + pesPackets(pes(1000)) + good) << "" << QList<int>{1000, 300};
        // The adaptation field claims 200 bytes where at most 183 can follow its length byte, so
        // nothing of that packet is handed out.
        QTest::newRow("adaptation field past the packet") << QByteArray(
            start + rawTsPacket(QByteArray::fromHex("410030") + QByteArray(1, char(200)), pes(100)) + good)
                                                          << "adaptation field" << QList<int>{300};
        QTest::newRow("PES length 0, ended by the next")
            << QByteArray(start + pesPackets(pes(1000, 0)) + good) << "" << QList<int>{1000, 300};
        QTest::newRow("PES length 0 at the end")
            << QByteArray(start + pesPackets(pes(1000, 0))) << "" << QList<int>{1000};
        // The length field allows 400 bytes of payload after the 3 + 5 header bytes, so the other
        // 600 are left out and the packet ends at 400.
        QTest::newRow("payload past the PES length") << QByteArray(start + pesPackets(pes(1000, 3 + 5 + 400)) + good)
                                                     << "past its length" << QList<int>{400, 300};
        // The header data alone takes 60 bytes while the length field covers only 20, so no
        // payload can be located and only the next packet arrives.
        QTest::newRow("PES header past the PES length")
            << QByteArray(start + pesPackets(pes(100, 20, 60)) + good) << "longer than its packet" << QList<int>{300};
        QTest::newRow("PES without a start code")
            << QByteArray(start + pesPackets(QByteArray::fromHex("000002e0") + QByteArray(200, 0)) + good)
            << "start code" << QList<int>{300};
        QTest::newRow("PMT listing itself")
            << QByteArray(pat() + pmt({videoPid, pmtPid}) + pesPackets(pes(1000)) + good) << "of a table"
            << QList<int>{1000, 300};
        // The PAT's PID stands ahead of the video PID, which shows that a refused entry doesn't
        // end the reading of the list.
        QTest::newRow("PMT listing the PAT") << QByteArray(pat() + pmt({0, videoPid}) + pesPackets(pes(1000)) + good)
                                             << "of a table" << QList<int>{1000, 300};
        QTest::newRow("section pointer past the packet")
            << QByteArray(rawTsPacket(QByteArray::fromHex("400010") + QByteArray(1, char(190)), {}) + start + good)
            << "pointer past" << QList<int>{300};
        // The two bytes after the table id give a section length of 0xfff, or 4095, which is more
        // than a PAT may have.
        QTest::newRow("section length past its limit")
            << QByteArray(rawTsPacket(QByteArray::fromHex("40001000"), QByteArray::fromHex("00bfff")) + start + good)
            << "section of" << QList<int>{300};
        QByteArray badCrc = pat();
        // The PAT's payload is 17 bytes and starts at offset 171, so offset 180 is the high byte
        // of the program number. The flipped bit lies in the bytes the CRC covers, not in the CRC
        // itself.
        badCrc[180] = char(badCrc[180] ^ 1);
        // Without a valid PAT the first PMT and the 1000 bytes after it count for nothing; only
        // what follows the good tables is handed out.
        QTest::newRow("PAT with a wrong CRC, then a good one")
            << QByteArray(badCrc + pmt({videoPid}) + pesPackets(pes(1000), videoPid, 0) + start + good) << "wrong CRC"
            << QList<int>{300};
        // The stream has been added to the reader, yet its packets are dropped without a warning
        // until a PMT lists it.
        QTest::newRow("stream before its PMT")
            << QByteArray(pesPackets(pes(1000)) + start + good) << "" << QList<int>{300};
        // The first PES packet uses the counters 0 to 5, so 11 comes where 6 is due. The gap lies
        // between two PES packets, and both are still handed out whole.
        QTest::newRow("continuity counter jump")
            << QByteArray(start + pesPackets(pes(1000)) + pesPackets(pes(300), videoPid, 11)) << "continuity counter"
            << QList<int>{1000, 300};
        // One whole packet and 2 bytes of the next remain. The first carries 184 bytes, 14 of them
        // PES header, so 170 bytes of payload are handed out.
        QTest::newRow("cut inside a PES packet")
            << QByteArray(start + pesPackets(pes(1000)).left(188 + 2)) << "ends inside" << QList<int>{184 - 14};
        // The PES header is 9 + 200 = 209 bytes long and can't fit in one packet's 184. The input
        // ends on a packet boundary, so there is neither payload nor a warning.
        QTest::newRow("cut inside a PES header")
            << QByteArray(start + pesPackets(pes(100, -1, 200)).left(188)) << "" << QList<int>{};
    }

    void hostileInputIsWarnedAboutAndPassed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        QFETCH(QList<int>, sizes);
        QBuffer input(&bytes);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QStringList warnings;
        TsPacketReader reader(
            [&input](uint8_t* buffer, int length) { return int(input.read(reinterpret_cast<char*>(buffer), length)); },
            [&input](int64_t position) { return input.seek(position); },
            [&warnings](const std::string& text) { warnings.append(QString::fromStdString(text)); });
        // With this framing the expected sizes are those of whole PES payloads, not of frames
        // parsed out of them.
        reader.addStream(videoPid, 0, TsPacketReader::Framing::Whole);
        QList<int> read;
        TsPacketReader::Packet packet;
        int result = 0;
        while ((result = reader.next(&packet)) > 0) {
            QCOMPARE(packet.streamIndex, 0);
            QVERIFY(packet.data && packet.size > 0);
            read.append(packet.size);
            // Every PES packet built by pes has the time 90000, so a time lost or misread after
            // damaged input shows up here.
            QCOMPARE(packet.pts, int64_t(90000));
        }
        // The end of damaged input must still be an ordinary end, 0, and not the negative result
        // of a read error.
        QCOMPARE(result, 0);
        QCOMPARE(read, sizes);
        if (warning.isEmpty())
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        else
            QVERIFY2(warnings.join('\n').contains(warning), qPrintable(warnings.join('\n')));
    }

private:
    // Shared by all rows; the folder and the altered copies in it are deleted along with the test
    // object.
    QTemporaryDir scratch;
};

} // namespace TsPacketReaderTests

using TsPacketReaderTests::TsPacketReaderTest;
RIZIVE_TEST(TsPacketReaderTest)
#include "TsPacketReaderTest.moc"
