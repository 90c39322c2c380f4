/*
 * Drives the asset metadata model and its filtered proxy without any view, checking fixed row
 * numbers, labels, value texts, edit rights and the requests that edits send. Each test wraps a
 * freshly numbered clip, file, image or sequence in an entry, hands it to a model with setAsset,
 * then reads column 0 for labels and column 1 for values. The edit tests also need the shared
 * fixture: they log in a user, clear the recorded requests, write through setData and look at the
 * PUT bodies that result. The row numbers are the contract between the data tables and the model,
 * so moving a row in the model means changing them here too.
 */
#include "browser/metadata/AssetMetaDataModel.h"

#include "MetaDataPanelsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "records/essence/ImageEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using AssetMetaData::FilteredModel;
using AssetMetaData::Model;
using BrowserTest::ClipShape;

namespace {

// An invalid variant and an empty text both come back as an empty string, so tests that must tell
// "no value" from "empty" call isValid on the data instead.
QString valueText(const Model& model, int row, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, 1), role).toString();
}

AssetEntry imageEntry(int id)
{
    Quarn::ImageEssenceData image;
    image.setEssenceID(id);
    // The offset keeps the two IDs apart: essence 101 gets asset 1101, so a mix-up of the two
    // would not go unnoticed.
    image.assetData().setAssetID(id + 1000);
    image.setSize(Media::FrameSize(640, 480));
    image.clearSetFields();
    return AssetEntry(Quarn::Image::imageFromData(image));
}

// The clip handed in is the only one in the sequence, so whatever the model shows from a first
// clip must come from it.
AssetEntry sequenceEntry(const Quarn::ClipPtr& clip)
{
    Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>{clip}, Quarn::Sequence::CaptureSequence));
    return AssetEntry(sequence, -1);
}

// The source rows a filtered model keeps.
QList<int> keptRows(const FilteredModel& filtered)
{
    // Rows are collected in proxy order and mapped back one by one, so the result shows both which
    // source rows pass the filter and that their order is kept.
    QList<int> rows;
    for (int row = 0; row < filtered.rowCount(); ++row)
        rows.append(filtered.mapToSource(filtered.index(row, 0)).row());
    return rows;
}

// Both ends are included: rowRange(30, 32) gives 30, 31, 32. A first above last gives an empty
// list.
QList<int> rowRange(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

} // namespace

