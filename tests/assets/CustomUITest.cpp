/*
 * Drives the custom-metadata registry through its life: choosing a template at start, switching
 * it, reacting to messages and sending changed field definitions. RegistryFixture fills the test
 * service with fields, templates and mappings; a test then adjusts settings, command line or
 * service, and only afterwards constructs the registry, which loads everything in its constructor.
 * Most message tests call the registry's receiver directly, and the last one sends the messages
 * through RabbitMQ. Settings and the command line parser are shared by the whole process, so the
 * fixture isolates or resets them for each row.
 */
#include "assets/custom/CustomUI.h"

#include "AssetsFixture.h"
#include "assets/custom/CustomUIImpl.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"
#include "logentries/undo/QuarnSignals.h"
#include "services/ServicesSettings.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/SystemPython.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/peers/Peers.h"
#include "testing/services/StandInCustomMetadata.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace CustomUITestData {

using Testing::StandInCustomMetadata;

// Three templates ("Alpha", "Beta" marked default, "Gamma" marked default too) over asset, log-entry
// and marker fields, and two mappings of which one allows manual import.
struct RegistryFixture
{
    // The lists after the summaries name each template's fields by id: Alpha has 1 to 4, Beta 2
    // and 3, Gamma 1 and 5. Fields 1 and 5 share the key cf_a on purpose, so Gamma contains a
    // duplicate key.
    RegistryFixture()
        : custom(f.standIn)
    {
        custom.setFields({StandInCustomMetadata::field(1, "cf_a", "A", "QString", 0, {"x", "y"}),
                          StandInCustomMetadata::field(2, "cf_b", "B", "int", 0),
                          StandInCustomMetadata::field(3, "cf_log", "Log", "QString", 1),
                          StandInCustomMetadata::field(4, "cf_mark", "Mark", "bool", 2),
                          StandInCustomMetadata::field(5, "cf_a", "A again", "QString", 0)});
        custom.setTemplates({StandInCustomMetadata::summary(10, "Alpha", false),
                             StandInCustomMetadata::summary(20, "Beta", true),
                             StandInCustomMetadata::summary(30, "Gamma", true)},
                            {{1, 2, 3, 4}, {2, 3}, {1, 5}});
        // Mapping 9 has the same base format as 7 but does not allow manual import. It should be
        // left out, leaving two mappings and 7 as the answer for the path format.
        custom.setMappings({mapping(7, "ImportExportFilePath", true), mapping(8, "ImportExportFileName", true),
                            mapping(9, "ImportExportFilePath", false)});
        // The parser is a singleton, so a --template option parsed in one row would otherwise
        // decide the next one. The destructor resets it again for the tests that come after.
        CommandLineParser::instance()->resetParsedValues();
    }
    ~RegistryFixture() { CommandLineParser::instance()->resetParsedValues(); }

    // Builds a mapping as the service sends it. The name follows from the id, so 7 becomes "m7",
    // and the list of field mappings stays empty.
    static QVariantMap mapping(int id, const QString& format, bool manual)
    {
        return QVariantMap{{"metadata_mapping_id", id},
                           {"name", QStringLiteral("m%1").arg(id)},
                           {"base_format", format},
                           {"file_format", ""},
                           {"enabled", true},
                           {"allow_manual_import", manual},
                           {"field_mappings", QVariantList()}};
    }

    // Takes a variant so that a row can store a number, a number as text or plain garbage. It has
    // to be called before the registry is constructed, as the setting is read there.
    static void storeTemplate(const QVariant& id)
    {
        Settings::instance()->setValue(Services::SettingsKeys::customMetadataTemplate(), id);
    }

    int gets(const QString& path) const { return f.count("GET", path); }

    // The order of these members matters: custom is built on f.standIn, so f must be declared
    // before it and is destroyed after it.
    Testing::TemporarySettings settings;
    AssetsTest::Fixture f;
    StandInCustomMetadata custom;
};

