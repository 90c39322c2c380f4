/*
 * Checks how MediaMetaDataCaptureModel turns the clips of a store into a tree of capture, source,
 * chunk group and clip rows. Test data is written as CaptureClip values; captureEntry makes an
 * entry of one, and fill hands a list of them to the store that the model follows. Results are
 * read back as indented text rows, as a log of model signals or as values of single rows. The
 * fixture is created before the store and the model, so it outlives them. Some tests attach a
 * store that is already filled, which covers building the whole tree in one go.
 */
#include "browser/assets/MediaMetaDataCaptureModel.h"

#include "AssetModelsFixture.h"
#include "assets/entry/AssetEntry.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QModelIndex>
#include <QtGui/QTextDocument>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

using AssetModelsTest::ListStore;
using AssetModelsTest::makeClip;
using AssetModelsTest::ModelLog;

namespace CaptureModelTestClips {

// A clip of a capture (id -1: none) from the source, in the chunk group at the index.
struct CaptureClip
{
    // The name has to stay the first field: tests write CaptureClip{name} and leave the rest at
    // the defaults. Two such clips therefore share capture 7, source Cam A and chunk group 1, and
    // a test changes just the field that should separate them.
    QString name;
    int captureId = 7;
    QString source = QStringLiteral("Cam A");
    int chunkGroup = 1;
    int chunkIndex = 0;
    QString codec = QStringLiteral("mjpeg");
    // False replaces the video essence by an audio one, and the codec above then has no effect on
    // the record.
    bool video = true;
    bool recording = false;
    qint64 sizeBytes = 1000;
};
using CaptureClips = QList<CaptureClip>;

// Builds on the record that makeClip prepares and overwrites the fields the tree depends on.
// makeClip must supply at least one video essence, because video[0] is read even for a clip that
// ends up with sound alone.
AssetEntry* captureEntry(int clipId, const CaptureClip& clip)
{
    return new AssetEntry(makeClip(clipId, clip.name, [&](Quarn::ClipData& record) {
        record.capture().setCaptureID(clip.captureId);
        record.capture().setSource(clip.source);
        record.capture().setChunkGroupID(clip.chunkGroup);
        record.capture().setChunkGroupIndex(clip.chunkIndex);
        record.setRecording(clip.recording);
        // This is a local list, so the codec and the location set on it count for the record when
        // setVideoEssences puts the list back, which happens in the video branch alone.
        QList<Quarn::VideoEssenceData> video = record.videoEssences();
        video[0].setVideoCodec(clip.codec);
        Quarn::FileLocationData location = video[0].fileLocation();
        location.fileData().setFileSize(clip.sizeBytes);
        video[0].setFileLocation(location);
        if (clip.video) {
            record.setVideoEssences(video);
        } else {
            Quarn::AudioEssenceData audio;
            // The essence id follows the clip id, so it differs between clips: clip 3 gets 700003.
            audio.setEssenceID(clipId + 700000);
            audio.setFileLocation(location);
            record.setAudioEssences({audio});
            // The video essence from makeClip has to go, or the clip would still count as video.
            // The audio essence has taken over its location, so the file size is kept.
            record.setVideoEssences({});
        }
    }));
}

// Clip ids are the list position plus one, so two clips get ids 1 and 2. A test that adds more
// entries afterwards picks an id beyond these, as groupValues does with 3.
void fill(ListStore& store, const CaptureClips& clips)
{
    for (int i = 0; i < clips.size(); ++i)
        store.addEntry(captureEntry(i + 1, clips.at(i)));
}

} // namespace CaptureModelTestClips

// Makes the list usable as a test data column. The macro specializes a Qt template and has to
// stand at global scope, which is why the namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(CaptureModelTestClips::CaptureClips)

