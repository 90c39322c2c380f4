/*
 * Checks the timeline arithmetic, editing signals and joining rules of a sequence of clip ranges,
 * mostly as tables of rows read with QFETCH. Most cases build their sequence with
 * storedSequence(), then compare the value an edit returns, the signals it raised and the state
 * read back afterwards. Timeline positions count from 00:00:00:00, while source positions in the
 * clips start at 10:00:00:00, and end points are inclusive in both. Spies are created after the
 * setup steps, so their counts cover just the edits under test. The two cases that call
 * useDatabase() end early when it returns false.
 */
#include "assets/sequence/Sequence.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/user/CurrentUser.h"
#include "records/essence/AudioEssenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Quarn::ClipPtr;
using Quarn::Sequence;
using Quarn::SequenceEntry;
using Quarn::SequencePtr;

namespace {

// A stored sequence (not yet on the server) of ranges of clips, each range from the clip's start,
// as long as given.
SequencePtr storedSequence(const QList<int>& lengths, QList<ClipPtr>* clips = nullptr)
{
    // Starting from an empty clip list leaves every range to the addEntry() calls below.
    SequencePtr sequence(new Sequence(QList<ClipPtr>(), Sequence::StoredSequence));
    // Ids are incremented before use, so the clips get 101, 102 and so on. This keeps them apart
    // from the single-digit ids that the tests give to their own clips.
    int id = 100;
    for (int length : lengths) {
        const ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(++id, 250));
        if (clips)
            clips->append(clip);
        // The out point belongs to the range, hence length - 1: a length of 10 gives 10:00:00:00
        // to 10:00:00:09. The position -1 appends, so entries stand in the order of the lengths.
        sequence->addEntry(clip, AssetsTest::tc(10, 0, 0, 0), AssetsTest::tc(10, 0, 0, 0).addFrames(length - 1), -1);
    }
    return sequence;
}

} // namespace

