#include "RowTestSupport.h"
#include "archive/delete/AssetDelete.h"
#include "archive/delete/AssetDeleteModel.h"
#include "archive/delete/DeleteDialogs.h"
#include "archive/delete/DeletePeers.h"
#include "archive/restore/VaulkItem.h"
#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkPage.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "rpc/storage/StorageServer.h"
#include "services/discovery/ServiceLocations.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/DemoArchive.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/cluster/StandInCluster.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <memory>
#include <optional>

// The road scripts/run shows, against the local stand-in cluster with its demo library and archive:
// the restore tab lists the demo archive's job, a job made from a demo clip runs to complete and its
// file appears in the restore space; the deletion rules meet the demo owners, locks and backups; the
// quick and the advanced delete remove a demo clip's proxy. With RIZIVE_SCREENSHOT_DIR set, the
// restore tab with its completed job and the advanced delete dialog over demo clips are saved there.
class DemoClusterRoadTest : public RowTest::FixtureTest
{
    Q_OBJECT

    Testing::TemporaryFolder m_folder;
    // Runs on the path of m_folder, so it is declared after the folder and would be destroyed
    // before it.
    std::unique_ptr<Testing::StandInCluster> m_cluster;
    // Optional, so that both placements can begin in initTestCase, once the cluster's settings are
    // known, and end in cleanupTestCase rather than with the object.
    std::optional<Testing::ServicePlacement> m_adminPlacement;
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    QString m_library;
    // Tests pick cases by position: 0 is the user's own clip under a running lock, 1 another
    // user's clip, 2 the user's own with an ended lock, 4 the user's own without a lock. A changed
    // order in the installed cases changes what the tests check.
    QList<Testing::DemoArchive::DeletionCase> m_cases;
    // Lent as a raw pointer to the restore code and to the deletion peers, so both must let go of
    // it before it is reset.
    std::unique_ptr<Vaulk::Server> m_vaulk;
    std::unique_ptr<SystemMessageHandler> m_messages;
    // Filled by the reportFailure peer. The tests compare it with an empty list, so a failed check
    // prints the reported texts.
    QStringList m_failures;
    // Read by the mayDeleteAllFiles peer at the moment it is asked, so a test can change it
    // without setting the peers again.
    bool m_deleteAll = false;

    // False when initTestCase returned early for want of a database or broker. m_vaulk is set only
    // after its connection stands, so a true result also means the restore server was reached.
    bool ready() const { return m_cluster != nullptr && m_vaulk != nullptr; }

    // Asks the service again on each call, so the entry shows the clip as it is served now, for
    // instance without a proxy deleted earlier. An unknown name asks for clip -1.
    AssetEntry demoEntry(const QString& name)
    {
        const int clipId = m_cluster->demoLibraryRows().clipIds.value(name, -1);
        return AssetEntry(Quarn::Clip::clipForRecord(QuarnAPI::client()->getClip(clipId)));
    }

    QStringList proxyDeletions(const QString& name)
    {
        return proxyDeletionsOf(m_cluster->demoLibraryRows().clipIds.value(name));
    }

    // Compares method and whole target, so only requests that delete the proxy and keep the
    // metadata count. For clip 12 the target is "/clips/12?proxy=true&metadata=false". Requests
    // are gathered over the whole run of the cluster, so a count of one holds only while no other
    // test deletes the same clip's proxy.
    QStringList proxyDeletionsOf(int clipId)
    {
        const QByteArray target = QStringLiteral("/clips/%1?proxy=true&metadata=false").arg(clipId).toLatin1();
        QStringList seen;
        for (const Testing::StandInRequest& request : m_cluster->metadataService().requests())
            if (request.method == "DELETE" && request.target == target)
                seen << QString::fromLatin1(request.target);
        return seen;
    }

    // A clip of the test's own on the demo media space, beside the demo clip it is named after: rows
    // and a served record with a proxy and the online file, under ids of its own. Deleting its
    // metadata leaves the demo library's rows alone, which parallel tests and later starts rely on.
    struct OwnClip
    {
        // An id stays -1 when its row was not made. rowsOf then finds nothing for it, and its sum
        // falls below five.
        int clipId = -1;
        int assetId = -1;
        int fileId = -1;
        int locationId = -1;
    };

