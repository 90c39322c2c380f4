#include "browser/logging/QuarnLogDataProvider.h"

#include "LoggingFixture.h"
#include "assets/register/AssetRegister.h"
#include "database/connection/Connection.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/json/RefusedSaves.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/LogCaptureSequence.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QUuid>
#include <QtCore/QtAlgorithms>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

using LoggingTest::pal;
using Testing::StandInLogStore;

namespace QuarnLogDataProviderTestData {

using Edit = std::function<void(Logging::LogListEntry&)>;

// Owns what the provider hands over.
struct Fetched
{
    // Takes the list by value and moves it in, so the entries live exactly as long as this object.
    explicit Fetched(std::vector<std::unique_ptr<Logging::LogListEntry>> list)
        : owned(std::move(list))
    {
        // Reads from owned, not from list, which the move has already emptied.
        for (const auto& entry : owned)
            entries.append(entry.get());
    }
    std::vector<std::unique_ptr<Logging::LogListEntry>> owned;
    // Plain pointers into owned, in the same order; they dangle once the Fetched is gone.
    QList<Logging::LogListEntry*> entries;
};

} // namespace QuarnLogDataProviderTestData

// Lets QTest::addColumn and QFETCH carry a std::function inside a QVariant. The macro has to stand
// at global scope, which is why the namespace is closed before it and opened by using declarations
// after it.
Q_DECLARE_METATYPE(QuarnLogDataProviderTestData::Edit)

using QuarnLogDataProviderTestData::Edit;
using QuarnLogDataProviderTestData::Fetched;

// The provider against the stateful stand-in store: every edit becomes the request that writes it, to
// the table it was read from; failed writes are tried again without doubling what was written.
class QuarnLogDataProviderTest : public QObject
{
    Q_OBJECT

private slots:
    // An edit of a fetched entry is one PUT of just its fields (as Python reads the body), to the
    // log entry or to the marker the entry was read as; both tables hold a record with id 1.
    void editsToRequests_data()
    {
        QTest::addColumn<int>("sequenceType");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("log comment") << 1 << Edit([](Logging::LogListEntry& e) { e.setComment("Better"); })
                                     << "PUT /log_entries/1" << QStringList{"comment=\"Better\""};
        QTest::newRow("log rating") << 1 << Edit([](Logging::LogListEntry& e) { e.setRating(5); })
                                    << "PUT /log_entries/1" << QStringList{"rating=5"};
        // The time is set without a rate in its text but is expected on the wire with one, as
        // 10:00:01:00:25/1.
        QTest::newRow("log in time") << 1 << Edit([](Logging::LogListEntry& e) { e.setInTime(pal("10:00:01:00")); })
                                     << "PUT /log_entries/1" << QStringList{"in_time=\"10:00:01:00:25/1\""};
        // Two setters before one updateEntry must still give one PUT. The expected fields list
        // event before name although name is set first, so their order is not that of the calls.
        QTest::newRow("log name and event") << 1 << Edit([](Logging::LogListEntry& e) {
            e.setName("Wide");
            e.setEvent("Goal");
        }) << "PUT /log_entries/1" << QStringList{"event=\"Goal\"", "name=\"Wide\""};
        QTest::newRow("marker comment") << 2 << Edit([](Logging::LogListEntry& e) { e.setComment("Pin"); })
                                        << "PUT /sequence_markers/1" << QStringList{"comment=\"Pin\""};
        QTest::newRow("marker rating") << 2 << Edit([](Logging::LogListEntry& e) { e.setRating(1); })
                                       << "PUT /sequence_markers/1" << QStringList{"rating=1"};
    }

