#include "interchange/files/InterchangeFiles.h"

#include "InterchangeTestData.h"
#include "database/connection/Connection.h"
#include "database/query/Queries.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/files/DragGesture.h"
#include "interchange/files/RefusedDocuments.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <csignal>
#include <sys/resource.h>

using namespace InterchangeTest;

namespace {

// A file that cannot be opened gives a marker rather than an empty array, so a missing file does
// not pass for an empty one in a comparison.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The temporary interchange and AAF files: names, new-only creation, whole writes, stored AAF fetched
// by name from the files service after MariaDB names it, and the deletion at exit.
class InterchangeFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
    std::unique_ptr<WriterScope> m_scope;
    Testing::PeerAddress m_db;

    QString tmpPath(const QString& name) const { return QDir(m_tmp.path()).filePath(name); }

    bool linkAaf(int fileId, const QVariant& resource)
    {
        return executeUpdateQuery(QStringLiteral("INSERT INTO corvanel.link_files_aaf (file_id, aaf) VALUES (?, ?)"),
                                  QStringLiteral("corvanel"), {fileId, resource})
            != Database::UpdateResult::Failed;
    }

    int newFileId() const
    {
        // The process id keeps test processes apart: with id 123456 the first result is 1800000000
        // + 23456 * 100 + 1 = 1802345601. A process has 100 ids before it runs into the next
        // block, and the highest block stays below the int limit of 2147483647.
        static int serial = 0;
        return 1800000000 + int(QCoreApplication::applicationPid() % 100000) * 100 + ++serial;
    }

    // The test server for this thread's connections; the test is skipped (or fails under CI) without one.
    bool needDatabase()
    {
        m_db = Testing::Peers::mysql();
        if (!m_db.isValid())
            return false;
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        connection->setHost(QHostAddress(m_db.host));
        connection->setPort(m_db.port);
        connection->setUser(m_db.user);
        connection->setPassword(m_db.password);
        return true;
    }

private slots:
    void initTestCase()
    {
        m_savedTmp = qgetenv("TMPDIR");
        // On Unix QDir::tempPath reads TMPDIR, so this has to be set before the first file is
        // written. The old value was read just before, for cleanupTestCase to put back.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QuarnAPI::setTimeout(5);
    }
    void cleanupTestCase()
    {
        deleteTemporaryInterchangeFiles();
        qputenv("TMPDIR", m_savedTmp);
    }
    void init() { m_scope = std::make_unique<WriterScope>(2, 7); }
    // Runs after each data row too. temporaryNames relies on that: its third row expects Interview
    // A-B.xml, a name the first row has already used.
    void cleanup()
    {
        m_scope.reset();
        deleteTemporaryInterchangeFiles();
    }