    // LAST_INSERT_ID() belongs to the connection, so the question must go through the same m_db
    // right after the insert, before another insert replaces the value. A failed statement gives
    // -1 instead of the id of some earlier row.
    int insertedId(const QString& statement, const QList<QVariant>& values)
    {
        return m_db.exec(statement, values) ? m_db.count(QStringLiteral("SELECT LAST_INSERT_ID()")) : -1;
    }

    // Rows are made in the order their ids are needed: the asset first, then the clip and the file
    // that name it, then the location, then the link between file and location. The served record
    // is built last from the same ids, so the database and the service describe one clip.
    OwnClip ownClipBeside(const QString& demoName)
    {
        OwnClip own;
        // The demo clip lends its first location as a template. Without one there is nothing to
        // copy, and the result keeps -1 in all its ids, which the caller's check on clipId and
        // locationId catches.
        const AssetEntry demo = demoEntry(demoName);
        if (AssetEntry(demo).locations().isEmpty())
            return own;
        Quarn::LocationData place = AssetEntry(demo).locations().first();
        own.assetId = insertedId(QStringLiteral("INSERT INTO corvanel.assets (asset_type) VALUES (0)"), {});
        own.clipId = insertedId(QStringLiteral("INSERT INTO corvanel.clips (asset_id) VALUES (?)"), {own.assetId});
        // A new hash keeps the file row distinct from the demo clip's file and from the one made
        // for the other data row.
        own.fileId = insertedId(QStringLiteral("INSERT INTO corvanel.files (hash, asset_id) VALUES (?, ?)"),
                                {RowTest::newHash(), own.assetId});
        own.locationId = insertedId(
            QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
            {m_cluster->demoLibraryRows().mediaSpaceId, QStringLiteral("own/%1.mov").arg(demoName)});
        m_db.exec(QStringLiteral(
                      "INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)"),
                  {own.fileId, own.locationId});
        // Only the ids and the user name are replaced; the rest of the location, such as the media
        // space, stays as the demo clip has it.
        place.setFileID(own.fileId);
        place.setMediaSpaceLocationID(own.locationId);
        place.setUserName(QString());
        Quarn::FileData file;
        file.setFileID(own.fileId);
        Quarn::FileLocationData location(file);
        location.setLocations({place});
        Quarn::ClipData record;
        record.setClipID(own.clipId);
        record.assetData().setAssetID(own.assetId);
        record.metadata().setClipName(demoName + QStringLiteral(" (own)"));
        Quarn::VideoEssenceData video;
        video.setClipID(own.clipId);
        video.setFileLocation(location);
        record.setVideoEssences({video});
        // The clip's own id doubles as the proxy id, which makes the record one with a proxy for
        // the delete dialogs to find.
        record.setProxy(own.clipId, demoName + QStringLiteral(".mp4"));
        record.clearSetFields();
        // From here on the service answers for this clip id, so the tests can load it with getClip
        // as they load a demo clip.
        m_cluster->metadataService().answerClip(own.clipId, own.assetId, record.toJSON());
        return own;
    }

