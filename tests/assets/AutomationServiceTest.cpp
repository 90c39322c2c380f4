#include "AssetsFixture.h"
#include "assets/automation/SimpleAutomationService.h"
#include "assets/user/CurrentUser.h"
#include "records/json/JsonText.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "services/discovery/ServiceMonitor.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInAutomationService.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using Testing::StandInAutomationService;

namespace AutomationServiceTestData {

// triggeredItems_data() repeats this value without braces as the expected media_space_unique_id,
// so change both together.
const QUuid spaceUuid(QStringLiteral("{5b000000-1111-4222-8333-444455556666}"));

// The number fills the eighth hex digit of the first group, so templateUuid(3) starts with
// 7e000003. Only 0 to 9 work: 10 would make nine digits, which QUuid parses as a null id.
QUuid templateUuid(int n)
{
    return QUuid(QStringLiteral("{7e00000%1-1111-4222-8333-444455556666}").arg(n));
}

// The live register and metadata stand-in, the automation stand-in placed where discovery finds it, a
// current user, and a facade of the fixture's own.
struct Fixture
{
    AssetsTest::Fixture assets;
    StandInAutomationService automation;
    SimpleAutomationService facade;

    // The facade is left unstarted here, so that refusesBeforeStart() can see it in that state;
    // the other tests call start() themselves.
    Fixture()
    {
        automation.place();
        ServiceMonitor::instance()->setServiceAddress(Quarn::Service::Automation, automation.address());
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // The order matters, because offeredTemplates_data() expects the names in it, and the
        // numbers matter, because triggeredItems() maps "Clips" to 1 and "Logs" to 3.
        automation.setTemplates(
            {StandInAutomationService::templateMap(QStringLiteral("Clips"), templateUuid(1), {"clips"}),
             StandInAutomationService::templateMap(QStringLiteral("Clips and sequences"), templateUuid(2),
                                                   {"clips", "sequences"}),
             StandInAutomationService::templateMap(QStringLiteral("Logs"), templateUuid(3), {"log_entries", "clips"}),
             StandInAutomationService::templateMap(QStringLiteral("Spaces"), templateUuid(4), {"media_spaces"}),
             StandInAutomationService::templateMap(QStringLiteral("Markers"), templateUuid(5), {"capture_markers"})});
    }
    ~Fixture() { ServiceMonitor::instance()->setServiceAddress(Quarn::Service::Automation, QHostAddress()); }

    AssetEntry clip(int id) { return AssetEntry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(id))); }

    // An empty sequence without an id is enough to match templates by type but gives a trigger
    // nothing to send, which refusedTriggers() relies on.
    AssetEntry sequence()
    {
        return AssetEntry(
            Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence)), -1);
    }

    // The items of the last trigger, and the template it named.
    QVariantList lastItems() const
    {
        // Without a trigger the result is an empty list, so a comparison fails cleanly instead of
        // last() being called on an empty list.
        const QList<Testing::StandInRequest> triggers = automation.triggers();
        return triggers.isEmpty() ? QVariantList() : jsonToVariant(triggers.last().body).toList();
    }
};

} // namespace AutomationServiceTestData

// The automation facade against the stand-in automation service, with live clips and sequences.
class AutomationServiceTest : public QObject
{
    Q_OBJECT

