/*
 * Checks how an imported metadata value gets from a field mapping into a clip and its asset.
 * formatValue applies the mapping's template to the value, and storeValue and storeMultiValue then
 * follow its overwrite behaviour. Their result says whether the value was handled, which includes
 * a value skipped on purpose; such a skip leaves a message in the entry. A refused value returns
 * false and must leave the target as it was. Comments and custom values are held twice, in the
 * asset and in the clip's asset data, and the tests expect both copies to agree.
 */
#include "assetio/sidecar/ValueStorage.h"

#include "SidecarFixtures.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace SidecarFixtures;
using Behaviour = Quarn::MetadataFieldMapping::OverwriteBehaviour;

// Lets the enum pass through QVariant, which Qt Test uses to carry the data columns.
Q_DECLARE_METATYPE(Behaviour)

class ValueStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void formatValue_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Without a template the value is passed on unchanged.
        QTest::newRow("empty template") << ""
                                        << ""
                                        << "7"
                                        << "7";
        QTest::newRow("template") << "Shot ?"
                                  << ""
                                  << "7"
                                  << "Shot 7";
        // The backslash makes the first question mark literal, and only the second is replaced by
        // the value, giving ?5.
        QTest::newRow("literal question mark") << "Take \\??"
                                               << ""
                                               << "5"
                                               << "Take ?5";
        // The bracketed part is the separator for appending. It is used only between two values,
        // so the next row, with no current value, yields plain "b" without a leading comma.
        QTest::newRow("append with separator") << "[, ]?"
                                               << "a"
                                               << "b"
                                               << "a, b";
        QTest::newRow("append to nothing") << "[, ]?"
                                           << ""
                                           << "b"
                                           << "b";
    }
    void formatValue()
    {
        QFETCH(QString, format);
        QFETCH(QString, current);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Quarn::MetadataFieldMapping mapping = fixedMapping(QStringLiteral("//x"), Search::COMMENTS);
        mapping.setValueFormat(format);
        mapping.setOverwriteBehaviour(Behaviour::Append);
        // formatValue receives no target, so the text to append to has to come in through the
        // mapping's sample value.
        mapping.setSampleValue(current, false);
        QCOMPARE(AssetIO::formatValue(value, mapping), expected);
    }

    void storeOneValue_data()
    {
        // The field travels as an int and is cast back in the test; only Behaviour is declared as
        // a metatype above.
        QTest::addColumn<int>("field");
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("overwrite clip name") << int(Search::CLIPNAME) << Behaviour::Overwrite << ""
                                             << "A"
                                             << "B" << true << "B"
                                             << "";
        // Skipping counts as handled, so the result is true although "A" stays; the message tells
        // the user why "B" was not taken.
        QTest::newRow("ignore keeps") << int(Search::CLIPNAME) << Behaviour::Ignore << ""
                                      << "A"
                                      << "B" << true << "A"
                                      << "Ignoring new value B for field Clipname.\nIf this value is required then "
                                         "change 'Overwrite Behavior' in the Metadata Mapping";
        // Ignore protects only a value that is there. An empty field is filled, and no message is
        // left.
        QTest::newRow("ignore on empty stores") << int(Search::CLIPNAME) << Behaviour::Ignore << ""
                                                << ""
                                                << "B" << true << "B"
                                                << "";
        QTest::newRow("append comments") << int(Search::COMMENTS) << Behaviour::Append << "[; ]?"
                                         << "one"
                                         << "two" << true << "one; two"
                                         << "";
        QTest::newRow("append to empty comments") << int(Search::COMMENTS) << Behaviour::Append << "[; ]?"
                                                  << ""
                                                  << "two" << true << "two"
                                                  << "";
        // A time cannot be appended to, so this is refused even though the text is a valid time
        // and the field is empty.
        QTest::newRow("append to start time refused") << int(Search::CLIP_START_TIME) << Behaviour::Append << ""
                                                      << ""
                                                      << "10:00:00:00" << false << ""
                                                      << "";
        // The entry has no video to supply a rate, so the time is stored at 100 fps.
        QTest::newRow("start time at 100") << int(Search::CLIP_START_TIME) << Behaviour::Overwrite << ""
                                           << ""
                                           << "10:00:00:00" << true << "10:00:00:00"
                                           << "";
        QTest::newRow("start time unparsable") << int(Search::CLIP_START_TIME) << Behaviour::Overwrite << ""
                                               << ""
                                               << "ten o'clock" << false << ""
                                               << "";
        // For the capture date the format column is a date pattern and not a template with a
        // question mark.
        QTest::newRow("captured unparsable") << int(Search::CAPTURED) << Behaviour::Overwrite << "yyyy-MM-dd"
                                             << ""
                                             << "not a date" << false << ""
                                             << "";
        // The file name belongs to the file itself, so a mapping onto it is refused whatever the
        // value.
        QTest::newRow("file name never stored") << int(Search::FILENAME) << Behaviour::Overwrite << ""
                                                << ""
                                                << "x" << false << ""
                                                << "";
    }
    void storeOneValue()
    {
        QFETCH(int, field);
        QFETCH(Behaviour, behaviour);
        QFETCH(QString, format);
        QFETCH(QString, current);
        QFETCH(QString, value);
        QFETCH(bool, handled);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        Quarn::MetadataFieldMapping mapping = fixedMapping(QStringLiteral("//x"), Search::Field(field));
        mapping.setOverwriteBehaviour(behaviour);
        mapping.setValueFormat(format);
        AssetIO::ImportedMetaData entry;
        // The current value is put in every place a row might look at, so one setup serves all
        // fields. For comments that means both the asset and the clip's asset data.
        entry.clip.metadata().setClipName(current);
        entry.asset.setComment(current);
        entry.clip.assetData().setComment(current);
        // Copied before the store, so that a refused value can be shown to have changed nothing.
        const AssetIO::ImportedMetaData before = entry;
        QCOMPARE(AssetIO::storeValue(mapping, value, &entry, true), handled);
        // The whole list is compared, so an unexpected message fails a row just as a missing one
        // does.
        QCOMPARE(entry.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // Refused rows end here, since the stored column means nothing for them. Only the start
        // time and capture date are compared, the two fields whose values can fail to parse.
        if (!handled) {
            QCOMPARE(entry.clip.metadata().timecodeIn(), before.clip.metadata().timecodeIn());
            QCOMPARE(entry.clip.metadata().captured(), before.clip.metadata().captured());
            return;
        }
        if (field == Search::CLIPNAME)
            QCOMPARE(entry.clip.metadata().clipName(), stored);
        if (field == Search::COMMENTS) {
            QCOMPARE(entry.asset.comment(), stored);
            QCOMPARE(entry.clip.assetData().comment(), stored);
        }
        // The start time is checked by rate and hours and not against the stored column, because
        // 10:00:00:00 alone would not show the rate it was stored at.
        if (field == Search::CLIP_START_TIME) {
            const Media::Timecode in = entry.clip.metadata().timecodeIn();
            QCOMPARE(in.frameRate(), Media::FrameRate(100, 1, false));
            QCOMPARE(in.hours(), 10);
        }
    }

    // Start and end times of a clip at 25 fps: every form the time reader knows, and the texts it
    // refuses leave the clip as it was.
    void clipTimes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Media::Timecode>("expected");
        const Media::FrameRate rate(25, 1, false);
        QTest::newRow("plain start") << int(Search::CLIP_START_TIME) << "10:00:00:12"
                                     << Media::Timecode(10, 0, 0, 12, rate);
        // A bare number counts frames: 12 is less than a second at 25 fps, while 250 in the next
        // row is 250 / 25 = 10 s.
        QTest::newRow("frame count start")
            << int(Search::CLIP_START_TIME) << "12" << Media::Timecode(0, 0, 0, 12, rate);
        QTest::newRow("frame count end") << int(Search::CLIP_END_TIME) << "250" << Media::Timecode(0, 0, 10, 0, rate);
        // The suffix s turns the number into seconds, so 5s is 125 frames at this rate.
        QTest::newRow("seconds end") << int(Search::CLIP_END_TIME) << "5s" << Media::Timecode(0, 0, 5, 0, rate);
        // Two fields are refused here, although timecodeFromText accepts such a text as hours and
        // minutes.
        QTest::newRow("two fields refused") << int(Search::CLIP_START_TIME) << "1:30" << Media::Timecode();
        // Frame numbers at 25 fps run from 0 to 24, so 30 is refused and not carried into the next
        // second.
        QTest::newRow("frames beyond the rate refused")
            << int(Search::CLIP_END_TIME) << "10:00:00:30" << Media::Timecode();
    }
    void clipTimes()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(Media::Timecode, expected);
        AssetIO::ImportedMetaData entry = clipTarget(QStringLiteral("/m/a.mov"), Media::FrameRate(25, 1, false));
        // The essence is a copy, so the changed one has to be put back into the clip with
        // setVideoEssences before the value is stored.
        Quarn::VideoEssenceData video = entry.clip.videoEssences().first();
        video.setTimecodeStart(Media::Timecode(Media::FrameRate(25, 1, false)));
        entry.clip.setVideoEssences({video});
        const Quarn::MetadataFieldMapping mapping = fixedMapping(QStringLiteral("//t"), Search::Field(field));
        // A null expected time doubles as the sign for a refused text, so the rows need no
        // separate column for the result.
        QCOMPARE(AssetIO::storeValue(mapping, value, &entry, true), !expected.isNull());
        const Quarn::ClipMetaData& metadata = entry.clip.metadata();
        QCOMPARE(field == Search::CLIP_START_TIME ? metadata.timecodeIn() : metadata.timecodeOut(), expected);
        // The opposite end must stay null; storing a start may not set the end, nor the other way
        // round.
        QCOMPARE(field == Search::CLIP_START_TIME ? metadata.timecodeOut() : metadata.timecodeIn(), Media::Timecode());
    }

    void customValues()
    {
        AssetIO::ImportedMetaData entry;
        Quarn::MetadataFieldMapping count = customMapping(QStringLiteral("//n"), QStringLiteral("Count"));
        // The field's value type is not text, yet "x" is stored as it stands and not refused or
        // converted.
        QVERIFY(AssetIO::storeValue(count, QStringLiteral("x"), &entry, true));
        QCOMPARE(entry.asset.customValue(QStringLiteral("Count")), QVariant("x"));
        // Append on a custom field that is not text is refused before anything is stored.
        Quarn::MetadataFieldMapping typed = count;
        // Guards the premise of the next step: if the helper made a text field, the append would
        // be allowed and the refusal below would prove nothing.
        QVERIFY(typed.valueType() != QMetaType::QString);
        typed.setOverwriteBehaviour(Behaviour::Append);
        QVERIFY(!AssetIO::storeValue(typed, QStringLiteral("5"), &entry, true));
        QCOMPARE(entry.asset.customValue(QStringLiteral("Count")), QVariant("x"));
    }

    void multiValues()
    {
        AssetIO::ImportedMetaData entry;
        Quarn::MetadataFieldMapping tags = customMapping(QStringLiteral("//k"), QStringLiteral("Keywords"));
        QVERIFY(AssetIO::storeMultiValue(tags, {"a", "b"}, &entry, true));
        // The values are kept as one string list, in order, and not joined into a single text.
        QCOMPARE(entry.asset.customValue(QStringLiteral("Keywords")).toStringList(), QStringList({"a", "b"}));
        QCOMPARE(entry.clip.assetData().customValue(QStringLiteral("Keywords")).toStringList(),
                 QStringList({"a", "b"}));
        tags.setOverwriteBehaviour(Behaviour::Ignore);
        // Ignore works on the list as a whole: "c" is not added to it, and the call still returns
        // true as with single values.
        QVERIFY(AssetIO::storeMultiValue(tags, {"c"}, &entry, true));
        QCOMPARE(entry.asset.customValue(QStringLiteral("Keywords")).toStringList(), QStringList({"a", "b"}));
        // Exactly one message also shows that the first store left none.
        QCOMPARE(entry.messages.size(), 1);
        QVERIFY(entry.messages.first().startsWith(QLatin1String("Ignoring new values c for field Keywords.")));
        // Several values need a field that can hold a list; the fixed scene field cannot, so even
        // a list of one is refused.
        QVERIFY(!AssetIO::storeMultiValue(fixedMapping(QStringLiteral("//k"), Search::SCENE), {"a"}, &entry, true));
    }
};

RIZIVE_TEST(ValueStorageTest)
#include "ValueStorageTest.moc"
