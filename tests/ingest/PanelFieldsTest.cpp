#include "PanelFixture.h"
#include "database/connection/Connection.h"
#include "database/query/Queries.h"
#include "ingest/panels/IngestFields.h"
#include "records/search/SearchFields.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "widgets/tokens/StringTokenListWidget.h"

#include <QtCore/QDateTime>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

using IngestTesting::PanelFixture;
using IngestTesting::panelSource;

namespace {

const QString fieldsSource = QStringLiteral("{f1e10000-0000-4000-8000-00000000000a}");

// Types the text into the field and leaves it, as a user does.
void typeInto(QLineEdit* field, const QString& text)
{
    // Selecting everything first makes the typed text replace what the field held instead of being
    // added to it.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    // The signal is sent by hand: Qt emits it on Return or on loss of focus, and a field in a
    // panel that is not shown has no focus to lose.
    emit field->editingFinished();
}

// Maps a data row's key to the member of the output data that should hold the text. An unknown key
// gives a null string, so a mistyped key fails the comparison with the non-empty expected text.
QString outputText(const Ingest::JobOutputData& data, const QString& key)
{
    if (key == QLatin1String("project"))
        return data.project;
    if (key == QLatin1String("scene"))
        return data.scene;
    if (key == QLatin1String("take"))
        return data.take;
    if (key == QLatin1String("comment"))
        return data.comment;
    if (key == QLatin1String("tape"))
        return data.tape;
    return QString();
}

// Points the connection named "corvanel" at the MySQL peer. The queries in autoName use the
// connection by that name, so this has to succeed before the first of them; false means there is
// no peer and nothing was set up.
bool corvanelDatabase()
{
    const Testing::PeerAddress db = Testing::Peers::mysql();
    if (!db.isValid())
        return false;
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
    connection->setHost(QHostAddress(db.host));
    connection->setPort(db.port);
    connection->setUser(db.user);
    connection->setPassword(db.password);
    return true;
}

} // namespace