// Finds the message receiver among the registry's direct children, so that a test can hand it
// messages without any broker. Returns null if no child implements the interface.
SystemMessageHandlerInterface* receiverOf(CustomUI& registry)
{
    for (QObject* child : registry.children())
        if (SystemMessageHandlerInterface* receiver = qobject_cast<SystemMessageHandlerInterface*>(child))
            return receiver;
    return nullptr;
}

// Remembers the subjects it hears, to tell when a dispatcher's queue is bound.
class ProbeReceiver : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    // Returns false for every subject, so the probe never claims a message as handled.
    bool handleMessage(const QString& subject, const QVariant&) override
    {
        subjects.append(subject);
        return false;
    }
    QStringList subjects;
};

// Makes a dispatcher for the given broker, owned by the caller. Two dispatchers on the same
// exchange can hear each other, which messagesThroughTheBroker() uses to play both server and
// client.
std::unique_ptr<SystemMessageHandler> dispatcherOn(const Testing::PeerAddress& broker, const QString& exchange)
{
    auto dispatcher = std::make_unique<SystemMessageHandler>(exchange);
    dispatcher->setCredentials(qMakePair(broker.user, broker.password));
    dispatcher->setProviders({broker.host}, broker.port);
    return dispatcher;
}

} // namespace CustomUITestData

using CustomUITestData::RegistryFixture;

