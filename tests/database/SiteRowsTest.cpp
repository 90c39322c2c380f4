/*
 * Creates sites through SQL::Sites and checks them twice: the raw columns through the test
 * database, and the record that getSite(), getSiteByUuid() or getLocalSite() builds from the row.
 * createSite() fills the id and uuid into the record it is given, and the tests use these to find
 * the row again. The remaining tests cover lookups that find nothing, several local sites, and
 * field numbers without a column.
 */
#include "database/site/SiteRows.h"

#include "RowTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Site rows against the test MariaDB server: what is written for each field and read back, the three
// ways of finding a site, and the local site.
class SiteRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Leaves id, uuid, colour, deletion time and the local flag unset, so that a test can set them
    // or see what createSite() gives.
    Quarn::SiteData newSite()
    {
        Quarn::SiteData site;
        site.setName(RowTest::unique(QStringLiteral("site")));
        site.setLabel(QStringLiteral("Label"));
        site.setGatewayLanAddress(QStringLiteral("gateway.example"));
        site.setConnected(true);
        site.setStorage(true);
        return site;
    }

private slots:

    void createGivesUuidAndIdWithoutMarks()
    {
        Quarn::SiteData site = newSite();
        // The setters mark their fields as set. Creating a site must work without those marks, and
        // the uuid it assigns must not leave one either.
        site.clearSetFields();
        QVERIFY(SQL::Sites::createSite(site));
        QVERIFY(isPositiveID(site.id()));
        QVERIFY(!site.uuid().isNull());
        QVERIFY(!site.isFieldSet(Quarn::SiteData::FieldUuid));
        // The column holds the uuid as text without braces, so the record's uuid is written the
        // same way for the comparison.
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT uuid FROM corvanel.sites WHERE site_id = ?"), {site.id()}).toString(),
            site.uuid().toString(QUuid::WithoutBraces));
    }

    void fieldsRoundTrip_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QDateTime>("deleted");
        QTest::addColumn<bool>("colorIsNull");
        QTest::newRow("colour and deletion")
            << QColor(10, 20, 30) << QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC) << false;
        // Neither value can be written as such: both have to become NULL in the table and come
        // back as an invalid colour and a null time.
        QTest::newRow("invalid colour, not deleted") << QColor() << QDateTime() << true;
    }

    void fieldsRoundTrip()
    {
        QFETCH(QColor, color);
        QFETCH(QDateTime, deleted);
        QFETCH(bool, colorIsNull);
        Quarn::SiteData site = newSite();
        site.setColor(color);
        site.setDeleted(deleted);
        QVERIFY(SQL::Sites::createSite(site));
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT color FROM corvanel.sites WHERE site_id = ?"), {site.id()}).isNull(),
            colorIsNull);
        QCOMPARE(
            m_db.scalar(QStringLiteral("SELECT deleted FROM corvanel.sites WHERE site_id = ?"), {site.id()}).isNull(),
            deleted.isNull());

        const Quarn::SiteData read = SQL::Sites::getSite(site.id());
        QVERIFY(read.isValid());
        // Filling a record from a row must not leave marks, or a record just read would look
        // changed.
        QVERIFY(!read.hasSetFields());
        QCOMPARE(read.uuid(), site.uuid());
        QCOMPARE(read.name(), site.name());
        QCOMPARE(read.label(), site.label());
        QCOMPARE(read.gatewayLanAddress(), site.gatewayLanAddress());
        QCOMPARE(read.color().isValid(), color.isValid());
        if (color.isValid())
            QCOMPARE(read.color(), color);
        QCOMPARE(read.deleted(), deleted);
        // QDateTime compares points in time, so a value read as local time could still equal the
        // UTC one; the time spec is checked for that reason. For a null time the expression
        // compares the spec with itself and passes.
        QCOMPARE(read.deleted().timeSpec(), deleted.isNull() ? read.deleted().timeSpec() : Qt::UTC);
        QVERIFY(read.isConnected());
        QVERIFY(read.hasStorage());
        QVERIFY(!read.isLocal());

        QCOMPARE(SQL::Sites::getSiteByUuid(site.uuid()).id(), site.id());
    }

    void missingSitesGiveDefaultRecords()
    {
        DatabaseTest::LogCapture log;
        QVERIFY(!SQL::Sites::getSite(0).isValid());
        // An id of 0 gives an invalid site quietly, while a positive id without a row gives the
        // warning checked below.
        QVERIFY(log.warnings().isEmpty());
        QCOMPARE(SQL::Sites::getSite(999999999).id(), -1);
        QCOMPARE(log.warnings(), QStringList{"SQL::Sites::getSite: incorrect number of values"});
        QVERIFY(!SQL::Sites::getSiteByUuid(QUuid::createUuid()).isValid());
    }

    void localSiteIsTheFirstOfSeveralWithAWarning()
    {
        // Local sites of other tests step aside for this one and come back after.
        QList<QVariant> others;
        for (const auto& row :
             m_db.client().rows(QStringLiteral("SELECT site_id FROM corvanel.sites WHERE is_local = 1")))
            others.append(row.first());
        for (const QVariant& id : qAsConst(others))
            QVERIFY(m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 0 WHERE site_id = ?"), {id}));
        // Restores the flags even when a check below fails and returns early.
        auto restore = qScopeGuard([&] {
            for (const QVariant& id : qAsConst(others))
                m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 1 WHERE site_id = ?"), {id});
        });

        Quarn::SiteData first = newSite();
        first.setLocal(true);
        Quarn::SiteData second = newSite();
        second.setLocal(true);
        QVERIFY(SQL::Sites::createSite(first));
        QVERIFY(SQL::Sites::createSite(second));

        DatabaseTest::LogCapture log;
        // With two local sites the one created first is returned, and the warning is the sign that
        // there are more.
        QCOMPARE(SQL::Sites::getLocalSite().id(), first.id());
        QCOMPARE(log.warnings(), QStringList{"More than 1 local site in the database"});

        // With the flag gone from both, and the others stepped aside, no local site is left to
        // find.
        QVERIFY(m_db.exec(QStringLiteral("UPDATE corvanel.sites SET is_local = 0 WHERE site_id IN (?, ?)"),
                          {first.id(), second.id()}));
        QVERIFY(!SQL::Sites::getLocalSite().isValid());
    }

    void unknownFieldsAreRefused()
    {
        DatabaseTest::LogCapture log;
        Quarn::SiteData site;
        QVERIFY(SQL::Sites::databaseFieldName(7).isEmpty());
        QVERIFY(SQL::Sites::toDBValue(site, 5).isNull());
        QVERIFY(!SQL::Sites::fromDBValue(site, 7, QStringLiteral("x")));
        // The three refused calls leave three warnings in total.
        QCOMPARE(log.warnings().size(), 3);
    }
};

RIZIVE_TEST(SiteRowsTest)
#include "SiteRowsTest.moc"