// The capture fields panel against the stand-in channel: each edit reaches the configuration (and the
// linked job on the ingest stand-in), a change of the configuration rebuilds the panel without writing
// back, required fields are marked, and the automatic clip names.
class PanelFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void editsReachConfiguration_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("linkedJob");
        // Five fields, each with and without a linked job, make ten rows. The suffix keeps their
        // names distinct, and is a plain C string because addRow formats its arguments as printf
        // does.
        for (const bool linked : {false, true}) {
            const char* where = linked ? "linked job" : "channel";
            QTest::addRow("project, %s", where) << "projectField"
                                                << "project" << linked;
            QTest::addRow("scene, %s", where) << "sceneField"
                                              << "scene" << linked;
            QTest::addRow("take, %s", where) << "takeField"
                                             << "take" << linked;
            QTest::addRow("comment, %s", where) << "commentField"
                                                << "comment" << linked;
            QTest::addRow("tape, %s", where) << "tapeField"
                                             << "tape" << linked;
        }
    }
    void editsReachConfiguration()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(bool, linkedJob);
        PanelFixture fixture;
        QVERIFY(fixture.start({panelSource(fieldsSource, "SDI", 1, Media::Encoding::dv100Pal1080i())}));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        QUuid job;
        if (linkedJob) {
            job = fixture.capture.channel.ingest.createJob(1, 1, 2, QStringLiteral("linked"));
            Ingest::JobPtr mirror = fixture.capture.channel.ingest.syncedJob(job);
            QVERIFY(mirror);
            // The job is linked before the panel gets the channel, so the edits below are made
            // with the link already in place.
            channel->setConfigurationJobs({mirror});
        }
        Ingest::Fields panel;
        panel.setConfiguration(channel);
        // Blanks around the text are not stored.
        typeInto(panel.field(field), QStringLiteral(" Night <b>shoot</b> "));
        // One blank goes at each end; the blank between the words and the tags stay, so the text
        // is kept literally and not read as markup.
        const QString stored = QStringLiteral("Night <b>shoot</b>");
        QCOMPARE(outputText(channel->commonOutputData(0), key), stored);
        if (linkedJob)
            QCOMPARE(fixture.capture.channel.ingest.storedOutput(job, 0, 0).value(key).toString(), stored);
        // The clip name is stored as its token's editing finishes.
        auto* token = panel.clipNameEditor()->findChild<QLineEdit*>();
        QTest::keyClicks(token, QStringLiteral("A1"));
        emit token->editingFinished();
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("A1"));
        if (linkedJob)
            QCOMPARE(fixture.capture.channel.ingest.storedOutput(job, 0, 0).value("clipname").toString(),
                     QStringLiteral("A1"));
        channel->setConfigurationJobs({});
    }

    // A configuration notice rebuilds the fields from what it holds and stores nothing.
    void reloadDoesNotWriteBack()
    {
        PanelFixture fixture;
        QVERIFY(fixture.start({panelSource(fieldsSource, "SDI", 1, Media::Encoding::dv100Pal1080i())}));
        Ingest::CaptureConfiguration* channel = fixture.channel.get();
        const QUuid job = fixture.capture.channel.ingest.createJob(1, 1, 2, QStringLiteral("linked"));
        Ingest::JobPtr mirror = fixture.capture.channel.ingest.syncedJob(job);
        QVERIFY(mirror);
        channel->setConfigurationJobs({mirror});
        Ingest::Fields panel;
        panel.setConfiguration(channel);
        channel->setOutputMetaData(QStringLiteral("scene"), QStringLiteral("S7"), false);
        channel->setOutputMetaData(QStringLiteral("tape"), QStringLiteral("AB123"), false);
        channel->setSetting(registerSettingsKey("tape-prefix"), QStringLiteral("AB"));
        // Counted after the three changes above, so that requests they caused are not taken for
        // requests of the reload.
        const int requests = fixture.capture.channel.ingest.service().requests().size();
        // Setting the same job again changes no value but gives the notice that makes the panel
        // reload.
        channel->setConfigurationJobs({mirror});
        QCOMPARE(panel.field(QStringLiteral("sceneField"))->text(), QStringLiteral("S7"));
        QCOMPARE(panel.field(QStringLiteral("tapePrefixField"))->text(), QStringLiteral("AB"));
        // The stored tape "AB123" is shown in two parts: the prefix setting "AB" fills its own
        // field, and the remaining "123" is left for this one.
        QCOMPARE(panel.field(QStringLiteral("tapeField"))->text(), QStringLiteral("123"));
        QCOMPARE(fixture.capture.channel.ingest.service().requests().size(), requests);
        channel->setConfigurationJobs({});
    }

    // Empty required fields carry "attention"; the clip name always.
    void requiredMarks()
    {
        PanelFixture fixture;
        IngestTesting::TemplateFixture templates;
        // The template is in place before the channel starts and the panel reads it. It names
        // project and take, so the scene field serves as the counterexample that stays unmarked.
        templates.useTemplate({{QStringLiteral("required_fields"), QStringList{"PROJECT", "TAKE"}}});
        QVERIFY(fixture.start({panelSource(fieldsSource, "SDI", 1, Media::Encoding::dv100Pal1080i())}));
        Ingest::Fields panel;
        panel.setConfiguration(fixture.channel.get());
        QVERIFY(panel.clipNameEditor()->property("attention").toBool());
        QVERIFY(panel.field(QStringLiteral("projectField"))->property("attention").toBool());
        QVERIFY(panel.field(QStringLiteral("takeField"))->property("attention").toBool());
        QVERIFY(!panel.field(QStringLiteral("sceneField"))->property("attention").toBool());
        QCOMPARE(panel.field(QStringLiteral("projectField"))->styleSheet(), QStringLiteral("foo"));
        // Only project and clip name are filled. Take stays empty and must keep its mark, which
        // shows that marks are cleared field by field and not all together.
        typeInto(panel.field(QStringLiteral("projectField")), QStringLiteral("News"));
        auto* token = panel.clipNameEditor()->findChild<QLineEdit*>();
        QTest::keyClicks(token, QStringLiteral("A"));
        emit token->editingFinished();
        QVERIFY(!panel.field(QStringLiteral("projectField"))->property("attention").toBool());
        QVERIFY(!panel.clipNameEditor()->property("attention").toBool());
        QVERIFY(panel.field(QStringLiteral("takeField"))->property("attention").toBool());
        fixture.channel->shutdown();
        // The channel goes here, while the template is still in place: locals are destroyed in
        // reverse order, so the fixture would otherwise outlive the template. The fixture's
        // destructor accepts the empty pointer.
        fixture.channel.reset();
    }

    // Ctrl+F: the date, the channel, the source, its standard and the count of the day's clips.
    void autoName_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("standard");
        QTest::newRow("1080i") << "dv100Pal1080i"
                               << "HD";
        QTest::newRow("576i at 25") << "dv50Pal"
                                    << "PAL";
        QTest::newRow("486 at 29.97") << "dv50Ntsc"
                                      << "NTSC";
    }
    void autoName()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, standard);
        if (!corvanelDatabase())
            return;
        // The same string serves the clean-up, the inserted names and the expected name. Deleting
        // before inserting matters because a failed check leaves the test early and skips the
        // delete at its end, and leftover rows would change the count.
        const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
        // Two of today's clips, one that only contains the date, and one with a quote in its name.
        executeUpdateQuery(QStringLiteral("DELETE FROM corvanel.clip_meta_data WHERE clipname LIKE ?"),
                           QStringLiteral("corvanel"),
                           QList<QVariant>{QString(QStringLiteral("%") + date + QStringLiteral("%"))});
        const QStringList names{date + QStringLiteral("_a"), date + QStringLiteral("_b'"), QStringLiteral("x") + date};
        for (const QString& name : names)
            executeUpdateQuery(QStringLiteral("INSERT INTO corvanel.clip_meta_data (clipname) VALUES (?)"),
                               QStringLiteral("corvanel"), QList<QVariant>{name});
        const Media::Encoding chosen = encoding == QLatin1String("dv50Pal") ? Media::Encoding::dv50Pal()
            : encoding == QLatin1String("dv50Ntsc")                         ? Media::Encoding::dv50Ntsc()
                                                                            : Media::Encoding::dv100Pal1080i();
        PanelFixture fixture;
        // 30000/1001 is the 29.97 of the NTSC row; the other two rows run at 25.
        const Media::FrameRate rate
            = standard == QLatin1String("NTSC") ? Media::FrameRate(30000, 1001, true) : Media::FrameRate(25, 1, false);
        // The router output is passed as its default, -1, only to reach the rate parameter behind
        // it.
        Ingest::Source source = panelSource(fieldsSource, "SDI", 1, chosen, -1, rate);
        QVERIFY(fixture.start({source}));
        Ingest::Fields panel;
        panel.setConfiguration(fixture.channel.get());
        // The final 2 counts the names that begin with the date, those ending in "_a" and "_b'";
        // the one starting with "x" is left out. Passing all three values to one arg call keeps a
        // percent sign in the source's display name from being taken for a placeholder.
        const QString name
            = QStringLiteral("%1_CH1_%2_%3_2").arg(date, fixture.channel->source().displayName(), standard);
        QCOMPARE(panel.autoName(), name);
        panel.show();
        panel.activateWindow();
        // A widget gets keyboard focus only in the active window, so the wait comes before
        // focusClipName.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.focusClipName();
        QTest::keyClick(panel.clipNameEditor()->findChild<QLineEdit*>(), Qt::Key_F, Qt::ControlModifier);
        // No editingFinished is sent here: the shortcut itself has to store the name.
        QCOMPARE(fixture.channel->commonOutputData(0).clipName, name);
        // The codec is that of the format the fixture sets on output 0.
        QCOMPARE(panel.autoNameWithCodec(), date + QStringLiteral("_XDCAM HD 50"));
        // The pattern has a wildcard on both sides, so it also removes the "x" row.
        executeUpdateQuery(QStringLiteral("DELETE FROM corvanel.clip_meta_data WHERE clipname LIKE ?"),
                           QStringLiteral("corvanel"),
                           QList<QVariant>{QString(QStringLiteral("%") + date + QStringLiteral("%"))});
    }
};

RIZIVE_TEST(PanelFieldsTest)
#include "PanelFieldsTest.moc"
