/*
 * Feeds malformed input to the record readers and checks that they warn, keep their previous
 * values and go on with the rest. Most tests run once per record class: `addRecords` supplies a
 * factory for each, and the record's own default JSON shows which keys to spoil and what an
 * untouched record looks like. A `WarningCounter` placed around each reading catches the warnings,
 * so a test can check their number and length. The remaining tests cover long values, partly
 * readable clips and malformed media texts.
 */
#include "RecordTestHelpers.h"
#include "records/asset/AssetData.h"
#include "records/clip/ClipData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QMessageLogContext>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace BadInputTestSupport {

using Factory = std::function<std::unique_ptr<Quarn::SystemData>()>;

// The test table stores its cells in QVariants, which need copyable types, so a row holds a
// function that makes the record and not a `unique_ptr`. Each call gives a fresh default record.
template <typename Record> Factory factory()
{
    return [] { return std::make_unique<Record>(); };
}

// Collects the warnings of one reading instead of printing them.
struct WarningCounter
{
    // Qt's message handler is a plain function pointer and can't reach an object, so the counts
    // are static. A new counter resets them, so two counters must not be alive at the same time.
    static inline int count = 0;
    static inline int longest = 0;
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Other message types are swallowed without being counted while the handler is installed.
        if (type == QtWarningMsg) {
            ++count;
            longest = qMax(longest, message.size());
        }
    }
    WarningCounter()
        : previous(qInstallMessageHandler(handler))
    {
        count = 0;
        longest = 0;
    }
    // Puts the earlier handler back even when a failed check leaves the test function early.
    ~WarningCounter() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// Every key of the record's full form with one value.
QVariantMap everyKey(const QVariantMap& full, const QVariant& value)
{
    // Only the keys of `full` matter; its values are ignored. Used to turn a whole record to null.
    QVariantMap map;
    for (auto it = full.constBegin(); it != full.constEnd(); ++it)
        map.insert(it.key(), value);
    return map;
}

} // namespace BadInputTestSupport

// Lets the type be stored in a QVariant, which `addColumn` and `QFETCH` rely on. The macro has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(BadInputTestSupport::Factory)
Q_DECLARE_METATYPE(std::function<void(const QString&)>)

class BadInputTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the five per-record tests, so a record class added here is covered by all of them.
    // It isn't a slot, so Qt Test doesn't run it as a test.
    static void addRecords()
    {
        using namespace BadInputTestSupport;
        QTest::addColumn<Factory>("make");
        QTest::newRow("SiteData") << factory<Quarn::SiteData>();
        QTest::newRow("VendorData") << factory<Quarn::VendorData>();
        QTest::newRow("AssetData") << factory<Quarn::AssetData>();
        QTest::newRow("CaptureData") << factory<Quarn::CaptureData>();
        QTest::newRow("ClipMetaData") << factory<Quarn::ClipMetaData>();
        QTest::newRow("LocationData") << factory<Quarn::LocationData>();
        QTest::newRow("BackupLocationData") << factory<Quarn::BackupLocationData>();
        QTest::newRow("FileData") << factory<Quarn::FileData>();
        QTest::newRow("FileLocationData") << factory<Quarn::FileLocationData>();
        QTest::newRow("VideoEssenceData") << factory<Quarn::VideoEssenceData>();
        QTest::newRow("AudioEssenceData") << factory<Quarn::AudioEssenceData>();
        QTest::newRow("DataEssenceData") << factory<Quarn::DataEssenceData>();
        QTest::newRow("ImageEssenceData") << factory<Quarn::ImageEssenceData>();
        QTest::newRow("ClipData") << factory<Quarn::ClipData>();
        QTest::newRow("LogEntryData") << factory<Quarn::LogEntryData>();
        QTest::newRow("OldCaptureMarker") << factory<Quarn::OldCaptureMarker>();
        QTest::newRow("CustomMetaDataFieldData") << factory<Quarn::CustomMetaDataFieldData>();
        QTest::newRow("CustomMetaDataFieldValuesData") << factory<Quarn::CustomMetaDataFieldValuesData>();
    }