    void temporaryNames_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("premiereStyle");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("xmeml, numbered when taken")
            << 7 << "Interview A/B" << false
            << QStringList{"Interview A-B.xml", "Interview A-B-1.xml", "Interview A-B-2.xml"};
        QTest::newRow("fcpxml") << 10 << "Interview A/B" << false << QStringList{"Interview A-B.fcpxml"};
        // Version 10 gives .fcpxml for the row above, but a premiereStyle clip is written as
        // xmeml; the test also checks that the set version is still 10 afterwards.
        QTest::newRow("fcpxml falling back to xmeml")
            << 10 << "Interview A/B" << true << QStringList{"Interview A-B.xml"};
        QTest::newRow("no name") << 7 << "" << false << QStringList{"fcptmp.xml", "fcptmp-1.xml"};
        QTest::newRow("tilde") << 7 << "~" << false << QStringList{"invalid.xml"};
        QTest::newRow("case-insensitive")
            << 7 << "interview a-b" << false << QStringList{"interview a-b-1.xml", "interview a-b-2.xml"};
    }
    void temporaryNames()
    {
        QFETCH(int, version);
        QFETCH(QString, fileName);
        QFETCH(bool, premiereStyle);
        QFETCH(QStringList, names);
        setInterchangeVersion(version);
        FCPClipData clip = masterClip(QStringLiteral("Interview"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0));
        clip.fileName = fileName;
        clip.premiereStyle = premiereStyle;
        // Takes the name in other letter case first, so the first file this row expects is already
        // numbered 1.
        if (fileName == QLatin1String("interview a-b"))
            QVERIFY(!writeInterchangeTempFile(QStringLiteral("Interview A-B"), "x").isEmpty());
        for (const QString& name : names) {
            const QString path = writeClipInterchangeFile(clip);
            QCOMPARE(QFileInfo(path).fileName(), name);
            QVERIFY(fileBytes(path).startsWith("<?xml"));
        }
        QCOMPARE(interchangeVersion(), version);
    }

    // Names longer than the file system takes are cut at a whole character, within 255 bytes of
    // UTF-8, and stay apart: repeated, or differing only after the cut.
    void longNames_data()
    {
        QTest::addColumn<QString>("character");
        QTest::newRow("ASCII") << "a";
        QTest::newRow("two bytes") << QString::fromUtf8("\xC3\xA9");
        QTest::newRow("four bytes, surrogate pair") << QString::fromUtf8("\xF0\x9F\x8E\xAC");
    }
    void longNames()
    {
        QFETCH(QString, character);
        // 300 characters take 300, 600 or 1,200 bytes of UTF-8, in each case more than 255. The
        // other name differs only in its last character, which the cut removes, so something else
        // has to keep the two files apart.
        const QString name = character.repeated(300);
        const QString other = character.repeated(299) + QLatin1Char('b');
        for (int version : {7, 10}) {
            setInterchangeVersion(version);
            const QStringList paths
                = {writeInterchangeTempFile(name, "<a/>"), writeInterchangeTempFile(name, "<b/>"),
                   writeInterchangeTempFile(other, "<c/>"), createAaf(name, "AAF"), createAaf(name, "AAF")};
            QSet<QString> distinct;
            for (const QString& path : paths) {
                QVERIFY2(!path.isEmpty(), qPrintable(character));
                const QString fileName = QFileInfo(path).fileName();
                QVERIFY2(fileName.toUtf8().size() <= 255, qPrintable(fileName));
                QVERIFY(fileName.startsWith(character.repeated(20)));
                // A surrogate pair cut in half would turn into a replacement character on the way
                // to UTF-8 and no longer compare equal.
                QCOMPARE(QString::fromUtf8(fileName.toUtf8()), fileName);
                QVERIFY(QFileInfo::exists(path));
                distinct.insert(path);
            }
            QCOMPARE(distinct.size(), paths.size());
            // The second write used the same name, so this shows that it did not replace the
            // contents of the first file.
            QCOMPARE(fileBytes(paths.at(0)), QByteArray("<a/>"));
            QCOMPARE(fileBytes(paths.at(2)), QByteArray("<c/>"));
        }
    }

    void multiClipFiles()
    {
        FCPMultiClipData multi;
        multi.angles = {masterClip(QStringLiteral("Angle"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0))};
        // Without a name no file is made, even though there is an angle. Once named, a single
        // angle is written as a plain clip under the angle's own name; with two angles the file
        // takes the name of the multiclip.
        QVERIFY(writeMultiClipInterchangeFile(multi).isEmpty());
        multi.name = QStringLiteral("Multi");
        const QString single = writeMultiClipInterchangeFile(multi);
        QCOMPARE(QFileInfo(single).fileName(), QStringLiteral("Angle.xml"));
        QVERIFY(parsed(fileBytes(single)).documentElement().firstChildElement("clip").attribute("id").isEmpty());
        multi.angles.append(masterClip(QStringLiteral("Other"), 2, tc(1, 0, 0, 0), tc(1, 0, 1, 0)));
        QCOMPARE(QFileInfo(writeMultiClipInterchangeFile(multi)).fileName(), QStringLiteral("Multi.xml"));
        QVERIFY(writeSequenceInterchangeFile(FCPSequenceData()).isEmpty()); // no clips: no document, no file
    }

    // A document the writer refuses leaves no file and its reason reaches the hub that the window tells
    // the user from, once the event loop runs; nothing to write (no clips) reports nothing.
    void refusedDocumentsAreReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("asProject");
        QTest::addColumn<QString>("reason");
        // 1 200 entries of nearly a day at 60 fps pass 2^31 frames.
        QTest::newRow("xmeml sequence") << 2 << 1200 << false << "The sequence \"Long\" cannot be written";
        // The long sequence sits in a folder that takes over its name, so the reason speaks of the
        // project instead of the sequence.
        QTest::newRow("Premiere project") << 8 << 1200 << true << "The project \"Long\" cannot be written";
        QTest::newRow("fitting sequence") << 2 << 20 << false << "";
        // Gives an empty path just as a refusal does, but must not be reported as one.
        QTest::newRow("no clips") << 2 << 0 << false << "";
    }
    void refusedDocumentsAreReported()
    {
        QFETCH(int, kind);
        QFETCH(int, entries);
        QFETCH(bool, asProject);
        QFETCH(QString, reason);
        WriterScope scope(kind, 7);
        const Media::FrameRate rate60(60, 1, false);
        const FCPClipData day
            = masterClip(QStringLiteral("Day"), 7, tc(0, 0, 0, 0, rate60), tc(23, 59, 59, 59, rate60));
        FCPSequenceData sequence;
        sequence.name = QStringLiteral("Long");
        for (int i = 0; i < entries; ++i)
            sequence.clips.append(day);
        // Created before the write, since a spy records only the signals sent after it is
        // connected.
        QSignalSpy refused(Interchange::RefusedDocuments::instance(), &Interchange::RefusedDocuments::refused);
        if (!reason.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        QString path;
        if (asProject) {
            FCPFolderData folder;
            folder.name = sequence.name;
            FCPFolderItemData item;
            item.sequence = sequence;
            folder.items.append(item);
            path = writeProjectInterchangeFile(folder);
        } else {
            path = writeSequenceInterchangeFile(sequence);
        }
        QCOMPARE(path.isEmpty(), !reason.isEmpty() || entries == 0);
        // Told after the caller has returned, not while it builds its drag.
        QCOMPARE(refused.count(), 0);
        // The report waits in the event queue, so the count can go from 0 to 1 only here.
        QCoreApplication::processEvents();
        QCOMPARE(refused.count(), reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty()) {
            const QString told = refused.first().first().toString();
            QVERIFY2(told.startsWith(reason) && told.contains(QStringLiteral("2147483647")), qPrintable(told));
            QVERIFY(Interchange::temporaryInterchangeFiles().isEmpty());
        }
    }

    // A temporary file that cannot be made is told with its path and the system's reason, for a
    // document and for an AAF file alike; nothing is left behind.
    void unmadeFilesAreTold()
    {
        // A file where the folder should be: even root cannot make a file inside it.
        const QString missing = m_tmp.filePath(QStringLiteral("not-a-folder"));
        QFile blocker(missing);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TMPDIR", QFile::encodeName(missing));
        QCoreApplication::processEvents(); // what earlier tests refused
        QSignalSpy refused(Interchange::RefusedDocuments::instance(), &Interchange::RefusedDocuments::refused);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not create temporary file")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not create temporary file")));
        const QString document = writeInterchangeTempFile(QStringLiteral("Cut"), QByteArrayLiteral("<xmeml/>"));
        const QString aaf = createAaf(QStringLiteral("Cut"), QByteArrayLiteral("AAF"));
        // Put back before the first check: a failing QVERIFY leaves the function at once, and the
        // later tests would then run with a TMPDIR that is not a folder.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QVERIFY(document.isEmpty());
        QVERIFY(aaf.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(refused.count(), 2);
        for (const QList<QVariant>& signal : qAsConst(refused)) {
            const QString told = signal.first().toString();
            // %1 becomes the blocked path. The compared text stops after Cut because the rest of
            // the name differs between the document and the AAF file.
            QVERIFY2(told.startsWith(QStringLiteral("The file \"%1/Cut").arg(missing)), qPrintable(told));
            QVERIFY2(told.contains(QLatin1String("for the editing application could not be made: "))
                         && told.endsWith(QLatin1String("then drag again.")),
                     qPrintable(told));
        }
        QVERIFY(QFileInfo(missing).isFile());
        QVERIFY(Interchange::temporaryInterchangeFiles().isEmpty());
        QVERIFY(blocker.remove());
    }

    void noWriterNoFile()
    {
        QTest::ignoreMessage(QtWarningMsg, "setInterchangeVersion: no interchange writer for version 3");
        setInterchangeVersion(3);
        QVERIFY(writeClipInterchangeFile(masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0))).isEmpty());
        QVERIFY(Interchange::temporaryInterchangeFiles().isEmpty());
    }

    void neverThroughALink()
    {
        const QString target = tmpPath(QStringLiteral("elsewhere.txt"));
        // The target does not exist, so QFileInfo::exists would call the link's name free, and an
        // ordinary open for writing would create elsewhere.txt through it. The name has to count
        // as taken, which gives Linked-1.xml.
        QVERIFY(QFile::link(target, tmpPath(QStringLiteral("Linked.xml"))));
        const QString path = writeInterchangeTempFile(QStringLiteral("Linked"), "data");
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Linked-1.xml"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(fileBytes(path), QByteArray("data"));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(tmpPath(QStringLiteral("Linked.xml"))).isSymLink());
        QFile::remove(tmpPath(QStringLiteral("Linked.xml")));
    }

    // One drag of many documents lists the temporary folder once; what another process makes during the
    // drag is still never written over, and after the drag the folder is listed afresh.
    void oneDragGesture()
    {
        const auto write = [](const char* name, const QByteArray& bytes) {
            return QFileInfo(writeInterchangeTempFile(QString::fromLatin1(name), bytes)).fileName();
        };
        // NewOnly makes planting fail when the name already exists, so a true result also shows
        // that no earlier write had taken it.
        const auto plant = [this](const char* name) {
            QFile file(tmpPath(QString::fromLatin1(name)));
            return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write("theirs") == 6;
        };
        QVERIFY(plant("Take.XML"));
        QStringList names;
        {
            const Interchange::DragGesture gesture;
            // The folder already holds Take.XML, which also takes take.xml because letter case is
            // ignored, so this write gets take-1.xml.
            names << write("take", "1");
            // Another process takes the next name during the drag.
            QVERIFY(plant("take-2.xml"));
            // take-2.xml came after the listing made for this drag, so the name looks free;
            // creating it as a new file fails, and the search moves on to take-3.xml.
            names << write("take", "2");
            {
                // A gesture inside another one joins it: the numbering goes on at 4, and ending
                // the inner one does not end the outer drag, to which the next write still
                // belongs.
                const Interchange::DragGesture inner;
                names << write("TAKE", "3");
            }
            names << write("other", "4");
        }
        QCOMPARE(names, (QStringList{"take-1.xml", "take-3.xml", "TAKE-4.xml", "other.xml"}));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(fileBytes(tmpPath(names.at(i))), QByteArray::number(i + 1));
        QCOMPARE(fileBytes(tmpPath(QStringLiteral("take-2.xml"))), QByteArray("theirs"));
        QCOMPARE(fileBytes(tmpPath(QStringLiteral("Take.XML"))), QByteArray("theirs"));
        // After the drag a name is looked for in the folder as it is now.
        QVERIFY(plant("OTHER-1.XML"));
        QCOMPARE(write("other", "5"), QStringLiteral("other-2.xml"));
        // Planted by the test rather than made by the writer, so the test removes them itself.
        for (const char* name : {"Take.XML", "take-2.xml", "OTHER-1.XML"})
            QVERIFY(QFile::remove(tmpPath(QString::fromLatin1(name))));
    }

    void shortWriteLeavesNoFile()
    {
        // A file size limit makes the write stop short, as a full disk would.
        struct rlimit saved = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error instead.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft
        // one again. Of the 100,000 bytes written below, at most 4,096 reach a file.
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^writeInterchangeTempFile: short write")));
        const QString path = writeInterchangeTempFile(QStringLiteral("Big"), QByteArray(100000, 'x'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^createAaf: short write")));
        const QString aaf = createAaf(QStringLiteral("Big"), QByteArray(100000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and handler are both restored before any check, because a failing check returns at
        // once and the two settings hold for the whole process.
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(path.isEmpty());
        QVERIFY(aaf.isEmpty());
        QVERIFY(!QFileInfo::exists(tmpPath(QStringLiteral("Big.xml"))));
        // The pattern also catches a partial AAF file, whose full name the test cannot predict.
        QCOMPARE(QDir(m_tmp.path()).entryList({QStringLiteral("Big*")}, QDir::Files), QStringList());
    }

    void serverAafFiles()
    {
        // The length is given because the text holds a zero byte: 3 + 1 + 2 + 6 = 12. Without it
        // the array would end after AAF.
        const QByteArray bytes("AAF\0\x01\x02 bytes", 12);
        const QString first = createAaf(QStringLiteral("Seq/1"), bytes);
        const QString second = createAaf(QStringLiteral("Seq/1"), bytes);
        QVERIFY(first != second);
        QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("Seq-1{")));
        QVERIFY(first.endsWith(QStringLiteral("}.moe.aaf")));
        QCOMPARE(fileBytes(first), bytes);
        QCOMPARE(fileBytes(second), bytes);
    }

    void storedAafFiles()
    {
        if (!needDatabase())
            return;
        Testing::StandInService files;
        Testing::ServicePlacement placement(Quarn::Service::FilesHttp, files.port());
        QByteArray stored(70000, '\0');
        // The pattern runs through all 256 byte values, zero included, since 7 and 256 share no
        // factor; i = 37 gives 259, stored as 3. Data cut at a zero byte or converted as text
        // would not match.
        for (int i = 0; i < stored.size(); ++i)
            stored[i] = char(i * 7);
        Testing::installAafRoutes(files, {{QStringLiteral("stored-1.aaf"), stored}});

        const int withData = newFileId();
        QVERIFY(linkAaf(withData, QStringLiteral("stored-1.aaf")));
        // Whatever sits at the name, even a link, goes before the file is made anew.
        const QString expected = tmpPath(QStringLiteral("Clip-A.moe.aaf"));
        const QString target = tmpPath(QStringLiteral("target.txt"));
        // The link points at a file that does not exist; if it were followed, the data would land
        // in target.txt.
        QVERIFY(QFile::link(target, expected));
        QCOMPARE(Aaf::createAafFile(QStringLiteral("Clip:A"), withData), expected);
        QCOMPARE(fileBytes(expected), stored);
        QVERIFY(!QFileInfo::exists(target));
        // Unlike createAaf, the same name and id give the same path again, so the file is replaced
        // rather than set beside the old one.
        QCOMPARE(Aaf::createAafFile(QStringLiteral("Clip:A"), withData), expected);
        QCOMPARE(fileBytes(expected), stored);
        // A name beyond the file system's limit is cut, the same each time, and apart from another.
        const QString longName = QString(300, QLatin1Char('L'));
        const QString longPath = Aaf::createAafFile(longName, withData);
        QVERIFY(!longPath.isEmpty());
        QVERIFY(QFileInfo(longPath).fileName().toUtf8().size() <= 255);
        QCOMPARE(fileBytes(longPath), stored);
        QCOMPARE(Aaf::createAafFile(longName, withData), longPath);
        // The added 2 lies beyond the cut, so the shortened name must still depend on the whole of
        // the long one.
        const QString otherLongPath = Aaf::createAafFile(longName + QLatin1Char('2'), withData);
        QVERIFY(!otherLongPath.isEmpty() && otherLongPath != longPath);

        // No row, a row naming a resource the service lacks, and a failed query: no file at all.
        QTest::ignoreMessage(QtWarningMsg, "Failed to query for aaf file data");
        QVERIFY(Aaf::createAafFile(QStringLiteral("NoRow"), newFileId()).isEmpty());
        const int missing = newFileId();
        QVERIFY(linkAaf(missing, QStringLiteral("gone.aaf")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^get resource:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Aaf::createAafFile: no aaf data for")));
        QVERIFY(Aaf::createAafFile(QStringLiteral("Gone"), missing).isEmpty());

        QCOMPARE(QDir(m_tmp.path()).entryList({QStringLiteral("NoRow*"), QStringLiteral("Gone*")}, QDir::Files),
                 QStringList());
    }

    void deletedAtExit()
    {
        const QString document = writeInterchangeTempFile(QStringLiteral("Doc"), "<x/>");
        const QString aaf = createAaf(QStringLiteral("Server"), "AAF");
        // The AAF file comes first in the list although it was made second, and the comparison
        // depends on that order.
        QCOMPARE(Interchange::temporaryInterchangeFiles(), (QStringList{aaf, document}));
        deleteTemporaryInterchangeFiles();
        QVERIFY(!QFileInfo::exists(document) && !QFileInfo::exists(aaf));
        QVERIFY(Interchange::temporaryInterchangeFiles().isEmpty());
        // With nothing left to delete, a second call must do no harm; cleanup makes another one
        // right after this test.
        deleteTemporaryInterchangeFiles();
    }
};

RIZIVE_TEST(InterchangeFilesTest)
#include "InterchangeFilesTest.moc"
