#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/json/RefusedSaves.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Quarn::ClipPtr;
using Quarn::Sequence;
using Quarn::SequencePtr;

namespace {

Quarn::SequenceEntryData entryRecord(int entryId, int clipId, int index)
{
    Quarn::SequenceEntryData record(clipId, Media::Timecode(10, 0, 0, 0, AssetsTest::rate25()),
                                    Media::Timecode(10, 0, 0, 9, AssetsTest::rate25()),
                                    QStringLiteral("entry %1").arg(entryId), QString(), QString());
    record.setEntryID(entryId);
    record.setUuid(QUuid::createUuid());
    record.setSequence(50, index);
    record.clearSetFields();
    return record;
}

// A sequence 50 on the stand-in with entries 11 and 12 of clips 1 and 2, held by the user.
void serveStoredSequence(AssetsTest::Fixture& f, const QString& name = QStringLiteral("cut"))
{
    Quarn::SequenceData record;
    record.setSequenceID(50);
    record.setName(name);
    record.setEntries({entryRecord(11, 1, 0), entryRecord(12, 2, 1)});
    f.standIn.answer("GET", QStringLiteral("/sequences/50"), record.toJSON());
    f.standIn.answer(
        "GET", QStringLiteral("/sequences/50/owner"),
        QVariantMap{{QStringLiteral("owner_name"), QStringLiteral("ann")}, {QStringLiteral("owner_id"), 1}});
    f.serveClip(AssetsTest::clipRecord(1));
    f.serveClip(AssetsTest::clipRecord(2));
}

} // namespace