// The custom-metadata registry against the stand-in metadata service, and its template messages
// through the test RabbitMQ server.
class CustomUITest : public QObject
{
    Q_OBJECT

private slots:
    // Which template becomes current at construction: the option by exact name, else the stored id,
    // else the first default; the stored setting is never written.
    void currentTemplateAtStart_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("current");
        // Beta and Gamma are both marked default; 20 is expected because Beta comes first in the
        // list.
        QTest::newRow("nothing: first default") << QString() << QVariant() << 20;
        QTest::newRow("stored id") << QString() << QVariant(30) << 30;
        QTest::newRow("stored text of an id") << QString() << QVariant("10") << 10;
        // Zero means that no template is stored, so the default is used.
        QTest::newRow("stored zero") << QString() << QVariant(0) << 20;
        QTest::newRow("stored garbage") << QString() << QVariant("ten") << 20;
        // A stored id that no template has falls back to the default and does not leave the
        // registry without a template.
        QTest::newRow("stored id unknown to the server") << QString() << QVariant(99) << 20;
        QTest::newRow("option by name wins over the stored id") << "Alpha" << QVariant(30) << 10;
        // An option that matches nothing does not fall back to the stored id: 30 is stored, yet
        // the default 20 becomes current.
        QTest::newRow("option names no template") << "Nobody" << QVariant(30) << 20;
        QTest::newRow("option is case-sensitive") << "alpha" << QVariant() << 20;
    }
    void currentTemplateAtStart()
    {
        QFETCH(QString, option);
        QFETCH(QVariant, stored);
        QFETCH(int, current);
        RegistryFixture x;
        if (stored.isValid())
            RegistryFixture::storeTemplate(stored);
        if (!option.isEmpty())
            QCOMPARE(CommandLineParser::instance()->parse({"rizive", "--template", option}),
                     CommandLineParser::Result::Ok);
        // The constructor picks the template, so the stored id and the parsed option have to be in
        // place by now.
        CustomUI registry(nullptr);
        QCOMPARE(registry.currentConfiguration().id(), current);
        QVERIFY(registry.currentConfiguration().isValid());
        QCOMPARE(registry.templates().size(), 3);
        QCOMPARE(registry.templates().at(1).name, QStringLiteral("Beta"));
        QCOMPARE(registry.allFields().size(), 5);
        // Two of the fixture's three mappings remain, as the one without manual import is dropped.
        QCOMPARE(registry.mappings().size(), 2);
        // Compared as texts, so an unset setting equals the invalid variant of the row: both are
        // empty. A fallback to the default must not show up here either.
        QCOMPARE(Settings::instance()->value(Services::SettingsKeys::customMetadataTemplate()).toString(),
                 stored.toString());
        // The template list is requested only once during construction.
        QCOMPARE(x.gets("/custom_metadata_configurations"), 1);
    }

    // An unreachable service leaves everything empty; a service without a default template leaves
    // the empty configuration current.
    void emptyRegistry_data()
    {
        QTest::addColumn<bool>("serviceDown");
        QTest::newRow("no default template") << false;
        QTest::newRow("service down") << true;
    }
    void emptyRegistry()
    {
        QFETCH(bool, serviceDown);
        RegistryFixture x;
        // Replaces the fixture's templates with a single one that is not a default, so nothing
        // qualifies as the current template.
        x.custom.setTemplates({Testing::StandInCustomMetadata::summary(10, "Alpha", false)}, {{1}});
        if (serviceDown) {
            // All three lists the registry loads answer with status 500, to show that construction
            // survives a complete failure.
            for (const char* path :
                 {"/custom_metadata_configurations", "/custom_metadata_fields", "/metadata/mappings"})
                x.f.standIn.service().route("GET", QLatin1String(path)).reply(500, "\"down\"", "application/json");
        }
        CustomUI registry(nullptr);
        QVERIFY(!registry.currentConfiguration().isValid());
        QCOMPARE(registry.templates().size(), serviceDown ? 0 : 1);
        QCOMPARE(registry.allFields().isEmpty(), serviceDown);
        // Field names come from the current template and not from the list of all fields. They are
        // empty even in the row where the service delivered its field definitions.
        QVERIFY(registry.fieldNames(0).isEmpty());
    }

    void fieldNamesAndMappings()
    {
        RegistryFixture x;
        RegistryFixture::storeTemplate(10);
        CustomUI registry(nullptr);
        // The argument is the owner kind: 0 for assets, 1 for log entries and 2 for markers.
        // Template 10 has fields of all three, and each call returns only its own kind as a map
        // from key to name.
        QCOMPARE(registry.fieldNames(0), (QMap<QString, QString>{{"cf_a", "A"}, {"cf_b", "B"}}));
        QCOMPARE(registry.fieldNames(1), (QMap<QString, QString>{{"cf_log", "Log"}}));
        QCOMPARE(registry.fieldNames(2), (QMap<QString, QString>{{"cf_mark", "Mark"}}));
        registry.setCurrentTemplate(30);
        // A later field of the same key wins.
        QCOMPARE(registry.fieldNames(0), (QMap<QString, QString>{{"cf_a", "A again"}}));

        // The result is a pair of a found flag and the mapping. Mapping 9 has this format as well,
        // but 7 is the one that allows manual import.
        const auto byPath = registry.mappingForBaseFormat(int(AssetIO::ImportExportFilePath));
        QVERIFY(byPath.first);
        QCOMPARE(byPath.second.id(), 7);
        QCOMPARE(registry.mappingForBaseFormat(int(AssetIO::ImportExportFileName)).second.id(), 8);
        // Adding 100 gives a format that no mapping has. The flag is then false and the mapping is
        // a default-constructed one, so callers must test the flag first.
        const auto none = registry.mappingForBaseFormat(int(AssetIO::ImportExportFilePath) + 100);
        QVERIFY(!none.first);
        QCOMPARE(none.second.id(), Quarn::MetadataMapping().id());
    }

    void setCurrentTemplate_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("fieldFetches");
        QTest::addColumn<QVariant>("stored");
        // Choosing the template that is already current is a no-op: no fetch, and nothing is
        // written to the settings.
        QTest::newRow("the current one: nothing at all") << 20 << 20 << true << 0 << QVariant();
        QTest::newRow("another") << 30 << 30 << true << 1 << QVariant(30);
        // Id 0 deselects the template. The current configuration becomes the empty one with id -1,
        // and the field definitions are still fetched again.
        QTest::newRow("none") << 0 << -1 << false << 1 << QVariant(0);
        // An unknown id is stored although no valid configuration results. At the next start such
        // an id leads to the default template, as currentTemplateAtStart() shows.
        QTest::newRow("unknown to the server") << 99 << -1 << false << 1 << QVariant(99);
    }
    void setCurrentTemplate()
    {
        QFETCH(int, id);
        QFETCH(int, current);
        QFETCH(bool, valid);
        QFETCH(QVariant, stored);
        RegistryFixture x;
        CustomUI registry(nullptr);
        QCOMPARE(registry.currentConfiguration().id(), 20);
        // Forgets the requests made during construction, so that the counts below belong to
        // setCurrentTemplate() alone.
        x.f.standIn.service().clearRequests();
        QSignalSpy templateChanged(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged);
        QSignalSpy templatesChanged(&registry, &CustomUI::templatesChanged);
        registry.setCurrentTemplate(id);
        QCOMPARE(registry.currentConfiguration().id(), current);
        QCOMPARE(registry.currentConfiguration().isValid(), valid);
        QTEST(x.gets("/custom_metadata_fields"), "fieldFetches");
        // An unset setting reads as 0. In the first row this shows that the current id 20 was not
        // written.
        QCOMPARE(Settings::instance()->value(Services::SettingsKeys::customMetadataTemplate()).toInt(),
                 stored.isValid() ? stored.toInt() : 0);
        // Switching the template locally emits neither signal; in messages() they follow from what
        // the server reports.
        QCOMPARE(templateChanged.count(), 0);
        QCOMPARE(templatesChanged.count(), 0);
    }

    // Each subject with its payload: handled or not, what the registry fetched again, what it emitted.
    void messages_data()
    {
        // Each row sends one message. "fetched" is the only path that may be requested in
        // response, empty for none, and a templateChangedId of -1 means that signalTemplateChanged
        // must not be emitted.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("payload");
        // Changes the stand-in makes before the message: "rename" renames template 30.
        QTest::addColumn<QString>("serverChange");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("fetched");
        QTest::addColumn<int>("templateChangedId");
        QTest::addColumn<bool>("templatesChanged");
        QTest::addColumn<QString>("warning");
        const QString none;
        const QString summaries = "/custom_metadata_configurations";
        const QString current = "/custom_metadata_configurations/20";
        const QString mappings = "/metadata/mappings";
        QTest::newRow("changed: the current one")
            << "template:changed" << QVariant(20) << none << true << current << 20 << false << none;
        // A number read from JSON can arrive as a double, so 20.0 has to count as id 20. The
        // fraction row below marks the limit: 20.5 is refused.
        QTest::newRow("changed: as JSON number")
            << "template:changed" << QVariant(20.0) << none << true << current << 20 << false << none;
        // A change to a template that is not current counts as handled but causes no request.
        QTest::newRow("changed: another")
            << "template:changed" << QVariant(30) << none << true << none << -1 << false << none;
        QTest::newRow("added, list differs")
            << "template:added" << QVariant(40) << "add" << true << summaries << -1 << true << none;
        // The id is accepted as text here, while "abc" and "0" are turned down further below.
        QTest::newRow("renamed, list differs")
            << "template:renamed" << QVariant("30") << "rename" << true << summaries << -1 << true << none;
        // The list is fetched again, but templatesChanged is emitted only if it differs from the
        // one already held.
        QTest::newRow("renamed, same list")
            << "template:renamed" << QVariant(30) << none << true << summaries << -1 << false << none;
        QTest::newRow("removed") << "template:removed" << QVariant(30) << "remove" << true << summaries << -1 << true
                                 << none;
        QTest::newRow("permissions") << "template:permissions" << QVariant(30) << "private" << true << summaries << -1
                                     << true << none;
        // An unknown subject under "template:" counts as handled, with a warning and without any
        // request.
        QTest::newRow("unknown template subject") << "template:exploded" << QVariant(30) << none << true << none << -1
                                                  << false << "unhandled template message: \"template:exploded\"";
        // The payload is checked before anything is fetched. Although the service has a new
        // template, the message is refused and the list stays as it was.
        QTest::newRow("payload text") << "template:added" << QVariant("abc") << "add" << false << none << -1 << false
                                      << none;
        QTest::newRow("payload zero") << "template:added" << QVariant("0") << "add" << false << none << -1 << false
                                      << none;
        QTest::newRow("payload negative")
            << "template:changed" << QVariant(-20) << none << false << none << -1 << false << none;
        // The payload is 20 + 2^32 = 4294967316. Cut down to 32 bits it would become 20, the
        // current template, and trigger a reload; it must be refused instead.
        QTest::newRow("payload beyond int") << "template:changed" << QVariant(qlonglong(20) + (qlonglong(1) << 32))
                                            << none << false << none << -1 << false << none;
        QTest::newRow("payload fraction")
            << "template:changed" << QVariant(20.5) << none << false << none << -1 << false << none;
        QTest::newRow("payload map") << "template:changed" << QVariant(QVariantMap{{"id", 20}}) << none << false << none
                                     << -1 << false << none;
        // Mapping messages make the registry load the mappings again but are still reported as not
        // handled. Their payload plays no part: this row has none, and the next two carry a number
        // and a text.
        QTest::newRow("mapping added") << "metadata:mapping:added" << QVariant() << none << false << mappings << -1
                                       << false << none;
        QTest::newRow("mapping removed") << "metadata:mapping:removed" << QVariant(3) << none << false << mappings << -1
                                         << false << none;
        QTest::newRow("mapping deleted") << "metadata:mapping:deleted" << QVariant("x") << none << false << mappings
                                         << -1 << false << none;
        // Only added, removed and deleted cause a reload of the mappings.
        QTest::newRow("mapping updated is not ours")
            << "metadata:mapping:updated" << QVariant(3) << none << false << none << -1 << false << none;
        QTest::newRow("mapping bare") << "metadata:mapping" << QVariant(3) << none << false << none << -1 << false
                                      << none;
        QTest::newRow("other subject") << "clip:metadata:updated" << QVariant(20) << none << false << none << -1
                                       << false << none;
        // Subjects are compared case-sensitively.
        QTest::newRow("case matters") << "Template:changed" << QVariant(20) << none << false << none << -1 << false
                                      << none;
    }
    void messages()
    {
        QFETCH(QString, subject);
        QFETCH(QVariant, payload);
        QFETCH(QString, serverChange);
        QFETCH(QString, fetched);
        QFETCH(int, templateChangedId);
        QFETCH(bool, templatesChanged);
        QFETCH(QString, warning);
        RegistryFixture x;
        CustomUI registry(nullptr);
        // The receiver is called directly, so the result of handleMessage() can be checked and no
        // waiting is needed.
        SystemMessageHandlerInterface* receiver = CustomUITestData::receiverOf(registry);
        QVERIFY(receiver);
        // The service is changed after the registry has loaded its lists, so the registry holds
        // the old state when the message arrives.
        if (serverChange == "add")
            x.custom.addTemplate(Testing::StandInCustomMetadata::summary(40, "Delta", false), {2});
        else if (serverChange == "rename")
            x.custom.renameTemplate(30, "Gamma 2");
        else if (serverChange == "remove")
            x.custom.removeTemplate(30);
        else if (serverChange == "private")
            x.custom.setTemplates({Testing::StandInCustomMetadata::summary(10, "Alpha", false),
                                   Testing::StandInCustomMetadata::summary(20, "Beta", true),
                                   Testing::StandInCustomMetadata::summary(30, "Gamma", true, true, false)},
                                  {{1, 2, 3, 4}, {2, 3}, {1, 5}});
        // Cleared after construction and the service change, which leaves only the requests that
        // the message causes.
        x.f.standIn.service().clearRequests();
        QSignalSpy templateChanged(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged);
        QSignalSpy changed(&registry, &CustomUI::templatesChanged);
        // Must be announced before the call. It also makes the test fail if the warning does not
        // appear.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        const bool result = receiver->handleMessage(subject, payload);
        QTEST(result, "handled");
        QStringList paths;
        // Collects every request and not only the expected one, so the comparison also fails on an
        // extra or repeated fetch.
        for (const Testing::StandInRequest& request : x.f.standIn.requests())
            paths.append(QString::fromLatin1(request.path()));
        QCOMPARE(paths, fetched.isEmpty() ? QStringList() : QStringList{fetched});
        QCOMPARE(templateChanged.count(), templateChangedId > 0 ? 1 : 0);
        if (templateChangedId > 0)
            QCOMPARE(templateChanged.first().first().toInt(), templateChangedId);
        QCOMPARE(changed.count(), templatesChanged ? 1 : 0);
        // Gamma stays third in the list after being renamed, hence index 2.
        if (subject == "template:renamed" && templatesChanged)
            QCOMPARE(registry.templates().at(2).name, QStringLiteral("Gamma 2"));
    }

    // A changed current template is read again: its new field shows.
    void changedTemplateIsReloaded()
    {
        RegistryFixture x;
        CustomUI registry(nullptr);
        // Beta is current and has fields 2 and 3, of which only field 2 belongs to assets.
        QCOMPARE(registry.fieldNames(0), (QMap<QString, QString>{{"cf_b", "B"}}));
        x.custom.changeField(Testing::StandInCustomMetadata::field(2, "cf_b", "B renamed", "int", 0));
        // The change alone does not reach the registry, as no poster is set here. The message
        // makes it read the template again.
        QVERIFY(CustomUITestData::receiverOf(registry)->handleMessage("template:changed", 20));
        QCOMPARE(registry.fieldNames(0), (QMap<QString, QString>{{"cf_b", "B renamed"}}));
    }

    // The allowed values go to the server, read with Python's json module; the current template and
    // the field definitions are read again.
    void updateFields()
    {
        RegistryFixture x;
        CustomUI registry(nullptr);
        QList<Quarn::CustomMetaDataFieldData> definitions;
        // Field 1 starts with the values x and y and is not part of the current template Beta, so
        // the update cannot depend on the field belonging to it.
        for (const Quarn::CustomMetaDataFieldData& field : registry.allFields())
            if (field.id() == 1)
                definitions.append(field);
        QCOMPARE(definitions.size(), 1);
        // The value set and its list are local copies. Each has to be put back with its setter,
        // the list first and then the set, or the definition would keep its old values.
        Quarn::CustomMetaDataFieldValuesData allowed = definitions.first().allowedValues();
        QList<Quarn::CustomMetaDataFieldValuesDataValue> values = allowed.values();
        Quarn::CustomMetaDataFieldValuesDataValue added;
        // The quotes need escaping in JSON and the accented letter needs correct encoding, so a
        // mistake in either shows up in the comparison.
        added.setValue(QStringLiteral("z \"quoted\" \u00e9"));
        values.append(added);
        allowed.setValues(values);
        definitions.first().setAllowedValues(allowed);
        // Keeps the requests of the construction out of the counts at the end.
        x.f.standIn.service().clearRequests();

        registry.updateFields(definitions);
        const QList<QByteArray> bodies = x.custom.fieldUpdates();
        QCOMPARE(bodies.size(), 1);
        QProcess python;
        // A parser independent of the code under test reads the body and prints one value per
        // line.
        python.start(Testing::systemPython(),
                     {"-c",
                      "import json,sys\n"
                      "body = json.load(sys.stdin)\n"
                      "print('\\n'.join(v['value'] for v in body['allowed_values']['values']))"});
        QVERIFY(python.waitForStarted());
        python.write(bodies.first());
        // json.load() reads until the end of its input. Without closing the channel the script
        // would keep waiting and never finish.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        // trimmed() removes the line break that print() adds, which would otherwise give an empty
        // fourth entry.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n'),
                 (QStringList{"x", "y", "z \"quoted\" \u00e9"}));
        // The template was read again and then the definitions.
        QCOMPARE(x.gets("/custom_metadata_configurations/20"), 1);
        QCOMPARE(x.gets("/custom_metadata_fields"), 1);
        // The registry's own definitions now contain the new value, so they match what was sent.
        for (const Quarn::CustomMetaDataFieldData& field : registry.allFields())
            if (field.id() == 1)
                QCOMPARE(field.allowedValues().texts(), (QStringList{"x", "y", "z \"quoted\" \u00e9"}));
    }

    // The messages of a server through the test RabbitMQ server: the stand-in posts what it changed.
    void messagesThroughTheBroker()
    {
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        // Without a configured broker the test ends here.
        if (!broker.isValid())
            return;
        RegistryFixture x;
        // A fresh exchange name for each run keeps parallel runs on the same broker from hearing
        // each other's messages.
        const QString exchange = QStringLiteral("rizive_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The registry and the probe listen on the first dispatcher, and the second one posts in
        // the role of the server.
        const auto listening = CustomUITestData::dispatcherOn(broker, exchange);
        const auto server = CustomUITestData::dispatcherOn(broker, exchange);
        CustomUI registry(listening.get());
        CustomUITestData::ProbeReceiver probe;
        // The probe shares the registry's dispatcher, so once it hears something, messages reach
        // the registry's side as well.
        listening->addHandler(&probe);
        QElapsedTimer clock;
        clock.start();
        // A message posted before the listening queue is bound to the exchange is lost. The probe
        // message is therefore repeated every 500 ms, for up to 20 seconds, until one gets
        // through.
        while (!probe.subjects.contains("test:probe") && clock.elapsed() < 20000) {
            server->postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
            if (QTest::qWaitFor([&] { return probe.subjects.contains("test:probe"); }, 500))
                break;
        }
        QVERIFY(probe.subjects.contains("test:probe"));
        // Set only now, when the queue is known to be bound. From here on each change to the
        // service also posts its message.
        x.custom.setPoster(server.get());
        QSignalSpy templateChanged(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged);
        QSignalSpy changed(&registry, &CustomUI::templatesChanged);

        x.custom.renameTemplate(10, "Alpha 2");
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
        QCOMPARE(registry.templates().first().name, QStringLiteral("Alpha 2"));
        // Field 3 belongs to Alpha and to the current Beta. The signal expected from this change
        // carries 20, the id of the current template.
        x.custom.changeField(Testing::StandInCustomMetadata::field(3, "cf_log", "Log 2", "QString", 1));
        QTRY_COMPARE_WITH_TIMEOUT(templateChanged.count(), 1, 10000);
        QCOMPARE(templateChanged.first().first().toInt(), 20);
        QCOMPARE(registry.fieldNames(1), (QMap<QString, QString>{{"cf_log", "Log 2"}}));
        x.custom.addTemplate(Testing::StandInCustomMetadata::summary(40, "Delta", false), {2});
        // The spy keeps counting from the start: 1 for the rename and 2 with the new template.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 10000);
        QCOMPARE(registry.templates().size(), 4);
        // The probe is a local object declared after the dispatcher and is destroyed before it, so
        // it is taken off the handler list first.
        listening->removeHandler(&probe);
        // The fixture outlives the server dispatcher, which is destroyed earlier, so it must not
        // keep a pointer to it.
        x.custom.setPoster(nullptr);
    }
};

// The .moc include below covers both Q_OBJECT classes of this source, the test class and
// ProbeReceiver.
RIZIVE_TEST(CustomUITest)
#include "CustomUITest.moc"