    void editsToRequests()
    {
        QFETCH(int, sequenceType);
        QFETCH(Edit, edit);
        QFETCH(QString, request);
        QFETCH(QStringList, fields);
        LoggingTest::Fixture f;
        f.store.addLogEntry(StandInLogStore::logEntry(50, "Take", "10:00:00:00:25/1", "10:00:02:00:25/1", "c"));
        // The comments "c" and "m" differ on purpose: they show afterwards which of the two
        // records was touched.
        f.store.addSequenceMarker(StandInLogStore::sequenceMarker(7, 3, "00:00:00:10:25/1", "m"));
        Logging::QuarnLogDataProvider provider;
        // The second argument depends on the type: 50 is the capture whose log entries are read, 7
        // the sequence whose markers are read.
        Fetched fetched(
            provider.fetchEntries(static_cast<Quarn::Sequence::Kind>(sequenceType), sequenceType == 2 ? 7 : 50));
        QCOMPARE(fetched.entries.size(), 1);
        Logging::LogListEntry& entry = *fetched.entries.first();
        QVERIFY(entry.isStored());
        QVERIFY(!entry.isModified());
        // Only the entry's id is passed here, so after a fetch the id must be enough for the
        // provider to tell a marker from a log entry that has the same record number.
        QCOMPARE(provider.isMarkerEntry(entry.id()), sequenceType == 2);

        edit(entry);
        // Drops the GET of the fetch, so that the list compared below holds the write alone.
        f.client.standIn.service().clearRequests();
        provider.updateEntry(entry);
        // Compares requests of every method, so an extra GET or a second PUT would fail here too.
        QCOMPARE(f.requests(), QStringList{request});
        QCOMPARE(LoggingTest::pythonFields(f.client.standIn.lastRequest().body), fields);
        // A successful write has to clear the edit, or the next flush would send it again.
        QVERIFY(!entry.isModified());
        // Nothing reached the other table.
        QCOMPARE(f.store.storedLogEntry(1).value("comment").toString(),
                 sequenceType == 2 ? QStringLiteral("c") : entry.comment());
        // On log rows the marker must still read "m". On marker rows the entry's own comment is
        // the expected text, which the rating row leaves unchanged.
        QCOMPARE(f.store.storedSequenceMarker(1).value("comment").toString(),
                 sequenceType == 2 ? entry.comment() : QStringLiteral("m"));

        provider.deleteEntry(entry);
        // The PUT is still recorded, so the list is filtered by method. The replace changes
        // request in place: "PUT /log_entries/1" becomes "DELETE /log_entries/1".
        QCOMPARE(f.requests("DELETE"), QStringList{request.replace("PUT", "DELETE")});
        // Each table started with one record, so exactly one of the two counts drops to 0.
        QCOMPARE(f.store.storedLogEntries().size(), sequenceType == 2 ? 1 : 0);
        QCOMPARE(f.store.storedSequenceMarkers().size(), sequenceType == 2 ? 0 : 1);
    }

    // An entry of three captures is three POSTs in record order; after one failed, the next create
    // sends only that one, and deleting takes the three records.
    void createsOnlyWhatIsMissing()
    {
        LoggingTest::Fixture f;
        Logging::QuarnLogDataProvider provider;
        // One entry on screen stands for one stored record per capture, here 11, 12 and 13;
        // logEntryID(capture) gives the record belonging to each.
        Logging::LogListEntry entry({11, 12, 13}, QImage(), "Three", pal("10:00:00:00"), pal("10:00:01:00"), "c", 4);
        QVERIFY(provider.canCreate(entry));
        QVERIFY(!provider.flushesImmediately());
        provider.createEntry(entry);
        QCOMPARE(f.requests("POST"), QStringList({"POST /log_entries", "POST /log_entries", "POST /log_entries"}));
        QVERIFY(entry.isStored());
        QCOMPARE(f.store.storedLogEntries().size(), 3);
        // The store was empty and numbers from 1, so 1, 2, 3 in capture order shows that each
        // reply's id went to the right capture.
        const QList<int> ids{entry.logEntryID(11), entry.logEntryID(12), entry.logEntryID(13)};
        QCOMPARE(ids, QList<int>({1, 2, 3}));

        // The service drops the connection on the first create, as a server killed mid-request.
        Logging::LogListEntry second({21, 22}, QImage(), "Two", pal("10:00:00:00"), pal("10:00:01:00"), "c", 4);
        f.client.standIn.service().clearRequests();
        // times(1) uses this reply up on the POST for capture 21. The POST for 22 then reaches the
        // store as usual, which shows that one failure does not stop the captures after it.
        f.client.standIn.service()
            .route("POST", "/log_entries")
            .reply(200, QByteArray(64, ' '), "application/json")
            .resetAfter(1)
            .times(1);
        provider.createEntry(second);
        QCOMPARE(f.requests("POST").size(), 2);
        // -1 means that this capture has no stored record yet.
        QCOMPARE(second.logEntryID(21), -1);
        QVERIFY(second.logEntryID(22) > 0);
        // One missing record is enough for the whole entry to count as not stored.
        QVERIFY(!second.isStored());
        f.client.standIn.service().clearRequests();
        // The same call serves as the retry: capture 22 already has an id and is skipped, so only
        // 21 is sent.
        provider.createEntry(second);
        QCOMPARE(f.requests("POST"), QStringList{"POST /log_entries"});
        QVERIFY(second.isStored());
        // Three records of the first entry plus two of the second; a sixth would mean that capture
        // 22 was written twice.
        QCOMPARE(f.store.storedLogEntries().size(), 5);

        f.client.standIn.service().clearRequests();
        // Only the ids held by this entry may be deleted; the two records of the second entry stay
        // out of the list.
        provider.deleteEntry(entry);
        QCOMPARE(f.requests("DELETE"),
                 QStringList({"DELETE /log_entries/1", "DELETE /log_entries/2", "DELETE /log_entries/3"}));
    }

