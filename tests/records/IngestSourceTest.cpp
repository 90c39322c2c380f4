/*
 * Checks how ingest inputs are named, ordered, matched against a stored choice and streamed. The
 * helpers build sources with few fields set and turn lists into display names, so most list checks
 * compare short texts. Matching runs from a data table for single sources and from one mixed list
 * for matchSources. The stream slots write sources to a byte array, read them back and compare the
 * fields, then feed in cut or altered bytes to see what a failed read leaves behind.
 */
#include "records/ingest/IngestSource.h"

#include "RecordTestHelpers.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace IngestSourceTestData {

// Fixed values, so that a row can place a candidate on a particular server and the stream test can
// look for the exact bytes.
const QUuid serverA(QStringLiteral("{a0000000-0000-4000-8000-000000000001}"));
const QUuid serverB(QStringLiteral("{b0000000-0000-4000-8000-000000000002}"));

// The name is left null, so displayName falls back to device and number, as in "Deck 2". The UUID
// and server are null unless given.
Ingest::Source source(const char* device, int number, const QUuid& uuid = QUuid(), const QUuid& server = QUuid())
{
    Ingest::Source s(uuid, QString::fromLatin1(device), QString(), number);
    s.setServerId(server);
    return s;
}

QStringList names(const QList<Ingest::Source>& sources)
{
    QStringList texts;
    for (const Ingest::Source& s : sources)
        texts.append(s.displayName());
    return texts;
}

} // namespace IngestSourceTestData

using namespace IngestSourceTestData;

