/*
 * Plays the demultiplexer against a MainConceptDemuxBufStream by calling the function pointers in
 * its bufstream_tt handle, and records what reaches the stream's user. A sample takes two calls:
 * copybytes leaves its bytes pending, then auxinfo with ID_SAMPLE_INFO brings size, flags and time
 * and triggers onSample. The tests cover that normal order, calls that break it, entries that just
 * warn and answer zero, and the ways a stream can end. Warnings are part of the expected
 * behaviour, so their texts are compared as well.
 */
#include "media/reader/mpeg2/MainConceptDemuxBufStream.h"

#include "DecoderLogCapture.h"
#include "media/reader/decoding/mainconcept/standin/bufstream.h"
#include "media/reader/packet/AbstractPacket.h"
#include "testing/TestRegistry.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace MainConceptDemuxBufStreamTests {

struct Sample
{
    QByteArray bytes;
    qint64 time;
    bool gopStart;
};

class RecordingUser : public Media::MainConceptDemuxBufStream::User
{
public:
    // The user owns the packet it is given; here the unique_ptr deletes it when the call returns.
    void onSample(Media::AbstractPacket* packet, qint64 time, bool gopStart) override
    {
        std::unique_ptr<Media::AbstractPacket> owned(packet);
        QByteArray bytes = owned->data().toByteArray();
        // Gives the recorded array a buffer of its own, so that it does not depend on the packet's
        // memory after the packet is deleted.
        bytes.detach();
        samples.append({bytes, time, gopStart});
    }
    QList<Sample> samples;
};

// The demultiplexer's sample information: size at byte 8, flags at 12, time at 32.
QByteArray sampleInfo(quint32 size, quint32 flags, qint64 time, int bytes = 48)
{
    // Built with at least 40 bytes so that all three writes stay inside, the last one covering
    // bytes 32 to 39, and only then cut to the requested length. Asking for 39 thus loses just the
    // final byte of the time. The numbers are stored in the machine's own byte order.
    QByteArray info(qMax(bytes, 40), '\0');
    info.replace(8, 4, reinterpret_cast<const char*>(&size), 4);
    info.replace(12, 4, reinterpret_cast<const char*>(&flags), 4);
    info.replace(32, 8, reinterpret_cast<const char*>(&time), 8);
    info.resize(bytes);
    return info;
}

// What the demultiplexer does for one sample: its bytes, then its information.
void deliver(bufstream_tt* bs, QByteArray bytes, QByteArray info, uint32_t infoId = ID_SAMPLE_INFO)
{
    // The stream has to report the whole sample as taken. A comparison that fails here returns
    // from this helper only; the calling test carries on, though it is marked as failed.
    QCOMPARE(bs->copybytes(bs, reinterpret_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())),
             uint32_t(bytes.size()));
    QCOMPARE(bs->auxinfo(bs, 0, infoId, info.data(), uint32_t(info.size())), 0u);
}

// The demultiplexer ends the stream.
void finish(bufstream_tt* bs)
{
    bs->done(bs, 0);
}

class MainConceptDemuxBufStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void deliversEachSampleToItsUser()
    {
        RecordingUser user;
        Media::MainConceptDemuxBufStream stream(&user);
        bufstream_tt* bs = stream.bufferStreamHandle();
        QCOMPARE(bs->chunksize(bs), 1024u);
        // Flag 0x8 has to arrive as gopStart true and flag 0x1 as false, while the time is passed
        // on unchanged.
        deliver(bs, "first", sampleInfo(5, 0x8, 900000));
        deliver(bs, "second", sampleInfo(6, 0x1, 1980000));
        QCOMPARE(user.samples.size(), 2);
        QCOMPARE(user.samples[0].bytes, QByteArray("first"));
        QCOMPARE(user.samples[0].time, 900000);
        QVERIFY(user.samples[0].gopStart);
        QCOMPARE(user.samples[1].bytes, QByteArray("second"));
        QCOMPARE(user.samples[1].time, 1980000);
        QVERIFY(!user.samples[1].gopStart);
        finish(bs);
    }

    void oddCallSequences_data()
    {
        QTest::addColumn<QByteArrayList>("copies");
        QTest::addColumn<uint>("infoId");
        QTest::addColumn<int>("infoBytes");
        QTest::addColumn<quint32>("declaredSize");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QByteArrayList>("delivered");
        // Only one sample can be pending. The declared size of 3 fits "new", so the single warning
        // expected is the one about overwriting.
        QTest::newRow("second copy replaces the first") << QByteArrayList{"old", "new"} << uint(ID_SAMPLE_INFO) << 48
                                                        << 3u << "overwriting data" << QByteArrayList{"new"};
        // Information of another kind neither delivers nor drops the pending bytes; the end of the
        // test shows the stream still works afterwards.
        QTest::newRow("other information keeps the sample")
            << QByteArrayList{"kept"} << uint(PARSE_INIT) << 48 << 4u << "" << QByteArrayList{};
        // The information declares 4 bytes but 3 were copied: the user gets the 3 real bytes, and
        // the mismatch is only a warning.
        QTest::newRow("size mismatch is still delivered")
            << QByteArrayList{"abc"} << uint(ID_SAMPLE_INFO) << 48 << 4u << "size mismatch" << QByteArrayList{"abc"};
        // The time ends at byte 40, so 39 is the longest record that is still too short. Without a
        // time the sample is not delivered.
        QTest::newRow("information too short to hold the time")
            << QByteArrayList{"abc"} << uint(ID_SAMPLE_INFO) << 39 << 3u << "sample information of" << QByteArrayList{};
        // With nothing pending, sample information has nothing to complete, so the user is not
        // called.
        QTest::newRow("information without bytes")
            << QByteArrayList{} << uint(ID_SAMPLE_INFO) << 48 << 0u << "" << QByteArrayList{};
    }

    void oddCallSequences()
    {
        QFETCH(QByteArrayList, copies);
        QFETCH(uint, infoId);
        QFETCH(int, infoBytes);
        QFETCH(quint32, declaredSize);
        QFETCH(QString, warning);
        QFETCH(QByteArrayList, delivered);
        RecordingUser user;
        Media::MainConceptDemuxBufStream stream(&user);
        bufstream_tt* bs = stream.bufferStreamHandle();
        // Besides hiding the message, ignoreMessage fails the test if it never comes. Escaping
        // makes the text match literally, anywhere in the warning.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        for (QByteArray copy : copies)
            bs->copybytes(bs, reinterpret_cast<uint8_t*>(copy.data()), uint32_t(copy.size()));
        QByteArray info = sampleInfo(declaredSize, 0, 42, infoBytes);
        QCOMPARE(bs->auxinfo(bs, 0, infoId, info.data(), uint32_t(info.size())), 0u);
        QByteArrayList got;
        for (const Sample& sample : user.samples)
            got.append(sample.bytes);
        QCOMPARE(got, delivered);
        if (infoId != ID_SAMPLE_INFO) {
            // The pending sample waits for its own information.
            deliver(bs, "next", sampleInfo(4, 0, 43));
            // The copy of "next" took the place of "kept", which never got its own information, so
            // one sample arrives and not two.
            QCOMPARE(user.samples.size(), 1);
        }
        finish(bs);
    }

    void entriesTheDemultiplexerDoesNotUseWarn_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("usable bytes") << "usableBytes";
        QTest::newRow("request") << "request";
        QTest::newRow("confirm") << "confirm";
        QTest::newRow("split") << "split";
    }

    void entriesTheDemultiplexerDoesNotUseWarn()
    {
        QFETCH(QString, entry);
        RecordingUser user;
        Media::MainConceptDemuxBufStream stream(&user);
        bufstream_tt* bs = stream.bufferStreamHandle();
        // Given as plain text, the message must match in full, so the row names have to be spelled
        // as the warning spells them: "usableBytes", although the field is usable_bytes.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("MainConceptBufferStream: ::%1 called").arg(entry)));
        // Starts at 1 so that the zero checked below can only come from the call.
        quintptr answer = 1;
        // request returns a pointer, which is converted so that null compares as 0 like the other
        // answers. The last branch takes any other name, so a new row needs a branch of its own.
        if (entry == QLatin1String("usableBytes"))
            answer = bs->usable_bytes(bs);
        else if (entry == QLatin1String("request"))
            answer = quintptr(bs->request(bs, 10));
        else if (entry == QLatin1String("confirm"))
            answer = bs->confirm(bs, 10);
        else
            answer = bs->split(bs);
        QCOMPARE(answer, quintptr(0));
        finish(bs);
    }

    void endOfTheStream_data()
    {
        QTest::addColumn<int>("kitCallsDone");
        QTest::addColumn<bool>("kitFrees");
        QTest::addColumn<QStringList>("warnings");
        // Destroyed after the demultiplexer reached the end, or before it (a scan reads a file's
        // start): both ordinary, neither warns; done twice or a record freed by the kit does.
        QTest::newRow("done, then destroyed") << 1 << false << QStringList();
        QTest::newRow("destroyed before done") << 0 << false << QStringList();
        QTest::newRow("done twice") << 2 << false << QStringList{"done called twice"};
        // Here the record is marked done first and then freed, and only the freeing is expected to
        // warn.
        QTest::newRow("freed by the kit") << 1 << true << QStringList{"stream unexpectedly freed by someone else"};
    }

    void endOfTheStream()
    {
        QFETCH(int, kitCallsDone);
        QFETCH(bool, kitFrees);
        QFETCH(QStringList, warnings);
        RecordingUser user;
        auto stream = std::make_unique<Media::MainConceptDemuxBufStream>(&user);
        bufstream_tt* bs = stream->bufferStreamHandle();
        // A sample still pending at the end goes with the stream.
        QByteArray bytes("pending");
        bs->copybytes(bs, reinterpret_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()));
        QStringList logged;
        {
            // The capture lives in an inner block that also holds the stream's destruction, so
            // warnings from the destructor are collected too. The list is copied out before the
            // capture ends.
            const DecoderLogCapture log;
            for (int call = 0; call < kitCallsDone; ++call)
                bs->done(bs, 0);
            if (kitFrees) {
                bs->free(bs);
                // After free the stream must no longer hand out the record, and `bs` must not be
                // used again.
                QVERIFY(!stream->bufferStreamHandle());
            }
            QCOMPARE(stream->isDone(), kitCallsDone > 0 || kitFrees);
            stream.reset();
            logged = log.of(QtWarningMsg);
        }
        QStringList expected;
        for (const QString& warning : warnings)
            expected << QStringLiteral("MainConceptBufferStream: ") + warning;
        // Whole lists are compared, so an extra warning fails the test just as a lacking one does.
        QCOMPARE(logged, expected);
        // The pending bytes never got their information, so neither done nor destruction may
        // deliver them.
        QVERIFY(user.samples.isEmpty());
    }
};

} // namespace MainConceptDemuxBufStreamTests

using MainConceptDemuxBufStreamTests::MainConceptDemuxBufStreamTest;
RIZIVE_TEST(MainConceptDemuxBufStreamTest)
#include "MainConceptDemuxBufStreamTest.moc"
