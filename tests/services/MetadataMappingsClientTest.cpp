#include "MetadataFixture.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"

#include <QtTest/QTest>

using ServicesTest::MetadataFixture;

namespace MetadataMappingsClientTestSupport {

// An invalid QVariant leaves its key out of the map, which is not the same as sending false.
// Variants also let a caller send a flag as text or a number, such as "true" or 1. The field
// mapping gets ten times the id, so mapping 7 holds field mapping 70 and a mix-up of the two ids
// shows.
QVariantMap mapping(int id, const QVariant& enabled, const QVariant& manual)
{
    QVariantMap map{{"metadata_mapping_id", id},
                    {"name", QStringLiteral("m%1").arg(id)},
                    {"base_format", "ImportExportFilePath"},
                    {"file_format", ""},
                    {"field_mappings",
                     QVariantList{QVariantMap{{"metadata_field_mapping_id", id * 10},
                                              {"parent_mapping_id", id},
                                              {"match_criteria", "*/?.mov"},
                                              {"fixed_field", "SCENE"}}}}};
    if (enabled.isValid())
        map.insert("enabled", enabled);
    if (manual.isValid())
        map.insert("allow_manual_import", manual);
    return map;
}

} // namespace MetadataMappingsClientTestSupport

using MetadataMappingsClientTestSupport::mapping;

// The metadata mappings as the client reads them from the stand-in: filtered by the two flags, in
// reply order, with their marks cleared; failures give an empty list and the last error.
class MetadataMappingsClientTest : public QObject
{
    Q_OBJECT

private slots:
    void filteredInReplyOrder_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QList<int>>("ids");
        // The reply below runs 5, 4, 3, 1, 2. Expecting 4 before 2, and 5 before 1, fails if the
        // client sorts by id.
        QTest::newRow("enabled, not manual") << true << false << QList<int>{4, 2};
        QTest::newRow("enabled and manual") << true << true << QList<int>{5, 1};
        QTest::newRow("disabled, manual") << false << true << QList<int>{3};
        // No entry of the reply has both flags off, so this row expects an empty list, still
        // without an error.
        QTest::newRow("disabled, not manual") << false << false << QList<int>();
    }
    void filteredInReplyOrder()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, manual);
        QFETCH(QList<int>, ids);
        MetadataFixture f;
        // A mapping without the flags has both set, as a new one has.
        const QVariantList reply{mapping(5, QVariant(), QVariant()), mapping(4, true, false), mapping(3, false, true),
                                 mapping(1, "true", 1), mapping(2, true, "false")};
        f.standIn.answer("GET", QStringLiteral("/metadata/mappings"), reply);
        const QList<Quarn::MetadataMapping> mappings = f.client->getMetadataMappings(enabled, manual);
        QList<int> got;
        for (const Quarn::MetadataMapping& m : mappings) {
            got.append(m.id());
            QVERIFY(!m.hasSetFields());
            QCOMPARE(m.baseFormat(), AssetIO::ImportExportFilePath);
            QCOMPARE(m.fieldMappings().size(), 1);
            QCOMPARE(m.fieldMappings().first().fixedField(), Search::SCENE);
        }
        QCOMPARE(got, ids);
        QVERIFY(!Util::JSONClient::hasLastError());
    }

    // The field mappings keep the marks they were read with; only the mapping's own are cleared.
    void fieldMappingsAsRead()
    {
        MetadataFixture f;
        f.standIn.answer("GET", QStringLiteral("/metadata/mappings"), QVariantList{mapping(7, true, true)});
        const QList<Quarn::MetadataMapping> mappings = f.client->getMetadataMappings(true, true);
        QCOMPARE(mappings.size(), 1);
        const Quarn::MetadataFieldMapping& field = mappings.first().fieldMappings().first();
        QCOMPARE(field.id(), 70);
        QCOMPARE(field.parentMappingId(), 7);
        QCOMPARE(field.matchCriteria(), QStringLiteral("*/?.mov"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<int>("httpStatus");
        // The two failures differ in body, a JSON string against nothing, yet both must give the
        // same start of the message.
        QTest::newRow("404") << 404 << QByteArray("\"no mappings\"") << true << 404;
        QTest::newRow("500") << 500 << QByteArray() << true << 500;
        // A reply that is no list is no failure of the request: an empty list without an error.
        QTest::newRow("object") << 200 << QByteArray("{\"metadata_mapping_id\":3}") << false << 0;
        QTest::newRow("list of numbers") << 200 << QByteArray("[1,2]") << false << 0;
        QTest::newRow("empty body") << 200 << QByteArray() << false << 0;
        QTest::newRow("truncated") << 200 << QByteArray("[{\"metadata_mapping_id\":3,") << false << 0;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasError);
        QFETCH(int, httpStatus);
        MetadataFixture f;
        // The body goes out as raw bytes, since a truncated text could not be built from a
        // QVariant.
        f.standIn.answerBytes("GET", QStringLiteral("/metadata/mappings"), status, body);
        QVERIFY(f.client->getMetadataMappings(true, true).isEmpty());
        QCOMPARE(Util::JSONClient::hasLastError(), hasError);
        // Rows without an error carry 0 as httpStatus, and it is not compared for them.
        if (hasError) {
            QVERIFY2(Util::JSONClient::lastErrorMessage().startsWith("GET '/metadata/mappings' failed."),
                     qPrintable(Util::JSONClient::lastErrorMessage()));
            QCOMPARE(Util::JSONClient::lastHttpStatus(), httpStatus);
        }
    }

    void forwarder()
    {
        Testing::StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/metadata/mappings"), QVariantList{mapping(9, true, false)});
        // The placement has to exist before QuarnAPI::client() is used. It is declared after
        // standIn, so it is destroyed first and does not outlast the service it points to.
        Testing::ServicePlacement location(Quarn::Service::Metadata, standIn);
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // Mapping 9 is enabled but not manual, so swapped flags would filter it out and give an
        // empty list.
        const QList<Quarn::MetadataMapping> mappings = QuarnAPI::client()->getMetadataMappings(true, false);
        QCOMPARE(mappings.size(), 1);
        QCOMPARE(mappings.first().name(), QStringLiteral("m9"));
        QCOMPARE(standIn.requestCount(), 1);
    }
};

RIZIVE_TEST(MetadataMappingsClientTest)
#include "MetadataMappingsClientTest.moc"
