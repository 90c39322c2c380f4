#include "assets/user/CurrentUser.h"
#include "browser/aafimport/AafImportDialog.h"
#include "browser/aafimport/AafImportPlan.h"
#include "browser/aafimport/AafImportSettings.h"
#include "browser/aafimport/AafRelink.h"
#include "browser/aafimport/AafSummary.h"
#include "browser/aafimport/ProgressUpdater.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "interchange/dragout/DragHelpers.h"
#include "interchange/files/InterchangeFiles.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "services/metadata/MetadataJSONClient.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInProjectStore.h"
#include "testing/services/StandInSearchService.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace {

// JSON that is not an object turns into an empty map here, so a reply such as [1,2] reaches the
// import as data without any field.
std::unique_ptr<AafQuarnData> aafTestData(const QByteArray& json)
{
    return std::make_unique<AafQuarnData>(QJsonDocument::fromJson(json).object().toVariantMap());
}

// The parse result of the end-to-end import: a tape-mob clip, a clip found by its name and one the
// system does not hold; one named sequence with markers at and around the entries' joins, one sequence
// without a name, a subclip and a clip marker.
QByteArray aafImportReply()
{
    // The clips of seq-a last 100, 50 and 100 frames, and the middle one is the clip the system
    // does not hold. Since that one takes no room, the second entry covers frames 100 to 199, and
    // the markers at 100 and 150 both belong to it. Had the missing clip kept its 50 frames, the
    // markers at 100 would have fallen into the gap.
    return R"({"editrate":"25/1",
      "clips":[
        {"mobid":"aaf-import-file-mob-1","sourcemobid":"src-1","name":"tape clip"},
        {"mobid":"aaf-file-mob-2","sourcemobid":"src-2","name":"/media/aaf import named clip.mov"},
        {"mobid":"aaf-file-mob-3","sourcemobid":"src-3","name":"missing clip",
         "tracks":[{"length":50,"editrate":["25","1"],"locators":["/lost/missing.mov"]}]}],
      "markers":{
        "src-1":[{"position":10,"name":"clip marker","color":"red"}],
        "seq-a":[{"position":99,"name":"at 99"},{"position":100,"name":"at 100 first"},
                 {"position":100,"name":"at 100 second"},{"position":150,"name":"at 150","color":"#00ff00"}],
        "seq-b":[{"position":0,"name":"orphan"}]},
      "sequences":{
        "seq-a":{"name":"Cut A","sequencecomponents":[{"clips":[
          {"clip":"aaf-import-file-mob-1","starttime":0,"length":100,"name":"one"},
          {"clip":"aaf-file-mob-3","starttime":0,"length":50},
          {"clip":"aaf-file-mob-2","starttime":25,"length":100,"name":"two"}]}]},
        "seq-b":{"name":"","sequencecomponents":[{"clips":[
          {"clip":"aaf-import-file-mob-1","starttime":0,"length":10}]}]}},
      "subclips":[{"clip":"aaf-import-file-mob-1","starttime":5,"length":20,"name":"sub one",
                   "comments":{"Comments":"a note"}}]})";
}

// One sequence of clips the system does not hold: created, its file's bytes stored.
QByteArray aafSingleSequenceReply()
{
    // The clip has no locators and the tests that use this reply keep relinking off, so no entry
    // can be made and the sequence has to carry the file itself.
    return R"({"editrate":"25/1",
      "clips":[{"mobid":"solo-mob","sourcemobid":"solo-src","name":"solo"}],
      "sequences":{"only":{"name":"Solo Cut","sequencecomponents":[{"clips":[
          {"clip":"solo-mob","starttime":0,"length":25}]}]}}})";
}

// Hears the probes that tell the broker's queue of the program's dispatcher is bound.
class AafProbeListener : public SystemMessageHandlerInterface
{
public:
    using SystemMessageHandlerInterface::handleMessage;
    // Returns false for the probe too, so the listener never reports a message as handled.
    bool handleMessage(const QString& subject, const QVariant&) override
    {
        // Once set the flag stays set, so a message with another subject that follows the probe
        // does not clear it.
        heard = heard || subject == QLatin1String("aaf:probe");
        return false;
    }
    bool heard = false;
};

// Writes an AAF test file of these bytes; false when it cannot.
bool writeAafTestFile(const QString& path, const QByteArray& bytes)
{
    // The file is closed when this returns, before a dialog opens it. Empty bytes still create a
    // file, so a test that wants a missing file must not call this.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Finds a widget by type and object name and gives null when either differs. Callers mostly use
// the result unchecked, so renaming a widget of the dialog means changing the names here as well.
template <typename Widget> Widget* aafChild(QWidget* dialog, const char* name)
{
    return dialog->findChild<Widget*>(QLatin1String(name));
}

// A stand-in clip record whose media holds sizeBytes, in a capture chunk (group -1 for none) and with
// a parent clip (-1 for none).
Quarn::ClipData aafRelinkClip(int clipId, qint64 sizeBytes, int chunkGroup, int chunkIndex, int parentClipId)
{
    Quarn::ClipData clip = Testing::standInClipRecord(clipId);
    // The size is the figure the relinking compares when several clips compete for one mob.
    clip.videoEssences()[0].fileLocation().fileData().setFileSize(sizeBytes);
    clip.capture().setChunkGroupID(chunkGroup);
    // A clip outside a capture chunk gets index -1 whatever chunkIndex says: group -1 with index 0
    // is stored as -1 and -1.
    clip.capture().setChunkGroupIndex(chunkGroup > 0 ? chunkIndex : -1);
    clip.setParentClipID(parentClipId);
    clip.clearSetFields();
    return clip;
}

} // namespace

