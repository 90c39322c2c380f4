/*
 * Checks how sequences, their entries and project clips are read from JSON, track which fields
 * were set, and are written again. Two written forms run through the tests: toJSON(0) gives the
 * full record, and toJSON(1) gives the fields marked as set. Reading a key or calling a setter
 * marks its field, and clearSetFields removes the marks, so the order of these calls decides what
 * the second form holds. Expected JSON goes through the same normalising step as the result, which
 * makes key order and white space irrelevant.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace SequenceRecordsTestData {
const Media::FrameRate pal(25, 1, false);
// Builds a timecode at 25 frames a second, so that the times compared in a test share one rate.
Media::Timecode tc(int h, int m, int s, int f)
{
    return Media::Timecode(h, m, s, f, pal);
}
} // namespace SequenceRecordsTestData

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class SequenceRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultEntryFullForm()
    {
        const Quarn::SequenceEntryData entry;
        QCOMPARE(RecordTest::normalised(entry.toJSON(0)),
                 RecordTest::normalisedText(
                     R"({"clip_id":-1,"start":null,"end":null,"name":"","comment":"","thumbnail":""})"));
        // Nothing has been set on a new entry, so the form with changes is empty while the full
        // form still lists the defaults.
        QVERIFY(entry.toJSON(1).toMap().isEmpty());
    }

    void entryIndexRules()
    {
        Quarn::SequenceEntryData entry;
        // A sequence ID without an index leaves the index at -1. The full form shows that -1, but
        // the form with changes leaves the key out because the index was never set.
        entry.fromJSON(QVariantMap{{"sequence_id", 12}});
        QCOMPARE(entry.toJSON(0).toMap().value("sequence_index"), QVariant(-1));
        QCOMPARE(RecordTest::normalised(entry.toJSON(1)), QByteArray(R"({"sequence_id":12})"));
        entry.setSequence(12, 3);
        QCOMPARE(RecordTest::normalised(entry.toJSON(1)), QByteArray(R"({"sequence_id":12,"sequence_index":3})"));
    }

    void entryRoundTrip()
    {
        const QByteArray json = R"({"sequence_entry_id":5,"sequence_entry_uuid":"6f1e1b8a-1c9e-4d4e-9f00-0123456789ab",
            "clip_id":7,"start":"10:00:00:00:25/1","end":"10:00:10:00:25/1","name":"shot","comment":"ok",
            "thumbnail":"img01.png","sequence_id":3,"sequence_index":0})";
        Quarn::SequenceEntryData entry;
        entry.fromJSON(jsonToVariant(json));
        QVERIFY(entry.isValid());
        QVariantMap expected = jsonToVariant(json).toMap();
        // thumbnail_path is not in the input; it is derived from the file name when writing. For
        // img01.png the folder ends in 01, the last two characters before the extension.
        expected.insert("thumbnail_path", "images/images-01/img01.png");
        QCOMPARE(RecordTest::normalised(entry.toJSON(0)), RecordTest::normalised(expected));
        // Every key was read from the input, so each field counts as set and both forms agree.
        QCOMPARE(RecordTest::normalised(entry.toJSON(1)), RecordTest::normalised(expected));
    }

    void commentsWinsWithWarning()
    {
        Quarn::SequenceEntryData entry;
        QTest::ignoreMessage(QtWarningMsg, "SequenceEntryData::fromJSON: use 'comment' rather than 'comments'");
        // Both spellings are present, and the plural one wins with a warning. They share one
        // field, so there is a single mark.
        entry.fromJSON(QVariantMap{{"comment", "a"}, {"comments", "b"}});
        QCOMPARE(entry.comment(), QStringLiteral("b"));
        QCOMPARE(entry.setFields(), QSet<int>{Quarn::SequenceEntryData::FieldComment});
    }

    void validity_data()
    {
        QTest::addColumn<int>("entryID");
        QTest::addColumn<int>("clipID");
        QTest::addColumn<bool>("withUuid");
        QTest::addColumn<bool>("valid");
        // The valid row comes first, and each later row spoils one condition: an entry ID of 0, a
        // missing UUID, or the clip ID -1.
        QTest::newRow("stored") << 5 << 7 << true << true;
        QTest::newRow("entry 0") << 0 << 7 << true << false;
        QTest::newRow("no uuid") << 5 << 7 << false << false;
        QTest::newRow("no clip") << 5 << -1 << true << false;
    }
    void validity()
    {
        QFETCH(int, entryID);
        QFETCH(int, clipID);
        QFETCH(bool, withUuid);
        QFETCH(bool, valid);
        Quarn::SequenceEntryData entry;
        entry.setEntryID(entryID);
        entry.setClipID(clipID);
        if (withUuid)
            entry.setUuid(QUuid::createUuid());
        QCOMPARE(entry.isValid(), valid);
    }

    void endBeforeStartWarnsOnce()
    {
        using namespace SequenceRecordsTestData;
        Quarn::SequenceEntryData entry;
        entry.setStart(tc(10, 0, 0, 0));
        QTest::ignoreMessage(
            QtWarningMsg,
            "SequenceEntry: end time set before start time: start: \"10:00:00:00\" new end: \"09:00:00:00\"");
        // The warning does not reject the value: the end is stored even though it lies before the
        // start.
        entry.setEnd(tc(9, 0, 0, 0));
        QCOMPARE(entry.end(), tc(9, 0, 0, 0));
        // With the marks cleared, setting the end it already has must not mark the field again, or
        // an unchanged entry would show up among the changes.
        entry.clearSetFields();
        entry.setEnd(tc(9, 0, 0, 0));
        QVERIFY(!entry.hasSetFields());
    }

    void projectClipKeys()
    {
        Quarn::ProjectClipEntryData clip;
        // A project clip does not take its ID from sequence_entry_id, so the ID stays at -1 after
        // this read.
        clip.fromJSON(QVariantMap{{"sequence_entry_id", 4}, {"clip_id", 9}});
        QCOMPARE(clip.entryID(), -1);
        const QUuid uuid = QUuid::createUuid();
        // clip_id is not repeated here, and the clip is still valid after this second read. The
        // UUID is given with braces and written without them.
        clip.fromJSON(QVariantMap{{"project_clip_id", 8},
                                  {"project_clip_uuid", uuid.toString()},
                                  {"subclip", true},
                                  {"multicam_offset_data", "A:0"}});
        QCOMPARE(clip.entryID(), 8);
        QVERIFY(clip.isValid());
        const QVariantMap full = clip.toJSON(0).toMap();
        QCOMPARE(full.value("project_clip_id"), QVariant(8));
        QCOMPARE(full.value("project_clip_uuid").toString(), uuid.toString(QUuid::WithoutBraces));
        QVERIFY(!full.contains("sequence_entry_id"));
        QCOMPARE(full.value("subclip"), QVariant(true));
        const QVariantMap changes = clip.toJSON(1).toMap();
        QCOMPARE(changes.value("subclip"), QVariant(true));
        QCOMPARE(changes.value("multicam_offset_data"), QVariant("A:0"));
        // The subclip key is written only when true; a reader must take its absence from the full
        // form as false.
        clip.setSubclip(false);
        QVERIFY(!clip.toJSON(0).toMap().contains("subclip"));
    }

    void defaultSequenceForms()
    {
        Quarn::SequenceData sequence;
        const QVariantMap full = sequence.toJSON(0).toMap();
        // The extra parentheses keep the preprocessor from splitting the QCOMPARE arguments at the
        // commas inside the braces. A set with one element needs none.
        QCOMPARE(RecordTest::keySet(full), (QSet<QString>{"asset", "name", "project_id", "proxy_filename"}));
        QCOMPARE(full.value("asset").toMap().value("asset_type").toInt(), int(Quarn::AssetData::TypeSequence));
        QCOMPARE(full.value("project_id"), QVariant(-1));
        // The asset is in the form with changes even for an untouched sequence, so that form is
        // never empty here, unlike that of a new entry.
        QCOMPARE(RecordTest::keySet(sequence.toJSON(1)), QSet<QString>{"asset"});
        sequence.setName("cut");
        sequence.setSequenceID(44);
        QCOMPARE(RecordTest::keySet(sequence.toJSON(1)), (QSet<QString>{"asset", "name", "sequence_id"}));
    }

    void sequenceRoundTrip()
    {
        const QByteArray json = R"({"sequence_id":3,"name":"cut","video_frame_rate":"30000/1001 nd","project_id":9,
            "aaf":"a.aaf","aaf_write_time":"2021-03-04T05:06:07Z","xml":"a.xml","xml_write_time":"2021-03-04T05:06:08Z",
            "cutloom_edit":"a.edl","cutloom_editwrite_time":"2021-03-04T05:06:09Z","proxy_filename":"abcd1234.mov",
            "proxy_write_time":"2021-03-04T05:06:10Z","start_timecode":"10:00:00:00:25/1",
            "end_timecode":"10:00:10:00:25/1","owner":{"owner_id":2,"owner_name":"ann"},
            "entries":[{"clip_id":7,"start":null,"end":null,"name":"","comment":"","thumbnail":""}]})";
        Quarn::SequenceData sequence;
        sequence.fromJSON(jsonToVariant(json));
        QVERIFY(!sequence.videoFrameRate().dropFrame());
        QVariantMap expected = jsonToVariant(json).toMap();
        // Derived from proxy_filename in the same way as the thumbnail path: abcd1234.mov goes
        // into the folder ending in 34.
        expected.insert("proxy_path", "proxy/proxy-34/abcd1234.mov");
        QVariantMap written = sequence.toJSON(0).toMap();
        // The asset is written but was not in the input, so it is taken out before comparing.
        written.remove("asset");
        QCOMPARE(RecordTest::normalised(written), RecordTest::normalised(expected));
    }

    void frameRateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<bool>("warns");
        QTest::newRow("drop") << "30000/1001" << QVariant("30000/1001") << false;
        QTest::newRow("non-drop") << "30000/1001 nd" << QVariant("30000/1001 nd") << false;
        // A number without a denominator is malformed: it logs a warning and no rate is written.
        // The empty QVariant is what value() returns for a missing key.
        QTest::newRow("bare number") << "25" << QVariant() << true;
    }
    void frameRateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, written);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("malformed"));
        Quarn::SequenceData sequence;
        sequence.fromJSON(QVariantMap{{"video_frame_rate", text}});
        // Compares the text after a full read and write, so the " nd" suffix has to survive both
        // ways.
        QCOMPARE(sequence.toJSON(0).toMap().value("video_frame_rate"), written);
    }

    void endTimecodeAloneIsIgnored()
    {
        Quarn::SequenceData sequence;
        // A period can't be built from an end without a start, so the end is dropped and the
        // period field is not marked as set.
        sequence.fromJSON(QVariantMap{{"end_timecode", "10:00:10:00:25/1"}});
        QVERIFY(sequence.period().isNull());
        QVERIFY(!sequence.isFieldSet(Quarn::SequenceData::FieldPeriod));
    }

    void secondReadAppendsEntriesAndResetsTheRest()
    {
        Quarn::SequenceData sequence;
        sequence.fromJSON(QVariantMap{{"sequence_id", 3},
                                      {"name", "a"},
                                      {"aaf", "x.aaf"},
                                      {"entries", QVariantList{QVariantMap{{"clip_id", 1}}}}});
        // Keys missing from the second map are not treated alike: the ID and name keep their
        // values, and aaf becomes empty. Entries are added to the list, 1 + 1 = 2, so reading a
        // full record twice into one object doubles them.
        sequence.fromJSON(QVariantMap{{"entries", QVariantList{QVariantMap{{"clip_id", 2}}}}});
        QCOMPARE(sequence.entries().size(), 2);
        QCOMPARE(sequence.sequenceID(), 3);
        QCOMPARE(sequence.name(), QStringLiteral("a"));
        QVERIFY(sequence.aaf().isEmpty());
    }

    void clearMarksReachesEntriesOfThisCopyOnly()
    {
        Quarn::SequenceData sequence;
        Quarn::SequenceEntryData entry;
        entry.setName("n");
        sequence.entries().append(entry);
        // The copy has to be taken before the marks are cleared, as the test shows that clearing
        // one object leaves the other's entries and asset alone.
        const Quarn::SequenceData copy = sequence;
        sequence.clearSetFields();
        QVERIFY(!sequence.entries().first().hasSetFields());
        // The test sets nothing on the asset, yet the copy's asset has marks: they are there from
        // construction.
        QVERIFY(!sequence.assetData().hasSetFields());
        QVERIFY(copy.entries().first().hasSetFields());
        QVERIFY(copy.assetData().hasSetFields());
    }

    void deprecatedIdAccessorsWarn()
    {
        Quarn::SequenceData sequence;
        // Each ignoreMessage call covers one message, so the setter and the getter need one each.
        // Both old accessors still work on the value.
        QTest::ignoreMessage(QtWarningMsg, "SequenceData::setDatabaseEntryID() is deprecated. prefer setSequenceID");
        sequence.setDatabaseEntryID(5);
        QTest::ignoreMessage(QtWarningMsg, "SequenceData::databaseEntryID() is deprecated. prefer sequenceID");
        QCOMPARE(sequence.databaseEntryID(), 5);
    }
};

RIZIVE_TEST(SequenceRecordsTest)
#include "SequenceRecordsTest.moc"
