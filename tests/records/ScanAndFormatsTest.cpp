/*
 * Checks the JSON and QDataStream forms of scan requests, output formats, clip ranges and job
 * sequences against literal text and bytes. The usual path is to fill a record, often from a
 * QVariantMap, then look at its getters or write it out and compare; stream tests write into a
 * byte array and read it back. The test class has no fields, so no state passes from one test to
 * the next. Where a log message is expected, QTest::ignoreMessage has to run before the code that
 * logs it, and the test fails if the message never comes.
 */
#include "RecordTestHelpers.h"
#include "records/ingest/JobRanges.h"
#include "records/ingest/OutputFormat.h"
#include "records/scan/SpaceScanData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

namespace ScanAndFormatsTestData {

// Sets just the four values given here and leaves the rest at their defaults. The stream test
// relies on that: a format built here is visible and has its other flags off.
Ingest::OutputFormat format(const QString& name, const QString& identifier, const QString& display, Wrapper wrapper)
{
    Ingest::OutputFormat result;
    result.setName(name);
    result.setIdentifier(identifier);
    result.setDisplayName(display);
    result.setWrapper(wrapper);
    return result;
}

} // namespace ScanAndFormatsTestData

class ScanAndFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void scanRequestForms()
    {
        // The default form leaves out id, user, start_path and always_create; the exact text match
        // would catch any of them being added.
        const SpaceScanData scan;
        QCOMPARE(
            variantToJson(scan.toJSON()),
            QByteArray(
                R"({"auto_delete":false,"create_editing_proxies":false,"create_proxies":true,"mediaspaces":[],"recursive":true,"scan_type":"normal"})"));
        SpaceScanData read;
        QString error;
        // Both spellings of the proxies key are given with opposite values, and the dashed one
        // wins. The scan type "Full " shows that case and a trailing space don't matter.
        QVERIFY(read.fromJSON(QVariantMap{{"mediaspaces", QStringList{"M"}},
                                          {"create-proxies", false},
                                          {"create_proxies", true},
                                          {"scan-type", "Full "},
                                          {"start_path", "a/b"},
                                          {"always_create", true},
                                          {"user", "u"}},
                              error));
        QVERIFY(error.isEmpty());
        QVERIFY(!read.createProxies());
        QCOMPARE(read.scanMode().value(), int(ScanMode::Full));
        QVERIFY(read.id().isNull());
        const QVariantMap out = read.toJSON().toMap();
        QCOMPARE(out.value("always_create"), QVariant(true));
        QCOMPARE(out.value("start_path").toString(), QStringLiteral("a/b"));
        // Dashed keys are accepted on reading but not written back.
        QVERIFY(!out.contains("create-proxies"));
    }

    void scanRequestErrors()
    {
        SpaceScanData scan;
        QString error;
        // An empty map is refused outright, with the reason in error.
        QVERIFY(!scan.fromJSON(QVariantMap(), error));
        QCOMPARE(error, QStringLiteral("JSON was not a valid map"));
        // Cleared between calls so that the next comparison sees the text of one call alone.
        error.clear();
        QTest::ignoreMessage(QtWarningMsg, "SpaceScanData: Bad UUID 'id' in JSON");
        QVERIFY(!scan.fromJSON(QVariantMap{{"mediaspaces", QStringList{"M"}}, {"id", "not-a-uuid"}}, error));
        error.clear();
        // Missing mediaspaces does not make fromJSON return false; the text in error is the sole
        // sign of it, so a caller has to look at both.
        QVERIFY(scan.fromJSON(QVariantMap{{"user", "u"}}, error));
        QCOMPARE(error, QStringLiteral(" no 'mediaspaces' specified"));
        // An unknown scan type falls back to Normal with a warning.
        QTest::ignoreMessage(QtWarningMsg, "ScanMode::fromDatabaseValue bad value \"deep\"");
        scan.fromJSON(QVariantMap{{"scan_type", "deep"}}, error);
        QCOMPARE(scan.scanMode().value(), int(ScanMode::Normal));
    }

    void scanRequestStream()
    {
        SpaceScanData scan;
        QString error;
        scan.fromJSON(QVariantMap{{"mediaspaces", QStringList{"M"}},
                                  {"id", "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"},
                                  {"always_create", true},
                                  {"recursive", false},
                                  {"user", "u"}},
                      error);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << scan;
        }
        // Leading 1, one name, three flags, the mode, user, id, the null start path, recursive.
        const QByteArray expected = QByteArray::fromHex("00000001"
                                                        "00000001"
                                                        "00000002004d"
                                                        "000100"
                                                        "00000000"
                                                        "000000020075"
                                                        "6f1e1b8a1c9e4d4e9f000123456789ab"
                                                        "ffffffff"
                                                        "00");
        // Compared as hex so that a mismatch prints readable bytes. Any change in field order or
        // width breaks this form for data already written.
        QCOMPARE(bytes.toHex(), expected.toHex());
        QDataStream in(bytes);
        SpaceScanData back;
        in >> back;
        QCOMPARE(back.mediaSpaces(), QStringList{"M"});
        QCOMPARE(back.id(), scan.id());
        QVERIFY(!back.recursive());
        // always_create was true in the source, yet it reads back false: the stream form does not
        // carry this flag, while the JSON form does.
        QVERIFY(!back.alwaysCreate());
    }

    void scanRepeatStream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(7);
        }
        QDataStream in(bytes);
        // Starts at 3 so that the result 0 proves a bad value resets the object instead of leaving
        // it as it was.
        ScanRepeat repeat(3);
        QTest::ignoreMessage(QtWarningMsg, "bad value for ScanRepeat from int");
        in >> repeat;
        QCOMPARE(repeat.value(), 0);
        // QMetaType::type returns 0 for a name that is not registered, so these lines check
        // registration by name.
        QVERIFY(QMetaType::type("SpaceScanData") != 0);
        QVERIFY(QMetaType::type("ScanProgress") != 0);
        QTest::ignoreMessage(QtWarningMsg, "ScanMode: bad value 9");
        QCOMPARE(ScanMode::toDatabaseValue(ScanMode(9)), QStringLiteral("normal"));
    }

    void outputFormatStream()
    {
        // The variable hides the helper of the same name, hence the qualified call.
        Ingest::OutputFormat format = ScanAndFormatsTestData::format("n", "id", "Shown", Wrapper::QuickTime);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << format;
        }
        // Five flags and the wrapper close the form: visible is the only flag set.
        QCOMPARE(bytes.right(9).toHex(), QByteArray("000100000000000003"));
        // The tail is nine bytes, five one-byte flags and a four-byte wrapper, so size() - 8 is
        // the second flag, the 01 seen above. Adding a field to the end of the form would move
        // this offset.
        bytes[bytes.size() - 8] = 0; // make it invisible
        QDataStream in(bytes);
        Ingest::OutputFormat back;
        QTest::ignoreMessage(QtDebugMsg, "invisible: \"Shown\"");
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        // The copy is now invisible and the original is not, so sameFormat has to ignore
        // visibility.
        QVERIFY(back.sameFormat(format));
        QVERIFY(!back.isVisible());
    }

    void outputFormatRules()
    {
        using ScanAndFormatsTestData::format;
        // The two entries differ only in identifier. A search for "y" takes the exact match,
        // though "x" comes first; "z" matches neither and falls back to the first entry alike in
        // the rest; name "b" finds nothing and gives an invalid format.
        const QList<Ingest::OutputFormat> list{format("a", "x", "A", Wrapper::MXF),
                                               format("a", "y", "A", Wrapper::MXF)};
        QCOMPARE(Ingest::OutputFormat::findIn(list, format("a", "y", "A", Wrapper::MXF)).identifier(),
                 QStringLiteral("y"));
        QCOMPARE(Ingest::OutputFormat::findIn(list, format("a", "z", "A", Wrapper::MXF)).identifier(),
                 QStringLiteral("x"));
        QVERIFY(!Ingest::OutputFormat::findIn(list, format("b", "z", "A", Wrapper::MXF)).isValid());
        // The same format name allows 8 channels in one wrapper and 24 in another, so the limit
        // can't be worked out from the name alone.
        QCOMPARE(format("DV 20:1", "i", "d", Wrapper::MXFOpAtom).maxAudioChannels(), 8);
        QCOMPARE(format("DV 20:1", "i", "d", Wrapper::QuickTime).maxAudioChannels(), 24);

        // An audio-only format has no frame size, so the height and scan filters must let it
        // through, even with limits as extreme as 0 and 5000.
        Ingest::OutputFormat audio = format("wav", "w", "WAV", Wrapper::WAV);
        audio.setAudioOnly(true);
        QVERIFY(audio.frameFormat().frameSize().isNull());
        QCOMPARE(Ingest::OutputFormat::filterUpToHeight({audio}, 0).size(), 1);
        QCOMPARE(Ingest::OutputFormat::filterFromHeight({audio}, 5000).size(), 1);
        QCOMPARE(Ingest::OutputFormat::filterNotInterlaced({audio}).size(), 1);
        QCOMPARE(Ingest::OutputFormat::filterNotProgressive({audio}).size(), 1);
    }

    void clipRanges()
    {
        Ingest::ClipRangeData range;
        // A clip ID of 0 means there is no clip: such a range writes an empty map, and a map
        // without clip_id reads back as 0.
        range.clipID = 0;
        QVERIFY(range.toJSON().isEmpty());
        Ingest::ClipRangeData read;
        read.fromJSON(QVariantMap{{"start", "10:00:00:00:25/1"}});
        QCOMPARE(read.clipID, 0);
        // A bare map counts as a list of one, and empty maps inside a list are kept as entries,
        // not skipped.
        QCOMPARE(Ingest::ClipRangeData::listFromJSON(QVariantMap{{"clip_id", 3}}).size(), 1);
        QCOMPARE(Ingest::ClipRangeData::listFromJSON(QVariantList{QVariantMap(), QVariantMap()}).size(), 2);
    }

    void jobSequences()
    {
        Ingest::JobSequenceData sequence;
        sequence.projectID = 3;
        sequence.sequenceName = "Cam cut";
        QVERIFY(sequence.isRequested());
        QCOMPARE(variantToJson(sequence.toJSON()), QByteArray(R"({"project_id":3,"sequence_name":"Cam cut"})"));
        // Until there is a sequence ID, just the request is written; a nonzero ID adds the
        // progress fields, even at their zero values.
        sequence.sequenceID = 9;
        QCOMPARE(
            variantToJson(sequence.toJSON()),
            QByteArray(
                R"({"current_camera":0,"entries_added":0,"project_id":3,"sequence_id":9,"sequence_name":"Cam cut","switch_time":""})"));
        Ingest::JobSequenceData read;
        // Preset to 4 to show that a sequence_id of 0 makes the reader pass over the progress
        // fields: the 7 and the camera 2 are both ignored.
        read.entriesAdded = 4;
        read.fromJSON(QVariantMap{{"sequence_id", 0}, {"current_camera", 2}, {"entries_added", 7}});
        QCOMPARE(read.currentCamera, 0);
        QCOMPARE(read.entriesAdded, 4);
        // Without a name nothing is requested, although the project and sequence IDs are still
        // set.
        sequence.sequenceName.clear();
        QVERIFY(!sequence.isRequested());
    }
};

// Q_OBJECT is used in a .cpp file here, so the .moc include below must come after the class
// definition.
RIZIVE_TEST(ScanAndFormatsTest)
#include "ScanAndFormatsTest.moc"