// The live sequence's arithmetic on tables of entries: timeline lengths and lookups, trims of in and
// out points with their checks, keys, removal and moves, names, ownership and the joining checks.
class SequenceTest : public QObject
{
    Q_OBJECT

private slots:
    // At 25 frames a second, lengths 10 and 20 make 30 frames, numbered 0 to 29, so the end is
    // 00:00:01:04. Probing 00:00:00:12 means frame 12. Taking off the 10 frames of the first entry
    // leaves frame 2 of the second, which is 10:00:00:02 in its clip.
    void timeline_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<Media::Timecode>("end");
        QTest::addColumn<Media::Timecode>("probe");
        QTest::addColumn<int>("entryIndex");
        QTest::addColumn<Media::Timecode>("source");
        QTest::newRow("second of two") << QList<int>{10, 20} << AssetsTest::tc(0, 0, 1, 4)
                                       << AssetsTest::tc(0, 0, 0, 12) << 1 << AssetsTest::tc(10, 0, 0, 2);
        QTest::newRow("first frame") << QList<int>{10, 20} << AssetsTest::tc(0, 0, 1, 4) << AssetsTest::tc(0, 0, 0, 0)
                                     << 0 << AssetsTest::tc(10, 0, 0, 0);
        QTest::newRow("last frame") << QList<int>{10, 20} << AssetsTest::tc(0, 0, 1, 4) << AssetsTest::tc(0, 0, 1, 4)
                                    << 1 << AssetsTest::tc(10, 0, 0, 19);
        // Frame 30 is the first one outside the timeline. The lookup then gives an entry with key
        // -1 and leaves a null source time.
        QTest::newRow("past the end") << QList<int>{10, 20} << AssetsTest::tc(0, 0, 1, 4) << AssetsTest::tc(0, 0, 1, 5)
                                      << -1 << Media::Timecode();
        // 25 + 25 + 1 frames end on frame 50, or 00:00:02:00, which is both the first and the last
        // frame of the third entry.
        QTest::newRow("three entries") << QList<int>{25, 25, 1} << AssetsTest::tc(0, 0, 2, 0)
                                       << AssetsTest::tc(0, 0, 2, 0) << 2 << AssetsTest::tc(10, 0, 0, 0);
    }
    void timeline()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(Media::Timecode, end);
        QFETCH(Media::Timecode, probe);
        QFETCH(int, entryIndex);
        QFETCH(Media::Timecode, source);
        // Declared before the sequence, the fixture is destroyed after it, as locals go in reverse
        // order.
        AssetsTest::Fixture f;
        const SequencePtr sequence = storedSequence(lengths);
        QCOMPARE(sequence->startTimecode(), AssetsTest::tc(0, 0, 0, 0));
        QCOMPARE(sequence->endTimecode(), end);
        QCOMPARE(sequence->frameRate(), AssetsTest::rate25());
        Media::Timecode sourceTime;
        const SequenceEntry found = sequence->findTimeInSequence(probe, &sourceTime);
        // Entries are compared by key, because a missed lookup still returns an entry,
        // recognisable by its key of -1.
        QCOMPARE(found.key(), entryIndex < 0 ? -1 : sequence->entryAt(entryIndex).key());
        QCOMPARE(sourceTime, source);
        // sequenceTime() has to undo the lookup: source 10:00:00:02 in the second entry leads back
        // to 00:00:00:12. A missed probe has no entry to convert from.
        if (entryIndex >= 0)
            QCOMPARE(sequence->sequenceTime(found, source), probe);
        QCOMPARE(sequence->entryPeriod(0).start(), AssetsTest::tc(0, 0, 0, 0));
    }

    // Keys identify entries even after edits, so one that has been removed must not come to mean a
    // later entry. The sequence is empty when the second entry is added, and the new key must
    // still be higher than the old one.
    void keysAreNeverReused()
    {
        AssetsTest::Fixture f;
        const SequencePtr sequence = storedSequence({10});
        const int first = sequence->entryAt(0).key();
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        const ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(1));
        const int second = sequence->addEntry(clip, AssetsTest::tc(10, 0, 0, 0), AssetsTest::tc(10, 0, 0, 5), -1);
        QVERIFY(second > first);
        // An entry built from nothing but a key equals the one held by the sequence, so a caller
        // can refer to an entry by its key.
        QCOMPARE(SequenceEntry(second), sequence->entryAt(0));
    }

    void addRemoveAndMoveSignals()
    {
        AssetsTest::Fixture f;
        const SequencePtr sequence = storedSequence({10, 20});
        // The two entries made by storedSequence() are already in place, so the first recorded
        // signal belongs to the append below.
        QSignalSpy added(sequence.data(), &Sequence::entryAdded);
        QSignalSpy timeAdded(sequence.data(), &Sequence::timeAdded);
        const ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(2));
        sequence->addEntry(clip, AssetsTest::tc(10, 0, 0, 0), AssetsTest::tc(10, 0, 0, 4), -1);
        // The signal passes on the requested position as it was given: an append reports -1, not
        // the resulting index 2.
        QCOMPARE(added.first().at(1).toInt(), -1);
        // Appending shifts no existing entry on the timeline, and the period sent along is null.
        QVERIFY(timeAdded.first().first().value<Media::TimecodePeriod>().isNull());
        // Three entries exist by now, so position 3 is the highest valid insertion point, directly
        // behind the last one.
        sequence->addEntry(clip, AssetsTest::tc(10, 0, 0, 0), AssetsTest::tc(10, 0, 0, 4), 3);
        QCOMPARE(added.last().at(1).toInt(), 3);
        QCOMPARE(sequence->entryCount(), 4);

        // An entry stored on the server leaves its id for the synchronisation to delete.
        SequenceEntry stored = sequence->entryAt(1);
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        // The removed entry was created here and has no server id, so there is nothing to record
        // for deletion.
        QVERIFY(sequence->removedEntryIds().isEmpty());

        QSignalSpy moved(sequence.data(), &Sequence::entryMoved);
        QSignalSpy timeMoved(sequence.data(), &Sequence::timeMoved);
        // Four entries less the removed one leave indexes 0 to 2. Moving the last to the front
        // must therefore report 2 as the old index and 0 as the new one.
        const SequenceEntry last = sequence->entryAt(2);
        QVERIFY(sequence->moveEntry(last, 0));
        QCOMPARE(sequence->entryAt(0), last);
        QCOMPARE(moved.first().at(1).toInt(), 2);
        QCOMPARE(moved.first().at(2).toInt(), 0);
        QVERIFY(moved.first().first().value<SequenceEntry>().record().clipID() == -1);
        QVERIFY(timeMoved.first().first().value<Media::TimecodePeriod>().isNull());
        // A key that the sequence does not hold makes the move return false.
        QVERIFY(!sequence->moveEntry(SequenceEntry(99999), 0));
    }

    // Expected lengths count both end points. An out point of 10:00:01:19 with the in point at
    // 10:00:01:00 gives 20 frames. An in point of 10:00:00:20 with the out point at 10:00:01:09
    // gives 5 frames up to the full second plus 10 after it, so 15.
    void trims_data()
    {
        QTest::addColumn<bool>("outPoint");
        QTest::addColumn<Media::Timecode>("time");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("lengthAfter");
        QTest::addColumn<QString>("warning");
        // The entry runs 10:00:01:00 to 10:00:01:09 (10 frames) of a clip of 10:00:00:00 to 10:00:10:00.
        QTest::newRow("out later") << true << AssetsTest::tc(10, 0, 1, 19) << true << 20 << QString();
        QTest::newRow("out earlier") << true << AssetsTest::tc(10, 0, 1, 4) << true << 5 << QString();
        // Setting the value that is already there returns false like a refused trim, but without a
        // warning.
        QTest::newRow("out unchanged") << true << AssetsTest::tc(10, 0, 1, 9) << false << 10 << QString();
        QTest::newRow("out outside the clip") << true << AssetsTest::tc(10, 0, 20, 0) << false << 10
                                              << "SequenceImpl::setEntryEnd: timecode is outside bounds of file:";
        // 10:00:00:10 lies inside the clip, so this row reaches the order check and not the bounds
        // check.
        QTest::newRow("out before in") << true << AssetsTest::tc(10, 0, 0, 10) << false << 10
                                       << "SequenceImpl::setEntryEnd: end before start:";
        QTest::newRow("in earlier") << false << AssetsTest::tc(10, 0, 0, 20) << true << 15 << QString();
        QTest::newRow("in after out") << false << AssetsTest::tc(10, 0, 2, 0) << false << 10
                                      << "SequenceImpl::setEntryStart: start after end:";
    }
    // Applies one trim to a single entry. A refused or pointless trim must return false, raise no
    // signal and leave the length at 10 frames.
    void trims()
    {
        QFETCH(bool, outPoint);
        QFETCH(Media::Timecode, time);
        QFETCH(bool, changed);
        QFETCH(int, lengthAfter);
        QFETCH(QString, warning);
        AssetsTest::Fixture f;
        SequencePtr sequence(new Sequence(QList<ClipPtr>(), Sequence::StoredSequence));
        const ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(3, 250));
        sequence->addEntry(clip, AssetsTest::tc(10, 0, 1, 0), AssetsTest::tc(10, 0, 1, 9), -1);
        QSignalSpy entryChanged(sequence.data(), &Sequence::entryChanged);
        // The expectation has to be set before the trim. It also works as a check, since Qt Test
        // fails a case whose ignored message never arrives. The pattern is anchored at the start
        // only, because further text may follow the colon.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(warning)));
        const SequenceEntry entry = sequence->entryAt(0);
        const bool result
            = outPoint ? sequence->setEntryOut(entry, time, true) : sequence->setEntryIn(entry, time, true);
        QCOMPARE(result, changed);
        QCOMPARE(entryChanged.count(), changed ? 1 : 0);
        // The entry is read from the sequence again, so the check covers what the sequence holds
        // and not the copy taken before the trim.
        QCOMPARE(sequence->entryAt(0).length(), qint64(lengthAfter));
        // With a single entry the timeline ends at its length less one: 20 frames end at
        // 00:00:00:19.
        QCOMPARE(sequence->endTimecode(), AssetsTest::tc(0, 0, 0, 0).addFrames(lengthAfter - 1));
    }

    void gapsBetweenEntriesDoNotExist()
    {
        // Entries follow one another without gaps: the timeline period of each starts where the
        // previous one ends.
        AssetsTest::Fixture f;
        const SequencePtr sequence = storedSequence({10, 20, 5});
        // Lengths 10, 20 and 5 occupy frames 0 to 9, 10 to 29 and 30 to 34. Frame 29 is
        // 00:00:01:04 and frame 34 is 00:00:01:09.
        QCOMPARE(sequence->entryPeriod(1),
                 Media::TimecodePeriod(AssetsTest::tc(0, 0, 0, 10), AssetsTest::tc(0, 0, 1, 4)));
        QCOMPARE(sequence->entryPeriod(2),
                 Media::TimecodePeriod(AssetsTest::tc(0, 0, 1, 5), AssetsTest::tc(0, 0, 1, 9)));
        // An index outside the list gives a null period.
        QVERIFY(sequence->entryPeriod(-1).isNull());
    }

    // A sequence of chunks is named by its first clip without the chunk number; a sequence of one clip by
    // that clip, so that clips numbered alike are told apart.
    void baseName_data()
    {
        QTest::addColumn<QString>("clipName");
        QTest::addColumn<int>("clips");
        QTest::addColumn<QString>("baseName");
        // With two clips, the part from the dash on goes, number and extension alike.
        QTest::newRow("numbered chunks") << "Interview-12.mxf" << 2 << "Interview";
        // The cut is made at the last dash, so a dash within the name itself survives.
        QTest::newRow("two dashes") << "A-B-3.mov" << 3 << "A-B";
        QTest::newRow("no dash") << "Interview" << 2 << "Interview";
        QTest::newRow("one numbered clip") << "demo-clip-01" << 1 << "demo-clip-01";
    }
    void baseName()
    {
        QFETCH(QString, clipName);
        QFETCH(int, clips);
        QFETCH(QString, baseName);
        AssetsTest::Fixture f;
        QList<ClipPtr> chunks;
        for (int i = 0; i < clips; ++i)
            chunks.append(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(4 + i, 250, clipName)));
        // Here the clips go in through the constructor and all bear the same name; only their ids
        // differ.
        const SequencePtr sequence(new Sequence(chunks, Sequence::StoredSequence));
        QCOMPARE(sequence->baseName(), baseName);
        QCOMPARE(sequence->description(), QStringLiteral("SEQUENCE ") + baseName);
    }

    // The expected codes are 2 for the current user, 1 for somebody else and 0 for no owner. Just
    // the first leaves the sequence writable.
    void ownership_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("ownership");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("current user") << "ann" << 2 << false;
        QTest::newRow("nobody") << "" << 0 << true;
        QTest::newRow("another user") << "bob" << 1 << true;
    }
    void ownership()
    {
        QFETCH(QString, owner);
        QFETCH(int, ownership);
        QFETCH(bool, readOnly);
        AssetsTest::Fixture f;
        // Ownership is judged against the current user's name, so that name has to be known before
        // the owners are set.
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        const SequencePtr sequence = storedSequence({10});
        // Every row starts from a foreign owner, so that the next call is a real change of owner.
        sequence->setOwner(QStringLiteral("someone before"));
        QSignalSpy readOnlyChanged(sequence.data(), &Sequence::readOnlyChanged);
        sequence->setOwner(owner);
        QCOMPARE(sequence->ownership(), ownership);
        QCOMPARE(sequence->isReadOnly(), readOnly);
        // The signal follows the owner and not the flag: going from one foreign owner to "bob"
        // leaves the sequence read-only, yet is still reported once.
        QCOMPARE(readOnlyChanged.count(), 1);
        // Setting the same owner again must stay silent.
        sequence->setOwner(owner);
        QCOMPARE(readOnlyChanged.count(), 1);
    }

    // Goes through the reasons for refusing a clip, in turn: a foreign owner, then a frame rate
    // that differs from the pictures already there. The message is compared after each refusal, as
    // the caller gets its explanation through that pointer.
    void joiningChecks()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        const ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(5));
        const SequencePtr capture(new Sequence(QList<ClipPtr>{clip}, Sequence::CaptureSequence));
        QString message;
        // The capture sequence accepts a clip without an owner having been set.
        QVERIFY(capture->canAddClip(clip, false, &message));
        const SequencePtr stored = storedSequence({10});
        stored->setOwner(QStringLiteral("bob"));
        QVERIFY(!stored->canAddClip(clip, false, &message));
        QCOMPARE(message, QStringLiteral("Sequence is Read Only"));
        stored->setOwner(QStringLiteral("ann"));
        QVERIFY(stored->canAddClip(clip, false, &message));
        Quarn::ClipData otherRate = AssetsTest::clipRecord(6);
        // 30000/1001 is about 29.97 frames a second, against 25 in the stored sequence.
        otherRate.videoEssences().first().setFrameRate(Media::FrameRate(30000, 1001, false));
        QVERIFY(!stored->canAddClip(Quarn::Clip::clipForRecord(otherRate), false, &message));
        QCOMPARE(message, QStringLiteral("Clip framerate does not match rest of sequence"));

        // Sound has no rate of its own: a sequence that opens with sound takes pictures of any one rate,
        // which the first of them then sets; sound joins pictures of any rate.
        Quarn::ClipData soundRecord = AssetsTest::clipRecord(7);
        soundRecord.setVideoEssences({});
        soundRecord.setAudioEssences({Quarn::AudioEssenceData()});
        const ClipPtr sound = Quarn::Clip::clipForRecord(soundRecord);
        QVERIFY(!sound->hasVideo());
        const SequencePtr opensWithSound(new Sequence(QList<ClipPtr>(), Sequence::StoredSequence));
        // The whole sound clip becomes the first entry, leaving the sequence with no picture rate
        // yet.
        opensWithSound->addEntry(sound, sound->startTimecode(), sound->endTimecode(), -1);
        QVERIFY2(opensWithSound->canAddClip(Quarn::Clip::clipForRecord(otherRate), false, &message),
                 qPrintable(message));
        // This clip runs at 25 frames a second and fixes the rate, so the clip accepted just above
        // is refused from now on.
        opensWithSound->addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
        // Clearing the text ensures that the one compared below comes from the next call.
        message.clear();
        QVERIFY(!opensWithSound->canAddClip(Quarn::Clip::clipForRecord(otherRate), false, &message));
        QCOMPARE(message, QStringLiteral("Clip framerate does not match rest of sequence"));
        QVERIFY(stored->canAddClip(sound, false, &message));
    }

    void statusFlags()
    {
        AssetsTest::Fixture f;
        if (!f.useDatabase())
            return;
        const SequencePtr sequence = storedSequence({10, 20});
        QCOMPARE(sequence->statusFlags(), 9);
        QStringList missing;
        QVERIFY(sequence->isMediaAvailable(&missing));
        // One invalidated clip is enough: the flags of the whole sequence drop from 9 to 0
        // although the first entry is untouched.
        sequence->entryAt(1).clip()->invalidate();
        QCOMPARE(sequence->statusFlags(), 0);
    }
};

// The moc output is included below the class because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled in the same unit.
RIZIVE_TEST(SequenceTest)
#include "SequenceTest.moc"
