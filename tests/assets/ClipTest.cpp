#include "assets/clip/Clip.h"

#include "AssetsFixture.h"
#include "assets/register/AssetRegister.h"
#include "records/file/LocationData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Quarn::Clip;
using Quarn::ClipPtr;

namespace {

// The clip's video file lies on a media space under that file name.
Quarn::ClipData withFileName(Quarn::ClipData record, const QString& fileName, const FileType& type = FileType())
{
    Quarn::LocationData location;
    location.setUserPath(QStringLiteral("/space/") + fileName);
    // The record needs at least one video essence, since first() on an empty list is not allowed.
    // It came in by value, so the caller's own record keeps its old location.
    Quarn::VideoEssenceData& video = record.videoEssences().first();
    video.fileLocation().setLocations({location});
    // Neither caller passes a type, so an empty one is stored and the clip has to work its type
    // out from the file name or the codec.
    video.fileLocation().fileData().setType(type);
    return record;
}

// An essence of its own file, so that its location lists are its own.
template <typename Essence> Essence inFile(Essence essence, int fileId)
{
    // Copies of one essence carry the same file. Replacing the whole file location with a fresh
    // one that holds only the new id separates them.
    Quarn::FileData file;
    file.setFileID(fileId);
    essence.setFileLocation(Quarn::FileLocationData(file));
    return essence;
}

// Turns the recorded signals into the list of changed fields, in the order they were emitted and
// with repeats kept. Comparing against a list therefore also checks order and count, while
// contains() checks presence only.
QList<Quarn::Field> fields(const QSignalSpy& spy)
{
    QList<Quarn::Field> found;
    for (const QList<QVariant>& arguments : spy)
        found.append(arguments.first().value<Quarn::Field>());
    return found;
}

} // namespace

// The live clip: its names, periods, status flags, setters with their sources, file types and
// loading by id.
class ClipTest : public QObject
{
    Q_OBJECT

private slots:
    // The stored name, and the name shown, which falls back to the file name without its extension.
    void names_data()
    {
        QTest::addColumn<QString>("clipName");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("stored name") << "Interview"
                                     << "A001C003.MXF"
                                     << "Interview"
                                     << "Interview";
        // Only the displayed name falls back: name() stays empty here, so a caller can still tell
        // that nothing was stored.
        QTest::newRow("file name without extension") << ""
                                                     << "A001C003.MXF"
                                                     << ""
                                                     << "A001C003";
        QTest::newRow("file name without a dot") << ""
                                                 << "A001C003"
                                                 << ""
                                                 << "A001C003";
    }
    void names()
    {
        QFETCH(QString, clipName);
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QFETCH(QString, displayName);
        AssetsTest::Fixture f;
        Quarn::ClipData record = withFileName(AssetsTest::clipRecord(1), fileName);
        // Overwrites whatever name clipRecord gave, so that the rows with an empty name really
        // reach the file name fallback.
        record.metadata().setClipName(clipName);
        const ClipPtr clip = Clip::clipForRecord(record);
        QCOMPARE(clip->name(), name);
        QCOMPARE(clip->displayName(), displayName);
    }

    // No audio value is set here, so 48000 and 16 are what a clip made straight from clipRecord
    // reports.
    void audioDefaults()
    {
        AssetsTest::Fixture f;
        const ClipPtr clip = Clip::clipForRecord(AssetsTest::clipRecord(2));
        QCOMPARE(clip->audioSampleRate(), 48000);
        QCOMPARE(clip->audioBitDepth(), 16);
    }