namespace CaptureModelTestClips {

// The Captures tree: its shapes, the signals of adding, removing and clearing, the values of group rows,
// and the entries that group rows hand on.
class MediaMetaDataCaptureModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Two spaces of indent stand for one level: capture, source, chunk group, clip. A chunk group
    // with video reads as its codec.
    void shapes_data()
    {
        QTest::addColumn<CaptureClips>("clips");
        QTest::addColumn<QStringList>("rows");
        CaptureClip interview{QStringLiteral("Interview-002")};
        CaptureClip second{QStringLiteral("Interview-003")};
        second.chunkGroup = 2;
        second.codec = QStringLiteral("dnxhd");
        // The capture holds two clips, so its name is that of the first clip without the number:
        // Interview-002 gives Interview. With a single clip, as in later rows, the full clip name
        // stays.
        QTest::newRow("chunk groups of one capture")
            << CaptureClips{interview, second}
            << QStringList{"Interview",           "  Cam A",   "    mjpeg",
                           "      Interview-002", "    dnxhd", "      Interview-003"};
        // Capture id 7 is still shared, so there is one top row and the tree splits at the source
        // level.
        CaptureClip otherSource = second;
        otherSource.source = QStringLiteral("Cam B");
        QTest::newRow("two sources") << CaptureClips{interview, otherSource}
                                     << QStringList{"Interview",           "  Cam A", "    mjpeg",
                                                    "      Interview-002", "  Cam B", "    dnxhd",
                                                    "      Interview-003"};
        // A name ending in a dash with no digits behind it is kept whole, and an empty source
        // still gets a row, labelled Source.
        CaptureClip unnamedSource{QStringLiteral("Take-")};
        unnamedSource.source.clear();
        QTest::newRow("empty source") << CaptureClips{unnamedSource}
                                      << QStringList{"Take-", "  Source", "    mjpeg", "      Take-"};
        CaptureClip audioOnly{QStringLiteral("Sound")};
        audioOnly.video = false;
        // A capture of sound alone is shown too; its chunk group, with no video codec, reads as its clip.
        QTest::newRow("capture clip without video")
            << CaptureClips{audioOnly} << QStringList{"Sound", "  Cam A", "    Sound", "      Sound"};
        // Without a capture the tree has two levels, a top row and the clip below it, with no
        // source or chunk group between. The top rows keep the order in which the clips were
        // added, so Interview-002 stands between the two loose ones.
        CaptureClip loose{QStringLiteral("Loose")};
        loose.captureId = -1;
        CaptureClip looseAudio{QStringLiteral("Loose sound")};
        looseAudio.captureId = -1;
        looseAudio.video = false;
        QTest::newRow("clips without capture, each its own sequence")
            << CaptureClips{loose, interview, looseAudio}
            << QStringList{"Loose",       "  Loose",      "Interview-002",
                           "  Cam A",     "    mjpeg",    "      Interview-002",
                           "Loose sound", "  Loose sound"};
        // Captures of one clip each, numbered alike: each named by its own clip, not all "demo-clip".
        CaptureClip firstTake{QStringLiteral("demo-clip-01")};
        // Capture id 8 against the default 7 is what separates the two. Source, chunk group and
        // codec are equal, yet each capture has rows of its own for them.
        CaptureClip secondTake{QStringLiteral("demo-clip-02")};
        secondTake.captureId = 8;
        QTest::newRow("captures of one clip each")
            << CaptureClips{firstTake, secondTake}
            << QStringList{"demo-clip-01", "  Cam A", "    mjpeg", "      demo-clip-01",
                           "demo-clip-02", "  Cam A", "    mjpeg", "      demo-clip-02"};
        // The capture name comes from the first clip and is no common prefix: A-B-17 loses -17 and
        // gives A-B, although Clip12 shares nothing with it.
        CaptureClip sameChunk{QStringLiteral("A-B-17")};
        CaptureClip sameChunk2{QStringLiteral("Clip12")};
        QTest::newRow("one chunk group, numbered name")
            << CaptureClips{sameChunk, sameChunk2}
            << QStringList{"A-B", "  Cam A", "    mjpeg", "      A-B-17", "      Clip12"};
    }
    // Compares the same expected rows twice: once for a tree grown entry by entry, once for a tree
    // built from a full store.
    void shapes()
    {
        QFETCH(CaptureClips, clips);
        QFETCH(QStringList, rows);
        AssetModelsTest::Fixture f;
        ListStore store;
        MediaMetaDataCaptureModel model;
        model.setStore(&store);
        // Checks the model's consistency at each change signal and reports a violation as a test
        // failure. It is declared after the model, so it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // QTest pairs each call with one message and fails the test if the message does not come,
        // so there is one call per clip without capture, made before fill triggers the warnings.
        for (const CaptureClip& clip : clips)
            if (clip.captureId == -1)
                QTest::ignoreMessage(QtWarningMsg,
                                     "No capture ID and no spanned clip sequence - created dummy sequence");
        fill(store, clips);
        QCOMPARE(AssetModelsTest::treeRows(model), rows);
        // A model given a store that already holds the entries builds the same tree at once.
        MediaMetaDataCaptureModel late;
        late.setStore(&store);
        QCOMPARE(AssetModelsTest::treeRows(late), rows);
    }