// Qt Test runs the private slots in order of declaration and pairs each test with the slot of the
// same name plus "_data", so both names must change together.
class AssetMetaDataModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Built here and not in a constructor, so the fixture exists just from before the first test
    // until cleanupTestCase drops it after the last one.
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void emptyEntryGivesLabelsOnly()
    {
        Model model;
        // Attached before setAsset, so the tester also watches the signals the model sends while
        // it takes the entry. In QtTest mode a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAsset(AssetEntry());
        // The rows are numbered 0 to 34, and their number does not depend on the asset; hiding the
        // rows a kind does not use is left to FilteredModel.
        QCOMPARE(model.rowCount(), 35);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Name:"));
        QCOMPARE(model.data(model.index(30, 0)).toString(), QStringLiteral("Comment:"));
        // The two optional labels stay empty without related formats or data tracks.
        QCOMPARE(model.data(model.index(11, 0)).toString(), QString());
        QCOMPARE(model.data(model.index(23, 0)).toString(), QString());
        for (int row = 0; row < model.rowCount(); ++row) {
            // Tests for an invalid variant, not an empty text, and prints the row number on
            // failure because the loop would otherwise hide which row broke.
            QVERIFY2(!model.data(model.index(row, 1)).isValid(), qPrintable(QString::number(row)));
            QCOMPARE(model.flags(model.index(row, 1)), Qt::ItemFlags(Qt::ItemIsEnabled));
        }
        // The base class would return a section number here, so an invalid result shows that the
        // model suppresses headers on purpose.
        QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    }

    // Every data row builds its own clip and checks one label and value pair. The shapes below are
    // copies of hd with one property changed, so a failing row points at that property.
    void clipValues_data()
    {
        QTest::addColumn<ClipShape>("shape");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        ClipShape hd;
        QTest::newRow("video format") << hd << 12 << "Video Format:"
                                      << "HD";
        QTest::newRow("resolution") << hd << 15 << "Frame Resolution:"
                                    << "1920 x 1080";
        QTest::newRow("video track") << hd << 18 << "Video Track:"
                                     << "V1";
        QTest::newRow("owner") << hd << 9 << "Owner:"
                               << "ann";
        QTest::newRow("48 kHz") << hd << 21 << "Audio Sample Rate:"
                                << "48 kHz";
        QTest::newRow("bit depth") << hd << 20 << "Audio Bit Depth:"
                                   << "24 bit";
        QTest::newRow("two audio tracks") << hd << 22 << "Audio Tracks:"
                                          << "A1-A2";
        ClipShape cd = hd;
        // Three tracks turn the range into A1-A3. The rate also shows the two number forms: 48000
        // Hz is written "48 kHz", while 44100 Hz is not a whole number of kHz and gets three
        // decimals, "44.100 kHz".
        cd.audio = {{16, 44100}, {16, 44100}, {16, 44100}};
        QTest::newRow("44.1 kHz") << cd << 21 << "Audio Sample Rate:"
                                  << "44.100 kHz";
        QTest::newRow("three audio tracks") << cd << 22 << "Audio Tracks:"
                                            << "A1-A3";
        ClipShape silent = hd;
        // A clip without audio shows "-" in all four audio rows, unlike an empty entry, whose
        // values are invalid.
        silent.audio = {};
        QTest::newRow("no audio: type") << silent << 19 << "Audio File Type:"
                                        << "-";
        QTest::newRow("no audio: depth") << silent << 20 << "Audio Bit Depth:"
                                         << "-";
        QTest::newRow("no audio: rate") << silent << 21 << "Audio Sample Rate:"
                                        << "-";
        QTest::newRow("no audio: tracks") << silent << 22 << "Audio Tracks:"
                                          << "-";
        ClipShape data = hd;
        // With one data essence the optional label of row 23 appears as well; for the empty entry
        // it is an empty text.
        data.dataEssences = 1;
        QTest::newRow("one data track") << data << 23 << "Data Tracks:"
                                        << "D1";
        ClipShape aes = hd;
        // A compression name the model does not know is searched for a known family, so
        // "vendor-AES-packed" becomes "AES". Without such a match, as with "opus" below, the whole
        // name is upper-cased.
        aes.compression = QStringLiteral("vendor-AES-packed");
        QTest::newRow("unknown compression named by its family") << aes << 19 << "Audio File Type:"
                                                                 << "AES";
        ClipShape odd = hd;
        odd.compression = QStringLiteral("opus");
        QTest::newRow("unknown compression upper-cased") << odd << 19 << "Audio File Type:"
                                                         << "OPUS";
        QTest::newRow("start") << hd << 24 << "Start Timecode:"
                               << "10:00:00:00";
        // The clip's ID is not known yet when this table is built, so %1 stands for it and
        // clipValues fills it in: ID 101 gives "clip101".
        QTest::newRow("name") << hd << 0 << "Name:"
                              << "clip%1";
        QTest::newRow("tape") << hd << 2 << "Tape:"
                              << "T1";
        QTest::newRow("comment") << hd << 30 << "Comment:"
                                 << "note";
    }
    void clipValues()
    {
        QFETCH(ClipShape, shape);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, value);
        const int id = ++m_nextId;
        Model model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAsset(AssetEntry(BrowserTest::metaDataTestClip(id, shape)));
        QCOMPARE(model.data(model.index(row, 0)).toString(), label);
        // arg is called only when the placeholder is there, because QString prints a warning when
        // it has nothing to replace.
        QCOMPARE(valueText(model, row), value.contains(QLatin1String("%1")) ? value.arg(id) : value);
    }

    void videoFormats_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rateFlags");
        QTest::addColumn<QString>("text");
        // Kept as plain integers so that a row can add the drop-frame flag with a bitwise or
        // before the value becomes a FrameRate.
        const int pal = Media::FrameRate::Fps25;
        const int ntsc = Media::FrameRate::Fps29_97;
        QTest::newRow("1080") << 1920 << 1080 << pal << "HD";
        QTest::newRow("720") << 1280 << 720 << pal << "HD";
        QTest::newRow("PAL") << 720 << 576 << pal << "PAL";
        // The same 720 x 576 raster is "PAL" at 25 fps but only "SD" at the NTSC rate, so size and
        // rate must both fit for the name of a standard.
        QTest::newRow("576 at NTSC rate") << 720 << 576 << ntsc << "SD";
        QTest::newRow("NTSC 512") << 720 << 512 << ntsc << "NTSC";
        // The drop-frame flag must not hide the NTSC rate, and both 512 and 486 lines count as
        // NTSC.
        QTest::newRow("NTSC drop frame") << 720 << 486 << (ntsc | Media::FrameRate::DropFrameFlag) << "NTSC";
        // 4096 wide is "4K" whatever the height, here 1716 lines, whereas 3840 x 2160 below has
        // its own name, "4K UHD". The 8192 and 7680 rows make the same distinction for 8K.
        QTest::newRow("4K by width") << 4096 << 1716 << pal << "4K";
        QTest::newRow("8K by width") << 8192 << 4320 << pal << "8K";
        QTest::newRow("8K UHD") << 7680 << 4320 << pal << "8K UHD";
        QTest::newRow("UHD") << 3840 << 2160 << pal << "4K UHD";
        QTest::newRow("2K") << 2048 << 1080 << pal << "2K";
        QTest::newRow("VGA") << 640 << 480 << ntsc << "SD";
        QTest::newRow("no size") << -1 << -1 << pal << "Unknown";
    }
    void videoFormats()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rateFlags);
        QFETCH(QString, text);
        Media::FrameFormat sized;
        sized.setFrameSize(Media::FrameSize(width, height));
        sized.setFrameRate(Media::FrameRate(rateFlags));
        // The function is static and takes only a format, so this test needs neither a model nor
        // an asset.
        QCOMPARE(Model::videoFormatText(sized), text);
    }

    // The clip name and tape need "update_all_meta_data" for editing, whether asked through the flags or
    // written through setData directly; the other text rows need nothing. Writes reach the service.
    void editRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("editable");
        // A fragment the request body must contain; empty means that no PUT may be sent at all.
        // The match is textual, so the space after the colon counts.
        QTest::addColumn<QString>("sent");
        QTest::newRow("editor: name") << "editor" << 0 << true << "\"clip_name\": \"new text\"";
        QTest::newRow("editor: tape") << "editor" << 2 << true << "\"tape\": \"new text\"";
        QTest::newRow("viewer: name") << "viewer" << 0 << false << "";
        QTest::newRow("viewer: tape") << "viewer" << 2 << false << "";
        QTest::newRow("viewer: project") << "viewer" << 1 << true << "\"project\": \"new text\"";
        QTest::newRow("viewer: scene") << "viewer" << 3 << true << "\"scene\": \"new text\"";
        QTest::newRow("viewer: take") << "viewer" << 4 << true << "\"take\": \"new text\"";
        QTest::newRow("viewer: comment") << "viewer" << 30 << true << "\"comment\": \"new text\"";
        QTest::newRow("viewer: status") << "viewer" << 10 << false << "";
    }
    void editRights()
    {
        QFETCH(QString, user);
        QFETCH(int, row);
        QFETCH(bool, editable);
        QFETCH(QString, sent);
        // The rights belong to the logged-in user, so the login comes before the model is asked
        // for flags or data. It is repeated for each data row, since the rows switch between
        // editor and viewer.
        QVERIFY(m_fixture->loginAs(user));
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(++m_nextId);
        Model model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAsset(AssetEntry(clip));
        const QModelIndex value = model.index(row, 1);
        QCOMPARE(bool(model.flags(value) & Qt::ItemIsEditable), editable);
        // An editable cell also answers the edit and background roles; a refused one gives invalid
        // data for both, so the view neither fills an editor nor marks the cell.
        QCOMPARE(model.data(value, Qt::EditRole).isValid(), editable);
        QCOMPARE(model.data(value, Qt::BackgroundRole).isValid(), editable);
        // Cleared after login and setAsset, so the bodies read below can only come from the
        // setData call that follows.
        m_fixture->standIn.service().clearRequests();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Status is not a text field, so the model warns when it is written. The expected message
        // must be registered before the call and match exactly, double space included; the test
        // also fails if the message does not come.
        if (row == 10)
            QTest::ignoreMessage(QtWarningMsg, "Can't update this field  1");
        QCOMPARE(model.setData(value, QStringLiteral("new text")), editable);
        // An accepted write announces itself exactly once, and a refused one stays silent, so
        // views do not repaint for nothing.
        QCOMPARE(changed.count(), editable ? 1 : 0);
        const QString bodies = m_fixture->putBodies().join(QLatin1Char('\n'));
        if (sent.isEmpty())
            QVERIFY2(bodies.isEmpty(), qPrintable(bodies));
        else
            QVERIFY2(bodies.contains(sent), qPrintable(bodies));

        // A read-only model refuses every edit, and takes only the display modes.
        model.setReadOnly(true);
        // The right to edit no longer matters here: even the rows that were editable above fall
        // back to enabled only.
        QCOMPARE(model.flags(value), Qt::ItemFlags(Qt::ItemIsEnabled));
        QVERIFY(!model.setData(value, QStringLiteral("other")));
    }

    // Clip rows of an entry without a clip, and the comment of a sequence (whose asset record is a
    // shared empty one), are refused instead of reported as written.
    void editsWithoutTheirRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("written");
        QTest::newRow("file project") << "file" << 1 << false;
        QTest::newRow("file scene") << "file" << 3 << false;
        QTest::newRow("file take") << "file" << 4 << false;
        QTest::newRow("file name") << "file" << 0 << false;
        // The comment belongs to the asset record, which a plain file has, so it is the one row of
        // a file written here. The others need a clip.
        QTest::newRow("file comment") << "file" << 30 << true;
        QTest::newRow("sequence comment") << "sequence" << 30 << false;
        QTest::newRow("sequence scene") << "sequence" << 3 << false;
    }
    void editsWithoutTheirRecord()
    {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(bool, written);
        // Logged in as the user who may edit names and tapes, so a refusal here comes from the
        // missing record and not from missing rights.
        QVERIFY(m_fixture->loginAs(QStringLiteral("editor")));
        const AssetEntry entry = kind == QLatin1String("file")
            ? BrowserTest::metaDataTestFile(++m_nextId)
            : sequenceEntry(BrowserTest::metaDataTestClip(++m_nextId));
        Model model;
        model.setAsset(entry);
        m_fixture->standIn.service().clearRequests();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.setData(model.index(row, 1), QStringLiteral("new text")), written);
        QCOMPARE(changed.count(), written ? 1 : 0);
        // Counts the requests instead of searching them, so a refused edit must send nothing and
        // an accepted one may not be sent twice.
        QCOMPARE(m_fixture->putBodies().size(), written ? 1 : 0);
    }

    void displayModesSwitchAlsoWhenReadOnly()
    {
        Model model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        model.setReadOnly(true);
        const QModelIndex duration = model.index(26, 1);
        QCOMPARE(duration.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        const QString asHours = duration.data().toString();
        // Display modes are switched through the check state role, and the read-only flag set
        // above does not block that. They change how a value is written out, not the asset.
        QVERIFY(model.setData(duration, true, Qt::CheckStateRole));
        QCOMPARE(duration.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(duration.data().toString(), QStringLiteral("00:00:10:00"));
        QVERIFY(asHours != duration.data().toString());
        // The same cell refuses the edit role, and the check state afterwards shows that the
        // refused false did not slip through as a mode change.
        QVERIFY(!model.setData(duration, false, Qt::EditRole));
        QCOMPARE(duration.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The frame rate's scan form of a progressive clip.
        QVERIFY(model.setData(model.index(17, 1), true, Qt::CheckStateRole));
        QCOMPARE(valueText(model, 17), QStringLiteral("p25"));
        model.setReadOnly(false);
        // With read-only off, row 5 is still refused because it is not an editable text row; this
        // path also prints the warning, so it is announced first.
        QTest::ignoreMessage(QtWarningMsg, "Can't update this field  1");
        QVERIFY(!model.setData(model.index(5, 1), QStringLiteral("x")));
    }

    void tablesKeepWhatTheKindShows_data()
    {
        QTest::addColumn<QString>("kind");
        // A set of table bits. 1, 8 and 16 each pick one table, while 6 is 2 + 4 and picks video
        // and audio together, as the panel does in its second table.
        QTest::addColumn<int>("tables");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("clip file table") << "clip" << 1 << rowRange(0, 11);
        QTest::newRow("clip video and audio") << "clip" << 6 << rowRange(12, 23);
        QTest::newRow("clip timecode") << "clip" << 8 << rowRange(24, 29);
        QTest::newRow("clip other") << "clip" << 16 << rowRange(30, 32);
        QTest::newRow("clip without video: video and audio") << "audio clip" << 6 << rowRange(19, 23);
        // A file loses rows 1 to 4, which describe a clip (project, tape, scene, take), and keeps
        // the name and rows 5 to 11.
        QTest::newRow("file: file table") << "file" << 1 << (QList<int>{0} + rowRange(5, 11));
        QTest::newRow("file: video and audio") << "file" << 6 << QList<int>();
        QTest::newRow("file: timecode") << "file" << 8 << QList<int>();
        QTest::newRow("file: other") << "file" << 16 << rowRange(30, 32);
        // Of the video and audio rows only the frame resolution, row 15, makes sense for a still
        // image.
        QTest::newRow("image: video") << "image" << 6 << QList<int>{15};
        QTest::newRow("sequence: timecode") << "sequence" << 8 << rowRange(24, 29);
    }
    void tablesKeepWhatTheKindShows()
    {
        QFETCH(QString, kind);
        QFETCH(int, tables);
        QFETCH(QList<int>, rows);
        AssetEntry entry;
        if (kind == QLatin1String("clip")) {
            entry = AssetEntry(BrowserTest::metaDataTestClip(++m_nextId));
        } else if (kind == QLatin1String("audio clip")) {
            ClipShape shape;
            shape.video = false;
            entry = AssetEntry(BrowserTest::metaDataTestClip(++m_nextId, shape));
        } else if (kind == QLatin1String("file")) {
            entry = BrowserTest::metaDataTestFile(++m_nextId);
        } else if (kind == QLatin1String("image")) {
            entry = imageEntry(++m_nextId);
        } else {
            entry = sequenceEntry(BrowserTest::metaDataTestClip(++m_nextId));
        }
        Model model;
        model.setAsset(entry);
        FilteredModel filtered(&model, tables, false, nullptr);
        // The tester watches the proxy here, so the mapping between filtered and source rows is
        // checked along with the kept rows.
        QAbstractItemModelTester tester(&filtered, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(keptRows(filtered), rows);
    }

    void commentSearchWidensTheOtherTable()
    {
        Model model;
        model.setAsset(AssetEntry(BrowserTest::metaDataTestClip(++m_nextId)));
        // The third constructor argument is the comment search switch: it adds rows 33 and 34 to
        // the three usual ones. The temporary proxy lives until the comparison ends, and keptRows
        // returns plain numbers, so nothing refers to it afterwards.
        QCOMPARE(keptRows(FilteredModel(&model, FilteredModel::OtherTable, true, nullptr)), rowRange(30, 34));
        QCOMPARE(keptRows(FilteredModel(&model, FilteredModel::OtherTable, false, nullptr)), rowRange(30, 32));
    }

    void sequenceShowsItsTimesAndFirstClipRate()
    {
        const Quarn::ClipPtr clip = BrowserTest::metaDataTestClip(++m_nextId);
        const AssetEntry entry = sequenceEntry(clip);
        Model model;
        model.setAsset(entry);
        QCOMPARE(valueText(model, 24), QStringLiteral("10:00:00:00"));
        // Compared with the clip's own rate and not a literal, which ties the sequence's value to
        // its first clip.
        QCOMPARE(valueText(model, 17), clip->videoEssenceData().frameRate().toFpsString());
        // These rows stay in the timecode table of a sequence, as the filter test shows, but carry
        // no value.
        for (int row : {27, 28, 29})
            QVERIFY(!model.data(model.index(row, 1)).isValid());
    }

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Incremented before use, so the first asset is 101. Each test takes new IDs so that no asset
    // carries edits from an earlier test, and the count stays below 300, where the panel test
    // starts.
    int m_nextId = 100;
};

RIZIVE_TEST(AssetMetaDataModelTest)
#include "AssetMetaDataModelTest.moc"
