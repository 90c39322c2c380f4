#include "assets/store/DirectoryStore.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/store/DirectoryMonitorQFS.h"
#include "assets/store/StoreFactories.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "search/results/ResultsNotifier.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <unistd.h>

namespace DirectoryStoreTestSupport {

constexpr int monitorTimeoutMs = 200;
// Long enough for a loaded machine to generate a handful of tiny clips.
constexpr int rowTimeoutMs = 60000;

// The register, its generator scanning local files as the program does, a "monitor-timeout" of 200 ms
// and a folder of the test's own.
struct Fixture
{
    Fixture()
    {
        Settings::instance()->setValue(registerSettingsKey("monitor-timeout"), monitorTimeoutMs,
                                       Settings::Level::Override);
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(&scanner);
    }
    ~Fixture()
    {
        if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
            generator->setMetadataProvider(nullptr);
        Settings::instance()->setValue(registerSettingsKey("monitor-timeout"), QVariant(), Settings::Level::Override);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    AssetsTest::Fixture assets;
    DevicesMonitor devices; // no devices: every file gets the full media scan
    Devices::ScanFile scanner{&devices};
    Testing::TemporaryFolder folder;
};

// A one-second Motion JPEG clip made by ffmpeg; empty with the tool's message in error on failure.
QByteArray clipBytes(QString* error)
{
    QByteArray bytes;
    QString failure;
    {
        Testing::TemporaryFolder staging;
        const QString path = staging.filePath(QStringLiteral("clip.mov"));
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=320x240:rate=25:duration=1")};
        arguments << QStringLiteral("-c:v") << QStringLiteral("mjpeg") << QStringLiteral("-f") << QStringLiteral("mov");
        if (Testing::FfmpegFixtures::make(path, arguments, &failure)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    }
    *error = failure;
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList rowFileNames(const AssetDataStore& store)
{
    QStringList names;
    for (int i = 0; i < store.count(); ++i)
        names << (store.entryAt(i)->clip ? store.entryAt(i)->clip->fileName() : QString());
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList spiedNames(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& call : spy)
        names << call.first().toString();
    return names;
}

// The warnings logged, from any thread, while it lives.
class Warnings
{
public:
    Warnings()
        : m_previous(qInstallMessageHandler(&Warnings::handler))
    {
        QMutexLocker locker(&mutex());
        kept().clear();
    }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    QStringList texts() const
    {
        QMutexLocker locker(&mutex());
        return kept();
    }

private:
    static QMutex& mutex()
    {
        static QMutex held;
        return held;
    }
    static QStringList& kept()
    {
        static QStringList texts;
        return texts;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtWarningMsg && type != QtCriticalMsg)
            return;
        QMutexLocker locker(&mutex());
        kept() << QStringLiteral("%1: %2").arg(QLatin1String(context.category), message);
    }

    QtMessageHandler m_previous;
};

// The directory store over folders the test makes: the first listing, files that arrive, leave or are
// renamed while it watches, files still being written, files that cannot be opened yet, and a folder
// that does not exist. Rows are watched through the store's signals and the notifier's counts.
class DirectoryStoreTest : public QObject
{
    Q_OBJECT

    QByteArray m_clip;

private slots:
    void initTestCase()
    {
        QString error;
        m_clip = clipBytes(&error);
        QVERIFY2(!m_clip.isEmpty(), qPrintable(error));
    }

    // Media files by suffix, and a name without suffix whose content is media; no text file, no
    // folder. Clips the register knows already are valid at once, so the rows stand in listing order:
    // code-unit order, capitals first.
    void firstListingInCodeUnitOrder()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        const QByteArray& clip = m_clip;
        const QStringList media{"b.mov", "Bz.mov", "a.mov", "footage"};
        for (const QString& name : media)
            QVERIFY(writeFile(f.path(name), clip));
        QVERIFY(writeFile(f.path("notes.txt"), "not media"));
        QVERIFY(writeFile(f.path("notes"), "plain text without a suffix"));
        QVERIFY(QDir(f.folder.path()).mkdir("folder.mov"));
        QList<Quarn::ClipPtr> known;
        for (const QString& name : media)
            known << Quarn::Clip::createClip(QFileInfo(f.path(name)));
        for (const Quarn::ClipPtr& held : qAsConst(known))
            QTRY_VERIFY_WITH_TIMEOUT(held->isValid(), rowTimeoutMs);

        QSignalSpy started(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchStarted);
        QSignalSpy completed(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted);
        std::unique_ptr<AssetDataStore> store(makeDirectoryStore(QDir(f.folder.path()), nullptr));
        QVERIFY(store);
        store->init();
        QCOMPARE(rowFileNames(*store), QStringList({"Bz.mov", "a.mov", "b.mov", "footage"}));
        QCOMPARE(started.count(), 1);
        QVERIFY(!completed.isEmpty());
        QCOMPARE(completed.last().at(1).toInt(), 4);
        QVERIFY(completed.last().at(0).value<Search::Description>() == Search::Description());
    }

    // Files that make no clip are named in the store's notices with why, in name order, and a file's
    // notice goes with the file.
    void leftOutFilesAreNamed()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        QVERIFY(writeFile(f.path("a.mov"), m_clip));
        QVERIFY(writeFile(f.path("broken.mov"), QByteArray(4096, 'x')));
        QVERIFY(writeFile(f.path("empty.mov"), QByteArray()));
        std::unique_ptr<AssetDataStore> store(makeDirectoryStore(QDir(f.folder.path()), nullptr));
        QVERIFY(store);
        QSignalSpy changed(store.get(), &AssetDataStore::noticesChanged);
        store->init();
        const QStringList both{"broken.mov is not listed: it holds no pictures or sound this program can read.",
                               "empty.mov is not listed: the file is empty."};
        QTRY_COMPARE_WITH_TIMEOUT(store->notices(), both, rowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(rowFileNames(*store), QStringList({"a.mov"}), rowTimeoutMs);
        QVERIFY(QFile::remove(f.path("broken.mov")));
        QTRY_COMPARE_WITH_TIMEOUT(store->notices(), QStringList({both.last()}), rowTimeoutMs);
        QVERIFY(!changed.isEmpty());
    }

    // A clip copied in slowly, in chunks closer together than the monitor's interval, is reported
    // once, after its last chunk, and becomes one valid row; the notifier's last count follows.
    void slowCopyReportedOnceAfterItSettles()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        const QByteArray& clip = m_clip;
        DirectoryStore store;
        store.setDirectory(QDir(f.folder.path()));
        QSignalSpy completed(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted);
        store.init();
        QVERIFY(store.monitor());
        QTRY_VERIFY(store.monitor()->isWatching());
        QSignalSpy added(store.monitor(), &DirectoryMonitorQFS::fileAdded);
        QSignalSpy rows(&store, &AssetDataStore::entryAdded);

        QFile file(f.path("slow.mov"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const int chunkBytes = 4096;
        for (int offset = 0; offset < clip.size(); offset += chunkBytes) {
            QCOMPARE(file.write(clip.mid(offset, chunkBytes)), qint64(qMin(chunkBytes, clip.size() - offset)));
            QVERIFY(file.flush());
            QVERIFY2(added.isEmpty(), "reported while still being written");
            QTest::qWait(20);
        }
        file.close();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), 1, rowTimeoutMs);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(spiedNames(added), QStringList{"slow.mov"});
        QVERIFY(store.entryAt(0)->clip->isValid());
        QCOMPARE(QFileInfo(store.entryAt(0)->clip->videoFilePath()).size(), qint64(clip.size()));
        QCOMPARE(completed.last().at(1).toInt(), 1);
        // Nothing more is reported for the settled file.
        QTest::qWait(5 * monitorTimeoutMs);
        QCOMPARE(added.count(), 1);
    }

