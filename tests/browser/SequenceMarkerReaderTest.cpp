#include "browser/markers/SequenceMarkerReader.h"

#include "MarkersFixture.h"
#include "assets/sequence/Sequence.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using MarkersTest::frame;

// The reader start-up installs: a dragged-out sequence carries the markers the marker panel shows,
// frames from the sequence start for the server sorted by time, the panel's order for the writers;
// without the reader, none.
class SequenceMarkerReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DragOut::setSequenceMarkerReader({}); }

    void readerInstalled_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("not installed") << false;
    }

    void readerInstalled()
    {
        QFETCH(bool, installed);
        MarkersTest::Fixture f;
        // Entries 11 (100 frames) and 12 (50) follow one another from 00:00:00:00.
        f.storeMarker(12, 20, QStringLiteral("on the second"));
        f.storeMarker(11, 5, QStringLiteral("on the first"));
        if (installed)
            Markers::installSequenceMarkerReader();
        QList<InterchangeMarker> server;
        QList<FCPMarkerData> writers;
        DragOut::sequenceMarkers(f.sequence(), server, writers);
        if (!installed) {
            QVERIFY(server.isEmpty());
            QVERIFY(writers.isEmpty());
            return;
        }
        QCOMPARE(server.size(), 2);
        QCOMPARE(server.at(0).frame, 5);
        QCOMPARE(server.at(0).text, QStringLiteral("on the first"));
        QCOMPARE(server.at(1).frame, 120);
        QCOMPARE(server.at(1).text, QStringLiteral("on the second"));
        QCOMPARE(writers.size(), 2);
        for (const FCPMarkerData& marker : writers)
            QCOMPARE(marker.in, marker.name == QLatin1String("on the first") ? frame(5) : frame(120));
        QVERIFY(Markers::sequenceMarkerItems(Quarn::SequencePtr()).isEmpty());
    }
};

RIZIVE_TEST(SequenceMarkerReaderTest)
#include "SequenceMarkerReaderTest.moc"