    // A write the service refuses for good is told once and not sent again on the next flush; one that
    // fails in passing stays to be sent.
    void refusedWritesAreFinal_data()
    {
        QTest::addColumn<int>("sequenceType");
        QTest::addColumn<int>("status");
        // Tells whether the status ends the matter: 400 and 404 do, while 401 and 429 can succeed
        // later and so must leave the edit pending.
        QTest::addColumn<bool>("final");
        QTest::newRow("log entry gone") << 1 << 404 << true;
        QTest::newRow("log entry malformed") << 1 << 400 << true;
        QTest::newRow("log entry login refused") << 1 << 401 << false;
        QTest::newRow("marker gone") << 2 << 404 << true;
        QTest::newRow("marker throttled") << 2 << 429 << false;
    }

    void refusedWritesAreFinal()
    {
        QFETCH(int, sequenceType);
        QFETCH(int, status);
        QFETCH(bool, final);
        LoggingTest::Fixture f;
        f.store.addLogEntry(StandInLogStore::logEntry(50, "Take", "10:00:00:00:25/1", "10:00:02:00:25/1", "c"));
        f.store.addSequenceMarker(StandInLogStore::sequenceMarker(7, 3, "00:00:00:10:25/1", "m"));
        Logging::QuarnLogDataProvider provider;
        Fetched fetched(
            provider.fetchEntries(static_cast<Quarn::Sequence::Kind>(sequenceType), sequenceType == 2 ? 7 : 50));
        QCOMPARE(fetched.entries.size(), 1);
        Logging::LogListEntry& entry = *fetched.entries.first();
        const QString path
            = sequenceType == 2 ? QStringLiteral("/sequence_markers/1") : QStringLiteral("/log_entries/1");
        // The rule covers PUT only and has no times() limit, so it answers both updates below in
        // the same way.
        f.client.standIn.service().route("PUT", path).reply(status, "\"refused\"", "application/json");
        // The spy has to exist before the first update, because it records only signals sent after
        // it was made.
        QSignalSpy told(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused);
        entry.setComment(QStringLiteral("Better"));
        f.client.standIn.service().clearRequests();
        provider.updateEntry(entry);
        // Stands for the next flush. After a final refusal the edit is no longer pending and
        // nothing is sent, giving one PUT; after a passing failure it goes out again, giving two.
        provider.updateEntry(entry);
        QCOMPARE(f.requests("PUT").size(), final ? 1 : 2);
        QCOMPARE(entry.isModified(), !final);
        // Polls with the event loop running, so a report that is delivered after updateEntry has
        // returned is still counted.
        QTRY_COMPARE(told.size(), final ? 1 : 0);
        // The spy is empty when the failure was a passing one, so first() may be called only in
        // the final case. The field is reported as "Comment", not under its JSON name.
        if (final)
            QCOMPARE(told.first().first().value<Services::RefusedSave>().fields, QStringList{"Comment"});
    }

    // A log entry the service refuses to create for good is not asked again.
    void refusedCreateIsFinal()
    {
        LoggingTest::Fixture f;
        Logging::QuarnLogDataProvider provider;
        f.client.standIn.service().route("POST", "/log_entries").reply(404, "\"no such capture\"", "application/json");
        QSignalSpy told(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused);
        Logging::LogListEntry entry({11}, QImage(), "One", pal("10:00:00:00"), pal("10:00:01:00"), "c", 4);
        QVERIFY(provider.canCreate(entry));
        provider.createEntry(entry);
        QVERIFY(!entry.isStored());
        // The entry is still not stored, yet canCreate now says no. This is how a caller learns
        // not to offer it again.
        QVERIFY(!provider.canCreate(entry));
        QTRY_COMPARE(told.size(), 1);
        // A refused new entry has no id to be named by, so the report names it by its in time.
        QCOMPARE(told.first().first().value<Services::RefusedSave>().item,
                 QStringLiteral("the new log entry at 10:00:00:00"));
    }