private slots:
    void notAMap_data() { addRecords(); }
    void notAMap()
    {
        QFETCH(BadInputTestSupport::Factory, make);
        // The text "{}" looks like an empty JSON object but is still a string: `fromJSON` expects
        // parsed data and doesn't parse texts itself.
        for (const QVariant& value : {QVariant(), QVariant(QVariantList{1}), QVariant(QStringLiteral("{}"))}) {
            auto record = make();
            BadInputTestSupport::WarningCounter warnings;
            QVERIFY(!record->fromJSON(value));
            // Exactly one warning: the reader gives up at once and doesn't complain again for each
            // key it can't find.
            QCOMPARE(warnings.count, 1);
            QVERIFY(!record->hasSetFields());
        }
    }

    void missingKeys_data() { addRecords(); }
    void missingKeys()
    {
        QFETCH(BadInputTestSupport::Factory, make);
        auto record = make();
        // Taken before the reading, so the last check shows that absent keys reset nothing. An
        // empty map is valid input, unlike the values in `notAMap`.
        const QByteArray empty = RecordTest::normalised(record->toJSON(0));
        BadInputTestSupport::WarningCounter warnings;
        QVERIFY(record->fromJSON(QVariantMap()));
        QCOMPARE(warnings.count, 0);
        QVERIFY(!record->hasSetFields());
        QCOMPARE(RecordTest::normalised(record->toJSON(0)), empty);
    }

    // A map where a scalar belongs, a text where a list belongs and a list where a record belongs
    // leave every field as it was, with a warning.
    void wrongTypes_data() { addRecords(); }
    void wrongTypes()
    {
        QFETCH(BadInputTestSupport::Factory, make);
        const QVariantMap full = make()->toJSON(0).toMap();
        QVariantMap input;
        for (auto it = full.constBegin(); it != full.constEnd(); ++it) {
            // Free-form values take anything.
            if (it.key() == QLatin1String("source_metadata"))
                continue;
            // The default value's type decides which wrong type to send. Nulls that are neither
            // list nor map, such as an unset date, land in the default branch and get a map too.
            switch (it.value().userType()) {
            case QMetaType::QVariantList:
            case QMetaType::QStringList:
                input.insert(it.key(), QStringLiteral("x"));
                break;
            case QMetaType::QVariantMap:
                input.insert(it.key(), QVariantList{QStringLiteral("x")});
                break;
            default:
                input.insert(it.key(), QVariantMap{{"x", 1}});
                break;
            }
        }
        auto record = make();
        BadInputTestSupport::WarningCounter warnings;
        // The result isn't checked; what counts is the warnings and the unchanged record.
        record->fromJSON(input);
        // At least one warning per spoiled key; a key may cause more than one, so the count isn't
        // exact.
        QVERIFY(warnings.count >= input.size());
        QCOMPARE(RecordTest::normalised(record->toJSON(0)), RecordTest::normalised(full));
    }

    // JSON null reads as no value: no warning, and the record reads its own output back unchanged.
    void nulls_data() { addRecords(); }
    void nulls()
    {
        QFETCH(BadInputTestSupport::Factory, make);
        const QVariantMap full = make()->toJSON(0).toMap();
        auto record = make();
        BadInputTestSupport::WarningCounter warnings;
        // `fromValue(nullptr)` is how Qt represents JSON null in a variant; a default QVariant is
        // invalid instead, which is a different state.
        QVERIFY(record->fromJSON(BadInputTestSupport::everyKey(full, QVariant::fromValue(nullptr))));
        QCOMPARE(warnings.count, 0);
        auto again = make();
        QVERIFY(again->fromJSON(jsonToVariant(variantToJson(record->toJSON(0)))));
        // Compared with `record` and not with `full`: a null may change a default, as long as the
        // result then reads back the same.
        QCOMPARE(RecordTest::normalised(again->toJSON(0)), RecordTest::normalised(record->toJSON(0)));
    }

    // The texts the services send for "no value" read as the empty text.
    void emptyTexts_data() { addRecords(); }
    void emptyTexts()
    {
        QFETCH(BadInputTestSupport::Factory, make);
        const QVariantMap full = make()->toJSON(0).toMap();
        const QByteArray empty = RecordTest::normalised(full);
        for (const QString& text : {QStringLiteral("NULL"), QStringLiteral("nan"), QStringLiteral("is undefined")}) {
            QVariantMap input;
            for (auto it = full.constBegin(); it != full.constEnd(); ++it) {
                // Only keys that default to a text or to null get the placeholder. Numbers and
                // flags are left out of the input.
                if (it.value().userType() == QMetaType::QString || it.value().isNull())
                    input.insert(it.key(), text);
            }
            auto record = make();
            // Here the counter just keeps the output quiet; whether these texts cause warnings is
            // not checked.
            BadInputTestSupport::WarningCounter warnings;
            record->fromJSON(input);
            QCOMPARE(RecordTest::normalised(record->toJSON(0)), empty);
        }
    }

    // A warning quotes a bad value by a short prefix, however long the value.
    void hugeValuesAreQuotedShort_data()
    {
        using Reader = std::function<void(const QString&)>;
        QTest::addColumn<Reader>("read");
        // The explicit `Reader` is needed because Qt Test requires a cell to have exactly the
        // column's type, and each lambda has a type of its own.
        QTest::newRow("text for a number") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(QVariantMap{{"asset_id", huge}});
        });
        QTest::newRow("list for a number") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(QVariantMap{{"asset_id", QVariantList{huge}}});
        });
        QTest::newRow("text for a record") << Reader([](const QString& huge) { Quarn::ClipData().fromJSON(huge); });
        QTest::newRow("JSON text") << Reader([](const QString& huge) { jsonToVariant(huge.toUtf8()); });
        // The name in `customtypes` selects the conversion, so the same text fails once as a date
        // and, in the next row, as a number.
        QTest::newRow("custom date") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(
                QVariantMap{{"custom", QVariantMap{{"v", huge}}}, {"customtypes", QVariantMap{{"v", "QDate"}}}});
        });
        QTest::newRow("custom number") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(
                QVariantMap{{"custom", QVariantMap{{"v", huge}}}, {"customtypes", QVariantMap{{"v", "int"}}}});
        });
        QTest::newRow("custom without type") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(QVariantMap{{"custom", QVariantMap{{"v", huge}}}});
        });
        QTest::newRow("custom not a map") << Reader([](const QString& huge) {
            Quarn::AssetData().fromJSON(QVariantMap{{"custom", huge}});
        });
        QTest::newRow("storage kind") << Reader([](const QString& huge) { storageKindFromString(huge); });
    }
    void hugeValuesAreQuotedShort()
    {
        QFETCH(std::function<void(const QString&)>, read);
        // About a million characters (1048576) that are neither a number, a date nor JSON, so each
        // reader has to reject them.
        const QString huge(1 << 20, QLatin1Char('x'));
        BadInputTestSupport::WarningCounter warnings;
        read(huge);
        // Without this check, a reader that stayed silent would pass, as `longest` would still be
        // 0.
        QVERIFY(warnings.count > 0);
        // The limit covers the whole message, counted in QString characters, including the words
        // around the quoted prefix.
        QVERIFY2(warnings.longest < 400, qPrintable(QString::number(warnings.longest)));
    }

    void partialRecordKeepsWhatReads()
    {
        Quarn::ClipData clip;
        BadInputTestSupport::WarningCounter warnings;
        // Four parts are unreadable: the frame rate "fast", the text among the essences, the date
        // "someday" and the child ID "two". The call still succeeds, because the input as a whole
        // is a map.
        QVERIFY(clip.fromJSON(
            QVariantMap{{"clip_id", "12"},
                        {"video",
                         QVariantList{QVariantMap{{"width", 1920}, {"height", 1080}, {"frame_rate", "fast"}},
                                      QStringLiteral("not an essence")}},
                        {"metadata", QVariantMap{{"clip_name", "ok"}, {"captured", "someday"}}},
                        {"child_clip_ids", QVariantList{1, "two", 3}}}));
        QVERIFY(warnings.count >= 4);
        // The ID was sent as the text "12"; numeric text is accepted for a number.
        QCOMPARE(clip.clipID(), 12);
        // The bad list element is dropped without leaving a default essence in its place, while
        // the essence with the bad frame rate stays and loses only that value.
        QCOMPARE(clip.videoEssences().size(), 1);
        QCOMPARE(clip.videoEssences().first().size(), Media::FrameSize(1920, 1080));
        QVERIFY(clip.videoEssences().first().frameRate().isNull());
        QCOMPARE(clip.metadata().clipName(), QStringLiteral("ok"));
        QVERIFY(!clip.metadata().captured().isValid());
        // The remaining IDs keep their order and close up: 1, "two", 3 becomes 1, 3.
        QCOMPARE(clip.childClipIDs(), (QList<int>{1, 3}));
    }

    void malformedMediaTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // The expected start timecode. Rows that spoil another key expect the null timecode,
        // printed as dashes.
        QTest::addColumn<QString>("start");
        QTest::newRow("timecode words") << "timecode_start" << QVariant("ten o'clock") << "--:--:--:--:--";
        // The timecode's own rule: numbers out of range are zeroed, the rate kept.
        QTest::newRow("timecode minutes out of range")
            << "timecode_start" << QVariant("10:75:00:00:25/1") << "00:00:00:00:25/1";
        QTest::newRow("rate words") << "frame_rate" << QVariant("fast") << "--:--:--:--:--";
        QTest::newRow("rate zero denominator") << "frame_rate" << QVariant("25/0") << "--:--:--:--:--";
        QTest::newRow("ratio words") << "aspect_ratio" << QVariant("wide") << "--:--:--:--:--";
    }
    void malformedMediaTexts()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, start);
        Quarn::VideoEssenceData essence;
        BadInputTestSupport::WarningCounter warnings;
        // Malformed text in a field doesn't make the reading fail; it shows up only as a warning.
        QVERIFY(essence.fromJSON(QVariantMap{{key, value}}));
        QVERIFY(warnings.count > 0);
        QCOMPARE(essence.timecodeStart().toString(Media::Timecode::FormatWithRate), start);
        // Holds for the timecode rows too: the 25/1 inside "10:75:00:00:25/1" stays with the
        // timecode and doesn't become the essence's own frame rate.
        QVERIFY(essence.frameRate().isNull());
        QVERIFY(!essence.aspectRatio().isValid());
    }
};

RIZIVE_TEST(BadInputTest)
#include "BadInputTest.moc"