    // One row in each of five tables makes 5 for a whole clip and 0 for a deleted one. A sum in
    // between means that only part of the rows was made or removed.
    int rowsOf(const OwnClip& own)
    {
        return m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?"), {own.clipId})
            + m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?"), {own.assetId})
            + m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.files WHERE file_id = ?"), {own.fileId})
            + m_db.count(
                QStringLiteral("SELECT COUNT(*) FROM corvanel.media_space_locations WHERE media_space_location_id = ?"),
                {own.locationId})
            + m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.files_in_media_spaces WHERE file_id = ?"),
                         {own.fileId});
    }

    void grab(QWidget* widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("RIZIVE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // Gives the widget's event loop time to lay out and paint before the picture is taken. The
        // wait costs nothing in ordinary runs, which leave above when no folder is set.
        QTest::qWait(300);
        QVERIFY(widget->grab().save(QDir(folder).filePath(name)));
    }

    // A file that can't be opened or read gives an empty array, which differs from the 32 bytes of
    // a real SHA-256 digest.
    static QByteArray sha256Of(const QString& path)
    {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
    }

private slots:
    // The order matters: the cluster must run before its rows, settings and credentials can be
    // used, and the servers must be reachable before the peers that refer to them are set.
    void initTestCase()
    {
        RowTest::FixtureTest::initTestCase();
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        // Leaves m_cluster and m_vaulk null, by which ready() tells the tests to return.
        if (!m_db.isValid() || !broker.isValid())
            return;
        QString error;
        // The library's files folder is handed to the cluster before it starts, and the library
        // itself is used again below for the deletion cases.
        m_library = Testing::DemoLibrary::folder(&error);
        QVERIFY2(!m_library.isEmpty(), qPrintable(error));
        m_cluster = std::make_unique<Testing::StandInCluster>();
        m_cluster->setFilesFolder(QDir(m_library).filePath(QStringLiteral("files")));
        QVERIFY2(m_cluster->start(m_folder.path()), qPrintable(m_cluster->errorText()));
        // Needs the row ids of the started cluster, since the owners, locks and backups are
        // attached to demo clips that already have rows.
        QVERIFY2(Testing::DemoArchive::installDeletionCases(Testing::Peers::mysql(), m_library,
                                                            m_cluster->demoLibraryRows(), &m_cases, &error),
                 qPrintable(error));

        // The program's settings as the cluster writes them for scripts/run.
        const QString config = m_folder.filePath(QStringLiteral("config"));
        QVERIFY(m_cluster->writeProgramSettings(config));
        // Reads back the file the cluster has just written, so hosts and port come from the same
        // place as for the program instead of being repeated here.
        QSettings settings(QDir(config).filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        // The override must be set before the Vaulk::Server below is made, as that is given only a
        // host address and no port.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"),
                                       settings.value(QStringLiteral("admin-qrpc-port")), Settings::Level::Override);
        m_adminPlacement.emplace(
            Quarn::Service::Admin,
            Services::ServiceLocations::parse(settings.value(QStringLiteral("admin-host")).toString()));
        m_metadataPlacement.emplace(
            Quarn::Service::Metadata,
            Services::ServiceLocations::parse(settings.value(QStringLiteral("metadata-host")).toString()));
        Assets::CurrentUser::setCredentials(m_cluster->demoUser(), m_cluster->demoPassword());
        QuarnAPI::setCredentials(m_cluster->demoUser(), m_cluster->demoPassword());
        Quarn::AssetRegister::create();
        QSignalSpy fetched(&Storage::Server::instance(), &Storage::Server::mediaSpacesChanged);
        // Waits only while the list is still empty. With the spaces already there, another change
        // signal might not come, and the wait would run its full 15 seconds and fail.
        if (Storage::Server::instance().mediaSpaces().isEmpty())
            QVERIFY(fetched.wait(15000));

        // Kept in a local until it is connected: a failed check returns from the function, the
        // pointer is freed, and neither m_vaulk nor the restore code ever refers to it.
        auto vaulk = std::make_unique<Vaulk::Server>(QHostAddress(QHostAddress::LocalHost));
        vaulk->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(vaulk->isConnected(), 15000);
        m_vaulk = std::move(vaulk);
        Vaulk::setRestoreServer(m_vaulk.get());

        m_messages = std::make_unique<SystemMessageHandler>(QStringLiteral("quarn_system_messages"));
        m_messages->setProviders({broker.host}, broker.port);
        m_messages->setCredentials(qMakePair(broker.user, broker.password));
        AssetDelete::Peers peers;
        peers.vaulk = m_vaulk.get();
        peers.messages = m_messages.get();
        // The lambdas capture this, so the peers must not outlive the test object; cleanupTestCase
        // replaces them first.
        peers.mayDeleteAllFiles = [this] { return m_deleteAll; };
        peers.reportFailure = [this](const QString& text) { m_failures << text; };
        // No mount point servers and a confirmation that agrees at once: a delete started by a
        // test then runs on without a question that somebody would have to answer.
        peers.mountPointServers = [] { return QList<Util::ServerInfo>(); };
        peers.confirm = [](const QString&) { return true; };
        AssetDelete::setPeers(peers);
    }

    // Takes things down against the order of their making: first the peers and the restore server
    // pointer, which refer to the objects, then the objects, then the cluster they talk to. Also
    // runs after an early return of initTestCase, hence the check for a register that was never
    // created.
    void cleanupTestCase()
    {
        AssetDelete::setPeers(AssetDelete::Peers());
        Vaulk::setRestoreServer(nullptr);
        m_messages.reset();
        m_vaulk.reset();
        m_cluster.reset();
        if (Quarn::AssetRegister::instance())
            Quarn::AssetRegister::destroy();
        m_adminPlacement.reset();
        m_metadataPlacement.reset();
        // Replaces the override with an invalid QVariant, so that the port of the stopped cluster
        // is not left in the settings that other tests in the process read.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), QVariant(), Settings::Level::Override);
        RowTest::FixtureTest::cleanupTestCase();
    }

    // Runs before each data row as well, so neither a reported failure nor the right to delete all
    // files carries over from one row to the next.
    void init()
    {
        RowTest::FixtureTest::init();
        m_failures.clear();
        m_deleteAll = false;
    }

    // The tab lists the demo archive's job; a new job of a demo clip into the restore space runs to
    // complete, and the clip's file is there, equal to the archived one.
    void restoreTabRunsAJobOfADemoClip()
    {
        if (!ready())
            return;
        QVERIFY(m_cases.size() >= 2);
        const QString clipName = m_cases.at(1).clip;
        Vaulk::VaulkPage page;
        page.resize(640, 420);
        page.show();
        // Searches the page again on each call, which lets the retrying checks see rows as they
        // appear. findChildren gives no order by position on screen, so the rows are sorted from
        // top to bottom.
        const auto rows = [&page] {
            QList<Vaulk::VaulkItem*> found = page.findChildren<Vaulk::VaulkItem*>();
            std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            return found;
        };
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 1, 15000);
        QCOMPARE(rows().first()->job()->name(), QStringLiteral("Demo restore"));
        QCOMPARE(rows().first()->findChild<QLineEdit*>(QStringLiteral("vaulk_job_name"))->text(),
                 QStringLiteral("Demo restore"));

        // Remembered before the click, so that the new row can be told from the demo job's row by
        // its id.
        const int demoJobId = rows().first()->job()->id();
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("add_vaulk_button")), Qt::LeftButton);
        QTRY_COMPARE(rows().size(), 2);
        // The new row, whatever its place while the layout settles.
        Vaulk::VaulkItem* row = nullptr;
        for (Vaulk::VaulkItem* each : rows())
            if (each->job()->id() != demoJobId)
                row = each;
        QVERIFY(row);
        const Vaulk::VaulkJobPtr job = row->job();
        auto* targets = row->findChild<QComboBox*>(QStringLiteral("restore_target"));
        const int target = targets->findText(QStringLiteral("Restore space"));
        QVERIFY2(target >= 0, "the restore space is not offered");
        targets->setCurrentIndex(target);
        // setCurrentIndex from code does not emit activated, which QComboBox keeps for a choice by
        // the user, so the test emits it to have the row take the target.
        emit targets->activated(target);
        // Null timecodes ask for the whole clip, and -1 appends the entry.
        job->addEntry(demoEntry(clipName).clip, Media::Timecode(), Media::Timecode(), -1);
        QCOMPARE(job->entryCount(), 1);
        QTest::mouseClick(row->findChild<QWidget*>(QStringLiteral("settings_button")), Qt::LeftButton);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("start_button")), Qt::LeftButton);
        auto* bar = row->findChild<QProgressBar*>(QStringLiteral("jobProgress"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->format(), QStringLiteral("Complete"), 30000);
        QCOMPARE(bar->value(), 100);
        QCOMPARE(job->completedCount(), 1);

        // Searches all folders under the restore space and wants exactly one hit, so a second copy
        // elsewhere would fail too. The location is then compared with the one the job holds,
        // which this test does not set itself.
        QStringList restored;
        QDirIterator found(m_folder.filePath(QStringLiteral("restore")), {QString(clipName + QStringLiteral(".mov"))},
                           QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            restored << found.next();
        QCOMPARE(restored.size(), 1);
        QVERIFY2(restored.first().contains(job->restoreLocation()), qPrintable(restored.first()));
        QCOMPARE(sha256Of(restored.first()),
                 sha256Of(QDir(m_library).filePath(QStringLiteral("media/%1.mov").arg(clipName))));
        grab(&page, QStringLiteral("demo-restore-complete.png"));
    }

    // What the deletion offers of each demo clip, by the demo rows: the online copy only where the
    // user owns it (or may delete all files) and no lock runs; both backups of every archived clip.
    void deletionCandidatesOfTheDemoClips_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("deleteAll");
        QTest::addColumn<bool>("onlineOffered");
        QTest::newRow("own clip locked until tomorrow") << 0 << false << false;
        QTest::newRow("locked until tomorrow, may delete all") << 0 << true << false;
        QTest::newRow("another user's clip") << 1 << false << false;
        QTest::newRow("another user's clip, may delete all") << 1 << true << true;
        QTest::newRow("own clip whose lock ended") << 2 << false << true;
        QTest::newRow("own clip without a lock") << 4 << false << true;
    }

    void deletionCandidatesOfTheDemoClips()
    {
        if (!ready())
            return;
        QFETCH(int, position);
        QFETCH(bool, deleteAll);
        QFETCH(bool, onlineOffered);
        QVERIFY(m_cases.size() > position);
        m_deleteAll = deleteAll;
        const AssetEntry entry = demoEntry(m_cases.at(position).clip);
        const QList<ClipToDelete> online = AssetDelete::buildDeleteList({entry}, DeleteOnlineFiles);
        // The emptiness check comes first because first() needs an element. No list entry at all
        // and an entry without online files both count as not offered.
        QCOMPARE(!online.isEmpty() && !online.first().onlineFiles.isEmpty(), onlineOffered);
        // The same entry is asked for backups in every row, also where the online copy is
        // withheld: locks and owners do not bear on the backups.
        const QList<ClipToDelete> backups = AssetDelete::buildDeleteList({entry}, DeleteBackups);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups.first().diskBackups.size(), 1);
        QCOMPARE(backups.first().tapeBackups.size(), 1);
        QCOMPARE(backups.first().tapeBackups.first().id(), m_cases.at(position).tapeBackupId);
    }

    // The quick delete of a demo clip's proxy: the summary counts it, the service is asked, and the
    // clip is served on without its proxy.
    void quickDeleteOfADemoProxy()
    {
        if (!ready())
            return;
        // Case 2 is the user's own clip, and no other test here deletes its proxy, so exactly one
        // deletion request is expected below.
        const QString name = m_cases.at(2).clip;
        QuickDeleteDialog dialog;
        dialog.setAssets({demoEntry(name)}, DeleteProxy);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("label_summaary"))
                    ->text()
                    .contains(QStringLiteral("1 Quarn proxy clip(s).")));
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("ok_button"))->click();
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel_button"));
        // The cancel button turning to "Done" is the sign that the delete has ended. The requests
        // and records checked after it would otherwise be read too early.
        QTRY_COMPARE_WITH_TIMEOUT(cancel->text(), QStringLiteral("Done"), 15000);
        QCOMPARE(m_failures, QStringList());
        QCOMPARE(proxyDeletions(name).size(), 1);
        const Quarn::ClipData after = QuarnAPI::client()->getClip(m_cluster->demoLibraryRows().clipIds.value(name));
        // The matching clip id shows that the clip itself is still served, and the proxy id of -1
        // that only its proxy is gone.
        QCOMPARE(after.clipID(), m_cluster->demoLibraryRows().clipIds.value(name));
        QCOMPARE(after.proxyID(), -1);
        cancel->click();
    }

    // Proxy and metadata of a clip on the demo media space, through either dialog: the service deletes
    // the proxy, the clip's rows are gone from MariaDB, the service no longer serves the clip, and the
    // demo clip beside it keeps its rows.
    void proxyAndMetadataOfAClipBesideTheDemo_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("quick delete") << false;
        QTest::newRow("advanced delete") << true;
    }

    void proxyAndMetadataOfAClipBesideTheDemo()
    {
        if (!ready())
            return;
        QFETCH(bool, advanced);
        const QString demoName = m_cases.at(4).clip;
        // Made anew for each data row, since the delete before it removed the rows and the served
        // record of the last one.
        const OwnClip own = ownClipBeside(demoName);
        QVERIFY(own.clipId > 0 && own.locationId > 0);
        // Proves that all five rows were there beforehand; without this the count of 0 at the end
        // could also come from inserts that failed.
        QCOMPARE(rowsOf(own), 5);
        // Runs a dialog through from showing to closing. It waits for "Done" itself, so the
        // dialogs, which live on the callers' stack, are not destroyed in the middle of a delete.
        const auto carryOut = [](QDialog* dialog) {
            dialog->show();
            dialog->findChild<QPushButton*>(QStringLiteral("ok_button"))->click();
            auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancel_button"));
            QTRY_COMPARE_WITH_TIMEOUT(cancel->text(), QStringLiteral("Done"), 15000);
            cancel->click();
        };
        if (advanced) {
            AssetDeleteDialog dialog;
            dialog.setAssets({AssetEntry(Quarn::Clip::clipForRecord(QuarnAPI::client()->getClip(own.clipId)))},
                             AssetDeleteModel::TypeView, DeleteProxy | DeleteMetadata);
            carryOut(&dialog);
        } else {
            // The quick delete takes one kind at a time, as the media view's commands ask.
            for (int kind : {int(DeleteProxy), int(DeleteMetadata)}) {
                QuickDeleteDialog dialog;
                dialog.setAssets({AssetEntry(Quarn::Clip::clipForRecord(QuarnAPI::client()->getClip(own.clipId)))},
                                 kind);
                // Only the count is checked, since the wording of the summary depends on the kind
                // being deleted.
                QVERIFY(
                    dialog.findChild<QLabel*>(QStringLiteral("label_summaary"))->text().contains(QLatin1String("1 ")));
                carryOut(&dialog);
            }
        }
        QCOMPARE(m_failures, QStringList());
        QCOMPARE(proxyDeletionsOf(own.clipId).size(), 1);
        QCOMPARE(rowsOf(own), 0);
        // A record with clip id -1 is what getClip gives for a clip the service does not have.
        QCOMPARE(QuarnAPI::client()->getClip(own.clipId).clipID(), -1);
        const int demoClipId = m_cluster->demoLibraryRows().clipIds.value(demoName);
        QCOMPARE(m_db.count(QStringLiteral("SELECT COUNT(*) FROM corvanel.clips WHERE clip_id = ?"), {demoClipId}), 1);
    }

    // The advanced delete over demo clips in the view by type, the proxies ticked: each demo clip's
    // proxy is deleted and the clips are served without one; nothing fails.
    void advancedDeleteOfDemoProxies()
    {
        if (!ready())
            return;
        // Uses neither case 2, whose proxy the quick delete has taken, nor the test's own clips,
        // which have other ids. One deletion request for each name is therefore the full count.
        const QStringList names{m_cases.at(3).clip, m_cases.at(4).clip};
        QList<AssetEntry> entries;
        for (const QString& name : names)
            entries << demoEntry(name);
        AssetDeleteDialog dialog;
        dialog.resize(720, 760);
        // Backups are included at first only to fill the tree for the picture; nothing is carried
        // out before the second setAssets narrows the choice.
        dialog.setAssets(entries, AssetDeleteModel::TypeView, DeleteProxy | DeleteBackups);
        auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("deleteItems"));
        QVERIFY(tree->model() && tree->model()->rowCount() > 0);
        dialog.show();
        tree->expandAll();
        grab(&dialog, QStringLiteral("demo-advanced-delete.png"));
        // The backups stay: only the proxies are carried out here.
        dialog.setAssets(entries, AssetDeleteModel::TypeView, DeleteProxy);
        dialog.findChild<QPushButton*>(QStringLiteral("ok_button"))->click();
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel_button"));
        QTRY_COMPARE_WITH_TIMEOUT(cancel->text(), QStringLiteral("Done"), 15000);
        QCOMPARE(m_failures, QStringList());
        for (const QString& name : names) {
            QCOMPARE(proxyDeletions(name).size(), 1);
            QCOMPARE(QuarnAPI::client()->getClip(m_cluster->demoLibraryRows().clipIds.value(name)).proxyID(), -1);
        }
        cancel->click();
    }
};

RIZIVE_TEST(DemoClusterRoadTest)
#include "DemoClusterRoadTest.moc"