    // Replies without ids or of the wrong type leave the entry as it was.
    void malformedReplies_data()
    {
        // Each body arrives with status 200, so only its content can tell the provider that no
        // usable id came back.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("text for an id") << QByteArray("\"abc\"");
        // Zero is a valid number but not a record id, so reading it as an integer is not enough.
        QTest::newRow("zero") << QByteArray("0");
        // The key is the right one here, but its value is text.
        QTest::newRow("object") << QByteArray("{\"log_entry_id\":\"x\"}");
    }

    void malformedReplies()
    {
        QFETCH(QByteArray, reply);
        LoggingTest::Fixture f;
        Logging::QuarnLogDataProvider provider;
        f.client.standIn.service().route("POST", "/log_entries").reply(200, reply, "application/json");
        Logging::LogListEntry entry({11}, QImage(), "One", pal("10:00:00:00"), pal("10:00:01:00"), "c", 4);
        provider.createEntry(entry);
        QCOMPARE(entry.logEntryID(), -1);
        QCOMPARE(entry.name(), QStringLiteral("One"));
        // Either state is accepted, since both keep the entry from passing for one that is
        // completely saved.
        QVERIFY(entry.isModified() || !entry.isStored());

        f.client.standIn.service()
            .route("GET", "/log_entries/5")
            .reply(200, "{\"name\":\"no ids\"}", "application/json");
        // This reply is well-formed JSON but has no ids; the result must be null rather than an
        // entry that could never be written back.
        QVERIFY(!provider.fetchEntry(1, 5, true));
        f.client.standIn.service().route("GET", "/log_entries/6").reply(200, reply, "application/json");
        QVERIFY(!provider.fetchEntry(1, 6, false));
    }