// A stored sequence kept in step with the metadata service: creation, entry numbering, deletions of
// removed entries, fatal failures that make it reload, and reloads that fail.
class SequenceSyncTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw")); }

    void newSequenceIsCreatedWithItsEntries()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        Quarn::SequenceData created;
        created.setSequenceID(70);
        f.standIn.answer("POST", QStringLiteral("/sequences"), created.toJSON());
        for (int id = 3; id >= 1; --id) {
            f.standIn.answerBytes("POST", QStringLiteral("/sequence_entries"), 200, QByteArray::number(id)).times(1);
            Quarn::SequenceEntryData stored = entryRecord(id, 100 + id, id - 1);
            stored.setSequence(70, id - 1);
            f.standIn.answer("GET", QStringLiteral("/sequence_entries/%1").arg(id), stored.toJSON());
        }
        QList<ClipPtr> clips;
        for (int id = 101; id <= 103; ++id)
            clips.append(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(id)));
        const SequencePtr sequence(new Sequence(clips, Sequence::StoredSequence));
        QSignalSpy validChanged(sequence.data(), &Sequence::validChanged);
        QSignalSpy sequenceChanged(Quarn::AssetRegister::instance(), &Quarn::AssetRegister::sequenceChanged);
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QCOMPARE(sequence->sequenceId(), 70);
        QCOMPARE(f.count("POST", QStringLiteral("/sequences")), 1);
        QCOMPARE(f.count("POST", QStringLiteral("/sequence_entries")), 3);
        QCOMPARE(validChanged.count(), 1);
        QCOMPARE(sequenceChanged.count(), 1);
        QCOMPARE(Quarn::AssetRegister::instance()->sequenceById(70), sequence);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sequence->entryAt(i).record().entryID(), i + 1);
        // Nothing marked, nothing new, nothing removed: nothing sent.
        const int before = f.standIn.requestCount();
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(!sequence->sync());
        }
        QCOMPARE(f.standIn.requestCount(), before);
    }

    void removedEntriesAreDeletedAndRetried()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        QCOMPARE(sequence->entryCount(), 2);
        QCOMPARE(sequence->ownership(), 2);
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        QCOMPARE(sequence->removedEntryIds(), QSet<int>({11, 12}));
        f.standIn.answer("DELETE", QStringLiteral("/sequence_entries/12"), QVariant());
        f.standIn.answerBytes("DELETE", QStringLiteral("/sequence_entries/11"), 429, "\"busy\"");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed to delete sequence entry 11")));
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        // The failed deletion waits for the next step instead of being forgotten.
        QCOMPARE(sequence->removedEntryIds(), QSet<int>{11});
        f.standIn.answer("DELETE", QStringLiteral("/sequence_entries/11"), QVariant());
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QVERIFY(sequence->removedEntryIds().isEmpty());
        QCOMPARE(f.count("DELETE", QStringLiteral("/sequence_entries/11")), 2);
        QCOMPARE(f.count("DELETE", QStringLiteral("/sequence_entries/12")), 1);
    }

    void movedEntriesAreRenumbered()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        f.standIn.answer("PUT", QStringLiteral("/sequence_entries/11"), QVariant());
        f.standIn.answer("PUT", QStringLiteral("/sequence_entries/12"), QVariant());
        QVERIFY(sequence->moveEntry(sequence->entryAt(1), 0));
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QCOMPARE(
            f.lastBody("PUT", QStringLiteral("/sequence_entries/12")).value(QStringLiteral("sequence_index")).toInt(),
            0);
        QCOMPARE(
            f.lastBody("PUT", QStringLiteral("/sequence_entries/11")).value(QStringLiteral("sequence_index")).toInt(),
            1);
    }

    void fatalFailureReloads()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        f.standIn.answerBytes("PUT", QStringLiteral("/sequence_entries/11"), 403, "\"no\"");
        sequence->setEntryComment(sequence->entryAt(0), QStringLiteral("edited"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Sequence update failed - going for resync. id: 50")));
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(!sequence->sync());
        }
        QVERIFY(sequence->resyncNeeded());
        QSignalSpy entriesChanged(sequence.data(), &Sequence::entriesChanged);
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QCOMPARE(entriesChanged.count(), 1);
        QVERIFY(!sequence->resyncNeeded());
        QCOMPARE(sequence->entryAt(0).comment(), QString());
    }

    // A refusal that sending again cannot mend ends the retries with one warning; a passing failure of
    // the server or the line keeps the marks for the next step.
    void refusedEntryUpdate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("permanent");
        QTest::newRow("400 malformed") << 400 << true;
        QTest::newRow("404 no such entry") << 404 << true;
        QTest::newRow("410 gone") << 410 << true;
        QTest::newRow("409 conflict") << 409 << true;
        QTest::newRow("503 unavailable") << 503 << false;
        QTest::newRow("429 throttled") << 429 << false;
    }

    void refusedEntryUpdate()
    {
        QFETCH(int, status);
        QFETCH(bool, permanent);
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        f.standIn.answerBytes("PUT", QStringLiteral("/sequence_entries/11"), status, "\"refused\"");
        f.standIn.answer("PUT", QStringLiteral("/sequence_entries/12"), QVariant());
        sequence->setEntryComment(sequence->entryAt(0), QStringLiteral("edited"));
        sequence->setEntryComment(sequence->entryAt(1), QStringLiteral("edited"));
        QSignalSpy told(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused);
        if (permanent)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^Sequence sync: the server refused sequence entry 11 "
                                                  "of sequence 50 with status %1 ")
                                       .arg(status)));
        // The client itself repeats a request the server may take later: steps are told apart by the count.
        QList<int> sent;
        for (int step = 0; step < 3; ++step) {
            QMutexLocker locker(sequence->updateLock());
            sequence->sync();
            sent.append(f.count("PUT", QStringLiteral("/sequence_entries/11")));
        }
        QVERIFY(!sequence->resyncNeeded());
        if (permanent)
            QCOMPARE(sent, (QList<int>{1, 1, 1}));
        else
            QVERIFY2(sent.at(0) > 0 && sent.at(1) > sent.at(0) && sent.at(2) > sent.at(1),
                     qPrintable(QString::number(sent.at(2))));
        // The user is told once which entry's comment was not saved.
        QTRY_COMPARE(told.size(), permanent ? 1 : 0);
        if (permanent) {
            const auto save = told.first().first().value<Services::RefusedSave>();
            QVERIFY2(save.item.startsWith(QLatin1String("entry 1 (")), qPrintable(save.item));
            QCOMPARE(save.fields, QStringList{QStringLiteral("Comment")});
        }
        // The other entry went its way.
        QCOMPARE(f.count("PUT", QStringLiteral("/sequence_entries/12")), 1);
        QCOMPARE(sequence->entryAt(0).isStored(), !permanent);
        QCOMPARE(sequence->entryAt(0).record().hasSetFields(), !permanent);
        QVERIFY(sequence->entryAt(1).isStored());
    }

    // A permanent refusal of the sequence's own record is warned about and told once, and the sequence
    // reloads the server's record at once, so that it shows what the server holds and a later edit is
    // sent (and told again when refused again); a passing failure keeps the marks for the next step.
    void refusedSequenceUpdate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("permanent");
        QTest::newRow("400 malformed") << 400 << true;
        QTest::newRow("404 no such sequence") << 404 << true;
        QTest::newRow("410 gone") << 410 << true;
        QTest::newRow("503 unavailable") << 503 << false;
        QTest::newRow("408 time-out") << 408 << false;
    }

    void refusedSequenceUpdate()
    {
        QFETCH(int, status);
        QFETCH(bool, permanent);
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        QVERIFY(sequence->isRecordStored());
        f.standIn.answerBytes("PUT", QStringLiteral("/sequences/50"), status, "\"refused\"");
        f.standIn.answer("PUT", QStringLiteral("/sequence_entries/12"), QVariant());
        sequence->setName(QStringLiteral("renamed"), true);
        sequence->setEntryComment(sequence->entryAt(1), QStringLiteral("edited"));
        QSignalSpy told(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused);
        QSignalSpy renamed(sequence.data(), &Sequence::nameChanged);
        const QRegularExpression refusedLine(
            QStringLiteral("^Sequence sync: the server refused sequence 50 with status %1 ").arg(status));
        if (permanent)
            QTest::ignoreMessage(QtWarningMsg, refusedLine);
        // The client itself repeats a request the server may take later: steps are told apart by the count.
        QList<int> sent;
        for (int step = 0; step < 3; ++step) {
            QMutexLocker locker(sequence->updateLock());
            sequence->sync();
            sent.append(f.count("PUT", QStringLiteral("/sequences/50")));
        }
        QVERIFY(!sequence->resyncNeeded());
        if (permanent)
            QCOMPARE(sent, (QList<int>{1, 1, 1}));
        else
            QVERIFY2(sent.at(0) > 0 && sent.at(1) > sent.at(0) && sent.at(2) > sent.at(1),
                     qPrintable(QString::number(sent.at(2))));
        QVERIFY(sequence->isRecordStored());
        QTRY_COMPARE(told.size(), permanent ? 1 : 0);
        if (permanent)
            QCOMPARE(told.first().first().value<Services::RefusedSave>().fields, QStringList{QStringLiteral("Name")});
        // The entries went their way.
        QCOMPARE(f.count("PUT", QStringLiteral("/sequence_entries/12")), 1);
        QVERIFY(sequence->entryAt(1).isStored());
        if (!permanent) {
            QCOMPARE(sequence->baseName(), QStringLiteral("renamed"));
            return;
        }
        // The server's name again, announced to the views.
        QCOMPARE(sequence->baseName(), QStringLiteral("cut"));
        QVERIFY(!renamed.isEmpty());
        QCOMPARE(renamed.last().first().toString(), QStringLiteral("cut"));
        // A later edit is sent, and its refusal told too.
        QTest::ignoreMessage(QtWarningMsg, refusedLine);
        sequence->setName(QStringLiteral("renamed again"), true);
        {
            QMutexLocker locker(sequence->updateLock());
            sequence->sync();
        }
        QCOMPARE(f.count("PUT", QStringLiteral("/sequences/50")), 2);
        QTRY_COMPARE(told.size(), 2);
        QCOMPARE(sequence->baseName(), QStringLiteral("cut"));
    }

    void failedReloadKeepsTheSequence()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        QCOMPARE(sequence->entryCount(), 2);
        f.standIn.answerBytes("GET", QStringLiteral("/sequences/50"), 404, "\"gone\"");
        sequence->requestResync();
        QTest::ignoreMessage(QtWarningMsg, "Sequence::syncSequenceFromDatabase: failed to load sequence 50");
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(!sequence->sync());
        }
        QCOMPARE(sequence->sequenceId(), 50);
        QCOMPARE(sequence->entryCount(), 2);
        QVERIFY(sequence->resyncNeeded());
        QCOMPARE(f.count("POST", QStringLiteral("/sequences")), 0);
    }

    void heldByAnotherUserSendsNothing()
    {
        AssetsTest::Fixture f;
        // The test runs the steps itself; the register's update thread would run them as well.
        Quarn::AssetRegister::instance()->shutdown();
        serveStoredSequence(f);
        const SequencePtr sequence = Sequence::sequenceForId(50, 1);
        sequence->setOwner(QStringLiteral("bob"));
        sequence->setName(QStringLiteral("renamed"), true);
        const int before = f.standIn.requestCount();
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(!sequence->sync());
        }
        QCOMPARE(f.standIn.requestCount(), before);
    }
};

RIZIVE_TEST(SequenceSyncTest)
#include "SequenceSyncTest.moc"
