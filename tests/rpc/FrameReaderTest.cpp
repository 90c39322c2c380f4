/*
 * Feeds FrameReader byte streams cut at different points, and headers with extreme lengths, and
 * compares what next() returns. A frame here is a qint32 packet id, a quint32 payload length and
 * the payload, so its header takes 8 bytes. Qt Test fills a table from each _data slot and runs
 * the slot of the same name once per row.
 */
#include "rpc/client/FrameReader.h"

#include "RpcTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using QRPC::FrameReader;

namespace {

QByteArray readerFrame(qint32 packetID, const QByteArray& payload)
{
    return RpcTest::streamed([&](QDataStream& out) { out << packetID << payload; });
}

QByteArray headerOnly(qint32 packetID, quint32 length)
{
    return RpcTest::streamed([&](QDataStream& out) { out << packetID << length; });
}

} // namespace

class FrameReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void splits_data()
    {
        QTest::addColumn<int>("pieceBytes");
        // 0 is a marker for the whole stream in one piece; splits() replaces it, since a step of 0
        // would never advance its loop.
        QTest::newRow("whole") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("seven bytes, never a whole header") << 7;
        QTest::newRow("eight bytes") << 8;
        QTest::newRow("thirteen bytes") << 13;
    }

    void splits()
    {
        QFETCH(int, pieceBytes);
        QByteArray stream;
        QList<FrameReader::Frame> sent;
        for (int i = 0; i < 50; ++i) {
            FrameReader::Frame frame;
            frame.packetID = i % 3 == 0 ? 0 : i;
            // The payload is i bytes long and its letter changes with i, so i = 27 gives 27 times
            // 'b' and a lost byte shows. Multiples of 5 carry a null array, which goes out as
            // length 0xFFFFFFFF with no bytes behind it.
            frame.payload = i % 5 == 0 ? QByteArray() : QByteArray(i, char('a' + i % 26));
            sent.append(frame);
            stream
                += i % 10 == 5 ? headerOnly(frame.packetID, 0xFFFFFFFFu) : readerFrame(frame.packetID, frame.payload);
        }
        FrameReader reader;
        QList<FrameReader::Frame> got;
        const int piece = pieceBytes == 0 ? stream.size() : pieceBytes;
        for (int at = 0; at < stream.size(); at += piece) {
            reader.append(stream.mid(at, piece));
            FrameReader::Frame frame;
            FrameReader::Result result;
            // One piece can complete several frames, so they are drained before the next append;
            // the last result must be NeedMore, not BadLength.
            while ((result = reader.next(frame)) == FrameReader::Result::Frame)
                got.append(frame);
            QCOMPARE(result, FrameReader::Result::NeedMore);
        }
        QCOMPARE(got.size(), sent.size());
        for (int i = 0; i < sent.size(); ++i) {
            QCOMPARE(got.at(i).packetID, sent.at(i).packetID);
            QCOMPARE(got.at(i).payload, sent.at(i).payload);
        }
        QCOMPARE(reader.bufferedBytes(), 0);
    }

    void lengths_data()
    {
        QTest::addColumn<quint32>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the cap") << quint32(FrameReader::maxPayloadBytes) << true;
        QTest::newRow("above the cap") << quint32(FrameReader::maxPayloadBytes + 1) << false;
        // 0x7FFFFFF9 still fits a signed int, but adding the 8 header bytes gives 0x80000001,
        // which does not.
        QTest::newRow("past the signed range with its header") << quint32(0x7FFFFFF9u) << false;
        QTest::newRow("sign bit") << quint32(0x80000000u) << false;
        QTest::newRow("null array") << quint32(0xFFFFFFFFu) << true;
    }

    void lengths()
    {
        QFETCH(quint32, length);
        QFETCH(bool, accepted);
        FrameReader reader;
        reader.append(headerOnly(9, length));
        FrameReader::Frame frame;
        const FrameReader::Result result = reader.next(frame);
        if (!accepted) {
            QCOMPARE(result, FrameReader::Result::BadLength);
            QCOMPARE(reader.badLength(), length);
            // Broken for good: later bytes are not read as frames.
            reader.append(readerFrame(1, "x"));
            QCOMPARE(reader.next(frame), FrameReader::Result::BadLength);
            // The 9 bytes appended after the bad length are dropped, not stored; after clear() the
            // same bytes are read as a frame.
            QCOMPARE(reader.bufferedBytes(), 0);
            reader.clear();
            reader.append(readerFrame(1, "x"));
            QCOMPARE(reader.next(frame), FrameReader::Result::Frame);
            QCOMPARE(frame.payload, QByteArray("x"));
        } else if (length == 0xFFFFFFFFu) {
            QCOMPARE(result, FrameReader::Result::Frame);
            QVERIFY(frame.payload.isEmpty());
        } else {
            // Waits for the payload without holding more than what came.
            QCOMPARE(result, FrameReader::Result::NeedMore);
            QCOMPARE(reader.bufferedBytes(), 8);
        }
    }
};

RIZIVE_TEST(FrameReaderTest)

#include "FrameReaderTest.moc"
