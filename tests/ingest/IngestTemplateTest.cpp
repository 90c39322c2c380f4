/*
 * Runs data-driven Qt tests of how ingest behaves under the current template. A test picks a
 * template with `useTemplate()` on the shared `TemplateFixture`, which replaces the registry that
 * ingest consults, and then asks a `TestConfiguration` or a job for the outcome. The counter test
 * calls a static method and inspects the registry itself, and the audio-channel test also writes
 * through an ingest service and reads the result back. As the template is state shared by all the
 * tests, each one sets what it needs before checking and clears it at its end.
 */
#include "IngestTestSupport.h"
#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "assets/user/CurrentUser.h"
#include "core/util/Retry.h"
#include "records/search/SearchFields.h"
#include "records/storage/StorageKinds.h"
#include "rpc/storage/StorageServer.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using IngestTesting::IngestFixture;
using IngestTesting::TemplateFixture;
using IngestTesting::TestConfiguration;
using Testing::StandInAdminServer;
using Testing::StandInCustomMetadata;

namespace IngestTemplateTesting {

// The order matters: `requiredFields()` picks index 1 when it wants the universal output and index
// 0 otherwise.
QList<Ingest::OutputFormat> formats()
{
    return {IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a),
            IngestTesting::outputFormat(QStringLiteral("Universal HD"), Wrapper::Universal)};
}

QVariantMap requiredField(int id, const QString& dbKey, const QString& name, int kind, bool required)
{
    QVariantMap field = StandInCustomMetadata::field(id, dbKey, name, QStringLiteral("QString"), kind);
    field.insert(QStringLiteral("required_field"), required);
    return field;
}

// A required asset field, an optional asset field and a required log-entry field.
QList<QVariantMap> customFields()
{
    // Kind 0 marks an asset field and kind 1 a log-entry field. Only Reel and Camera are both
    // required and of kind 0, so they are the two expected after the built-in fields below; Note
    // drops out as optional and Rating because of its kind.
    return {requiredField(1, QStringLiteral("field_reel"), QStringLiteral("Reel"), 0, true),
            requiredField(2, QStringLiteral("field_note"), QStringLiteral("Note"), 0, false),
            requiredField(3, QStringLiteral("field_rating"), QStringLiteral("Rating"), 1, true),
            requiredField(4, QStringLiteral("field_camera"), QStringLiteral("Camera"), 0, true)};
}

// Gives a template that has no key besides its required fields, so it also serves as a template
// without a filter or a clip-name format.
QVariantMap requiring(const QStringList& names)
{
    return {{QStringLiteral("required_fields"), names}};
}

QVariantList tokensJson(const QList<StringToken>& tokens)
{
    return tokensToJSON(tokens).toList();
}

// The name is derived from the id, so id 3 gives "space 3" and the tests can compare readable
// names instead of random UUIDs.
Quarn::MediaSpaceData space(int id, const QUuid& uuid)
{
    return Quarn::MediaSpaceData(id, uuid, QStringLiteral("space %1").arg(id), Records::StorageSmb, 0, QString(),
                                 QDateTime(), QDateTime(), false, false, true, 0, 0, QDateTime(), QString(),
                                 QDateTime(), false, {}, {}, false, false, false);
}

// Keeps the order of the list, so comparing the names checks the order of the spaces as well as
// which ones are present.
QStringList namesOf(const QList<Quarn::MediaSpaceData>& spaces)
{
    QStringList names;
    for (const Quarn::MediaSpaceData& each : spaces)
        names.append(each.name());
    return names;
}

} // namespace IngestTemplateTesting

using namespace IngestTemplateTesting;

// What the current custom-metadata template, read from the stand-in metadata service, does to ingest:
// required fields, clip-name counters, the audio-channel filter of jobs and the media-space allowance.
class IngestTemplateTest : public QObject
{
    Q_OBJECT

    std::function<void(int)> m_sleep;
    Testing::TemporarySettings m_settings;
    std::unique_ptr<TemplateFixture> m_templates;

private slots:
    void initTestCase()
    {
        // The no-op makes waits that go through this function return at once. The function it
        // replaces is kept, since the setting outlives this test class.
        m_sleep = Core::setSleepFunction([](int) {});
        m_templates = std::make_unique<TemplateFixture>();
    }
    void cleanupTestCase()
    {
        m_templates.reset();
        Core::setSleepFunction(m_sleep);
    }

