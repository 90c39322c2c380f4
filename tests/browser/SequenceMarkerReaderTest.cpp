#include "browser/markers/SequenceMarkerReader.h"

#include "MarkersFixture.h"
#include "assets/entry/AssetEntry.h"
#include "assets/sequence/Sequence.h"
#include "assets/store/AssetDataStore.h"
#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtTest/QTest>

using MarkersTest::frame;

namespace SequenceMarkerReaderTesting {

class RowStore : public AssetDataStore
{
public:
    void init() override {}
};

QAtomicInt markerWarnings;
QtMessageHandler previousHandler = nullptr;

// Counts the store's warnings about marker rows it could not complete; any thread.
void countMarkerWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("failed to update marker entry")))
        markerWarnings.fetchAndAddOrdered(1);
    else if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace SequenceMarkerReaderTesting

using namespace SequenceMarkerReaderTesting;

// The reader start-up installs: a dragged-out sequence carries the markers the marker panel shows,
// frames from the sequence start for the server sorted by time, the panel's order for the writers;
// without the reader, none.
class SequenceMarkerReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DragOut::setSequenceMarkerReader({});
        AssetDataStoreEntryUpdateThreadImpl::setMarkerReader({});
    }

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

    // A search result that lists a marker: the store completes the row from the service's marker record
    // once, and its later ticks (every 100 ms) warn about nothing.
    void storeMarkerRowsAreCompleted()
    {
        MarkersTest::Fixture f;
        const int markerId = f.storeMarker(12, 20, QStringLiteral("on the second"));
        Markers::installSequenceMarkerReader();
        markerWarnings = 0;
        previousHandler = qInstallMessageHandler(countMarkerWarnings);
        Media::Timecode in;
        QString comment;
        {
            RowStore store;
            auto* row = new AssetEntry(f.clips().at(1), -1, markerId);
            store.addEntry(row);
            const bool completed = QTest::qWaitFor([row] { return !row->entryIn.isNull(); }, 10000);
            Q_UNUSED(completed)
            QTest::qWait(500);
            in = row->entryIn;
            comment = row->entryComment;
        }
        qInstallMessageHandler(previousHandler);
        QVERIFY2(in == MarkersTest::tc(10, 0, 0, 20), qPrintable(in.toString()));
        QCOMPARE(comment, QStringLiteral("on the second"));
        QCOMPARE(markerWarnings.loadAcquire(), 0);
        QCOMPARE(f.count("GET", QStringLiteral("/sequence_markers/%1").arg(markerId)), 1);
    }
};

RIZIVE_TEST(SequenceMarkerReaderTest)
#include "SequenceMarkerReaderTest.moc"