// The inputs of ingest servers: shown, sorted, matched again, and carried in the binary RPC.
class IngestSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void displayAndControl()
    {
        // The display name has an order of preference: the custom name, then the name, then device
        // and number. Each setter here overrides the text before it.
        Ingest::Source s = source("Deck", 2);
        QCOMPARE(s.displayName(), QStringLiteral("Deck 2"));
        s.setName(QStringLiteral("SDI 2"));
        QCOMPARE(s.displayName(), QStringLiteral("SDI 2"));
        s.setCustomName(QStringLiteral("Studio"));
        QCOMPARE(s.displayName(), QStringLiteral("Studio"));
        // With no device the result is empty, not a lone number.
        QCOMPARE(Ingest::Source().displayName(), QString());

        s.setVtrControl(true);
        s.setRouterControl(true);
        // The argument is one choice, not a bit mask: with both controls on, 1 and 2 are true, but
        // 3 is false.
        QVERIFY(s.hasControl(1) && s.hasControl(2));
        QVERIFY(!s.hasControl(3));
        // Names, number and controls do not make a source valid; the UUID does.
        QVERIFY(!s.isValid());
        s.setUuid(QUuid::createUuid());
        QVERIFY(s.isValid());
    }

    void sorting()
    {
        // Sorts in place by device, then by number. The comparison is case-sensitive: "a 0" goes
        // last although it has the lowest number, as lower case sorts after upper case.
        QList<Ingest::Source> sources{source("B", 1), source("A", 2), source("A", 1), source("a", 0)};
        Ingest::Source::sortSources(sources);
        QCOMPARE(names(sources), (QStringList{"A 1", "A 2", "B 1", "a 0"}));
    }

    void matching_data()
    {
        QTest::addColumn<QList<Ingest::Source>>("candidates");
        QTest::addColumn<bool>("sameServer");
        QTest::addColumn<int>("expected"); // index into candidates, -1 for none
        // Must be the same UUID that matching() gives to its stored source, which is "Deck" 2 on
        // serverA.
        const QUuid stored = QUuid(QStringLiteral("{5a000000-0000-4000-8000-000000000005}"));
        const QUuid other = QUuid::createUuid();
        // The UUID decides alone: "Card" 7 is taken although neither its device nor its number
        // fits.
        QTest::newRow("same uuid") << QList<Ingest::Source>{source("Deck", 9, other), source("Card", 7, stored)}
                                   << false << 1;
        // With no equal UUID, device and number decide. The match sits on serverB, which is
        // allowed as sameServer is false.
        QTest::newRow("uuid gone: device and number")
            << QList<Ingest::Source>{source("Deck", 1, other), source("Deck", 2, other, serverB)} << false << 1;
        // Both candidates fit by device and number, and the first would win by position. With
        // sameServer set it is passed over for the one on serverA.
        QTest::newRow("same server skips another server's input")
            << QList<Ingest::Source>{source("Deck", 2, other, serverB), source("Deck", 2, other, serverA)} << true << 1;
        // The device alone is not enough; the number has to agree too.
        QTest::newRow("nothing matches") << QList<Ingest::Source>{source("Deck", 3, other)} << false << -1;
        // A UUID match that lacks a device name is only held in reserve, so a full match on device
        // and number beats it even when it comes later in the list.
        QTest::newRow("uuid without device name gives way")
            << QList<Ingest::Source>{source("", 0, stored), source("Deck", 2, other)} << false << 1;
        // With no better candidate, the one held in reserve is returned after all.
        QTest::newRow("uuid without device name and nothing else")
            << QList<Ingest::Source>{source("", 0, stored), source("Deck", 5, other)} << false << 0;
    }
    void matching()
    {
        QFETCH(QList<Ingest::Source>, candidates);
        QFETCH(bool, sameServer);
        QFETCH(int, expected);
        const Ingest::Source stored
            = source("Deck", 2, QUuid(QStringLiteral("{5a000000-0000-4000-8000-000000000005}")), serverA);
        const Ingest::Source found = Ingest::Source::matchingSource(candidates, stored, sameServer);
        // An expected index of -1 stands for a default source, which is what matchingSource
        // returns when it finds nothing.
        const Ingest::Source wanted = expected < 0 ? Ingest::Source() : candidates.at(expected);
        QCOMPARE(found.uuid(), wanted.uuid());
        QCOMPARE(found.deviceName(), wanted.deviceName());
        QCOMPARE(found.number(), wanted.number());
        // The server tells two rows' candidates apart: in "same server skips another server's
        // input" their UUID, device and number are equal, so only this check sees a wrong pick.
        QCOMPARE(found.serverId(), wanted.serverId());
    }

    void matchingLists()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        // The last candidate has neither device nor UUID. It is there to show that two null UUIDs
        // do not count as a match.
        const QList<Ingest::Source> candidates{source("Deck", 1, a), source("Deck", 2, b), source("", 0, QUuid())};
        Ingest::Source renamed = source("Deck", 1, a);
        renamed.setCustomName(QStringLiteral("kept only on the stored one"));
        // "Deck" 2 has a new UUID and matches by device and number; "Gone" and "Nothing" match
        // nothing and are dropped; the renamed one matches by UUID.
        const QList<Ingest::Source> stored{source("Deck", 2, QUuid::createUuid()), source("Gone", 4),
                                           source("Nothing", 0, QUuid()), renamed};
        const QList<Ingest::Source> matched = Ingest::Source::matchSources(stored, candidates);
        // The result follows the order of the stored list, not of the candidates. It holds the
        // candidates themselves, so the custom name of the stored source does not show.
        QCOMPARE(names(matched), (QStringList{"Deck 2", "Deck 1"}));
    }

    void streamForm()
    {
        Ingest::Source s(QUuid::createUuid(), QStringLiteral("card"), QStringLiteral("in 1"), 3);
        s.setServerId(serverA);
        s.setCustomName(QStringLiteral("Studio"));
        s.setAudioInfo(Media::AudioInfo(4, 1920, 48000, 24));
        s.setAudioSource(Ingest::AudioAesEbu);
        s.setTimecodeSource(Ingest::TimecodeLtc);
        s.setSourceFlag(true);
        s.setFrameSyncMode(Ingest::FrameSyncResample);
        s.setRs422Port(Ingest::Rs422Port2);
        s.setRouterControl(true);
        s.setRouterOutput(12);
        // The timecode and the properties are set so that the checks below can prove they are not
        // carried.
        s.setTimecode(Media::Timecode::fromString(QStringLiteral("10:00:00:00:25/1"), Media::Timecode::FormatWithRate));
        Ingest::SourceProperty property;
        property.key = QStringLiteral("gain");
        s.setProperties({property});

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // Two copies, with the second one examined later: it reads correctly only if reading
            // the first consumed exactly its own bytes.
            out << QList<Ingest::Source>{s, s};
        }
        // The server's uuid follows the count: the stream starts with the fields the servers send.
        QCOMPARE(bytes.mid(4, 16), serverA.toRfc4122());
        QList<Ingest::Source> read;
        {
            QDataStream in(bytes);
            in >> read;
            QCOMPARE(in.status(), QDataStream::Ok);
        }
        QCOMPARE(read.size(), 2);
        const Ingest::Source& back = read.at(1);
        QCOMPARE(back.serverId(), serverA);
        QCOMPARE(back.uuid(), s.uuid());
        QCOMPARE(back.displayName(), QStringLiteral("Studio"));
        QCOMPARE(back.name(), s.name());
        QCOMPARE(back.number(), 3);
        QCOMPARE(back.audioInfo(), s.audioInfo());
        // The test sets no channels itself, yet 4 of the 32 bits are on, in line with the 4 given
        // to AudioInfo.
        QCOMPARE(back.audioChannels().count(true), 4);
        QCOMPARE(back.audioChannels().size(), 32);
        QCOMPARE(back.audioSource(), Ingest::AudioAesEbu);
        QCOMPARE(back.timecodeSource(), Ingest::TimecodeLtc);
        QVERIFY(back.sourceFlag());
        QVERIFY(!back.vtrControl());
        QCOMPARE(back.frameSyncMode(), Ingest::FrameSyncResample);
        QCOMPARE(back.rs422Port(), Ingest::Rs422Port2);
        QVERIFY(back.routerControl());
        QCOMPARE(back.routerOutput(), 12);
        // Not in the stream form: back to their defaults.
        QVERIFY(back.timecode().isNull());
        QVERIFY(!back.properties().has_value());
        QCOMPARE(back.type(), 0);

        // A variant carries it by its registered name.
        QByteArray variantBytes;
        {
            QDataStream out(&variantBytes, QIODevice::WriteOnly);
            // QVariant streams a custom type together with its type name, and can load it only if
            // that name and its stream operators are registered.
            out << QVariant::fromValue(s);
        }
        QDataStream variantIn(variantBytes);
        QVariant variant;
        variantIn >> variant;
        QCOMPARE(QByteArray(variant.typeName()), QByteArray("Ingest::Source"));
        QCOMPARE(variant.value<Ingest::Source>().routerOutput(), 12);
    }

    // Cut anywhere, or with a count it cannot hold, a list reads as empty and fails the stream.
    void truncatedStream()
    {
        // One source is enough: every shorter prefix of these bytes is tried, from no bytes at all
        // to all but the last one.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QList<Ingest::Source>{source("card", 1, QUuid::createUuid(), serverA)};
        }
        for (int size = 0; size < bytes.size(); ++size) {
            QDataStream in(bytes.left(size));
            // Starts with an entry in it, so an empty result proves that the failed read cleared
            // the list. The cut length is printed on failure.
            QList<Ingest::Source> read{source("old", 1)};
            in >> read;
            QVERIFY2(read.isEmpty() && in.status() != QDataStream::Ok, qPrintable(QString::number(size)));
        }
        QByteArray huge = bytes;
        // Overwrites the top byte of the big-endian count, turning 1 into 0x7f000001, over two
        // billion, while the data still holds one source.
        huge[0] = char(0x7f);
        QDataStream in(huge);
        QList<Ingest::Source> read;
        in >> read;
        QVERIFY(read.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);

        // Reading a single source behaves differently from reading a list: the target keeps its
        // old contents when the data ends early. The slice skips the list's count and stops after
        // 40 bytes of the source.
        Ingest::Source kept = source("kept", 5);
        QDataStream shortIn(bytes.mid(4, 40));
        shortIn >> kept;
        QCOMPARE(kept.displayName(), QStringLiteral("kept 5"));
    }
};

RIZIVE_TEST(IngestSourceTest)
#include "IngestSourceTest.moc"