    // The process-wide media-space list is fetched afresh from this test's admin stand-in, whatever an
    // earlier test of the process left in it. A template restricting media spaces leaves only its own
    // among the spaces that take ingest, in the storage server's order; without a template, or with
    // one that restricts none, all remain.
    void mediaSpaceAllowance()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        Assets::CurrentUser::setCredentials(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
        admin.setMediaSpaces({space(1, a).toJSON(0), space(2, b).toJSON(0), space(3, c).toJSON(0)});
        Storage::Server::instance().refresh();
        // Polls until the fetched list matches, because the call to `refresh()` is not relied on
        // to have the spaces ready when it returns. The checks below would be meaningless against
        // an incomplete list.
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(Storage::Server::instance().mediaSpaces()),
                                  (QStringList{"space 1", "space 2", "space 3"}), IngestTesting::connectWaitMs);

        // One configuration lives through all the template changes below, so its answers must
        // follow the template in force at the time of the call and not one remembered from
        // construction.
        TestConfiguration configuration(2, formats());
        m_templates->useTemplate({});
        QCOMPARE(namesOf(configuration.ingestMediaSpaces()), (QStringList{"space 1", "space 2", "space 3"}));
        m_templates->useTemplate({{QStringLiteral("name"), QStringLiteral("Ingest template")}});
        QCOMPARE(namesOf(configuration.ingestMediaSpaces()), (QStringList{"space 1", "space 2", "space 3"}));
        // The allowance is a map keyed by random UUIDs, so its own order is arbitrary. Expecting
        // space 1 before space 3 therefore pins the result to the server's order.
        m_templates->useTemplate(
            {{QStringLiteral("spaces"),
              QVariantMap{{c.toString(), QStringLiteral("space 3")}, {a.toString(), QStringLiteral("space 1")}}}});
        QCOMPARE(namesOf(configuration.ingestMediaSpaces()), (QStringList{"space 1", "space 3"}));
        // A template naming only spaces the user cannot reach leaves none.
        m_templates->useTemplate(
            {{QStringLiteral("spaces"), QVariantMap{{QUuid::createUuid().toString(), QStringLiteral("elsewhere")}}}});
        // An allowance that matches nothing must give an empty list; it must not be taken for a
        // template that restricts nothing.
        QVERIFY(configuration.ingestMediaSpaces().isEmpty());
        m_templates->useTemplate({});
    }

    // The fields to fill, in order, and which search fields count as required.
    void requiredFields_data()
    {
        QTest::addColumn<QVariantMap>("keys");
        QTest::addColumn<bool>("universal");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("fieldKeys");
        // Holds search field ids only. Custom fields such as Reel appear in `names` and
        // `fieldKeys` but have no entry here.
        QTest::addColumn<QList<int>>("required");

        const QString clip = QStringLiteral("Clip name");
        const QString comments = Search::fieldAsUserName(Search::COMMENTS);
        const QString project = Search::fieldAsUserName(Search::PROJECT);
        const QString scene = Search::fieldAsUserName(Search::SCENE);
        // The custom fields are served in this row too, but with no template to list them none
        // becomes required; the clip name alone remains.
        QTest::newRow("no template") << QVariantMap() << false << QStringList{clip} << QStringList{"clipname"}
                                     << QList<int>{Search::CLIPNAME};
        // A universal output requires the tape by itself, without a template asking for it.
        QTest::newRow("no template, universal output")
            << QVariantMap() << true << QStringList{clip, "Tape"} << QStringList{"clipname", "tape"}
            << QList<int>{Search::CLIPNAME, Search::TAPE};
        QTest::newRow("clip name and comments")
            << requiring({"CLIPNAME", "COMMENTS"}) << false << QStringList{clip, comments, "Reel", "Camera"}
            << QStringList{"clipname", "comment", "field_reel", "field_camera"}
            << QList<int>{Search::CLIPNAME, Search::COMMENTS};
        // Covers order and duplicates. The clip name and the tape come first because of the
        // output, then the template's list is walked: SCENE is added, TAPE is already there,
        // PROJECT is added, and the second SCENE is dropped. The custom fields close the list.
        QTest::newRow("universal output and a template listing the tape once")
            << requiring({"SCENE", "TAPE", "PROJECT", "SCENE"}) << true
            << QStringList{clip, "Tape", scene, project, "Reel", "Camera"}
            << QStringList{"clipname", "tape", "scene", "project", "field_reel", "field_camera"}
            << QList<int>{Search::CLIPNAME, Search::TAPE, Search::SCENE, Search::PROJECT};
        // Here the tape comes from the template, so its label is the search field's user name,
        // whereas the universal output labels it with the literal "Tape". The key is "tape" in
        // both cases.
        QTest::newRow("template tape without a universal output")
            << requiring({"TAPE"}) << false
            << QStringList{clip, Search::fieldAsUserName(Search::TAPE), "Reel", "Camera"}
            << QStringList{"clipname", "tape", "field_reel", "field_camera"}
            << QList<int>{Search::CLIPNAME, Search::TAPE};
        QTest::newRow("unknown field names name nothing")
            << requiring({"NO_SUCH_FIELD", ""}) << false << QStringList{clip, "Reel", "Camera"}
            << QStringList{"clipname", "field_reel", "field_camera"} << QList<int>{Search::CLIPNAME};
    }
    void requiredFields()
    {
        QFETCH(QVariantMap, keys);
        QFETCH(bool, universal);
        QFETCH(QStringList, names);
        QFETCH(QStringList, fieldKeys);
        QFETCH(QList<int>, required);

        // The record warns of each name it does not know, when the template is read.
        for (const QVariant& name : keys.value(QStringLiteral("required_fields")).toList()) {
            // The expected warnings must be registered before `useTemplate()` builds the registry.
            // Qt Test also fails the row if an announced message never arrives, so a name is
            // announced only when the lookup really fails.
            if (fieldFromString(name.toString(), false) == Search::NO_FIELD)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral("fieldFromString: unknown Field")));
        }
        m_templates->useTemplate(keys, customFields());
        TestConfiguration configuration(4, formats());
        // Set explicitly, since the constructor restores a state from the settings and the
        // expected tape field depends on the output format.
        configuration.setOutputFormat(formats().at(universal ? 1 : 0), 0);
        QStringList gotNames, gotKeys;
        for (const Ingest::RequiredField& field : configuration.requiredFields()) {
            gotNames.append(field.name);
            gotKeys.append(field.key);
            // The custom flag has to agree with the key: the custom fields defined above all have
            // keys starting with "field_", and the built-in keys do not.
            QCOMPARE(field.custom, field.key.startsWith(QLatin1String("field_")));
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotKeys, fieldKeys);
        // Both directions are checked. TAKE and CREATED are in no row's list, so they must be
        // reported as not required every time.
        for (int field : {Search::CLIPNAME, Search::PROJECT, Search::SCENE, Search::TAKE, Search::TAPE,
                          Search::COMMENTS, Search::CREATED})
            QVERIFY2(configuration.isFieldRequired(field) == required.contains(field),
                     qPrintable(QString::number(field)));
        m_templates->useTemplate({});
    }

    // The empty required fields are named in the order of requiredFields(); a clip name given by tokens
    // counts as given; nothing missing emits nothing.
    void checkRequiredFields_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("missing");

        const QString comments = Search::fieldAsUserName(Search::COMMENTS);
        // A single fixed-text token is enough to stand for a clip name built from tokens.
        const QVariantList tokens = tokensJson({StringToken::fixedText(QStringLiteral("A"))});
        // The output format is not universal, so no tape is expected; COMMENTS comes from the
        // template and Reel and Camera from the custom fields.
        QTest::newRow("nothing given") << QVariantMap() << QStringList{"Clip name", comments, "Reel", "Camera"};
        QTest::newRow("all given") << QVariantMap{{"clipname", "c"},
                                                  {"comment", "x"},
                                                  {"field_reel", "R1"},
                                                  {"field_camera", "B"}}
                                   << QStringList();
        QTest::newRow("clip name by tokens only")
            << QVariantMap{{"clipname_tokens", tokens}, {"comment", "x"}, {"field_reel", "R1"}, {"field_camera", "B"}}
            << QStringList();
        // Filling the optional Note neither satisfies a required field nor appears among the
        // missing ones.
        QTest::newRow("only an optional custom field")
            << QVariantMap{{"clipname", "c"}, {"field_note", "n"}} << QStringList{comments, "Reel", "Camera"};
    }
    void checkRequiredFields()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, missing);

        m_templates->useTemplate(requiring({"COMMENTS"}), customFields());
        TestConfiguration configuration(4, formats());
        configuration.setOutputFormat(formats().at(0), 0);
        configuration.setOutputMetaData(values);
        // The spy must be attached before the check, as the signal is expected during the call.
        // One signal carries the whole list of missing names, not one signal per field.
        QSignalSpy need(&configuration, &Ingest::Configuration::needRequiredFields);
        QCOMPARE(configuration.checkRequiredFields(), missing.isEmpty());
        if (missing.isEmpty()) {
            QCOMPARE(need.count(), 0);
        } else {
            QCOMPARE(need.count(), 1);
            QCOMPARE(need.first().first().toStringList(), missing);
        }
        m_templates->useTemplate({});
    }

    // Every auto-increment token of the template's clip-name format goes up by one, in the registry's
    // template itself; false when there is none to advance.
    void advanceCounters_data()
    {
        QTest::addColumn<QVariantMap>("keys");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QList<int>>("counters");

        // The first argument is the counter's start and the second its minimum number of digits:
        // `autoIncrement(5, 3)` starts at 5 and is written with three digits.
        const QVariantList two
            = tokensJson({StringToken::autoIncrement(5, 3), StringToken::fixedText(QStringLiteral("_")),
                          StringToken::autoIncrement(1, 0)});
        QTest::newRow("no template") << QVariantMap() << false << QList<int>();
        QTest::newRow("template without a clip-name format") << requiring({"CLIPNAME"}) << false << QList<int>();
        // Tokens that are not counters still report a counter of 1, hence two ones here although
        // nothing advanced.
        QTest::newRow("format without counters")
            << QVariantMap{{"clip_name_format",
                            tokensJson({StringToken::fixedText(QStringLiteral("A")),
                                        StringToken::freeText(QStringLiteral("b"))})}}
            << false << QList<int>{1, 1};
        // One advance turns 5 into 6 and 1 into 2, while the fixed text between them stays at 1.
        QTest::newRow("two counters") << QVariantMap{{"clip_name_format", two}} << true << QList<int>{6, 1, 2};
    }
    void advanceCounters()
    {
        QFETCH(QVariantMap, keys);
        QFETCH(bool, advanced);
        QFETCH(QList<int>, counters);

        m_templates->useTemplate(keys);
        // Called without any configuration object, since the counters live in the registry's
        // template.
        QCOMPARE(Ingest::Configuration::advanceCounters(), advanced);
        QList<int> got;
        for (const StringToken& token : m_templates->registry->currentConfiguration().data().filters().clipNameFormat)
            got.append(token.counter());
        QCOMPARE(got, counters);
        // A second advance has to continue from the stored 6. It gives 7, which three digits
        // render as "007"; a call working on a copy would have stayed at 6.
        if (advanced) {
            QVERIFY(Ingest::Configuration::advanceCounters());
            QCOMPARE(m_templates->registry->currentConfiguration().data().filters().clipNameFormat.first().valueText(),
                     QStringLiteral("007"));
        }
        m_templates->useTemplate({});
    }

    // A job's audio channels pass through the template's filter before they are compared and written;
    // the push stores what the filter left.
    void jobAudioChannelFilter_data()
    {
        QTest::addColumn<QVariantMap>("keys");
        QTest::addColumn<QBitArray>("requested");
        QTest::addColumn<QBitArray>("written");

        // Bit positions start at 0 while the filter text counts channels from 1, so the filter "1
        // 2" keeps bits 0 and 1.
        QBitArray four(4, true);
        QBitArray firstTwo(4);
        firstTwo.setBit(0);
        firstTwo.setBit(1);
        QBitArray second(2);
        second.setBit(1);
        QBitArray secondOfFour(4);
        secondOfFour.setBit(1);
        QTest::newRow("no template") << QVariantMap() << four << four;
        QTest::newRow("template without a filter") << requiring({"CLIPNAME"}) << four << four;
        QTest::newRow("filter of channels 1 and 2") << QVariantMap{{"audio_channels", "1 2"}} << four << firstTwo;
        // The request has two bits with bit 1 set, and the filter reaches channel 4. Only channel
        // 2 is in both, and the result takes the longer length of four bits. The length matters
        // because `QBitArray` equality compares sizes too.
        QTest::newRow("filter longer than the request")
            << QVariantMap{{"audio_channels", "2 3 4"}} << second << secondOfFour;
        QTest::newRow("null filter is none") << QVariantMap{{"audio_channels", QVariant()}} << four << four;
    }
    void jobAudioChannelFilter()
    {
        QFETCH(QVariantMap, keys);
        QFETCH(QBitArray, requested);
        QFETCH(QBitArray, written);

        IngestFixture fixture;
        QVERIFY(fixture.start());
        m_templates->useTemplate(keys);
        // One channel with two sources of one output each, so the last loop can see that the
        // filter reached both sources.
        const QUuid id = fixture.createJob(1, 2, 1);
        Ingest::JobPtr job = fixture.syncedJob(id);
        // The first call reports a change. After the push the same request must report none, which
        // holds only if the filtered value is compared: for the filter "1 2", four requested
        // channels would always differ from the two stored.
        QVERIFY(job->setAudioChannels(requested, 0));
        QVERIFY(job->setJobData());
        QVERIFY(!job->setAudioChannels(requested, 0));
        // Both sources' outputs, as the store now holds them.
        const Ingest::JobPtr stored = fixture.syncedJob(id);
        // An output without stored channels counts as an empty array, which differs from every
        // expected value and so fails the row.
        for (const Ingest::ChannelSourceRecord& source : stored->jobData().channels().first().sources())
            QCOMPARE(source.outputs().first().audioChannels.value_or(QBitArray()), written);
        m_templates->useTemplate({});
    }
};

// The test class is declared in a .cpp file, so the moc output must be included at the end for its
// meta-object code to be compiled.
RIZIVE_TEST(IngestTemplateTest)
#include "IngestTemplateTest.moc"
