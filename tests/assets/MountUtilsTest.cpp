/*
 * Asks for local paths of locations, files and clips and compares them with files that are really
 * made in temporary folders. The mount code takes its drives and media spaces from two replaceable
 * sources; init() points both at member lists, which a test fills before it asks. A location is
 * tied to a space by name, the space's kind and credentials give a share, and the share is matched
 * with a drive's label. Where no path is expected, the warning is announced to QTest before the
 * call.
 */
#include "assets/mount/MountUtils.h"

#include "AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/user/CurrentUser.h"
#include "records/file/LocationData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

// Lets a whole media space record be a column of the data table.
Q_DECLARE_METATYPE(Quarn::MediaSpaceData)

namespace MountUtilsTestData {

// Default name of both the spaces and the locations made here, so they match unless a test says
// otherwise.
const QString spaceName = QStringLiteral("News");
// The start of the warning. Used as a regular expression it matches whatever follows, such as " -
// a.mov".
const char notMounted[] = "MountUtils::mountedFilePath: no local path and media space not mounted";

// Makes missing folders on the way and reports success only if all 5 bytes of "media" were taken.
// A failed mkpath() needs no check of its own, as open() then fails too.
bool makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("media") == 5;
}

// A space of the kind whose share (the workspace of an ISIS space) and mount user are given.
Quarn::MediaSpaceData space(int kind, const QString& share, const QString& user, const QString& host = QString())
{
    Quarn::MediaSpaceData space;
    space.setName(spaceName);
    space.setStorageKind(kind);
    // A reference into the space, so the assignments land in the returned record. The same share
    // and user go into the credentials of several kinds, which leaves the storage kind to decide
    // what is read. Object Matrix gets a user but no share, and NFS gets nothing.
    Quarn::MediaSpaceCredentials& credentials = space.credentials();
    credentials.corvanel.smbShare = share;
    credentials.corvanel.username = user;
    credentials.smb.share = share;
    credentials.smb.user = user;
    credentials.isis.workspace = share;
    credentials.isis.host = host;
    credentials.isis.user = user;
    credentials.azureFiles.share = share;
    credentials.azureFiles.username = user;
    credentials.objectMatrix.username = user;
    return space;
}

Quarn::LocationData location(const QString& userPath, const QString& userName = QString(),
                             const QString& mediaSpace = spaceName)
{
    // All locations carry the ids 1; what tells them apart is the space name, the user and the
    // path.
    Quarn::LocationData location;
    location.setFileID(1);
    location.setMediaSpaceLocationID(1);
    location.setMediaSpaceName(mediaSpace);
    location.setUserName(userName);
    location.setUserPath(userPath);
    return location;
}

// An essence whose file lies on the space under the user path.
template <typename Essence> Essence onSpace(Essence essence, int fileId, const QString& userPath)
{
    // Works on its own copy of the essence and returns that. Two essences given the same file id
    // and path stand for one file, which is how audio inside a video file is built below.
    Quarn::FileData file;
    file.setFileID(fileId);
    Quarn::FileLocationData record(file);
    record.setLocations({location(userPath)});
    essence.setFileLocation(record);
    return essence;
}

} // namespace MountUtilsTestData

using namespace MountUtilsTestData;

// Local paths of files on media spaces: drives found by their labels and the space's mount user,
// another user's Avid folders, paths that would leave the share, and a clip's separate audio files.
// The drives are folders of the test's own.
class MountUtilsTest : public QObject
{
    Q_OBJECT

private:
    // What the drive source returns. It is read when a path is asked for, so a test may fill it
    // after init().
    QList<MountUtils::NetworkDrive> m_drives;
    QList<Quarn::MediaSpaceData> m_spaces;
    // Raised on each call of the drive source; 0 at the end proves that a path was found or
    // refused without looking at the drives.
    int m_driveLookups = 0;

private slots:
    // QTest calls this before each test function and each data row, so lists and counter never
    // carry over.
    void init()
    {
        m_drives.clear();
        m_spaces.clear();
        m_driveLookups = 0;
        // The source keeps a pointer to this object, so cleanup() has to take it away again.
        MountUtils::setDriveSource([this] {
            ++m_driveLookups;
            return m_drives;
        });
        MountUtils::setMediaSpaceSource([this] { return m_spaces; });
        // The logged-in user matters for the Avid folders: a location owned by someone else is
        // mapped to another folder name.
        Assets::CurrentUser::setUsername(QStringLiteral("ann"));
    }

