#include "testing/services/StandInLogStore.h"

#include "logentries/markers/MarkerRegister.h"
#include "logentries/markers/MarkersMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/BrokerLink.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace StandInLogStoreTestData {

Media::Timecode pal(const QString& text)
{
    return Media::Timecode::fromSimpleString(text, Media::FrameRate(25, 1, false));
}

// The status of one raw request to the stand-in.
int rawStatus(const QUrl& url, const QByteArray& method, const QByteArray& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return -1;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

} // namespace StandInLogStoreTestData

using StandInLogStoreTestData::pal;

// The stateful log-entry and marker store of the stand-in metadata service, as the program's client
// and another program's raw requests see it, and its announcements through the test RabbitMQ server.
class StandInLogStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // What the client writes is what it reads back; log entries and markers are apart although their
    // ids are the same numbers.
    void clientRoundTrip()
    {
        Testing::StandInMetadataClient client;
        Testing::StandInLogStore store(client.standIn);

        Quarn::LogEntryData entry(pal("10:00:00:00"), pal("10:00:04:00"), QStringLiteral("Take one"),
                                  QStringLiteral("first"), QColor(Qt::red));
        entry.setCaptureID(7);
        QVERIFY(QuarnAPI::client()->createLogEntry(entry));
        QCOMPARE(entry.logEntryID(), 1);
        QVERIFY(entry.isValid());
        QCOMPARE(entry.name(), QStringLiteral("Take one"));
        QCOMPARE(entry.outTime(), pal("10:00:04:00"));

        entry.setComment(QStringLiteral("changed"));
        QVERIFY(QuarnAPI::client()->updateLogEntry(entry));
        QCOMPARE(store.storedLogEntry(1).value("comment").toString(), QStringLiteral("changed"));
        QCOMPARE(store.storedLogEntry(1).value("name").toString(), QStringLiteral("Take one"));

        Quarn::SequenceMarkerData marker;
        marker.setSequenceID(3);
        marker.setSequenceEntryID(12);
        marker.setTimeInSequenceEntry(pal("00:00:01:00"));
        marker.setComment(QStringLiteral("a marker"));
        QVERIFY(QuarnAPI::client()->createSequenceMarker(marker));
        QCOMPARE(marker.logEntryID(), 1);
        QCOMPARE(marker.sequenceEntryID(), 12);
        QCOMPARE(QuarnAPI::client()->getSequenceMarkers(3).size(), 1);
        QVERIFY(QuarnAPI::client()->getSequenceMarkers(4).isEmpty());

        const QList<Quarn::LogEntryData> listed = QuarnAPI::client()->getLogEntriesForCapture(7, 0);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().comment(), QStringLiteral("changed"));
        QVERIFY(QuarnAPI::client()->getLogEntriesForCapture(8, 0).isEmpty());

        QVERIFY(QuarnAPI::client()->deleteSequenceMarker(marker));
        QVERIFY(store.storedSequenceMarkers().isEmpty());
        QCOMPARE(store.storedLogEntries().size(), 1);
        QVERIFY(QuarnAPI::client()->deleteLogEntry(1));
        QVERIFY(!QuarnAPI::client()->deleteLogEntry(1));
        QVERIFY(store.storedLogEntries().isEmpty());
    }

    // The demo cluster's entries read as the client reads them: whole, with their times.
    void demo()
    {
        Testing::StandInMetadataClient client;
        Testing::StandInLogStore store(client.standIn);
        store.installDemo();
        store.installDemoMarkers(1,
                                 {{61, QStringLiteral("00:00:00:00:25/1")},
                                  {62, QStringLiteral("01:00:00:00:25/1")},
                                  {63, QStringLiteral("10:00:00:00:25/1")}});
        for (int capture = 1; capture <= 3; ++capture) {
            const QList<Quarn::LogEntryData> entries = QuarnAPI::client()->getLogEntriesForCapture(capture, 0);
            QCOMPARE(entries.size(), 3);
            for (const Quarn::LogEntryData& entry : entries) {
                QVERIFY(entry.isValid());
                QCOMPARE(entry.captureID(), capture);
                QVERIFY(entry.inTime().isValid());
            }
        }
        const QList<Quarn::SequenceMarkerData> markers = QuarnAPI::client()->getSequenceMarkers(1);
        QCOMPARE(markers.size(), 3);
        QCOMPARE(markers.at(1).sequenceEntryID(), 62);
        // Times of the entries' sources: a second and some frames after each entry's in time.
        QCOMPARE(markers.at(1).timeInSequenceEntry(), pal("01:00:01:10"));
        QCOMPARE(markers.at(2).timeInSequenceEntry(), pal("10:00:01:15"));
    }

    // Requests the server would refuse are refused and change nothing.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("create without capture") << QByteArray("POST") << "/log_entries" << QByteArray("{}") << 400;
        QTest::newRow("create with a list") << QByteArray("POST") << "/log_entries" << QByteArray("[1]") << 400;
        QTest::newRow("create with no JSON") << QByteArray("POST") << "/log_entries" << QByteArray("{\"ca") << 400;
        QTest::newRow("marker without entry")
            << QByteArray("POST") << "/sequence_markers/0" << QByteArray("{\"sequence_id\":1}") << 400;
        QTest::newRow("marker without sequence")
            << QByteArray("POST") << "/sequence_markers/4" << QByteArray("{\"comment\":\"x\"}") << 400;
        QTest::newRow("update unknown") << QByteArray("PUT") << "/log_entries/99" << QByteArray("{}") << 404;
        QTest::newRow("update with no JSON") << QByteArray("PUT") << "/log_entries/1" << QByteArray("x") << 400;
        QTest::newRow("delete unknown") << QByteArray("DELETE") << "/sequence_markers/99" << QByteArray() << 404;
        QTest::newRow("read malformed id") << QByteArray("GET") << "/log_entries/1x" << QByteArray() << 404;
        QTest::newRow("list without capture") << QByteArray("GET") << "/log_entries" << QByteArray() << 400;
    }

    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        Testing::StandInMetadataService service;
        Testing::StandInLogStore store(service);
        store.addLogEntry(Testing::StandInLogStore::logEntry(5, "kept", "10:00:00:00:25/1", QString()));
        QCOMPARE(StandInLogStoreTestData::rawStatus(service.service().url(path), method, body), status);
        QCOMPARE(store.storedLogEntries().size(), 1);
        QCOMPARE(store.storedLogEntry(1).value("name").toString(), QStringLiteral("kept"));
        QVERIFY(store.storedSequenceMarkers().isEmpty());
    }

    // Each stored change reaches another client's marker register through the broker, with the ids
    // the register needs.
    void announcements()
    {
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (!broker.isValid())
            return;
        Testing::BrokerLink link(broker);
        MarkersMessageHandler handler(link.listener(), nullptr);
        QVERIFY(link.waitUntilBound());
        Testing::StandInMetadataClient client;
        Testing::StandInLogStore store(client.standIn);
        store.setPoster(link.poster());
        Markers::MarkerRegister* markers = Markers::MarkerRegister::instance();
        QSignalSpy added(markers, &Markers::MarkerRegister::clipLogEntryAdded);
        QSignalSpy updated(markers, &Markers::MarkerRegister::clipLogEntryUpdated);
        QSignalSpy deleted(markers, &Markers::MarkerRegister::clipLogEntryDeleted);
        QSignalSpy markerAdded(markers, &Markers::MarkerRegister::sequenceMarkerAdded);
        QSignalSpy markerDeleted(markers, &Markers::MarkerRegister::sequenceMarkerDeleted);

        Quarn::LogEntryData entry(pal("10:00:00:00"), pal("10:00:01:00"), "n", "c", QColor(Qt::blue));
        entry.setCaptureID(9);
        QVERIFY(QuarnAPI::client()->createLogEntry(entry));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 10000);
        QCOMPARE(added.first(), (QVariantList{9, entry.logEntryID()}));
        store.updateLogEntry(entry.logEntryID(), {{"comment", "from elsewhere"}});
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 10000);
        QCOMPARE(updated.first(), (QVariantList{9, entry.logEntryID()}));
        QVERIFY(QuarnAPI::client()->deleteLogEntry(entry.logEntryID()));
        QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, 10000);
        QCOMPARE(deleted.first(), (QVariantList{9, entry.logEntryID()}));

        Quarn::SequenceMarkerData marker;
        marker.setSequenceID(2);
        marker.setSequenceEntryID(5);
        QVERIFY(QuarnAPI::client()->createSequenceMarker(marker));
        QTRY_COMPARE_WITH_TIMEOUT(markerAdded.count(), 1, 10000);
        QCOMPARE(markerAdded.first(), (QVariantList{2, marker.logEntryID(), false}));
        QVERIFY(QuarnAPI::client()->deleteSequenceMarker(marker));
        QTRY_COMPARE_WITH_TIMEOUT(markerDeleted.count(), 1, 10000);
        store.setPoster(nullptr);
    }
};

RIZIVE_TEST(StandInLogStoreTest)
#include "StandInLogStoreTest.moc"