    void inOutPeriod_data()
    {
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        QTest::addColumn<Media::Timecode>("expectedIn");
        QTest::addColumn<Media::Timecode>("expectedOut");
        // The clip runs from 10:00:00:00 to its last frame 10:00:09:24 (250 frames).
        QTest::newRow("inside") << AssetsTest::tc(10, 0, 1, 0) << AssetsTest::tc(10, 0, 2, 0)
                                << AssetsTest::tc(10, 0, 1, 0) << AssetsTest::tc(10, 0, 2, 0);
        // The in point wins: 10:00:05:00 is kept, and the out point before it is dropped for the
        // last frame. That leaves 125 frames at 25 per second.
        QTest::newRow("in after out") << AssetsTest::tc(10, 0, 5, 0) << AssetsTest::tc(10, 0, 2, 0)
                                      << AssetsTest::tc(10, 0, 5, 0) << AssetsTest::tc(10, 0, 9, 24);
        // Zero is a real timecode, but it lies before the clip's start at 10:00:00:00. Both points
        // are therefore replaced and the whole clip results.
        QTest::newRow("both zero") << AssetsTest::tc(0, 0, 0, 0) << AssetsTest::tc(0, 0, 0, 0)
                                   << AssetsTest::tc(10, 0, 0, 0) << AssetsTest::tc(10, 0, 9, 24);
        // A null timecode means no in point was set. Only that side is replaced, by the clip's
        // start, and the valid out point stays.
        QTest::newRow("null in") << Media::Timecode() << AssetsTest::tc(10, 0, 2, 0) << AssetsTest::tc(10, 0, 0, 0)
                                 << AssetsTest::tc(10, 0, 2, 0);
        // An out point an hour past the end falls back to the last frame, not to the nearest limit
        // of some other kind, and the in point is untouched.
        QTest::newRow("out outside") << AssetsTest::tc(10, 0, 1, 0) << AssetsTest::tc(11, 0, 0, 0)
                                     << AssetsTest::tc(10, 0, 1, 0) << AssetsTest::tc(10, 0, 9, 24);
    }
    void inOutPeriod()
    {
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        QFETCH(Media::Timecode, expectedIn);
        QFETCH(Media::Timecode, expectedOut);
        AssetsTest::Fixture f;
        Quarn::ClipData record = AssetsTest::clipRecord(3);
        // The points go onto the record directly, so unchecked values reach the clip and the
        // correction has to happen when the period is read.
        record.metadata().setTimecodeIn(in);
        record.metadata().setTimecodeOut(out);
        const ClipPtr clip = Clip::clipForRecord(record);
        QCOMPARE(clip->inOutPeriod(), Media::TimecodePeriod(expectedIn, expectedOut));
    }

    // A parent's flags depend on its children, which are fetched by id. Child 21 must therefore be
    // served before the parent is asked for them.
    void statusFlagsOfChildren()
    {
        AssetsTest::Fixture f;
        Quarn::ClipData child = AssetsTest::clipRecord(21);
        Quarn::LocationData location;
        location.setUserPath(QStringLiteral("/space/child.mxf"));
        location.setFileID(500021);
        location.setMediaSpaceLocationID(3);
        child.videoEssences().first().fileLocation().setLocations({location});
        f.serveClip(child);
        Quarn::ClipData parent = AssetsTest::clipRecord(20);
        // Child 22 cannot be loaded: it is left out.
        parent.setChildClipIDs({22, 21});
        // Both warnings have to be announced before the load that prints them. QtTest also fails
        // the test if an announced message never arrives, so these lines check that the failed
        // child is reported.
        QTest::ignoreMessage(QtWarningMsg, "Clip::loadById: failed to load clip 22");
        QTest::ignoreMessage(QtWarningMsg, "child clip 22 is not valid");
        const ClipPtr clip = Clip::clipForRecord(parent);
        QCOMPARE(clip->childClips().size(), 1);
        const int flags = clip->statusFlags();
        QVERIFY(flags & Clip::StatusSourceClip);
        QVERIFY(flags & Clip::StatusOnlineChild);
        QVERIFY(!(flags & Clip::StatusRecording));

        // Attached only after the children are loaded, so signals from loading cannot mix with
        // those of the setter.
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        clip->setCapturing(true);
        // Capturing changes the recording flag as well, so one call gives two signals: first the
        // field that was set, then the flags that follow from it.
        QCOMPARE(fields(changes), QList<Quarn::Field>({Quarn::FieldCapturing, Quarn::FieldStatusFlags}));
        QVERIFY(clip->statusFlags() & Clip::StatusRecording);
        clip->setCapturing(true);
        // Still the two signals from the first call: setting the same value again emits nothing.
        QCOMPARE(changes.count(), 2);
    }