    // Files that arrive, leave or change names while the store watches.
    void changesWhileWatching_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("renamedFrom");
        QTest::addColumn<QStringList>("renamedTo");
        QTest::addColumn<QStringList>("arrived");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("three at once") << QStringList() << QStringList() << QStringList() << QStringList()
                                       << QStringList{"one.mov", "two.mov", "three.mov"}
                                       << QStringList{"one.mov", "three.mov", "two.mov"};
        QTest::newRow("deletion") << QStringList{"gone.mov", "kept.mov"} << QStringList{"gone.mov"} << QStringList()
                                  << QStringList() << QStringList() << QStringList{"kept.mov"};
        QTest::newRow("rename") << QStringList{"old.mov"} << QStringList() << QStringList{"old.mov"}
                                << QStringList{"new.mov"} << QStringList() << QStringList{"new.mov"};
        QTest::newRow("added while another is deleted")
            << QStringList{"gone.mov"} << QStringList{"gone.mov"} << QStringList() << QStringList()
            << QStringList{"fresh.mov"} << QStringList{"fresh.mov"};
        QTest::newRow("text file makes no row") << QStringList{"kept.mov"} << QStringList() << QStringList()
                                                << QStringList() << QStringList{"notes.txt"} << QStringList{"kept.mov"};
    }
    void changesWhileWatching()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, renamedFrom);
        QFETCH(QStringList, renamedTo);
        QFETCH(QStringList, arrived);
        QFETCH(QStringList, rows);
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        const QByteArray& clip = m_clip;
        for (const QString& name : before)
            QVERIFY(writeFile(f.path(name), clip));
        DirectoryStore store;
        store.setDirectory(QDir(f.folder.path()));
        store.init();
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), before.size(), rowTimeoutMs);
        QTRY_VERIFY(store.monitor()->isWatching());
        QSignalSpy added(store.monitor(), &DirectoryMonitorQFS::fileAdded);
        QSignalSpy gone(store.monitor(), &DirectoryMonitorQFS::fileRemoved);
        QSignalSpy completed(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted);

        for (const QString& name : removed)
            QVERIFY(QFile::remove(f.path(name)));
        for (int i = 0; i < renamedFrom.size(); ++i)
            QVERIFY(QFile::rename(f.path(renamedFrom.at(i)), f.path(renamedTo.at(i))));
        for (const QString& name : arrived)
            QVERIFY(writeFile(f.path(name), name.endsWith(".txt") ? QByteArray("text") : clip));

        const QStringList expectAdded = arrived + renamedTo;
        const QStringList expectGone = removed + renamedFrom;
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), expectAdded.size(), rowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), expectGone.size(), rowTimeoutMs);
        QStringList addedNames = spiedNames(added);
        addedNames.sort();
        QStringList expectedAdded = expectAdded;
        expectedAdded.sort();
        QCOMPARE(addedNames, expectedAdded);
        QStringList goneNames = spiedNames(gone);
        goneNames.sort();
        QStringList expectedGone = expectGone;
        expectedGone.sort();
        QCOMPARE(goneNames, expectedGone);
        QTRY_COMPARE_WITH_TIMEOUT(store.count(), rows.size(), rowTimeoutMs);
        QStringList shown = rowFileNames(store);
        shown.sort();
        QCOMPARE(shown, rows);
        QCOMPARE(completed.last().at(1).toInt(), rows.size());
        // Nothing waits for a clip that never comes.
        QCOMPARE(store.pendingCount(), 0);
        // Settled: nothing further is reported.
        QTest::qWait(5 * monitorTimeoutMs);
        QCOMPARE(added.count(), expectAdded.size());
        QCOMPARE(gone.count(), expectGone.size());
    }

    // A settled file that cannot be opened yet does not hold back the files behind it, and is reported
    // once it can be opened. Root opens any file, so as root the case runs again in a child process
    // that has dropped to an unprivileged user.
    void unreadableFileDoesNotHoldBackOthers()
    {
        if (::geteuid() == 0) {
            if (qEnvironmentVariableIsSet("RIZIVE_UNPRIVILEGED_CHILD"))
                QFAIL("the child is still root");
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("RIZIVE_UNPRIVILEGED_CHILD"), QStringLiteral("1"));
            environment.insert(QStringLiteral("HOME"), QDir::tempPath());
            // Qt wants a runtime folder of the user's own; without one it leaves /tmp/runtime-nobody.
            Testing::TemporaryFolder runtime;
            QVERIFY(runtime.isValid());
            QVERIFY(::chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534) == 0);
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral("setpriv"),
                        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                         QStringLiteral("--clear-groups"), QStringLiteral("--"),
                         QCoreApplication::applicationFilePath(), QStringLiteral("DirectoryStoreTest"),
                         QStringLiteral("unreadableFileDoesNotHoldBackOthers")});
            QVERIFY2(child.waitForFinished(120000), "the unprivileged child did not finish");
            const QByteArray output = child.readAll();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
            QVERIFY2(QString::fromUtf8(output).contains(QRegularExpression(
                         R"(PASS   : \S*DirectoryStoreTest::unreadableFileDoesNotHoldBackOthers\(\))")),
                     output.constData());
            return;
        }
        Settings::instance()->setValue(registerSettingsKey("monitor-timeout"), monitorTimeoutMs,
                                       Settings::Level::Override);
        Testing::TemporaryFolder folder;
        DirectoryMonitorQFS monitor{QDir(folder.path())};
        QTRY_VERIFY(monitor.isWatching());
        QSignalSpy added(&monitor, &DirectoryMonitorQFS::fileAdded);
        const QString locked = folder.filePath("locked.mov");
        QVERIFY(writeFile(locked, "settled but closed to us"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        // Long enough for the listing to take the locked file first.
        QTest::qWait(3 * monitorTimeoutMs);
        QVERIFY(writeFile(folder.filePath("first.mov"), "x"));
        QVERIFY(writeFile(folder.filePath("second.mov"), "y"));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 2, 20000);
        QStringList names = spiedNames(added);
        names.sort();
        QCOMPARE(names, QStringList({"first.mov", "second.mov"}));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QTRY_COMPARE_WITH_TIMEOUT(added.count(), 3, 20000);
        QCOMPARE(added.last().first().toString(), QStringLiteral("locked.mov"));
        Settings::instance()->setValue(registerSettingsKey("monitor-timeout"), QVariant(), Settings::Level::Override);
    }

    // A folder of MPEG program, transport and bare video streams of several writers, listed as the
    // Local page lists it: every file becomes a valid clip, and nothing is logged at warning level,
    // nothing being wrong with any of them.
    void mpegFolderListsWithoutWarnings()
    {
        Fixture f;
        if (!f.assets.useDatabase())
            return;
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        // The fixture, and its name in the folder.
        const QList<QPair<QString, QString>> files{
            {"mpeg2-mp2-closed.mpg", "ffmpeg.mpg"},    {"mpeg2-mp2-open.ts", "ffmpeg.ts"},
            {"mpeg2enc.ts", "gstreamer.ts"},           {"mplex-lpcm16.mpg", "mplex.mpg"},
            {"dvdauthor-lpcm20.mpg", "dvdauthor.vob"}, {"mpgtx-cut-4s-100k.mpg", "mpgtx-cut.mpg"},
            {"mpeg2enc-cli.m2v", "mpeg2enc.m2v"},
        };
        QStringList names;
        for (const auto& file : files) {
            QVERIFY2(QFile::copy(Testing::MediaFixtures::path(file.first), f.path(file.second)),
                     qPrintable(file.first));
            names << file.second;
        }
        names.sort();
        const Warnings warnings;
        std::unique_ptr<AssetDataStore> store(makeDirectoryStore(QDir(f.folder.path()), nullptr));
        QVERIFY(store);
        store->init();
        // Rows stand in the order their scans end.
        QTRY_COMPARE_WITH_TIMEOUT(sorted(rowFileNames(*store)), names, rowTimeoutMs);
        QCOMPARE(store->notices(), QStringList());
        for (int i = 0; i < store->count(); ++i)
            QTRY_VERIFY_WITH_TIMEOUT(store->entryAt(i)->clip->isValid(), rowTimeoutMs);
        store.reset();
        // This register has no search service to find, where the program's cluster has one.
        QStringList logged = warnings.texts();
        logged.erase(std::remove_if(logged.begin(), logged.end(),
                                    [](const QString& line) { return line.startsWith("services.discovery: "); }),
                     logged.end());
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join('\n')));
    }

    // A folder that does not exist: started, then nothing; no monitor, no rows.
    void missingFolder()
    {
        Fixture f;
        QSignalSpy started(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchStarted);
        QSignalSpy completed(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted);
        DirectoryStore store;
        store.setDirectory(QDir(f.path("not-there")));
        store.init();
        QCOMPARE(started.count(), 1);
        QVERIFY(!store.monitor());
        QCOMPARE(store.count(), 0);
        QCOMPARE(store.pendingCount(), 0);
        QTest::qWait(3 * monitorTimeoutMs);
        QVERIFY(completed.isEmpty());
    }
};

RIZIVE_TEST(DirectoryStoreTest)

} // namespace DirectoryStoreTestSupport

#include "DirectoryStoreTest.moc"