    // Also runs after a failed test, so the sources and the user name do not leak into other
    // tests.
    void cleanup()
    {
        MountUtils::setDriveSource(nullptr);
        MountUtils::setMediaSpaceSource(nullptr);
        Assets::CurrentUser::setUsername(QString());
    }

    void locations_data()
    {
        QTest::addColumn<Quarn::MediaSpaceData>("mediaSpace");
        QTest::addColumn<QString>("label");
        // Whether the drive gets the marks of a managed root, a Content folder and a file named
        // uuid.
        QTest::addColumn<bool>("managed");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("userPath");
        // The file that is really made, relative to the drive. Where it differs from the user
        // path, the row checks a renamed folder or a file that must not be found.
        QTest::addColumn<QString>("fileOnDrive");
        QTest::addColumn<bool>("found");

        const QString clip = QStringLiteral("clips/a.mov");
        const Quarn::MediaSpaceData smb = space(Records::StorageSmb, QStringLiteral("news"), QStringLiteral("editor"));
        QTest::newRow("SMB share by its label, any case") << smb << "NEWS" << false << "" << clip << clip << true;
        // The share and the file both fit; only the managed root makes the drive unfit for the
        // mount user "editor".
        QTest::newRow("a plain user skips a managed root") << smb << "news" << true << "" << clip << clip << false;
        QTest::newRow("another share's label") << smb << "sports" << false << "" << clip << clip << false;
        QTest::newRow("the file is not there") << smb << "news" << false << "" << clip << "clips/b.mov" << false;
        // With no mount user a plain root is accepted, as it is for "editor".
        QTest::newRow("a space without a mount user") << space(Records::StorageSmb, QStringLiteral("news"), QString())
                                                      << "news" << false << "" << clip << clip << true;

        const Quarn::MediaSpaceData managed
            = space(Records::StorageCorvanel, QStringLiteral("news"), QStringLiteral("_quarn"));
        QTest::newRow("_quarn takes a managed root") << managed << "news" << true << "" << clip << clip << true;
        // The rule works both ways: "_quarn" takes a managed root and nothing else, so a plain
        // drive with the right label and file is passed over.
        QTest::newRow("_quarn skips a plain root") << managed << "news" << false << "" << clip << clip << false;

        const Quarn::MediaSpaceData isis
            = space(Records::StorageIsis, QStringLiteral("WS1"), QStringLiteral("editor"), QStringLiteral("isis01"));
        QTest::newRow("ISIS by workspace") << isis << "WS1" << false << "" << clip << clip << true;
        // Without the C++ escapes the label reads WS1 (\\isis01): the workspace, then the host in
        // brackets.
        QTest::newRow("ISIS by workspace and host")
            << isis << "WS1 (\\\\isis01)" << false << "" << clip << clip << true;
        QTest::newRow("Azure share") << space(Records::StorageAzureFiles, QStringLiteral("media"), QString()) << "media"
                                     << false << "" << clip << clip << true;
        // The label and the file would fit, but this kind of space offers no share to compare with
        // the label.
        QTest::newRow("Object Matrix has no share")
            << space(Records::StorageObjectMatrix, QStringLiteral("news"), QString()) << "news" << false << "" << clip
            << clip << false;
        QTest::newRow("NFS has no share") << space(Records::StorageNfs, QStringLiteral("news"), QString()) << "news"
                                          << false << "" << clip << clip << false;
        // An empty share must not match an empty label, or a space with an incomplete record would
        // take a drive that has no label.
        QTest::newRow("a share the record leaves empty")
            << space(Records::StorageSmb, QString(), QString()) << "" << false << "" << clip << clip << false;

        const QString avid = QStringLiteral("Avid MediaFiles/MXF/3/a.mxf");
        // The numbered folder gets the owner's name in front: with "ann" logged in and "bob" as
        // owner, MXF/3 is looked for as MXF/bob_3.
        QTest::newRow("another user's Avid folder")
            << smb << "news" << false << "bob" << avid << "Avid MediaFiles/MXF/bob_3/a.mxf" << true;
        // Here just the plain folder 3 exists. It must not serve as a fallback, since it is not
        // bob's.
        QTest::newRow("another user's Avid folder, not the plain one")
            << smb << "news" << false << "bob" << avid << avid << false;
        QTest::newRow("the logged-in user's own Avid folder")
            << smb << "news" << false << "ann" << avid << avid << true;
        // The renaming is for Avid folders alone; this path stays as it is although bob owns the
        // file.
        QTest::newRow("another user's QuickTime folder") << smb << "news" << false << "bob"
                                                         << "quicktime/a.mov"
                                                         << "quicktime/a.mov" << true;

        // The path goes down one folder and up two, which leads beside the drive, and a file is
        // made exactly there. Only the refusal keeps it from being found.
        QTest::newRow("a path that climbs out of the share") << smb << "news" << false << ""
                                                             << "clips/../../outside.mov"
                                                             << "../outside.mov" << false;
        // Points to this source file, which exists, so an absolute path taken at its word would be
        // found.
        QTest::newRow("an absolute path")
            << smb << "news" << false << "" << QFINDTESTDATA("MountUtilsTest.cpp") << clip << false;
    }
    void locations()
    {
        QFETCH(Quarn::MediaSpaceData, mediaSpace);
        QFETCH(QString, label);
        QFETCH(bool, managed);
        QFETCH(QString, owner);
        QFETCH(QString, userPath);
        QFETCH(QString, fileOnDrive);
        QFETCH(bool, found);
        Testing::TemporaryFolder folder;
        const QDir drive(folder.filePath(QStringLiteral("drive")));
        QVERIFY(drive.mkpath(QStringLiteral(".")));
        // Both marks are made on the drive before the lookup, which tells managed roots from plain
        // ones.
        if (managed) {
            QVERIFY(drive.mkpath(QStringLiteral("Content")));
            QVERIFY(makeFile(drive.filePath(QStringLiteral("uuid"))));
        }
        QVERIFY(makeFile(drive.filePath(fileOnDrive)));
        // A drive listed first that holds no such file changes nothing: the labels choose.
        const QDir other(folder.filePath(QStringLiteral("other")));
        QVERIFY(other.mkpath(QStringLiteral(".")));
        // The drive under test comes second, so a lookup that simply took the first drive would
        // fail.
        m_drives = {{other, QStringLiteral("elsewhere")}, {drive, label}};
        m_spaces = {space(Records::StorageSmb, QStringLiteral("elsewhere"), QString()), mediaSpace};
        // Renamed so that the location, which names "News", has to pass over the first space and
        // pick the second.
        m_spaces.first().setName(QStringLiteral("Other"));

        const Quarn::LocationData where = location(userPath, owner);
        if (!found)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(notMounted)));
        // A refused path gives two warnings: the refusal itself and the general one that nothing
        // was found.
        if (userPath.contains(QLatin1String("..")) || QDir::isAbsolutePath(userPath))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a path outside")));
        const QString path = MountUtils::mountedFilePath(where);
        // The expected path is made absolute but not otherwise resolved, so the result has to be
        // spelled the same way.
        QCOMPARE(path, found ? QFileInfo(drive.filePath(fileOnDrive)).absoluteFilePath() : QString());

        Quarn::FileData fileRecord;
        fileRecord.setFileID(1);
        Quarn::FileLocationData file(fileRecord);
        // The same location again, now behind one on a space nobody knows. The unknown one has to
        // be passed over, so the file gives the same path as the location alone.
        file.setLocations({location(userPath, owner, QStringLiteral("Unknown")), where});
        // An announced message is used up by one warning, so both are announced again for the
        // second call.
        if (!found)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(notMounted)));
        if (userPath.contains(QLatin1String("..")) || QDir::isAbsolutePath(userPath))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a path outside")));
        QCOMPARE(MountUtils::mountedFilePath(file), path);
    }

    // The drives of the kernel's mount table: network mounts only, labelled by their share, the later
    // of two mounts at one point, and lines that are cut or broken skipped.
    void mountTables_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("drives");
        // Each entry is the mount point, "=" and the label. The order counts too, as the lists are
        // compared as a whole.
        QTest::newRow("a workstation") << "workstation.txt"
                                       << QStringList{"/mnt/sports=Sports",           "/mnt/archive=archive",
                                                      "/mnt/proxies=proxies",         "/home/editor/cutter=media",
                                                      "/mnt/Media Store=Media Store", "/mnt/news=News2"};
        // A table with no network mount gives an empty list, not an error.
        QTest::newRow("local mounts only") << "local-only.txt" << QStringList();
        QTest::newRow("broken and cut lines")
            << "hostile.txt" << QStringList{"/mnt/good=Good", "/mnt/ok too=Share", "/mnt/cut=Cu"};
    }
    void mountTables()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, drives);
        QFile file(QFINDTESTDATA("data/mountinfo/" + fixture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList found;
        for (const MountUtils::NetworkDrive& drive :
             MountUtils::networkDrives(Core::MountTable::fromMountInfo(file.readAll())))
            found.append(drive.root.path() + QLatin1Char('=') + drive.label);
        QCOMPARE(found, drives);
    }

    // A share mounted at a folder with a blank in its name maps the files inside it, and nothing that a
    // user path reaches by climbing out of it.
    void mappedThroughMountTable()
    {
        Testing::TemporaryFolder folder;
        const QDir mount(folder.filePath(QStringLiteral("news share")));
        QVERIFY(makeFile(mount.filePath(QStringLiteral("clips/a.mov"))));
        QVERIFY(makeFile(folder.filePath(QStringLiteral("secret.mov"))));
        // The kernel writes a blank in a mount point as the octal escape \040, since blanks
        // separate the fields. The temporary folder's path has to be put into the table in the
        // same form.
        QByteArray point = mount.absolutePath().toUtf8();
        point.replace(" ", "\\040");
        // The first line is a local ext4 root, which must not become a drive. The second is a cifs
        // mount of //filer01/News on the test's folder, which gives the label News.
        const Core::MountTable table = Core::MountTable::fromMountInfo(
            "26 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
            "60 26 0:52 / "
            + point + " rw,relatime shared:301 - cifs //filer01/News rw,vers=3.1.1\n");
        // Replaces the source set by init(). The lambda holds its own copy of the table.
        MountUtils::setDriveSource([table] { return MountUtils::networkDrives(table); });
        // The share is written "news" and the mount says "News"; the match ignores case here as
        // well.
        m_spaces = {space(Records::StorageSmb, QStringLiteral("news"), QStringLiteral("editor"))};

        QCOMPARE(MountUtils::mountedFilePath(location(QStringLiteral("clips/a.mov"))),
                 mount.absoluteFilePath(QStringLiteral("clips/a.mov")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a path outside")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(notMounted)));
        // From the mount, clips/../../secret.mov leads to the secret.mov made beside it. The file
        // exists, so the empty result comes from the refusal.
        QCOMPARE(MountUtils::mountedFilePath(location(QStringLiteral("clips/../../secret.mov"))), QString());
    }

    // A local directory needs no drive: its files are reached in its own folder when that folder is on
    // this machine, and a path that climbs out of it is refused as out of a share.
    void localDirectorySpaces_data()
    {
        // A name inside the temporary folder, whose full path is known only once the test runs.
        // Empty means that no local path is set.
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("userPath");
        QTest::addColumn<bool>("found");
        QTest::newRow("its folder is here") << "space"
                                            << "clips/a.mov" << true;
        QTest::newRow("the file is not there") << "space"
                                               << "clips/b.mov" << false;
        QTest::newRow("its folder is not here") << "missing"
                                                << "clips/a.mov" << false;
        QTest::newRow("no local path") << ""
                                       << "clips/a.mov" << false;
        // A marker for the test, which then sets the bare name "space". A folder of that name
        // exists in the temporary folder, but a relative path is not accepted.
        QTest::newRow("a relative local path") << "relative"
                                               << "clips/a.mov" << false;
        QTest::newRow("a path that climbs out") << "space"
                                                << "../secret.mov" << false;
    }
    void localDirectorySpaces()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, userPath);
        QFETCH(bool, found);
        Testing::TemporaryFolder folder;
        const QDir root(folder.filePath(QStringLiteral("space")));
        QVERIFY(makeFile(root.filePath(QStringLiteral("clips/a.mov"))));
        QVERIFY(makeFile(folder.filePath(QStringLiteral("secret.mov"))));
        // A drive that the share labels would pick is not what a local directory uses.
        const QDir drive(folder.filePath(QStringLiteral("drive")));
        // Only the drive holds b.mov. If a local directory fell back on drives, the row that
        // expects no file would find it here.
        QVERIFY(makeFile(drive.filePath(QStringLiteral("clips/b.mov"))));
        m_drives = {{drive, QStringLiteral("news")}};
        Quarn::MediaSpaceData local = space(Records::StorageLocal, QStringLiteral("news"), QString());
        if (localPath == QLatin1String("relative"))
            local.setLocalPath(QStringLiteral("space"));
        else if (!localPath.isEmpty())
            local.setLocalPath(folder.filePath(localPath));
        m_spaces = {local};

        if (!found)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(notMounted)));
        // As with shares, the refusal comes in addition to the general warning.
        if (userPath.contains(QLatin1String("..")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused a path outside")));
        QCOMPARE(MountUtils::mountedFilePath(location(userPath)), found ? root.absoluteFilePath(userPath) : QString());
        // Holds for the failing rows too: a local directory that yields nothing still does not
        // turn to the drives.
        QCOMPARE(m_driveLookups, 0);
    }

    void noSpacesMapNothing()
    {
        Testing::TemporaryFolder folder;
        const QDir drive(folder.path());
        QVERIFY(makeFile(drive.filePath(QStringLiteral("a.mov"))));
        // The drive holds the file, but without a space there is no share that could lead to it.
        m_drives = {{drive, QStringLiteral("news")}};
        // The full text is checked here, with the user path at its end.
        QTest::ignoreMessage(QtWarningMsg,
                             "MountUtils::mountedFilePath: no local path and media space not mounted - a.mov");
        QCOMPARE(MountUtils::mountedFilePath(location(QStringLiteral("a.mov"))), QString());
        // Having no source at all has to act like a source that returns an empty list.
        MountUtils::setMediaSpaceSource(nullptr);
        QTest::ignoreMessage(QtWarningMsg,
                             "MountUtils::mountedFilePath: no local path and media space not mounted - a.mov");
        QCOMPARE(MountUtils::mountedFilePath(location(QStringLiteral("a.mov"))), QString());
    }

    // A clip whose video file is here is answered from it, without looking at the drives.
    void localVideoFile()
    {
        Testing::TemporaryFolder folder;
        const QString video = folder.filePath(QStringLiteral("a.mov"));
        const QString audio = folder.filePath(QStringLiteral("a.wav"));
        // Only the video is made. The audio file and the proxy are never written, yet their paths
        // are expected below: they are taken from the clip without a look at the disk.
        QVERIFY(makeFile(video));
        Quarn::ClipData record = AssetsTest::clipRecord(31);
        // Works on the fixture's own video essence, so that record has to have at least one.
        record.videoEssences().first().fileLocation().setFileInfo(QFileInfo(video));
        Quarn::AudioEssenceData sameFile(1, 1, 24, 48000, QStringLiteral("pcm"));
        sameFile.fileLocation().setFileInfo(QFileInfo(video));
        Quarn::AudioEssenceData own(1, 2, 24, 48000, QStringLiteral("pcm"));
        own.fileLocation().setFileInfo(QFileInfo(audio));
        // The first entry is the video file itself and is left out; the other two are one file and
        // are listed once. That leaves a.wav alone.
        record.setAudioEssences({sameFile, own, own});
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);

        const MountUtils::MountedFilePaths paths = MountUtils::mountedFilePaths(clip);
        QCOMPARE(paths.path, video);
        QCOMPARE(paths.audioPaths, QStringList{audio});
        QVERIFY(paths.dataPaths.isEmpty());
        QCOMPARE(MountUtils::localOrMountedFilePath(clip), video);
        QCOMPARE(m_driveLookups, 0);

        clip->setLocalProxyPath(folder.filePath(QStringLiteral("proxy.mp4")));
        const MountUtils::MountedFilePaths proxied = MountUtils::mountedFilePathsWithProxy(clip);
        QCOMPARE(proxied.path, clip->localProxyPath());
        // The proxy stands in for sound as well as picture, so a.wav is no longer listed.
        QCOMPARE(proxied.audioPaths, QStringList{clip->localProxyPath()});
        // A null clip gives an empty path.
        QCOMPARE(MountUtils::localOrMountedFilePath(Quarn::ClipPtr()), QString());
    }

    void mappedClip_data()
    {
        QTest::addColumn<bool>("audioInVideoFile");
        QTest::addColumn<bool>("secondAudioThere");
        QTest::addColumn<QStringList>("audioPaths");
        QTest::newRow("separate audio files") << false << true << QStringList{"a1.wav", "a2.wav"};
        QTest::newRow("audio inside the video file") << true << true << QStringList();
        // One audio file that is missing empties the whole answer, video and data paths included,
        // so a clip is never mapped in part.
        QTest::newRow("an audio file that cannot be found") << false << false << QStringList();
    }
    void mappedClip()
    {
        QFETCH(bool, audioInVideoFile);
        QFETCH(bool, secondAudioThere);
        QFETCH(QStringList, audioPaths);
        Testing::TemporaryFolder folder;
        const QDir drive(folder.path());
        // Makes all four files, or all but a2.wav; qstrcmp() gives 0 only for equal names.
        for (const char* name : {"v.mxf", "a1.wav", "a2.wav", "d.bin"})
            if (secondAudioThere || qstrcmp(name, "a2.wav") != 0)
                QVERIFY(makeFile(drive.filePath(QString::fromLatin1(name))));
        m_drives = {{drive, QStringLiteral("news")}};
        m_spaces = {space(Records::StorageSmb, QStringLiteral("news"), QString())};

        Quarn::ClipData record = AssetsTest::clipRecord(32);
        // The fixture's video essence is kept but for its file, which is now file 10 on the space.
        record.setVideoEssences({onSpace(record.videoEssences().first(), 10, QStringLiteral("v.mxf"))});
        const Quarn::AudioEssenceData audio(1, 1, 24, 48000, QStringLiteral("pcm"));
        // With file id 10 and path v.mxf the audio is the video file again, so the list of
        // separate audio files stays empty. Otherwise files 11 and 12 are expected in this order.
        if (audioInVideoFile)
            record.setAudioEssences({onSpace(audio, 10, QStringLiteral("v.mxf"))});
        else
            record.setAudioEssences(
                {onSpace(audio, 11, QStringLiteral("a1.wav")), onSpace(audio, 12, QStringLiteral("a2.wav"))});
        record.setDataEssences({onSpace(Quarn::DataEssenceData(2, 1), 13, QStringLiteral("d.bin"))});
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);

        if (!secondAudioThere) {
            // Both audio essences come from the same object and differ only in their file, so the
            // warning says track 1 although the second one is missing.
            QTest::ignoreMessage(QtWarningMsg,
                                 "MountUtils::mountedFilePath: no local path and media space not mounted for "
                                 "audio track 1 clip32");
        }
        const MountUtils::MountedFilePaths paths = MountUtils::mountedFilePaths(clip);
        QStringList expectedAudio;
        for (const QString& name : audioPaths)
            expectedAudio.append(drive.absoluteFilePath(name));
        QCOMPARE(paths.audioPaths, expectedAudio);
        // Empty when a2.wav is missing, even though v.mxf is on the drive.
        QCOMPARE(paths.path, secondAudioThere ? drive.absoluteFilePath(QStringLiteral("v.mxf")) : QString());
        QCOMPARE(paths.dataPaths,
                 secondAudioThere ? QStringList{drive.absoluteFilePath(QStringLiteral("d.bin"))} : QStringList());
        // This call asks for the video alone, so it finds v.mxf in all rows, also where the full
        // set of paths came back empty.
        QCOMPARE(MountUtils::localOrMountedFilePath(clip), drive.absoluteFilePath(QStringLiteral("v.mxf")));
    }
};

RIZIVE_TEST(MountUtilsTest)
#include "MountUtilsTest.moc"