    void insertAndRemoveSignals()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        MediaMetaDataCaptureModel model;
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // In the log a row is written as its path of row numbers: 0-0-0-1 is the second clip in
        // the first chunk group of the first source of the first capture. The trailing 0-8 is the
        // column range.
        ModelLog modelLog(&model);
        store.addEntry(captureEntry(1, {QStringLiteral("a")}));
        // The first clip needs all its groups. They are inserted from the top down, each announced
        // as changed before its child follows, and at the end the whole path from capture to clip
        // is announced once more.
        QCOMPARE(
            modelLog.take(),
            QStringList({"rowsInserted root 0 0", "dataChanged 0 0-8", "rowsInserted 0 0 0", "dataChanged 0-0 0-8",
                         "rowsInserted 0-0 0 0", "dataChanged 0-0-0 0-8", "rowsInserted 0-0-0 0 0", "dataChanged 0 0-8",
                         "dataChanged 0-0 0-8", "dataChanged 0-0-0 0-8", "dataChanged 0-0-0-0 0-8"}));
        // The groups exist by now, so one row is inserted, and the groups above it are announced
        // because their combined values may change.
        store.addEntry(captureEntry(2, {QStringLiteral("b")}));
        QCOMPARE(modelLog.take(),
                 QStringList({"rowsInserted 0-0-0 1 1", "dataChanged 0 0-8", "dataChanged 0-0 0-8",
                              "dataChanged 0-0-0 0-8", "dataChanged 0-0-0-1 0-8"}));
        CaptureClip loose{QStringLiteral("c")};
        loose.captureId = -1;
        QTest::ignoreMessage(QtWarningMsg, "No capture ID and no spanned clip sequence - created dummy sequence");
        store.addEntry(captureEntry(3, loose));
        QCOMPARE(modelLog.take(),
                 QStringList({"rowsInserted root 1 1", "dataChanged 1 0-8", "rowsInserted 1 0 0", "dataChanged 1 0-8",
                              "dataChanged 1-0 0-8"}));
        // The store's own change of an entry announces its row only.
        emit store.dataChanged(1);
        QCOMPARE(modelLog.take(), QStringList({"dataChanged 0-0-0-1 0-8"}));

