/*
 * Checks the JSON forms of the asset, site, vendor, capture and clip metadata records, and the
 * marks that tell which fields were set. `toJSON(0)` writes the full form, while `ChangesOnly` is
 * limited largely to marked fields, so the marks decide what a change message carries. Most tests
 * fill a record through setters, compare its JSON with an expected text, then read it back with
 * `fromJSON` and compare values and marks. The shared `asset()` builder gives each caller its own
 * filled record.
 */
#include "RecordTestHelpers.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipMetaData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace AssetRecordsTestData {

const QUuid assetUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid siteUuid(QStringLiteral("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"));
// Fixed in UTC, so the expected texts don't depend on the time zone of the machine.
const QDateTime noon(QDate(2023, 6, 1), QTime(12, 0, 0), Qt::UTC);

Quarn::AssetData asset()
{
    Quarn::AssetData asset;
    asset.setAssetID(42);
    asset.setAsClip(7);
    asset.setComment(QStringLiteral("Take two"));
    asset.setThumbnail(QStringLiteral("thumb_ab.jpg"));
    asset.setUuid(assetUuid);
    asset.setLastModified(noon);
    asset.setRevision(3);
    asset.setVersion(1);
    Quarn::VendorData vendor;
    vendor.setVendor(QStringLiteral("acme"));
    vendor.setKey(QStringLiteral("reel"));
    vendor.setValue(QStringLiteral("A001"));
    // The extra 250 ms don't survive JSON: the round-trip test expects exactly `noon` back,
    // because times are written in whole seconds.
    vendor.setFirstSeen(noon.addMSecs(250));
    asset.setVendorData({vendor});
    Quarn::SiteData site;
    site.setID(2);
    site.setUuid(siteUuid);
    site.setName(QStringLiteral("north"));
    // Set here so that the round-trip test can show that a site read from JSON doesn't become
    // local.
    site.setLocal(true);
    asset.setOriginSite(site);
    asset.setCustomValue(QStringLiteral("cf_genre"), QStringLiteral("News"));
    return asset;
}

} // namespace AssetRecordsTestData

class AssetRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void assetFullForm()
    {
        QCOMPARE(RecordTest::normalised(AssetRecordsTestData::asset().toJSON(0)),
                 RecordTest::normalisedText(RecordTest::dataFile(QStringLiteral("asset_full.json"))));
    }

    void assetChangesForm()
    {
        Quarn::AssetData asset = AssetRecordsTestData::asset();
        // Drops the marks but keeps the values, as if the asset had just been saved. The two asset
        // IDs are still written, so the receiver can tell which asset a change belongs to.
        asset.clearSetFields();
        QCOMPARE(RecordTest::normalised(asset.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"asset_id\":42,\"asset_type_id\":7}"));
        asset.setComment(QStringLiteral("Take three"));
        // Setting the same value again must not take away the mark left by the first call.
        asset.setComment(QStringLiteral("Take three"));
        // Custom values are tracked per key: `cf_genre`, set before the marks were cleared, stays
        // out, and the new key brings its type name along in `customtypes`.
        asset.setCustomValue(QStringLiteral("cf_mood"), 5);
        QCOMPARE(RecordTest::normalised(asset.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"asset_id\":42,\"asset_type_id\":7,\"comment\":\"Take three\","
                                            "\"custom\":{\"cf_mood\":5},\"customtypes\":{\"cf_mood\":\"int\"}}"));
    }

    void assetRoundTripAndMarks()
    {
        const Quarn::AssetData original = AssetRecordsTestData::asset();
        Quarn::AssetData read;
        // Goes through real JSON text, so the reader gets the value types a parser delivers and
        // not the variants the writer put in.
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(original.toJSON(0)))));
        QCOMPARE(RecordTest::normalised(read.toJSON(0)), RecordTest::normalised(original.toJSON(0)));
        QCOMPARE(read.assetID(), 42);
        QCOMPARE(read.assetTypeID(), 7);
        QCOMPARE(read.vendorData().first().firstSeen(), AssetRecordsTestData::noon);
        QVERIFY(!read.originSite().isLocal());
        QCOMPARE(read.originSite().name(), QStringLiteral("north"));
        // Reading sets marks too. Fields 0 and 2 are missing from the set, and custom keys are
        // kept in a set of their own.
        QCOMPARE(read.setFields(), (QSet<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(read.setCustomKeys(), QSet<QString>{QStringLiteral("cf_genre")});
    }

    void assetSetters()
    {
        Quarn::AssetData asset;
        asset.setAsFile(12);
        // `setAsFile` gives the asset its identity and leaves no mark, unlike `setAssetType`
        // below.
        QVERIFY(!asset.hasSetFields());
        asset.setAssetType(Quarn::AssetData::TypeClip);
        // Changing the type alone resets the type ID: the 12 belonged to the file and means
        // nothing for a clip.
        QCOMPARE(asset.assetTypeID(), -1);
        QVERIFY(asset.isFieldSet(Quarn::AssetData::FieldAssetType));
        asset.clearSetFields();
        // A null image counts as a change as well, so the thumbnail is marked.
        asset.setThumbnailImage(QImage());
        QVERIFY(asset.isFieldSet(Quarn::AssetData::FieldThumbnail));
        // The first UUID replaces a null one; only the second call, which overwrites a real UUID,
        // is expected to warn.
        asset.setUuid(AssetRecordsTestData::assetUuid);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AssetData::setUuid replacing non-null uuid")));
        asset.setUuid(AssetRecordsTestData::siteUuid);
    }

    void assetTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // Qt Test stores a string literal as a QString, which matches the `text` column. Each row
        // is checked in both directions, so number and text must map one to one.
        QTest::newRow("none") << 0 << "unknown";
        QTest::newRow("file") << 1 << "file";
        QTest::newRow("log entry") << 4 << "log entry";
        QTest::newRow("sequence") << 10 << "sequence";
        QTest::newRow("user") << 13 << "user";
    }
    void assetTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(Quarn::AssetData::typeToString(type), text);
        QCOMPARE(Quarn::AssetData::typeFromString(text), type);
    }

    void unknownAssetTypes()
    {
        // 6 has no text of its own, and the lookup by text doesn't accept "Clip" with a capital.
        // Both fall back to the unknown type, 0, with a warning.
        QTest::ignoreMessage(QtWarningMsg, "unknown type of asset 6");
        QCOMPARE(Quarn::AssetData::typeToString(6), QStringLiteral("unknown"));
        QTest::ignoreMessage(QtWarningMsg, "unknown type of asset \"Clip\"");
        QCOMPARE(Quarn::AssetData::typeFromString(QStringLiteral("Clip")), 0);
    }

    void siteForms()
    {
        Quarn::SiteData site;
        site.setID(5);
        site.setUuid(AssetRecordsTestData::siteUuid);
        site.setLabel(QStringLiteral("N"));
        site.setColor(QColor(Qt::blue));
        // No host name is set anywhere here, yet both forms below give `hostname` the value of
        // this address.
        site.setGatewayLanAddress(QStringLiteral("10.1.2.3"));
        site.setConnected(true);
        QVERIFY(site.isValid());
        QCOMPARE(RecordTest::normalised(site.toJSON(0)),
                 RecordTest::normalisedText(
                     "{\"color\":\"#0000ff\",\"connected\":true,\"deleted\":null,\"gateway_lan_address\":\"10.1.2.3\","
                     "\"hostname\":\"10.1.2.3\",\"is_local\":false,\"label\":\"N\",\"name\":\"\",\"site_id\":5,"
                     "\"storage\":false,\"uuid\":\"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee\"}"));
        // Values that were never set, such as `name`, `deleted` and `storage`, are left out, where
        // the full form writes them as empty, null or false.
        QCOMPARE(
            RecordTest::normalised(site.toJSON(Quarn::SystemData::ChangesOnly)),
            RecordTest::normalisedText("{\"color\":\"#0000ff\",\"connected\":true,\"gateway_lan_address\":\"10.1.2.3\","
                                       "\"hostname\":\"10.1.2.3\",\"label\":\"N\",\"site_id\":5,\"uuid\":\"aaaaaaaa-"
                                       "bbbb-cccc-dddd-eeeeeeeeeeee\"}"));
        Quarn::SiteData read;
        QVERIFY(read.fromJSON(site.toJSON(0)));
        QCOMPARE(read, site);
        // Validity hangs on the ID: the site still has its UUID and label, but no longer counts as
        // valid.
        site.clearID();
        QVERIFY(!site.isValid());
    }

    void vendorData()
    {
        const QVariantList list{QVariantMap{{"vendor_data_id", 3},
                                            {"vendor", "acme"},
                                            {"key", "k"},
                                            {"value", 12},
                                            {"last_seen", "2023-06-01T12:00:00Z"}},
                                QVariantMap{{"vendor", "other"}}};
        const QList<Quarn::VendorData> read = Quarn::VendorData::listFromJSON(list);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).id(), 3);
        // Values are held as text, so the number 12 comes back as "12", and is written as a string
        // below.
        QCOMPARE(read.at(0).value(), QVariant(QStringLiteral("12")));
        QCOMPARE(read.at(0).lastSeen(), AssetRecordsTestData::noon);
        // The ID is read but not marked, so it never looks like a change made by the user.
        QVERIFY(!read.at(0).isFieldSet(Quarn::VendorData::FieldID));
        QCOMPARE(read.at(1).id(), -1);
        // The second entry shows what is dropped and what is kept: the missing ID (-1) and the
        // null times are left out, while empty `key` and `value` are still written.
        QCOMPARE(RecordTest::normalised(Quarn::VendorData::listToJSON(read)),
                 RecordTest::normalisedText(
                     "[{\"key\":\"k\",\"last_seen\":\"2023-06-01T12:00:00Z\",\"value\":\"12\",\"vendor\":\"acme\","
                     "\"vendor_data_id\":3},{\"key\":\"\",\"value\":\"\",\"vendor\":\"other\"}]"));
        // A single map in place of a list is accepted as a list of one; an element that isn't a
        // map is skipped with a warning.
        QCOMPARE(Quarn::VendorData::listFromJSON(QVariantMap{{"vendor", "single"}}).size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^VendorData::fromJSON: not a map")));
        QCOMPARE(Quarn::VendorData::listFromJSON(QVariantList{5}).size(), 0);

        QString printed;
        // The temporary QDebug ends with this statement and flushes its text, so `printed` is
        // complete on the next line.
        QDebug(&printed) << read.at(1);
        QVERIFY2(printed.startsWith(QStringLiteral("VendorData: ID:-1 Vendor:\"other\"")), qPrintable(printed));
    }

    void captureForms()
    {
        Quarn::CaptureData capture;
        QVERIFY(!capture.isValid());
        capture.setCaptureID(8);
        capture.setChunkGroupID(9);
        capture.setChunkGroupIndex(0);
        capture.setSource(QStringLiteral("SDI 1"));
        // The IDs, the chunk index and the source describe where the capture came from and leave
        // no marks. That is why the changes form below holds just the tape, without even the
        // capture ID.
        QVERIFY(!capture.hasSetFields());
        capture.setTape(QStringLiteral("T1"));
        QCOMPARE(RecordTest::normalised(capture.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"tape\":\"T1\"}"));
        QCOMPARE(RecordTest::normalised(capture.toJSON(0)),
                 RecordTest::normalisedText(
                     "{\"capture_id\":8,\"chunk_group_id\":9,\"chunk_group_index\":0,\"chunk_group_uuid\":null,"
                     "\"project\":\"\",\"recording_id\":null,\"source\":\"SDI 1\",\"tape\":\"T1\"}"));
        Quarn::CaptureData read;
        QVERIFY(read.fromJSON(capture.toJSON(0)));
        QCOMPARE(read, capture);
        // Reading the full form marks three fields, although `setTape` was the only setter that
        // left a mark.
        QCOMPARE(read.setFields(), (QSet<int>{0, 1, 2}));
    }

    void clipMetaDataForms()
    {
        Quarn::ClipMetaData metadata;
        metadata.setMetadataID(4);
        metadata.setUuid(AssetRecordsTestData::assetUuid);
        metadata.setClipName(QStringLiteral("A001C002"));
        metadata.setScene(QStringLiteral("12"));
        // The last argument turns drop-frame off, which the text form shows as "nd" after the rate
        // 30000/1001.
        metadata.setTimecodeIn(Media::Timecode(10, 0, 0, 0, Media::FrameRate(30000, 1001, false)));
        QCOMPARE(
            RecordTest::normalised(metadata.toJSON(0)),
            RecordTest::normalisedText(
                "{\"captured\":null,\"clip_name\":\"A001C002\",\"clip_name_with_extension\":\"\",\"metadata_id\":4,"
                "\"metadata_uuid\":\"11111111-2222-3333-4444-555555555555\",\"scene\":\"12\",\"take\":\"\","
                "\"timecode_in\":\"10:00:00:00:30000/1001 nd\",\"timecode_out\":null}"));
        // Five setters were called but three fields are marked, so setting a record's identity
        // doesn't count as a change.
        QCOMPARE(metadata.setFields(), (QSet<int>{1, 3, 6}));
        Quarn::ClipMetaData read;
        QVERIFY(read.fromJSON(metadata.toJSON(0)));
        // Equality looks at the values and not at the marks: `metadata` has three fields marked
        // and `read` has seven, yet they are equal.
        QCOMPARE(read, metadata);
        QCOMPARE(read.setFields(), (QSet<int>{1, 2, 3, 4, 5, 6, 7}));
    }
};

RIZIVE_TEST(AssetRecordsTest)
#include "AssetRecordsTest.moc"