    // A new entry of a stored sequence becomes a marker on the sequence entry that covers its time;
    // one at a time no stored entry covers is refused, not created unattached.
    void newMarkersOfStoredSequence()
    {
        LoggingTest::Fixture f;
        // The register stores the sequence; the test runs its steps itself, without the update thread.
        struct RegisterScope
        {
            RegisterScope()
            {
                Quarn::AssetRegister::create();
                Quarn::AssetRegister::instance()->shutdown();
            }
            // Runs from the destructor so that a failed check, which returns from the test at
            // once, still destroys the register. Being declared before the sequence and the
            // provider, it also outlives both.
            ~RegisterScope() { Quarn::AssetRegister::destroy(); }
        } registerScope;
        Quarn::SequenceData created;
        created.setSequenceID(7);
        // The id in this reply is what the sequence takes as its own during sync, checked below as
        // 7.
        f.client.standIn.answer("POST", QStringLiteral("/sequences"), created.toJSON());
        // Counts down so that the clip at position 0 is given id 1 and the one at position 1 id 2.
        // The marker path expected below depends on this numbering.
        for (int id = 2; id >= 1; --id) {
            f.client.standIn.answerBytes("POST", QStringLiteral("/sequence_entries"), 200, QByteArray::number(id))
                .times(1);
            // Each entry runs from 10:00:00:00 to 10:00:09:24, which is 250 frames or ten seconds
            // at 25 frames a second, so the two cover twenty seconds. Captures 1001 and 1002 match
            // the clips below.
            Quarn::SequenceEntryData stored(1000 + id, pal("10:00:00:00"), pal("10:00:09:24"),
                                            QStringLiteral("entry %1").arg(id), QString(), QString());
            stored.setEntryID(id);
            stored.setUuid(QUuid::createUuid());
            stored.setSequence(7, id - 1);
            stored.clearSetFields();
            f.client.standIn.answer("GET", QStringLiteral("/sequence_entries/%1").arg(id), stored.toJSON());
        }
        const Quarn::SequencePtr sequence(new Quarn::Sequence(
            {Testing::logCaptureClip(1001, 50), Testing::logCaptureClip(1002, 50)}, Quarn::Sequence::StoredSequence));
        {
            // The update lock is held while sync runs, and the inner block releases it before the
            // provider gets the sequence.
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QCOMPARE(sequence->sequenceId(), 7);
        Logging::QuarnLogDataProvider provider;
        // The provider needs the sequence itself, not just its id, to find which entry covers a
        // time.
        provider.setSequences({sequence});
        // Twelve seconds into the sequence: two seconds into its second entry.
        Logging::LogListEntry inside({50}, QImage(), "", pal("00:00:12:00"), Media::Timecode(), "pin", 3);
        Logging::LogListEntry past({50}, QImage(), "", pal("00:00:30:00"), Media::Timecode(), "lost", 3);
        // Ties an unsaved entry to sequence 7 of type 2 and must come before createEntry; the
        // entries of the earlier tests are not adopted and go to /log_entries.
        provider.adoptEntry(inside, 2, 7);
        provider.adoptEntry(past, 2, 7);
        f.client.standIn.service().clearRequests();
        provider.createEntry(inside);
        provider.createEntry(past);
        // The 2 in the path is the id of the sequence entry, not of the sequence. There is no
        // second POST, because 30 seconds lies beyond the twenty covered.
        QCOMPARE(f.requests("POST"), QStringList{"POST /sequence_markers/2"});
        QVERIFY(inside.isStored());
        QVERIFY(!past.isStored());
        const QVariantMap marker = f.store.storedSequenceMarker(inside.logEntryID());
        QCOMPARE(marker.value("sequence_id").toInt(), 7);
        // The time is counted in the entry's own timecode: 12 seconds less the 10 of the first
        // entry leaves 2, added to the in time 10:00:00:00.
        QCOMPARE(marker.value("time_in_sequence_entry").toString(), QStringLiteral("10:00:02:00:25/1"));
        QCOMPARE(marker.value("comment").toString(), QStringLiteral("pin"));
        // The entry was built with capture 50, but a marker hangs on its sequence entry and must
        // not send the capture.
        QVERIFY(!marker.contains("capture_id"));
        QVERIFY(f.store.storedLogEntries().isEmpty());
        f.client.standIn.service().clearRequests();
        provider.deleteEntry(inside);
        // This one was never stored, so deleting it sends no request, as the single DELETE below
        // shows.
        provider.deleteEntry(past);
        QCOMPARE(
            f.requests("DELETE"),
            QStringList{QStringLiteral("DELETE /sequence_markers/%1").arg(marker.value("sequence_marker_id").toInt())});
    }

    // A stored sequence is read as its markers, never as log entries; one without markers is empty.
    void fetches()
    {
        LoggingTest::Fixture f;
        // Capture 7 has the same number as the sequence fetched next, so reading the wrong table
        // would return this entry instead of nothing.
        f.store.addLogEntry(StandInLogStore::logEntry(7, "log of capture 7", "10:00:00:00:25/1", QString()));
        Logging::QuarnLogDataProvider provider;
        Fetched markers(provider.fetchEntries(Quarn::Sequence::StoredSequence, 7));
        QVERIFY(markers.entries.isEmpty());
        QCOMPARE(f.requests(), QStringList{"GET /sequence_markers?sequence_id=7"});
        f.client.standIn.service().clearRequests();
        Fetched logs(provider.fetchEntries(Quarn::Sequence::LogSequence, 7));
        QCOMPARE(logs.entries.size(), 1);
        QCOMPARE(f.requests(), QStringList{"GET /log_entries?capture_id=7"});
        f.client.standIn.service().clearRequests();
        // Added only now, because the first fetch had to find the sequence without markers.
        f.store.addSequenceMarker(StandInLogStore::sequenceMarker(7, 2, "00:00:00:01:25/1"));
        // Unlike fetchEntries, the second argument here is the id of the record, not of the
        // sequence.
        std::unique_ptr<Logging::LogListEntry> one = provider.fetchEntry(2, 1, true);
        QVERIFY(one);
        QCOMPARE(f.requests(), QStringList{"GET /sequence_markers/1?custom=false"});
    }

    // The frame rate comes with the panel's first sequence: from then on the thread's database
    // connection, which the custom columns are read through, is open.
    void frameRateOpensTheConnection()
    {
        const Testing::PeerAddress database = Testing::Peers::mysql();
        // Without a database the test returns here and checks nothing.
        if (!database.isValid())
            return;
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
        // Closed first, so that an open connection afterwards can only come from setFrameRate.
        connection->close();
        connection->setHost(QHostAddress(database.host));
        connection->setPort(database.port);
        connection->setUser(database.user);
        connection->setPassword(database.password);
        Logging::QuarnLogDataProvider provider;
        provider.setFrameRate(Media::FrameRate(25, 1, false));
        // Kept in a variable so that the connection is closed before the check, which returns from
        // the test when it fails.
        const bool opened = Database::Connection::keepAlive(QStringLiteral("quarn_custom"))->isOpen();
        connection->close();
        QVERIFY(opened);
        QCOMPARE(provider.frameRate(), Media::FrameRate(25, 1, false));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
RIZIVE_TEST(QuarnLogDataProviderTest)
#include "QuarnLogDataProviderTest.moc"