    using Fixture = AutomationServiceTestData::Fixture;

private slots:
    void refusesBeforeStart()
    {
        Fixture f;
        // Each ignoreMessage() covers one message and fails the test if that message never comes,
        // hence two for the two listings.
        const QRegularExpression listing(QStringLiteral("availableTemplates - called when service is not available"));
        QTest::ignoreMessage(QtWarningMsg, listing);
        QTest::ignoreMessage(QtWarningMsg, listing);
        QVERIFY(f.facade.availableTemplates({f.clip(1)}).isEmpty());
        QVERIFY(f.facade.availableTemplates().isEmpty());
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("triggerTemplate - called when service is not available")));
        QVERIFY(!f.facade.triggerTemplate(QStringLiteral("Clips"), {f.clip(1)}, false));
        QVERIFY(!f.facade.isAvailable());
        // The refusals are decided in the facade, without a request to the service.
        QCOMPARE(f.automation.service().requestCount(), 0);
    }

    void offeredTemplates_data()
    {
        // Each letter is one entry: c a clip, l a log entry, m a marker, s a sequence. A template
        // is offered only if it takes every entry, so "ccs" leaves just the one that takes both
        // clips and sequences.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing selected")
            << "" << QStringList{"Clips", "Clips and sequences", "Logs", "Spaces", "Markers"};
        QTest::newRow("two clips and a sequence") << "ccs" << QStringList{"Clips and sequences"};
        // A log entry holds a valid clip too, so templates of clips take it.
        QTest::newRow("log entry") << "l" << QStringList{"Clips", "Clips and sequences", "Logs"};
        QTest::newRow("marker") << "m" << QStringList{"Clips", "Clips and sequences", "Logs", "Markers"};
        QTest::newRow("marker and sequence") << "ms" << QStringList{"Clips and sequences"};
    }
    void offeredTemplates()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, names);
        Fixture f;
        f.facade.start();
        QVERIFY(f.facade.isAvailable());
        QList<AssetEntry> entries;
        int id = 10;
        // Ids count up from 11, so a first entry "l" gets log entry id 81 and a first entry "m"
        // gets marker id 91. The id that does not apply is -1.
        for (QChar kind : selection) {
            const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetsTest::clipRecord(++id));
            if (kind == QLatin1Char('c'))
                entries.append(AssetEntry(clip));
            else if (kind == QLatin1Char('l'))
                entries.append(AssetEntry(clip, 70 + id, -1));
            else if (kind == QLatin1Char('m'))
                entries.append(AssetEntry(clip, -1, 80 + id));
            else
                entries.append(f.sequence());
        }
        QCOMPARE(f.facade.availableTemplates(entries), names);
        // The overload without entries offers the templates for media spaces, unlike an empty
        // selection, which offers all five.
        QCOMPARE(f.facade.availableTemplates(), QStringList{"Spaces"});
    }

    void triggeredItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<QVariantMap>("item");
        // The folder is the path up to and including its last slash: "news/a.mxf" gives "news/".
        const QVariantMap context{
            {QStringLiteral("location_db_id"), 61},
            {QStringLiteral("media_space_unique_id"), QStringLiteral("5b000000-1111-4222-8333-444455556666")},
            {QStringLiteral("media_space_folder"), QStringLiteral("news/")},
            {QStringLiteral("media_space_path"), QStringLiteral("news/a.mxf")}};
        QTest::newRow("log entry and clip")
            << "Logs" << false << QVariantMap{{QStringLiteral("log_entry_id"), 5}, {QStringLiteral("clip_id"), 21}};
        QTest::newRow("clip alone") << "Clips" << false << QVariantMap{{QStringLiteral("clip_id"), 21}};
        QTest::newRow("with the location")
            << "Clips" << true << QVariantMap{{QStringLiteral("clip_id"), 21}, {QStringLiteral("context"), context}};
    }
    void triggeredItems()
    {
        QFETCH(QString, name);
        QFETCH(bool, withLocation);
        QFETCH(QVariantMap, item);
        Fixture f;
        f.facade.start();
        QVERIFY(f.facade.availableTemplates().size() == 1);
        // All rows trigger with this same entry. The template decides which ids are sent: "Logs"
        // gets log entry 5 and clip 21, "Clips" only the clip.
        AssetEntry entry(Quarn::Clip::clipForRecord(AssetsTest::clipRecord(21)), 5, -1);
        // The location is set in each row, so the rows without a context show that the flag alone
        // decides whether it is sent. Of the two ids, 61 is the one that goes out.
        entry.location
            = Quarn::LocationData(60, 61, false, QStringLiteral("Main"), AutomationServiceTestData::spaceUuid,
                                  QString(), QStringLiteral("news/a.mxf"));
        QVERIFY(f.facade.triggerTemplate(name, {entry}, withLocation));
        QCOMPARE(f.lastItems(), QVariantList{item});
        const int templateNumber = name == QLatin1String("Logs") ? 3 : 1;
        QCOMPARE(f.automation.triggers().last().path(),
                 QByteArray("/automation/templates/external/")
                     + AutomationServiceTestData::templateUuid(templateNumber).toString(QUuid::WithoutBraces).toLatin1()
                     + "/trigger");
    }

    void refusedTriggers()
    {
        Fixture f;
        f.facade.start();
        f.facade.availableTemplates();
        // The one refused call gives two warnings: the name it missed, and the names it knows.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not find a template called \"Nope\"")));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("available: \"Clips, Clips and sequences, Logs, Spaces, Markers\"")));
        QVERIFY(!f.facade.triggerTemplate(QStringLiteral("Nope"), {f.clip(31)}, false));
        // A sequence that is not on the server yet has no id to hand over.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not find any valid inputs")));
        QVERIFY(!f.facade.triggerTemplate(QStringLiteral("Clips and sequences"), {f.sequence()}, false));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not find any valid inputs")));
        // A plain clip has no marker id, and this template does not take clips.
        QVERIFY(!f.facade.triggerTemplate(QStringLiteral("Markers"), {f.clip(32)}, false));
        QVERIFY(f.automation.triggers().isEmpty());

        // The service took the request but named no job.
        f.automation.service().routePrefix("PUT", QStringLiteral("/automation/templates/external/")).reply(200, "{}");
        QVERIFY(!f.facade.triggerTemplate(QStringLiteral("Clips"), {f.clip(33)}, false));
        // The request did go out, so a false result does not mean that the service received
        // nothing.
        QCOMPARE(f.automation.triggers().size(), 1);
    }

    void mediaSpaceTrigger()
    {
        Fixture f;
        f.facade.start();
        f.facade.availableTemplates();
        Quarn::MediaSpaceData space;
        space.fromJSON(QVariantMap{{QStringLiteral("mediaspace_id"), 7}});
        QCOMPARE(space.id(), 7);
        QVERIFY(f.facade.triggerTemplate(QStringLiteral("Spaces"), space));
        // The key sent is media_space_id, while the record is read from mediaspace_id.
        QCOMPARE(f.lastItems(), (QVariantList{QVariantMap{{QStringLiteral("media_space_id"), 7}}}));
    }

    // The list is fetched once while it is young, again once it is older than the interval, and a
    // failed fetch keeps the list in use.
    void templateListAge()
    {
        Fixture f;
        f.facade.start();
        QCOMPARE(f.facade.availableTemplates().size(), 1);
        QCOMPARE(f.facade.availableTemplates().size(), 1);
        QCOMPARE(f.automation.countOf("GET", QStringLiteral("/automation/templates/external")), 1);
        // With an interval of 1 ms, each 20 ms wait below makes the list old enough for the next
        // call to fetch again.
        f.facade.setRefreshIntervalMs(1);
        QTest::qWait(20);
        f.automation.setTemplates({});
        // An empty answer is a successful fetch and replaces the list; the 404 further down does
        // not.
        QVERIFY(f.facade.availableTemplates().isEmpty());
        QCOMPARE(f.automation.countOf("GET", QStringLiteral("/automation/templates/external")), 2);
        f.automation.setTemplates(
            {StandInAutomationService::templateMap(QStringLiteral("S"), QUuid::createUuid(), {"media_spaces"})});
        QTest::qWait(20);
        QCOMPARE(f.facade.availableTemplates(), QStringList{"S"});
        f.automation.failEverything(404);
        QTest::qWait(20);
        QCOMPARE(f.facade.availableTemplates(), QStringList{"S"});
    }

    // Availability follows what discovery knows and whether the service answers.
    void availabilityFollowsDiscovery()
    {
        Fixture f;
        f.facade.start();
        QVERIFY(f.facade.isAvailable());
        ServiceMonitor* monitor = ServiceMonitor::instance();
        monitor->setServiceAddress(Quarn::Service::Automation, QHostAddress());
        monitor->notifyServicesChanged();
        // The change may arrive later through the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(!f.facade.isAvailable());
        monitor->setServiceAddress(Quarn::Service::Automation, f.automation.address());
        monitor->notifyServicesChanged();
        QTRY_VERIFY(f.facade.isAvailable());
        // The address is still known here, so an address alone does not make the facade available.
        f.automation.failEverything(404);
        monitor->notifyServicesChanged();
        QTRY_VERIFY(!f.facade.isAvailable());
    }
};

// The moc output comes last because it needs the definition of the Q_OBJECT class, which stands in
// this source file.
RIZIVE_TEST(AutomationServiceTest)
#include "AutomationServiceTest.moc"