    void settersBySource_data()
    {
        // Both numbers are running totals of requests. For the user row 1 and 1 mean that the
        // setter sends at once and the update adds nothing; for the local row 0 and 1 mean that
        // only the update sends.
        QTest::addColumn<Quarn::ChangeSource>("source");
        QTest::addColumn<int>("sentBySetter");
        QTest::addColumn<int>("sentByUpdate");
        QTest::newRow("user") << Quarn::SourceUser << 1 << 1;
        QTest::newRow("server") << Quarn::SourceServer << 0 << 0;
        QTest::newRow("local, sent later") << Quarn::SourceLocal << 0 << 1;
    }
    void settersBySource()
    {
        QFETCH(Quarn::ChangeSource, source);
        QFETCH(int, sentBySetter);
        QFETCH(int, sentByUpdate);
        AssetsTest::Fixture f;
        // The test runs the updates itself.
        Quarn::AssetRegister::instance()->shutdown();
        const ClipPtr clip = Clip::clipForRecord(AssetsTest::clipRecord(4));
        const QString path = QStringLiteral("/metadata/") + clip->metaData().uuid().toString(QUuid::WithoutBraces);
        // The answer has to be in place before the setter runs, because a user edit is sent from
        // within it.
        f.standIn.answer("PUT", path, QVariant());
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        const int before = clip->changeCount();
        clip->setScene(QStringLiteral("12A"), source);
        QCOMPARE(clip->metaData().scene(), QStringLiteral("12A"));
        QCOMPARE(f.count("PUT", path), sentBySetter);
        QCOMPARE(fields(changes), QList<Quarn::Field>{Quarn::FieldScene});
        // The count rises by exactly one whatever the source, so even a server value that is never
        // sent back counts as a change.
        QCOMPARE(clip->changeCount(), before + 1);
        clip->lockedUpdate();
        QCOMPARE(f.count("PUT", path), sentByUpdate);
        // The server row sends no request, so there is no body to look at.
        if (sentByUpdate)
            QCOMPARE(f.lastBody("PUT", path).value(QStringLiteral("scene")).toString(), QStringLiteral("12A"));
        changes.clear();
        // The clip already holds this scene, so the repeated call must stay silent for each
        // source.
        clip->setScene(QStringLiteral("12A"), source);
        QCOMPARE(changes.count(), 0);
    }