        // One of two clips of a chunk group goes alone; the last one takes its empty groups along.
        store.removeEntryAt(0);
        QCOMPARE(modelLog.take(), QStringList({"rowsRemoved 0-0-0 0 0"}));
        // Clip b has moved up to position 0. Its removal empties the chunk group, the source and
        // the capture in turn, so the rows go from the innermost outwards.
        store.removeEntryAt(0);
        QCOMPARE(
            modelLog.take(),
            QStringList({"rowsRemoved 0-0-0 0 0", "rowsRemoved 0-0 0 0", "rowsRemoved 0 0 0", "rowsRemoved root 0 0"}));
        QCOMPARE(AssetModelsTest::treeRows(model), QStringList({"c", "  c"}));
        // Clearing is one reset instead of single removals. Adding d afterwards shows that no
        // group of the old tree is reused and that the store is still followed.
        store.clear();
        QCOMPARE(modelLog.take(), QStringList({"modelReset"}));
        QCOMPARE(model.rowCount(), 0);
        store.addEntry(captureEntry(4, {QStringLiteral("d")}));
        QCOMPARE(AssetModelsTest::treeRows(model), QStringList({"d", "  Cam A", "    mjpeg", "      d"}));
    }

    // Removing rows one by one finds each through the index: the tree stays right through many
    // removals in every order.
    void manyRemovals()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        MediaMetaDataCaptureModel model;
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CaptureClips clips;
        // The remainders by 3, 2 and 5 repeat together after 30 clips, so each combination occurs
        // twice: clips 7 and 37 both have capture 11, Cam A and chunk group 2. Groups thus lose
        // one clip first and vanish with the second.
        for (int i = 0; i < 60; ++i) {
            CaptureClip clip{QStringLiteral("clip-%1").arg(i)};
            clip.captureId = 10 + i % 3;
            clip.source = i % 2 ? QStringLiteral("Cam A") : QStringLiteral("Cam B");
            clip.chunkGroup = i % 5;
            clips.append(clip);
        }
        fill(store, clips);
        QCOMPARE(model.rowCount(), 3);
        // Taking the middle position works outwards to both sides: clips 30, 29, 31, 28 and so on.
        // Later entries shift down each time, so the model must keep its positions in step with
        // the store.
        while (store.count() > 0)
            store.removeEntryAt(store.count() / 2);
        QCOMPARE(model.rowCount(), 0);
    }

    void groupValues()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        CaptureClip first{QStringLiteral("Interview-002")};
        first.sizeBytes = 1024;
        CaptureClip second{QStringLiteral("Interview-003")};
        second.sizeBytes = 2048;
        second.recording = true;
        // A chunk group of its own keeps the recording clip out of the first chunk group, which
        // must then not show the recording flag.
        second.chunkGroup = 2;
        fill(store, {first, second});
        MediaMetaDataCaptureModel model;
        model.setStore(&store);
        const QModelIndex capture = model.index(0, 0);
        const QModelIndex source = model.index(0, 0, capture);
        const QModelIndex firstChunk = model.index(0, 0, source);
        const QModelIndex secondClip = model.index(0, 0, model.index(1, 0, source));
        // The capture adds up its clips: 1024 + 2048 = 3072 bytes, shown as 3072 / 1024 = 3.00 KB.
        QCOMPARE(model.size(capture), qint64(3072));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("3.00 KB"));
        QCOMPARE(model.index(0, 1, model.index(0, 0, source)).data().toString(), QStringLiteral("1.00 KB"));
        // Recording shows on the clip and on every group above it; other flags only when all clips carry them.
        QVERIFY(model.statusFlags(capture) & 0x20);
        QVERIFY(!(model.statusFlags(firstChunk) & 0x20));
        // The first chunk group holds one clip and so stands for that clip's flags. Apart from
        // 0x20, the capture must have exactly the flags found in both clips.
        QCOMPARE(model.statusFlags(capture) & ~0x20,
                 model.statusFlags(firstChunk) & ~0x20 & model.statusFlags(secondClip));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1920 x 1080"));
        QCOMPARE(model.index(0, 6).data().toString(), QStringLiteral("10:00:00:00"));
        // Columns run from 0 to 8, so 9 is the first one past the end and must give no header, no
        // index and, further down, no sort field.
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("File type"));
        QVERIFY(!model.headerData(4, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(9, Qt::Horizontal).isValid());
        QVERIFY(!model.index(0, 9).isValid());
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Interview"));
        // A name that looks like markup reads as written.
        store.addEntry(captureEntry(3, {QStringLiteral("<b>bold</b>")}));
        const QString tip = model.index(1, 0, firstChunk).data(Qt::ToolTipRole).toString();
        QTextDocument document;
        // Reading the tooltip as HTML and back shows the escaping: unescaped tags would be taken
        // as markup and the text would come back as bold.
        document.setHtml(tip);
        QCOMPARE(document.toPlainText(), QStringLiteral("<b>bold</b>"));
        QCOMPARE(model.sortForColumn(8).fixedField, Search::STATUS);
        QCOMPARE(model.sortForColumn(9).fixedField, Search::NO_FIELD);
        // The capture keeps the name it took from its first clip when that clip goes.
        store.removeEntryAt(0);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Interview"));
        // Without a store nothing answers.
        MediaMetaDataCaptureModel empty;
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(!empty.data(QModelIndex()).isValid());
        QVERIFY(!model.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(model.flags(capture).testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!model.removeRows(0, 1));
    }

    // A chunk group hands on its clips as one capture sequence in chunk order; a capture of several
    // sources their clips as a group; a chain of single children the one clip's entry.
    void entries()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        CaptureClips clips;
        // The parts are added in the order 2, 0, 1, so the expected part0, part1, part2 can come
        // from the chunk index alone and not from the order of adding.
        for (int index : {2, 0, 1}) {
            CaptureClip clip{QStringLiteral("part%1").arg(index)};
            clip.chunkIndex = index;
            clips.append(clip);
        }
        CaptureClip single{QStringLiteral("single")};
        single.captureId = 8;
        clips.append(single);
        CaptureClip otherSource{QStringLiteral("other")};
        otherSource.source = QStringLiteral("Cam B");
        clips.append(otherSource);
        fill(store, clips);
        MediaMetaDataCaptureModel model;
        model.setStore(&store);
        const QModelIndex capture = model.index(0, 0);
        const QModelIndex chunk = model.index(0, 0, model.index(0, 0, capture));
        const AssetEntry sequenceEntry = model.entry(chunk);
        QVERIFY(sequenceEntry.sequence);
        QStringList order;
        for (const Quarn::SequenceEntry& part : sequenceEntry.sequence->entries())
            order.append(part.clip()->name());
        QCOMPARE(order, QStringList({"part0", "part1", "part2"}));
        // The three parts from Cam A and the one clip from Cam B make four.
        QCOMPARE(model.entry(capture).clips.size(), 4);
        const AssetEntry singleEntry = model.entry(model.index(1, 0));
        QVERIFY(singleEntry.clip);
        QCOMPARE(singleEntry.clip->name(), QStringLiteral("single"));
        QVERIFY(!model.entry(QModelIndex()).isValid());
    }
};

RIZIVE_TEST(MediaMetaDataCaptureModelTest)

} // namespace CaptureModelTestClips

#include "MediaMetaDataCaptureModelTest.moc"