// Qt runs the slots in the order they are declared, and they share the store, so earlier imports
// are visible to later ones. The end-to-end test expects the plain name "Solo Cut" and therefore
// has to run before any other test that imports that sequence into the same project.
class AafImportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The options the tests write go to an ini file in a temporary folder, not to the settings
        // of the user who runs the tests.
        Settings::instance()->installStore(
            Settings::Level::Local,
            std::make_unique<Core::IniSettingsStore>(m_settingsFolder.filePath(QStringLiteral("aafimport.ini"))));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
        m_store = std::make_unique<Testing::StandInProjectStore>(m_metadata.standIn);
        m_logs = std::make_unique<Testing::StandInLogStore>(m_metadata.standIn);
        // These are the two clips the end-to-end reply relinks to. The database rows only lead to
        // their ids; the records themselves are fetched from the metadata service, which has to
        // know them.
        for (int clipId : {98001, 98002}) {
            const Quarn::ClipData clip = Testing::standInClipRecord(clipId);
            m_metadata.standIn.answer("GET", QStringLiteral("/clips/%1").arg(clipId), clip.toJSON(),
                                      Testing::StandInMetadataService::Body::QVariant);
        }
        // The search service finds the store's sequences: each import project holds a "Cut A", so the import
        // names its own "Cut A.1"; another project's "Cut A.1" does not count.
        const QList<QPair<QString, QString>> heldSequences{
            {"AAF project", "Cut A"}, {"AAF refusals", "Cut A"}, {"AAF elsewhere", "Cut A.1"}};
        // The id the store gives the project is kept under its name, for project() to look up
        // later, and ties the held sequence to that project.
        for (const auto& held : heldSequences) {
            const int id = m_store->addRecord(QStringLiteral("projects"), {{QStringLiteral("name"), held.first}});
            m_projectIds.insert(held.first, id);
            m_store->addRecord(QStringLiteral("sequences"),
                               {{QStringLiteral("name"), held.second}, {QStringLiteral("project_id"), id}});
        }
        m_search = std::make_unique<Testing::StandInSearchService>(Testing::Peers::mysql());
        m_search->setProjectStore(m_store.get());
        m_searchPlacement.emplace(Quarn::Service::Search, m_search->port());
        // The files server, which serves the AAF bytes stored for a sequence to a drag of it.
        m_files = std::make_unique<Testing::StandInFilesService>(m_filesFolder.path());
        // The store and the files server share this folder, so a file the store writes for a
        // sequence can be served without a further step.
        m_store->setFilesFolder(m_filesFolder.path());
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port());

        const Testing::PeerAddress database = Testing::Peers::mysql();
        // Without a database the connection stays as it is, and the tests that relink skip
        // themselves.
        if (database.isValid()) {
            Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
            connection->setHost(QHostAddress(database.host));
            connection->setPort(database.port);
            connection->setUser(database.user);
            connection->setPassword(database.password);
        }
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (broker.isValid()) {
            // The program's own dispatcher listens, while a second handler posts. Messages thus
            // travel through the broker as they would from another process.
            SystemMessageHandler* listening = SystemMessageHandler::systemMessages();
            listening->setProviders({broker.host}, broker.port);
            listening->setCredentials(qMakePair(broker.user, broker.password));
            m_poster = std::make_unique<SystemMessageHandler>(QStringLiteral("quarn_system_messages"));
            m_poster->setProviders({broker.host}, broker.port);
            m_poster->setCredentials(qMakePair(broker.user, broker.password));
            // From here on the store can announce the parser's progress. m_poster also tells the
            // end-to-end test that such messages are to be expected.
            m_store->setPoster(m_poster.get());
            AafProbeListener probe;
            listening->addHandler(&probe);
            // The probe is repeated because a message posted before the queue is bound reaches
            // nobody. With one every 300 ms, about 66 fit into the 20 seconds.
            QDeadlineTimer deadline(20000);
            // A reference and not a copy: the handler sets the member while qWaitFor runs the
            // event loop, and the loop has to see the change.
            const bool& heard = probe.heard;
            while (!heard && !deadline.hasExpired()) {
                m_poster->postMessage(SystemMessage(QStringLiteral("aaf:probe"), QString()));
                if (QTest::qWaitFor([&heard] { return heard; }, 300))
                    break;
            }
            // The probe lives on the stack, so it must be taken out before the block ends. This
            // comes ahead of the check because a failing QVERIFY2 returns at once and would leave
            // the dispatcher with a dangling pointer.
            listening->removeHandler(&probe);
            QVERIFY2(probe.heard, "the broker passed on no message");
        }
    }

    // The stored sequence's drag wrote an AAF file, which the program removes at exit.
    void cleanup() { deleteTemporaryInterchangeFiles(); }

    // Takes things down against their dependence: placements before the servers they point to, the
    // search service before the project store it reads, and the store before the poster it was
    // given.
    void cleanupTestCase()
    {
        m_searchPlacement.reset();
        m_filesPlacement.reset();
        m_search.reset();
        m_store.reset();
        m_logs.reset();
        m_poster.reset();
        // Comes last, while the temporary folder that holds the ini file still exists.
        Settings::instance()->shutdown();
    }

    // Markers fall on the entries of a track by their windows: a join belongs to the later entry, a
    // component without a clip takes no room, every marker of one position is kept, and two
    // candidates of one component share its window in turn.
    void markerTimeline_data()
    {
        // Frames counted from the start of the track. A marker's index in this list is the number
        // expected in the placements.
        QTest::addColumn<QList<qint64>>("positions");
        // Per component: -1 for one without a clip, else the frames of its candidates; then its length.
        QTest::addColumn<QList<QList<qint64>>>("components");
        // "entry:marker+offset" for each placement, in order.
        QTest::addColumn<QStringList>("expected");

        // The entries cover frames 0 to 99 and 100 to 199, so 99 is the last frame of the first
        // and 100 is frame 0 of the second.
        QTest::newRow("join") << QList<qint64>{99, 100} << QList<QList<qint64>>{{100, 100}, {100, 100}}
                              << QStringList{"0:0+99", "1:1+0"};
        // Keeping one marker for each position would lose two of these three, which differ only in
        // their index.
        QTest::newRow("one position, several markers")
            << QList<qint64>{100, 100, 100} << QList<QList<qint64>>{{100, 100}, {100, 100}}
            << QStringList{"1:0+0", "1:1+0", "1:2+0"};
        // The middle component's 50 frames are not counted: the third starts at 100, so 120 lies
        // 20 frames into it. It is also entry 1 and not 2, as the skipped component gets no entry
        // number.
        QTest::newRow("component without clip takes no room")
            << QList<qint64>{120} << QList<QList<qint64>>{{100, 100}, {-1, 50}, {100, 100}} << QStringList{"1:0+20"};
        // Two candidates of 50 frames fill one component of 100. The first takes 0 to 49 and the
        // second 50 to 99, so 60 lands on the second with offset 10.
        QTest::newRow("two candidates share the window")
            << QList<qint64>{10, 60} << QList<QList<qint64>>{{50, 50, 100}} << QStringList{"0:0+10", "1:1+10"};
        // The only entry ends at frame 99, and a marker beyond it is dropped, not pulled back to
        // the last entry.
        QTest::newRow("marker past the last entry")
            << QList<qint64>{500} << QList<QList<qint64>>{{100, 100}} << QStringList();
        // Placements follow the track, yet each still names its marker by its place in the
        // unsorted list: 5 is marker 1 and comes first, 150 is marker 0 and falls 50 frames into
        // the second entry.
        QTest::newRow("unsorted positions")
            << QList<qint64>{150, 5} << QList<QList<qint64>>{{100, 100}, {100, 100}} << QStringList{"0:1+5", "1:0+50"};
    }

    // Walks the components as an import would, taking the markers of one candidate after the other
    // from the timeline, and writes each placement as text so that one comparison covers entry,
    // marker, offset and order.
    void markerTimeline()
    {
        QFETCH(QList<qint64>, positions);
        QFETCH(QList<QList<qint64>>, components);
        QFETCH(QStringList, expected);
        AafImport::MarkerTimeline timeline(positions);
        QStringList placed;
        int entry = 0;
        for (const QList<qint64>& component : components) {
            // Neither takeEntry nor endComponent is called for a component without a clip. That
            // alone makes it take no room.
            if (component.first() < 0)
                continue;
            // The last number is the component's length and not a candidate, hence the loop stops
            // one short of the end.
            for (int i = 0; i < component.size() - 1; ++i) {
                const auto placements = timeline.takeEntry(component.at(i));
                for (const auto& placement : placements)
                    placed << QStringLiteral("%1:%2+%3").arg(entry).arg(placement.marker).arg(placement.offsetFrames);
                // Numbers entries across the whole track, so two candidates of one component get
                // two numbers.
                ++entry;
            }
            // Closes the window at the component's length: after {100, 100} the next component
            // starts at frame 100.
            timeline.endComponent(component.last());
        }
        QCOMPARE(placed, expected);
    }

    // A reply that cannot be used is refused with its reason; one that can keeps only the parts whose
    // numbers fit the records.
    void hostileReply_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("sequenceRows");

        // Arrives as an empty map, so the edit rate is the first thing found missing.
        QTest::newRow("not an object") << QByteArray("[1,2]") << "edit rate" << 0;
        // This row and the next do have a clip, which leaves the rate as the only ground for
        // refusing them.
        QTest::newRow("rate 0/0") << QByteArray(R"({"editrate":"0/0","clips":[{"mobid":"m"}]})") << "edit rate" << 0;
        QTest::newRow("rate 1/-1") << QByteArray(R"({"editrate":"1/-1","clips":[{"mobid":"m"}]})") << "edit rate" << 0;
        // The rate is good here, but a string stands where the clips belong and a list where the
        // sequences should be an object, so neither yields anything.
        QTest::newRow("nothing to import")
            << QByteArray(R"({"editrate":"25/1","clips":"x","sequences":[]})") << "no clips" << 0;
        // 4294967296 is 2 to the power of 32 and would become a plausible 0 if cut to 32 bits. The
        // entry with that start, the one with length -3 and the one naming an unknown clip all
        // drop out; only start 2 with length 3 remains, hence one row.
        QTest::newRow("times beyond 32 bits and negative")
            << QByteArray(R"({"editrate":"25/1","clips":[{"mobid":"m","name":"n"}],"sequences":{"s":{"name":"S",
                 "sequencecomponents":[{"clips":[{"clip":"m","starttime":4294967296,"length":1},
                 {"clip":"m","starttime":0,"length":-3},{"clip":"m","starttime":2,"length":3},
                 {"clip":"unknown","starttime":0,"length":3}]}]}}})")
            << QString() << 1;
        // The mob id is the number 7 and the markers refer to it by the text "7". Bad fields like
        // these do not make the whole reply unusable; the summary just has no sequence rows.
        QTest::newRow("wrong types and bad colours")
            << QByteArray(R"({"editrate":"25/1","clips":[{"mobid":7,"name":["x"],"metadata":"m"}],
                 "markers":{"7":[{"position":"a","color":"no such colour"},{"position":-4}]},
                 "sequences":{"s":{"name":3,"sequencecomponents":"x"},"t":5}})")
            << QString() << 0;
    }

    void hostileReply()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QFETCH(int, sequenceRows);
        const auto data = aafTestData(json);
        const QString found = AafImport::unusableReason(data.get());
        // Rows with a reason stop here: the reply is refused, so no summary is built and their
        // sequenceRows is not looked at.
        if (!reason.isEmpty()) {
            QVERIFY2(found.contains(reason), qPrintable(found));
            return;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // The options are the defaults and the clips are passed as unlinked, so the rows depend on
        // the reply alone.
        const AafImport::SummaryItems summary
            = AafImport::buildSummary(*data, AafImport::SummaryOptions(), AafImport::unlinkedClips(*data), {});
        QVERIFY(summary.model);
        const QList<QStandardItem*> branches = summary.model->findItems(QStringLiteral("Sequences"));
        // The branch has to be there even if the reply has no usable sequence, as in the row with
        // wrong types.
        QCOMPARE(branches.size(), 1);
        int rows = 0;
        // Counts the rows below each sequence, not the sequences themselves.
        for (int i = 0; i < branches.first()->rowCount(); ++i)
            rows += branches.first()->child(i)->rowCount();
        QCOMPARE(rows, sequenceRows);
    }

    // Checks the upper bound on parsed items, along with the null pointer that stands for no data
    // at all.
    void aMillionMobsIsRefused()
    {
        AafQuarnData empty;
        QVERIFY(!AafImport::unusableReason(nullptr).isEmpty());
        QVariantList mobs;
        mobs.reserve(AafImport::maxParseItems + 1);
        // The loop includes the limit itself, so the list holds one mob more than allowed. Each
        // has its own id, so they cannot collapse into fewer.
        for (int i = 0; i <= AafImport::maxParseItems; ++i)
            mobs.append(QVariantMap{{QStringLiteral("mobid"), QString::number(i)}});
        const AafQuarnData many(
            QVariantMap{{QStringLiteral("editrate"), QStringLiteral("25/1")}, {QStringLiteral("clips"), mobs}});
        // The reason has to state the limit, so that a user can tell why the file was refused.
        QVERIFY(AafImport::unusableReason(&many).contains(QString::number(AafImport::maxParseItems)));
    }

    // The parser's progress: the first part the value, the second the text, shown with the file path.
    void progressMessages_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("progress") << "aaf:import"
                                  << "45:Reading mobs" << true << 45 << "Reading mobs /f.aaf";
        // Only the text between the first and the second colon is shown: "60:Mob: one" gives 60
        // and "Mob", and " one" is lost.
        QTest::newRow("second colon") << "aaf:import"
                                      << "60:Mob: one" << true << 60 << "Mob /f.aaf";
        // A first part that is not a number counts as 0 and the text is still shown. The message
        // is handled all the same.
        QTest::newRow("no number") << "aaf:import"
                                   << "x:Starting" << true << 0 << "Starting /f.aaf";
        // A message with another subject is declined and must leave both widgets as they were.
        QTest::newRow("other subject") << "clip:added"
                                       << "45:Reading" << false << 7 << "before";
    }

    void progressMessages()
    {
        QFETCH(QString, subject);
        QFETCH(QString, payload);
        QFETCH(bool, handled);
        QFETCH(int, value);
        QFETCH(QString, label);
        QProgressBar bar;
        // 7 is no value that a handled message in the rows sets, so a bar left alone can be told
        // from one set to 0.
        bar.setValue(7);
        QLabel text(QStringLiteral("before"));
        ProgressUpdater updater(&bar, &text, QStringLiteral("/f.aaf"), nullptr);
        QCOMPARE(updater.handleMessage(subject, payload), handled);
        QCOMPARE(bar.value(), value);
        QCOMPARE(text.text(), label);
    }

    // A file that cannot be parsed leaves only Cancel, which closes without writing the options; a file
    // above the size limit is refused with its size, and one that only shows as too large while it is
    // read (a pipe has no size to check) is not sent.
    void unusableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<int>("maxMb");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sent");
        // No parse result is registered for these bytes, so the request goes out and comes back
        // without data.
        QTest::newRow("unknown to the parser")
            << QByteArray("not aaf") << false << 16 << "No data returned from Aaf Parser" << true;
        // Empty bytes mean that no file is written at all. There is nothing to read, so no request
        // is made.
        QTest::newRow("missing file") << QByteArray() << false << 16 << "No data returned from Aaf Parser" << false;
        // 1 MB is 1048576 bytes and the file has one more. The message gives the file's size,
        // since it is known before reading.
        QTest::newRow("above the limit") << QByteArray(1024 * 1024 + 1, 'a') << false << 1 << "1048577 bytes" << false;
        // The message names only the limit: reading stops once it is passed, and a pipe's full
        // size is never known.
        QTest::newRow("a pipe above the limit")
            << QByteArray(1024 * 1024 + 1, 'a') << true << 1 << "more than the limit of 1048576 bytes" << false;
        // Exactly 1048576 bytes still pass, so the limit itself is allowed. The parser then
        // answers without data, as for any unknown file.
        QTest::newRow("a pipe at the limit")
            << QByteArray(1024 * 1024, 'a') << true << 1 << "No data returned from Aaf Parser" << true;
    }

    // Goes through the dialog from choosing a file to Cancel. The enabled Cancel button is the
    // sign that reading and parsing are over; OK has to stay disabled throughout.
    void unusableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, pipe);
        QFETCH(int, maxMb);
        QFETCH(QString, label);
        QFETCH(bool, sent);
        const AafImport::OptionKeys& keys = AafImport::optionKeys();
        Settings::instance()->setValue(keys.maxFileMb, maxMb);
        Settings::instance()->setValue(keys.showClips, true);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.aaf"));
        QProcess writer;
        if (pipe) {
            // The pipe must exist before the shell starts, or the redirection would create an
            // ordinary file, which has a size. The mode lets only the owner open it.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            // The writer waits until the import opens the pipe; bytes it could not hand over end with it.
            writer.start(
                QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero > \"$0\"").arg(bytes.size()), path});
            QVERIFY(writer.waitForStarted());
        } else if (!bytes.isEmpty()) {
            QVERIFY(writeAafTestFile(path, bytes));
        }
        const auto aafRequests = [this] {
            const QList<Testing::StandInRequest> requests = m_metadata.standIn.requests();
            return std::count_if(requests.cbegin(), requests.cend(), [](const Testing::StandInRequest& request) {
                return request.target.startsWith("/aaf/");
            });
        };
        const auto requestsBefore = aafRequests();
        AafImportDialog dialog;
        auto* ok = aafChild<QPushButton>(&dialog, "ok_button");
        auto* cancel = aafChild<QPushButton>(&dialog, "cancel_button");
        // Both buttons start disabled. Without this check, the wait for Cancel below could succeed
        // before anything was read.
        QVERIFY(!ok->isEnabled());
        QVERIFY(!cancel->isEnabled());
        dialog.setFile(path, project());
        // The macro runs the event loop between its tries, which lets the reading and the reply
        // get on.
        QTRY_VERIFY_WITH_TIMEOUT(cancel->isEnabled(), 10000);
        QVERIFY(!ok->isEnabled());
        QVERIFY2(aafChild<QLabel>(&dialog, "progress_label")->text().contains(label),
                 qPrintable(aafChild<QLabel>(&dialog, "progress_label")->text()));
        QCOMPARE(aafRequests() - requestsBefore, sent ? 1 : 0);
        // The option was stored as true above and the click changes the box, so a Cancel that
        // wrote the options would leave false in the settings.
        aafChild<QCheckBox>(&dialog, "showClipsCheckBox")->click();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Settings::instance()->value(keys.showClips, false).toBool(), true);
        // The next tests import files under the usual limit, not under the 1 MB of some rows.
        Settings::instance()->setValue(keys.maxFileMb, AafImport::defaultMaxFileMb);
        // For the pipe above the limit, head can only end once the import closes its end. If the
        // pipe stayed open unread, head would go on blocking and this would time out.
        if (pipe)
            QTRY_COMPARE_WITH_TIMEOUT(writer.state(), QProcess::NotRunning, 10000);
    }

    // Closing while the service still parses waits for the request and frees its late result.
    void closeWhileParsing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("slow.aaf"));
        const QByteArray bytes("slow aaf bytes");
        QVERIFY(writeAafTestFile(path, bytes));
        m_store->addParseResult(bytes, aafSingleSequenceReply(), {});
        // Held back well past the moment the dialog goes, which is right after the request arrives.
        m_metadata.standIn.service().route("GET", QStringLiteral("/aaf/")).delay(500).times(1);
        // Taken before the dialog exists, so the wait below can only be ended by a request that
        // came after it.
        const int before = m_metadata.standIn.requestCount();
        {
            AafImportDialog dialog;
            dialog.setFile(path, project());
            // The block ends as soon as the request is in. The dialog is destroyed there with the
            // reply still held back, which is the case under test.
            QTRY_VERIFY_WITH_TIMEOUT(m_metadata.standIn.requestCount() > before, 5000);
        }
        // The parse request is still the last one: closing the dialog started nothing further.
        QCOMPARE(m_metadata.standIn.lastRequest().target, QByteArray("/aaf/"));
    }

    // A mob seen twice: its first sighting takes the clip of its tape mob's file, the second lets the
    // clips of that clip's capture chunk and its parent compete; only larger media replaces it. Rows of
    // testing/sql/26-corvanel-aaf-import.sql.
    void relinkRules_data()
    {
        QTest::addColumn<QString>("mobId");
        QTest::addColumn<int>("tapeClipId");
        QTest::addColumn<int>("clipId");
        QTest::addColumn<QString>("match");
        // Clips 98110 to 98112 share group and index, with sizes 1000, 3000 and 5000, so 98112
        // wins. 98113 is larger still with 9000, but has index 1 and does not compete.
        QTest::newRow("largest clip of the capture chunk") << "relink-capture-mob" << 98110 << 98112 << "Capture";
        // Both clips hold 1000 bytes. Equal is not larger, so the clip found first stays, and so
        // does its match.
        QTest::newRow("capture clip of equal size keeps the first")
            << "relink-capture-tie-mob" << 98120 << 98120 << "Tape MobID";
        // The parent holds 4000 bytes against 1000. In the next row it has only 500 and loses.
        QTest::newRow("larger parent") << "relink-parent-mob" << 98130 << 98131 << "Master Clip";
        QTest::newRow("smaller parent keeps the first") << "relink-parent-small-mob" << 98140 << 98140 << "Tape MobID";
        // The capture's 98151 with 6000 beats 98150 with 1000, and the parent 98152 with 7000
        // beats both, so the match names the parent.
        QTest::newRow("parent larger than the capture clip") << "relink-both-mob" << 98150 << 98152 << "Master Clip";
    }

    // Relinks the same mob seen once and then seen twice, so a row shows both the starting clip
    // and what the second sighting makes of it.
    void relinkRules()
    {
        QFETCH(QString, mobId);
        QFETCH(int, tapeClipId);
        QFETCH(int, clipId);
        QFETCH(QString, match);
        if (!Testing::Peers::mysql().isValid())
            QSKIP("relinking reads MariaDB");
        // Each row has a block of ids to itself, and its group numbers occur in no other block, so
        // clips of one row cannot compete in another.
        const QList<Quarn::ClipData> clips{
            aafRelinkClip(98110, 1000, 981100, 0, -1),    aafRelinkClip(98111, 3000, 981100, 0, -1),
            aafRelinkClip(98112, 5000, 981100, 0, -1),    aafRelinkClip(98113, 9000, 981100, 1, -1),
            aafRelinkClip(98120, 1000, 981200, 0, -1),    aafRelinkClip(98121, 1000, 981200, 0, -1),
            aafRelinkClip(98130, 1000, -1, 0, 98131),     aafRelinkClip(98131, 4000, -1, 0, -1),
            aafRelinkClip(98140, 1000, -1, 0, 98141),     aafRelinkClip(98141, 500, -1, 0, -1),
            aafRelinkClip(98150, 1000, 981500, 0, 98152), aafRelinkClip(98151, 6000, 981500, 0, -1),
            aafRelinkClip(98152, 7000, -1, 0, -1)};
        // The sizes, chunk groups and parents come from these records, so every clip that may
        // compete has to be answered for, not only the expected winner.
        for (const Quarn::ClipData& clip : clips)
            m_metadata.standIn.answer("GET", QStringLiteral("/clips/%1").arg(clip.clipID()), clip.toJSON(),
                                      Testing::StandInMetadataService::Body::QVariant);
        const QByteArray mob
            = QStringLiteral(R"({"mobid":"%1","sourcemobid":"src","name":"seen"})").arg(mobId).toUtf8();
        const auto data = aafTestData(R"({"editrate":"25/1","clips":[)" + mob + "," + mob + "]}");
        Metadata::JSONClient client(Assets::CurrentUser::credentials());

        // One sighting: the tape mob's one clip, whatever else the system holds.
        const auto once = aafTestData(R"({"editrate":"25/1","clips":[)" + mob + "]}");
        const AafImport::RelinkResult first = AafImport::relinkClips(*once, true, false, client);
        QCOMPARE(first.relinkedClips.value(mobId).clipID(), tapeClipId);
        // 1 is the match by tape mob, the one that reads "Tape MobID" in the rows where the first
        // clip stays.
        QCOMPARE(first.relinkMatches.value(mobId), 1);

        const AafImport::RelinkResult result = AafImport::relinkClips(*data, true, false, client);
        QCOMPARE(result.relinkedClips.value(mobId).clipID(), clipId);
        // A second sighting that changes nothing leaves the first one's match.
        QCOMPARE(AafImport::relinkMatchText(result.relinkMatches.value(mobId, -1)), match);
        // The start is compared with that of the tape mob's clip also in the rows where a larger
        // clip has taken its place.
        QCOMPARE(result.clipStartTimecodes.value(mobId), Testing::standInClipRecord(tapeClipId).timecodeStart());
    }

    // A sequence over relinked clips: a component whose media were R3D files gets one entry per clip of
    // the capture that overlaps it, over the overlap and with one index; any other one entry over its
    // period. The mob's metadata goes to its clip's records, each field where it belongs, once.
    void relinkedClipImport_data()
    {
        QTest::addColumn<QString>("mobId");
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QVariantMap>("metadata");
        // "clip start-end #index" of each entry, in order; an end is the entry's last frame.
        QTest::addColumn<QStringList>("entries");
        // "path prefix=value" of each record update.
        QTest::addColumn<QStringList>("updates");
        // At 25 frames a second, start 200 and length 100 are the period from 08:00 to 11:24 after
        // the clip's start at 10:00:00:00. The first file ends at 09:24 and the second starts at
        // 10:00, so each gets 50 frames. Both entries carry index 0 because they come from one
        // component.
        QTest::newRow("R3D capture of two clips")
            << "r3d-chain-mob"
            << "/card/A001_C002_0101XY_001.R3D"
            << QVariantMap{{"Scene", "S12"}, {"Tape", "T9"}, {"Comments", "from aaf"}}
            << QStringList{"98160 10:00:08:00-10:00:09:24 #0", "98161 10:00:10:00-10:00:11:24 #0"}
            << QStringList{"/assets/198160=from aaf", "/metadata/=S12", "/captures/=T9"};
        // The suffix is matched in either case, and a capture of a single clip gives the usual
        // single entry.
        QTest::newRow("R3D capture of one clip, lower-case suffix")
            << "r3d-single-mob"
            << "/card/A002_C001.r3d" << QVariantMap() << QStringList{"98170 10:00:08:00-10:00:11:24 #0"}
            << QStringList();
        // The same mob and the same two clips as in the first row, but a .mov locator: one entry
        // on the first clip covers the whole period, past the point where the second file begins.
        QTest::newRow("capture of two clips, no R3D locator")
            << "r3d-chain-mob"
            << "/media/A001.mov" << QVariantMap{{"Take", "take-3"}} << QStringList{"98160 10:00:08:00-10:00:11:24 #0"}
            << QStringList{"/metadata/=take-3"};
    }

    void relinkedClipImport()
    {
        QFETCH(QString, mobId);
        QFETCH(QString, locator);
        QFETCH(QVariantMap, metadata);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, updates);
        if (!Testing::Peers::mysql().isValid())
            QSKIP("relinking reads MariaDB");
        // All three clips get the same recording; 98170 is set apart by its own chunk group and
        // capture.
        const QUuid recording = QUuid::createUuid();
        for (const int clipId : {98160, 98161, 98170}) {
            // 98160 and 98161 share group 981600 with indexes 0 and 1, while 98170 is alone in
            // group 981700.
            Quarn::ClipData clip
                = aafRelinkClip(clipId, 1000, clipId == 98170 ? 981700 : 981600, clipId == 98161 ? 1 : 0, -1);
            if (clipId == 98161) {
                // The capture's second file follows the first.
                Quarn::VideoEssenceData& video = clip.videoEssences()[0];
                // 10:00:10:00 is 250 frames after 10:00:00:00, which is where the first file's 250
                // frames end.
                video.setTimecodeStart(Media::Timecode(10, 0, 10, 0, Media::FrameRate(25, 1, false)));
                // Set after the start, from which the end is counted: 250 frames run to
                // 10:00:19:24, well past the end of the period used.
                video.setTimecodeEndFromFrameCount(250);
                clip.capture().setCaptureID(398160);
            }
            clip.assetData().setAssetType(3);
            clip.capture().setRecordingID(recording);
            clip.clearSetFields();
            m_metadata.standIn.answer("GET", QStringLiteral("/clips/%1").arg(clipId), clip.toJSON(),
                                      Testing::StandInMetadataService::Body::QVariant);
        }
        // Accepts the updates without storing them. The test reads them back from the request log
        // below.
        for (const char* prefix : {"/assets/", "/metadata/", "/captures/"})
            m_metadata.standIn.service().routePrefix("PUT", QLatin1String(prefix)).reply(200, "{}", "application/json");

        const AafImport::OptionKeys& keys = AafImport::optionKeys();
        Settings* settings = Settings::instance();
        settings->setValue(keys.relink, true);
        settings->setValue(keys.relinkOnClipname, false);
        for (Key key : {keys.showClips, keys.showSequences, keys.showMetadata})
            settings->setValue(key, true);
        // With log entries and markers off, the import has only the sequence, the clips and the
        // metadata to save.
        for (Key key : {keys.showLogEntries, keys.showMarkers})
            settings->setValue(key, false);

        const QVariantMap mob{{"mobid", mobId},
                              {"sourcemobid", "r3d-source"},
                              {"name", "r3d clip"},
                              {"metadata", metadata},
                              {"tracks", QVariantList{QVariantMap{{"locators", QVariantList{locator}}}}}};
        const QVariantMap reply{
            {"editrate", "25/1"},
            {"clips", QVariantList{mob}},
            {"sequences",
             QVariantMap{
                 {"r3d",
                  QVariantMap{
                      {"name", "R3D Cut"},
                      {"sequencecomponents",
                       QVariantList{QVariantMap{
                           {"clips",
                            QVariantList{QVariantMap{{"clip", mobId}, {"starttime", 200}, {"length", 100}}}}}}}}}}}};
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("r3d.aaf"));
        const QByteArray bytes = QByteArray("R3D AAF bytes of ") + QTest::currentDataTag();
        QVERIFY(writeAafTestFile(path, bytes));
        m_store->addParseResult(bytes, QJsonDocument::fromVariant(reply).toJson());

        const int sequencesBefore = m_store->records(QStringLiteral("sequences")).size();
        const int entriesBefore = m_store->records(QStringLiteral("sequence_entries")).size();
        const int requestsBefore = m_metadata.standIn.requestCount();
        AafImportDialog dialog;
        auto* ok = aafChild<QPushButton>(&dialog, "ok_button");
        dialog.setFile(path, project());
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 15000);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The button turns to "Done" after a failed import as well, so the label has to be checked
        // next to tell the two apart.
        QTRY_COMPARE_WITH_TIMEOUT(ok->text(), QStringLiteral("Done"), 30000);
        QCOMPARE(aafChild<QLabel>(&dialog, "progress_label")->text(),
                 QStringLiteral("Finished import of %1").arg(path));

        const QList<QVariantMap> sequences = m_store->records(QStringLiteral("sequences")).mid(sequencesBefore);
        QCOMPARE(sequences.size(), 1);
        QStringList made;
        for (const QVariantMap& entry : m_store->records(QStringLiteral("sequence_entries")).mid(entriesBefore)) {
            QCOMPARE(entry.value("sequence_id"), sequences.first().value("sequence_id"));
            // Eleven characters are hh:mm:ss:ff; whatever the stored timecode has after them is
            // cut off.
            made << QStringLiteral("%1 %2-%3 #%4")
                        .arg(entry.value("clip_id").toString(), entry.value("start").toString().left(11),
                             entry.value("end").toString().left(11), entry.value("sequence_index").toString());
        }
        QCOMPARE(made, entries);

        QStringList updated;
        const QList<Testing::StandInRequest> requests = m_metadata.standIn.requests().mid(requestsBefore);
        for (const Testing::StandInRequest& request : requests) {
            const QString target = QString::fromUtf8(request.path());
            if (request.method != "PUT" || !target.contains(QRegularExpression("^/(assets|metadata|captures)/")))
                continue;
            // An update that fits none of the expected ones stays in the list under this text, so
            // a field sent to the wrong record or sent in addition makes the comparison fail.
            QString seen = QStringLiteral("unexpected ") + target;
            for (const QString& update : updates) {
                // An expected update is split at its first "=": "/metadata/=S12" asks for a path
                // that starts with /metadata/ and a body that contains S12.
                if (target.startsWith(update.section(QLatin1Char('='), 0, 0))
                    && request.body.contains(update.section(QLatin1Char('='), 1).toUtf8()))
                    seen = update;
            }
            updated << seen;
        }
        // Each field once, though sequences and clips both reach the mob.
        QCOMPARE(updated, updates);
    }

    // The whole import over the stand-ins: the records read back from the store, the relinking over
    // the database's rows, the bar following the parser's messages, the options written on Done.
    void importEndToEnd_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("relink");
        QTest::addColumn<bool>("failLogEntries");
        QTest::addColumn<QString>("projectName");
        QTest::newRow("relinked by tape mob and clip name") << aafImportReply() << true << false << "AAF project";
        // This row imports into a project of its own. The row before has already added "Cut A.1"
        // to "AAF project", so the expected name would be taken there.
        QTest::newRow("log entries refused") << aafImportReply() << true << true << "AAF refusals";
        QTest::newRow("one sequence without relinking") << aafSingleSequenceReply() << false << false << "AAF project";
    }

    void importEndToEnd()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, relink);
        QFETCH(bool, failLogEntries);
        QFETCH(QString, projectName);
        // Only the rows that relink need the database; the last one runs without it.
        if (relink && !Testing::Peers::mysql().isValid())
            QSKIP("relinking reads MariaDB");
        const AafImport::OptionKeys& keys = AafImport::optionKeys();
        Settings* settings = Settings::instance();
        settings->setValue(keys.relink, relink);
        settings->setValue(keys.relinkOnClipname, relink);
        settings->setValue(keys.appendMarkers, true);
        settings->setValue(keys.appendLogs, true);
        for (Key key : {keys.showClips, keys.showSequences, keys.showLogEntries, keys.showMarkers, keys.showMetadata,
                        keys.addMarkersClips, keys.addMarkersSeqs})
            settings->setValue(key, true);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("import.aaf"));
        const QByteArray bytes = QByteArray("AAF bytes of ") + QTest::currentDataTag();
        QVERIFY(writeAafTestFile(path, bytes));
        m_store->addParseResult(bytes, reply);
        // Two refusals are exactly what this import uses up, one for the subclip and one for the
        // clip marker, so none is left over for a later test.
        if (failLogEntries)
            m_metadata.standIn.service().route("POST", QStringLiteral("/log_entries")).reply(500).times(2);

        const int sequencesBefore = m_store->records(QStringLiteral("sequences")).size();
        const int entriesBefore = m_store->records(QStringLiteral("sequence_entries")).size();
        const int projectClipsBefore = m_store->records(QStringLiteral("project_clips")).size();
        const int logsBefore = m_logs->storedLogEntries().size();
        const int markersBefore = m_logs->storedSequenceMarkers().size();

        AafImportDialog dialog;
        dialog.resize(900, 700);
        dialog.show();
        auto* ok = aafChild<QPushButton>(&dialog, "ok_button");
        auto* bar = aafChild<QProgressBar>(&dialog, "importProgress");
        auto* label = aafChild<QLabel>(&dialog, "progress_label");
        // Set up before the file is handed over, because the parser's messages arrive while it is
        // being parsed.
        QSignalSpy barValues(bar, &QProgressBar::valueChanged);
        dialog.setFile(path, project(projectName));
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 15000);
        // Without a broker the message has no way to arrive, so its value is expected only when
        // there is a poster.
        if (m_poster)
            QVERIFY2(barValues.contains(QVariantList{45}), "the bar did not follow the parser's message");

        QVERIFY(aafChild<QCheckBox>(&dialog, "relinkOnFilenameCheckBox")->isHidden());
        QCOMPARE(aafChild<QCheckBox>(&dialog, "relinkOnClipnameCheckBox")->isEnabled(), relink);
        auto* tree = aafChild<QTreeView>(&dialog, "summary_treeView");
        auto* model = qobject_cast<QStandardItemModel*>(tree->model());
        QVERIFY(model);
        // The fourth column shows how a clip was relinked and exists only with relinking on.
        QCOMPARE(model->columnCount(), relink ? 4 : 3);
        if (relink) {
            // The summary: the missing clip in red with where its media was, the others relinked.
            const QStandardItem* clips = model->findItems(QStringLiteral("Clips")).value(0);
            QVERIFY(clips);
            QCOMPARE(clips->rowCount(), 3);
            // The rows keep the order of the reply, so 0 is the tape clip, 1 the one found by name
            // and 2 the missing one.
            QCOMPARE(clips->child(0, 3)->toolTip(), QStringLiteral("Relinked by matching Tape MobID"));
            QCOMPARE(clips->child(1, 3)->toolTip(), QStringLiteral("Relinked by matching Clipname"));
            QCOMPARE(clips->child(2, 0)->foreground().color(), QColor(Qt::red));
            // With no clip behind it, the row offers no check box and cannot be chosen for the
            // import.
            QVERIFY(!clips->child(2, 0)->isCheckable());
            QVERIFY(clips->child(0, 0)->isCheckable());
            QCOMPARE(clips->child(0, 1)->text(), QString());
            QCOMPARE(clips->child(2, 0)->child(0)->text(), QStringLiteral("/lost/missing.mov"));
        }

        // Drops the values from parsing, so that the count below is about the import alone.
        barValues.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ok->text(), QStringLiteral("Done"), 30000);
        QVERIFY(ok->isEnabled());
        QCOMPARE(bar->value(), 100);
        // The import repainted between its steps: the bar moved through several values.
        QVERIFY2(barValues.size() >= 4, qPrintable(QString::number(barValues.size())));

        const QList<QVariantMap> sequences = m_store->records(QStringLiteral("sequences")).mid(sequencesBefore);
        const QList<QVariantMap> entries = m_store->records(QStringLiteral("sequence_entries")).mid(entriesBefore);
        // The reply with two sequences also makes only one, as the other has no name.
        QCOMPARE(sequences.size(), 1);
        const int sequenceId = sequences.first().value(QStringLiteral("sequence_id")).toInt();
        for (const QVariantMap& entry : entries)
            QCOMPARE(entry.value(QStringLiteral("sequence_id")).toInt(), sequenceId);

        if (!relink) {
            QCOMPARE(sequences.first().value(QStringLiteral("name")).toString(), QStringLiteral("Solo Cut"));
            // A sequence without entries keeps the AAF file. The relinked one below is the
            // reverse: it has entries and no file.
            QCOMPARE(m_store->sequenceAaf(sequenceId), bytes);
            // A drag of the new sequence hands out the file's own bytes, fetched from the files server.
            QFileInfo stored;
            // Fills in a local copy of the file, which cleanup() deletes after the test.
            QVERIFY(DragOut::getStoredSequenceAaf(sequenceId, stored));
            QFile storedFile(stored.absoluteFilePath());
            QVERIFY(storedFile.open(QIODevice::ReadOnly));
            QCOMPARE(storedFile.readAll(), bytes);
            QVERIFY(entries.isEmpty());
            QCOMPARE(label->text(), QStringLiteral("Finished import of %1").arg(path));
        } else {
            // The project already holds "Cut A", so the import takes the next free name.
            QCOMPARE(sequences.first().value(QStringLiteral("name")).toString(), QStringLiteral("Cut A.1"));
            QVERIFY(m_store->sequenceAaf(sequenceId).isEmpty());
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries.at(0).value(QStringLiteral("clip_id")).toInt(), 98001);
            QCOMPARE(entries.at(0).value(QStringLiteral("sequence_index")).toInt(), 0);
            QCOMPARE(entries.at(1).value(QStringLiteral("clip_id")).toInt(), 98002);
            // The missing clip was component 1. It gets no entry, but its number is not given to
            // the next one, so the gap remains visible.
            QCOMPARE(entries.at(1).value(QStringLiteral("sequence_index")).toInt(), 2);

            // Markers: 99 on the first entry, both of 100 and the one at 150 on the second.
            const QList<QVariantMap> markers = m_logs->storedSequenceMarkers().mid(markersBefore);
            QStringList placed;
            for (const QVariantMap& marker : markers) {
                QCOMPARE(marker.value(QStringLiteral("sequence_id")).toInt(), sequenceId);
                // Joins each marker's name with its entry's id, so the comparison below also
                // covers the order in which markers were stored.
                placed << QStringLiteral("%1@%2").arg(marker.value(QStringLiteral("name")).toString(),
                                                      marker.value(QStringLiteral("sequence_entry_id")).toString());
            }
            const QString first = entries.at(0).value(QStringLiteral("sequence_entry_id")).toString();
            const QString second = entries.at(1).value(QStringLiteral("sequence_entry_id")).toString();
            QCOMPARE(placed,
                     (QStringList{"at 99@" + first, "at 100 first@" + second, "at 100 second@" + second,
                                  "at 150@" + second}));

            const QList<QVariantMap> logs = m_logs->storedLogEntries().mid(logsBefore);
            const QList<QVariantMap> projectClips
                = m_store->records(QStringLiteral("project_clips")).mid(projectClipsBefore);
            // The two relinked clips join the project, whether or not the log entries could be
            // saved.
            QCOMPARE(projectClips.size(), 2);
            if (failLogEntries) {
                // Refused log entries do not stop the import: sequence, entries, sequence markers
                // and project clips were all checked above for this row too. The label counts the
                // subclip as a log entry and the clip marker as a marker.
                QVERIFY(logs.isEmpty());
                QCOMPARE(
                    label->text(),
                    QStringLiteral(
                        "Finished import of %1, not all saved: log entries: 1, markers: 1, sequences without a name: 1")
                        .arg(path));
            } else {
                // The subclip and the clip's one marker, once although sequences and clips both reach it.
                QCOMPARE(logs.size(), 2);
                QStringList names;
                for (const QVariantMap& log : logs) {
                    QCOMPARE(log.value(QStringLiteral("capture_id")).toInt(), 98001 + 300000);
                    names << log.value(QStringLiteral("name")).toString();
                }
                // The order in which the two are stored is not part of the check.
                names.sort();
                QCOMPARE(names, (QStringList{"clip marker", "sub one"}));
                // The sequence without a name is left out, and said so.
                QCOMPARE(label->text(),
                         QStringLiteral("Finished import of %1, not all saved: sequences without a name: 1").arg(path));
            }
        }

        // Done writes the options.
        settings->setValue(keys.showMetadata, true);
        // The stored option was just set to true, so the false read back at the end can only come
        // from this box.
        aafChild<QCheckBox>(&dialog, "showMetadataCheckBox")->setChecked(false);
        // The same button now closes the dialog; its first click started the import.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings->value(keys.showMetadata, true).toBool(), false);
    }

    // A sequence the metadata service refuses ends the import with the sequence's name and the service's
    // reason; nothing of it is stored.
    void refusedSequenceSaysWhy()
    {
        const AafImport::OptionKeys& keys = AafImport::optionKeys();
        Settings::instance()->setValue(keys.relink, false);
        Settings::instance()->setValue(keys.showSequences, true);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("refused.aaf"));
        const QByteArray bytes("AAF bytes of a refused sequence");
        QVERIFY(writeAafTestFile(path, bytes));
        m_store->addParseResult(bytes, aafSingleSequenceReply());
        // Refuses one creation only, so the next test can add its sequence again.
        m_metadata.standIn.service()
            .route("POST", QStringLiteral("/sequences"))
            .reply(409, "the project is locked for edits", "text/plain")
            .times(1);
        const int sequencesBefore = m_store->records(QStringLiteral("sequences")).size();

        AafImportDialog dialog;
        auto* ok = aafChild<QPushButton>(&dialog, "ok_button");
        dialog.setFile(path, project());
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 15000);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ok->text(), QStringLiteral("Done"), 30000);
        // An earlier import into the project may have taken the name, which the import then numbers.
        const QString told = aafChild<QLabel>(&dialog, "progress_label")->text();
        // The path is escaped because its dots would otherwise match any character. The optional
        // number covers the "Solo Cut" that the end-to-end test left in this project, which makes
        // the name here "Solo Cut.1".
        const QRegularExpression expected(
            QStringLiteral("^Import of %1 failed: Failed to add sequence 'Solo Cut(\\.\\d+)?': "
                           "the project is locked for edits\\.$")
                .arg(QRegularExpression::escape(path)));
        QVERIFY2(expected.match(told).hasMatch(), qPrintable(told));
        QCOMPARE(m_store->records(QStringLiteral("sequences")).size(), sequencesBefore);
    }

    // The demo cluster's AAF file: its summary names the demo clips, and without relinking its one
    // sequence is made with the file's bytes.
    void demoFileImports()
    {
        const AafImport::OptionKeys& keys = AafImport::optionKeys();
        Settings::instance()->setValue(keys.relink, false);
        QTemporaryDir folder;
        // Gives the path of the installed file, and an empty one if that did not work.
        const QString path = m_store->installDemo(folder.path());
        QVERIFY(!path.isEmpty());
        const int sequencesBefore = m_store->records(QStringLiteral("sequences")).size();
        AafImportDialog dialog;
        auto* ok = aafChild<QPushButton>(&dialog, "ok_button");
        dialog.setFile(path, project());
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 15000);
        auto* model = qobject_cast<QStandardItemModel*>(aafChild<QTreeView>(&dialog, "summary_treeView")->model());
        QVERIFY(model);
        const QStandardItem* clips = model->findItems(QStringLiteral("Clips")).value(0);
        QVERIFY(clips);
        QCOMPARE(clips->rowCount(), 4);
        QVERIFY(clips->child(0)->text().startsWith(QStringLiteral("demo-clip-01.mov")));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ok->text(), QStringLiteral("Done"), 30000);
        const QList<QVariantMap> made = m_store->records(QStringLiteral("sequences")).mid(sequencesBefore);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().value(QStringLiteral("name")).toString(), QStringLiteral("Demo AAF Sequence"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With relinking off the sequence has no clips to refer to, so the stored bytes are
        // compared with the whole demo file.
        QCOMPARE(m_store->sequenceAaf(made.first().value(QStringLiteral("sequence_id")).toInt()), file.readAll());
    }

private:
    // A project of the store, by name.
    Quarn::ProjectData project(const QString& name = QStringLiteral("AAF project")) const
    {
        Quarn::ProjectData record;
        // A name initTestCase() did not add gives the id -1, not an error, so new tests have to
        // add their project there first.
        record.setProjectID(m_projectIds.value(name, -1));
        record.setName(name);
        return record;
    }

    // The folders are declared before the servers and stores, so they are removed after those are
    // gone.
    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_filesFolder;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    Testing::StandInMetadataClient m_metadata;
    std::unique_ptr<Testing::StandInProjectStore> m_store;
    std::unique_ptr<Testing::StandInSearchService> m_search;
    // Optional, because a placement needs the port of a server that exists only from
    // initTestCase() on, and has to end before that server does.
    std::optional<Testing::ServicePlacement> m_searchPlacement;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    QHash<QString, int> m_projectIds;
    std::unique_ptr<Testing::StandInLogStore> m_logs;
    // Stays null without a broker, and the end-to-end test uses that to tell whether progress
    // messages can arrive.
    std::unique_ptr<SystemMessageHandler> m_poster;
};

RIZIVE_TEST(AafImportTest)
#include "AafImportTest.moc"