    // A camera card's values over a clip: a clip new to the library takes them whole; one the library
    // holds keeps every value it holds (a user's edit since the card was shot) and takes the card's
    // only where it is empty. Nothing is sent by the call itself.
    void supplyValues_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("new to the library") << false;
        QTest::newRow("held by the library") << true;
    }
    void supplyValues()
    {
        QFETCH(bool, stored);
        AssetsTest::Fixture f;
        // With the register's updates stopped, a request counted at the end could only come from
        // supplyValues itself.
        Quarn::AssetRegister::instance()->shutdown();
        Quarn::ClipData record = AssetsTest::clipRecord(5);
        record.metadata().setScene(QStringLiteral("Harbour"));
        record.assetData().setCustomValue(QStringLiteral("field_4"), QStringLiteral("Quay 2"));
        // Asset id 0 is what makes the clip new to the library; its clip id stays 5. The scene and
        // field_4 are still filled, which shows that the card's values replace them in that case.
        if (!stored)
            record.assetData().setAssetID(0);
        const ClipPtr clip = Clip::clipForRecord(record);
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        clip->supplyValues({{Quarn::FieldScene, QStringLiteral("AJ-PX270")}, {Quarn::FieldTake, QStringLiteral("3")}},
                           {{QStringLiteral("field_4"), QStringLiteral("G-0001DM")},
                            {QStringLiteral("field_5"), QStringLiteral("Cam A")}});
        const Quarn::ClipData now = clip->data();
        // Scene and field_4 are filled beforehand and so depend on the row, while take and field_5
        // come from the card in both rows.
        QCOMPARE(now.metadata().scene(), stored ? QStringLiteral("Harbour") : QStringLiteral("AJ-PX270"));
        QCOMPARE(now.metadata().take(), QStringLiteral("3"));
        QCOMPARE(now.assetData().customValue(QStringLiteral("field_4")).toString(),
                 stored ? QStringLiteral("Quay 2") : QStringLiteral("G-0001DM"));
        QCOMPARE(now.assetData().customValue(QStringLiteral("field_5")).toString(), QStringLiteral("Cam A"));
        QVERIFY(fields(changes).contains(Quarn::FieldTake));
        QVERIFY(fields(changes).contains(Quarn::FieldCustom));
        // A scene that was kept must not be signalled, so the signal is expected only where the
        // card's value was taken.
        QCOMPARE(fields(changes).contains(Quarn::FieldScene), !stored);
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/%1").arg(now.assetData().assetID())), 0);
    }

    void endTimecode()
    {
        AssetsTest::Fixture f;
        const ClipPtr clip = Clip::clipForRecord(AssetsTest::clipRecord(5));
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        clip->setEndTimecode(AssetsTest::tc(10, 0, 20, 0));
        QCOMPARE(clip->endTimecode(), AssetsTest::tc(10, 0, 20, 0));
        QCOMPARE(fields(changes), QList<Quarn::Field>{Quarn::FieldEndTimecode});

        Quarn::ClipData audioOnly = AssetsTest::clipRecord(6);
        // The end timecode needs a video essence to be held. Without one the setter leaves it
        // null, yet the change is signalled all the same.
        audioOnly.setVideoEssences({});
        const ClipPtr audio = Clip::clipForRecord(audioOnly);
        QSignalSpy audioChanges(audio.data(), &Quarn::Asset::valueChanged);
        audio->setEndTimecode(AssetsTest::tc(1, 0, 0, 0));
        QVERIFY(audio->endTimecode().isNull());
        QCOMPARE(fields(audioChanges), QList<Quarn::Field>{Quarn::FieldEndTimecode});
    }

    void wrappers_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("wrapper");
        QTest::addColumn<QString>("type");
        QTest::newRow("mp4") << "a.mp4"
                             << "" << 3 << "mp4";
        QTest::newRow("r3d") << "a.r3d"
                             << "" << 12 << "r3d";
        // An unknown extension with no codec to go by gives an empty type name and wrapper 0.
        QTest::newRow("other") << "a.xyz"
                               << "" << 0 << "";
        // Without an extension the type comes from the codec name: "AVID DNxHD 120" gives
        // mxfopatom and wrapper 2.
        QTest::newRow("codec names the container") << "noext"
                                                   << "AVID DNxHD 120" << 2 << "mxfopatom";
    }
    void wrappers()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, codec);
        QFETCH(int, wrapper);
        QFETCH(QString, type);
        AssetsTest::Fixture f;
        Quarn::ClipData record = withFileName(AssetsTest::clipRecord(7), fileName);
        // Written in every row, even when empty, so that no codec from clipRecord can decide the
        // type in the rows about extensions.
        record.videoEssences().first().setVideoCodec(codec);
        const ClipPtr clip = Clip::clipForRecord(record);
        QCOMPARE(clip->fileType().name(), type);
        QCOMPARE(clip->wrapper(), wrapper);
    }

    // Two conditions must hold together: the file type is OP-Atom, and the file lies inside a
    // CONTENTS/VIDEO folder. The failing rows each break one of them.
    void p2Clips_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("userPath");
        QTest::addColumn<bool>("p2");
        QTest::newRow("OP-Atom on a card") << "mxfopatom"
                                           << "cards/A001/CONTENTS/VIDEO/0001AB.MXF" << true;
        QTest::newRow("the folder's case counts") << "mxfopatom"
                                                  << "cards/A001/contents/video/0001AB.MXF" << false;
        QTest::newRow("OP-Atom elsewhere") << "mxfopatom"
                                           << "Avid MediaFiles/MXF/1/0001AB.MXF" << false;
        QTest::newRow("OP1a on a card") << "mxfop1a"
                                        << "cards/A001/CONTENTS/VIDEO/0001AB.MXF" << false;
        // The path contains the text CONTENTS/VIDEO, but VIDEO.MXF is a file there. A search that
        // ignores the separator after VIDEO would wrongly accept it.
        QTest::newRow("a file named like the folder") << "mxfopatom"
                                                      << "cards/CONTENTS/VIDEO.MXF" << false;
        QTest::newRow("no location") << "mxfopatom" << QString() << false;
    }
    void p2Clips()
    {
        QFETCH(QString, type);
        QFETCH(QString, userPath);
        QFETCH(bool, p2);
        AssetsTest::Fixture f;
        Quarn::ClipData record = AssetsTest::clipRecord(11);
        // A reference into the record, so the type and locations set through it are part of what
        // the clip is made from.
        Quarn::FileLocationData& file = record.videoEssences().first().fileLocation();
        file.fileData().setType(type == QLatin1String("mxfopatom") ? FileType::mxfOpAtom() : FileType::mxfOp1a());
        // The null string in the last row stands for no location, which differs from a location
        // with an empty path.
        if (!userPath.isNull()) {
            Quarn::LocationData location;
            location.setUserPath(userPath);
            file.setLocations({location});
        }
        QCOMPARE(Clip::clipForRecord(record)->isP2Clip(), p2);
    }

    // The essence lists read in place; an index outside a list warns and reads an empty essence
    // instead of memory past the list.
    void essencesInPlace()
    {
        AssetsTest::Fixture f;
        Quarn::ClipData record = AssetsTest::clipRecord(12);
        const Quarn::VideoEssenceData video = record.videoEssences().first();
        // The first two essences share one file and the third has its own, which gives the check
        // of the video file locations a duplicate to drop.
        record.setVideoEssences({video, video, inFile(video, 600)});
        record.setAudioEssences({inFile(Quarn::AudioEssenceData(1, 1, 24, 48000, QStringLiteral("pcm")), 601),
                                 inFile(Quarn::AudioEssenceData(1, 2, 16, 44100, QStringLiteral("pcm")), 602)});
        record.setDataEssences({inFile(Quarn::DataEssenceData(3, 1), 603)});
        const ClipPtr clip = Clip::clipForRecord(record);

        QCOMPARE(clip->audioEssences().size(), 2);
        // Comparing addresses proves that the clip hands out the record's own list and not a copy
        // of it.
        QCOMPARE(&clip->audioEssences(), &clip->rawData().audioEssences());
        QCOMPARE(clip->audioEssenceData(1).channel(), 2);
        QCOMPARE(clip->audioEssenceData(1).sampleRate(), 44100u);
        QCOMPARE(clip->dataEssenceData(0).track(), 3);
        // Index 2 is one past the end of two entries, and -1 below lies before the start, so both
        // limits are covered. Each answer is compared with that of an empty essence, whose file id
        // is -1.
        QTest::ignoreMessage(QtWarningMsg, "Clip::audioEssenceData: index 2 out of range for clip 12 with 2");
        QCOMPARE(clip->audioEssenceData(2).channel(), Quarn::AudioEssenceData().channel());
        QTest::ignoreMessage(QtWarningMsg, "Clip::dataEssenceData: index -1 out of range for clip 12 with 1");
        QCOMPARE(clip->dataEssenceData(-1).fileData().fileID(), -1);

        QList<int> videoFiles;
        for (const Quarn::FileLocationData& location : clip->videoFileLocations())
            videoFiles.append(location.fileData().fileID());
        // Three video essences give two locations, in list order, because the shared file is
        // listed once.
        QCOMPARE(videoFiles, (QList<int>{video.fileData().fileID(), 600}));
        // Two video files, two audio files and one data file make five.
        QCOMPARE(clip->fileLocations().size(), 5);
    }

    void registerOnRequest()
    {
        AssetsTest::Fixture f;
        Quarn::AssetRegister* assets = Quarn::AssetRegister::instance();
        // Making a clip from a record already registers it, so the test starts by taking it out.
        const ClipPtr clip = Clip::clipForRecord(AssetsTest::clipRecord(13));
        QCOMPARE(assets->clipById(13), clip);

        clip->removeFromRegister();
        QVERIFY(!clip->isRegistered());
        QVERIFY(!assets->clipById(13));
        QCOMPARE(assets->clipCount(), 0);
        // Removing a clip that is not registered must do nothing, just as adding it twice below
        // must leave a single entry.
        clip->removeFromRegister();

        clip->addToRegister();
        QVERIFY(clip->isRegistered());
        QCOMPARE(assets->clipById(13), clip);
        clip->addToRegister();
        QCOMPARE(assets->clipCount(), 1);

        // A clip of a missing file is not one the register keeps.
        const ClipPtr missing = Clip::createClip(QFileInfo(QStringLiteral("/nonexistent/clip.mov")));
        missing->addToRegister();
        QVERIFY(!missing->isRegistered());
        // The one clip counted is clip 13; the refused clip added nothing.
        QCOMPARE(assets->clipCount(), 1);
    }

    void clipForIdLoadsNow()
    {
        AssetsTest::Fixture f;
        QTest::ignoreMessage(QtWarningMsg, "Clip::loadById: failed to load clip 8");
        // Nothing is served for clip 8 yet, so the load fails. The caller still gets a clip
        // object, never a null pointer.
        const ClipPtr missing = Clip::clipForId(8, Quarn::Load::Now);
        // A failed load is no success: the clip stays not valid and keeps its id.
        QVERIFY(!missing->isValid());
        QCOMPARE(missing->clipId(), 8);
        f.serveClip(AssetsTest::clipRecord(8, 100, QStringLiteral("loaded")));
        // Watching the first object is enough, because the second load must fill that same object
        // and not create another for the id.
        QSignalSpy changes(missing.data(), &Quarn::Asset::valueChanged);
        const ClipPtr loaded = Clip::clipForId(8, Quarn::Load::Now);
        QCOMPARE(loaded, missing);
        QVERIFY(loaded->isValid());
        QCOMPARE(loaded->name(), QStringLiteral("loaded"));
        QVERIFY(fields(changes).contains(Quarn::FieldMediaData));
        // A valid clip is returned without another request.
        Clip::clipForId(8, Quarn::Load::Now);
        // One request for the failed load and one for the successful one; the third call adds
        // none.
        QCOMPARE(f.count("GET", QStringLiteral("/clips/8")), 2);
    }

    void missingLocalFileMakesNoRegisteredClip()
    {
        AssetsTest::Fixture f;
        const ClipPtr clip = Clip::createClip(QFileInfo(QStringLiteral("/nonexistent/clip.mov")));
        // The clip is used through its pointer, so createClip has to return an object even when
        // the file does not exist.
        QVERIFY(!clip->isValid());
        QVERIFY(!clip->isRegistered());
        QCOMPARE(Quarn::AssetRegister::instance()->clipCount(), 0);
    }
};

// A Q_OBJECT class declared in a source file needs its generated moc code included at the end,
// after the class, or the program does not link.
RIZIVE_TEST(ClipTest)
#include "ClipTest.moc"
