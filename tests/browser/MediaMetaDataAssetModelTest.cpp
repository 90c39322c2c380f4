/*
 * Checks the flat asset model from outside, through its data, headers, signals, drag data and sort
 * fields. A test first builds a Fixture, then where rows are needed a ListStore filled with
 * entries, then the model, which gets a mode and the store. Locals die in reverse order, so the
 * model goes before the store it reads, and the fixture goes last. The data-driven tests come in
 * pairs: the function ending in _data builds a table, and its partner runs once per row of it.
 * Tests about change attach a ModelLog after the setup, so that it records just the signals of the
 * step under test.
 */
#include "browser/assets/MediaMetaDataAssetModel.h"

#include "AssetModelsFixture.h"
#include "assets/entry/AssetEntry.h"
#include "interchange/files/InterchangeFiles.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using AssetModelsTest::ListStore;
using AssetModelsTest::makeClip;
using AssetModelsTest::ModelLog;

namespace AssetModelTestRows {

// A store of clips named by the list, each with its own id from the first one.
void fill(ListStore& store, const QStringList& names, int firstId = 1)
{
    // Ids count up from firstId, so fill(other, {"x", "y"}, 20) makes clips 20 and 21. Tests that
    // fill more than once pass separate starting ids to keep the clips distinct. Entries go in one
    // addEntry call at a time, unlike the single addEntries batch in storeSignalsRelayed.
    for (int i = 0; i < names.size(); ++i)
        store.addEntry(new AssetEntry(makeClip(firstId + i, names.at(i))));
}

// Reads the model through its public interface and keeps the first line of column 0. In list mode
// the cell text goes on with path lines after the name, so comparing the whole text would fail.
QStringList names(const QAbstractItemModel& model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
        found.append(model.index(row, 0).data().toString().section(QLatin1Char('\n'), 0, 0));
    return found;
}

// The flat model over a store: the text of each column, the roles, header titles by mode, custom
// columns following the template, removal of rows, tooltips, and the store's expectedSignals relayed.
class MediaMetaDataAssetModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The drags wrote interchange files, which the program removes at exit.
    void cleanup() { deleteTemporaryInterchangeFiles(); }

    // Qt Test runs columnText once for each row built here and calls cleanup after each run.
    void columnText_data()
    {
        // The kind picks the clip that columnText builds: "recording" marks it as recording,
        // "audio" takes away its frame size and custom values, and "plain" leaves it complete. An
        // invalid QVariant as the expected value means that the cell must give no data at all,
        // which differs from a placeholder such as "-".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("name") << "plain" << 0 << QVariant("Interview");
        QTest::newRow("recording size") << "recording" << 1 << QVariant("Recording");
        QTest::newRow("resolution, width first") << "plain" << 2 << QVariant("1920 x 1080");
        QTest::newRow("no frame size") << "audio" << 2 << QVariant("-");
        QTest::newRow("file type upper-cased") << "plain" << 5 << QVariant("MOV");
        QTest::newRow("codec") << "plain" << 6 << QVariant("mjpeg");
        QTest::newRow("start") << "plain" << 8 << QVariant("10:00:00:00");
        QTest::newRow("start while recording") << "recording" << 8 << QVariant("10:00:00:00");
        // The start stays known while a clip records, but the end and the duration turn into
        // dashes.
        QTest::newRow("end while recording") << "recording" << 9 << QVariant("--:--:--:--");
        QTest::newRow("duration while recording") << "recording" << 10 << QVariant("--:--:--:--");
        QTest::newRow("duration") << "plain" << 10 << QVariant("00:00:10:00");
        QTest::newRow("media space") << "plain" << 11 << QVariant("Space A");
        QTest::newRow("file name") << "plain" << 13 << QVariant("Interview.mov");
        QTest::newRow("comment") << "plain" << 16 << QVariant("said <b>no</b>");
        QTest::newRow("scene") << "plain" << 17 << QVariant("12");
        QTest::newRow("tape") << "plain" << 19 << QVariant("T1");
        // Custom columns begin at 22, after the 22 fixed ones numbered 0 to 21. They keep the
        // order of the template, not of the alphabet: cf_zeta is 22 and cf_gamma is 23.
        QTest::newRow("custom text") << "plain" << 22 << QVariant("zed");
        QTest::newRow("custom list joined") << "plain" << 23 << QVariant("a, b");
        QTest::newRow("custom missing") << "audio" << 22 << QVariant();
        // With 24 columns the last index is 23, so 24 is the first one outside.
        QTest::newRow("past the columns") << "plain" << 24 << QVariant();
    }
    void columnText()
    {
        QFETCH(QString, kind);
        QFETCH(int, column);
        QFETCH(QVariant, expected);
        AssetModelsTest::Fixture f;
        ListStore store;
        store.addEntry(new AssetEntry(makeClip(1, QStringLiteral("Interview"), [&](Quarn::ClipData& record) {
            record.metadata().setScene(QStringLiteral("12"));
            record.capture().setTape(QStringLiteral("T1"));
            record.assetData().setComment(QStringLiteral("said <b>no</b>"));
            if (kind == QLatin1String("recording"))
                record.setRecording(true);
            // Returning early here is what leaves the "audio" clip without custom values, so its
            // column 22 must be invalid.
            if (kind == QLatin1String("audio")) {
                // The local list is a copy, so the new size reaches the record only through
                // setVideoEssences. A default FrameSize is what column 2 shows as "-".
                QList<Quarn::VideoEssenceData> video = record.videoEssences();
                video[0].setSize(Media::FrameSize());
                record.setVideoEssences(video);
                return;
            }
            record.assetData().setCustomValue(QStringLiteral("cf_zeta"), QStringLiteral("zed"));
            record.assetData().setCustomValue(QStringLiteral("cf_gamma"), QStringList{"a", "b"});
        })));
        MediaMetaDataAssetModel model;
        model.setMode(MediaMetaDataModel::DetailsMode);
        model.setStore(&store);
        QCOMPARE(model.columnCount(), 24);
        const QVariant shown = model.index(0, column).data();
        // An invalid variant turns into an empty string, so comparing strings alone could not tell
        // missing data from empty text. The two cases are therefore checked apart.
        if (expected.isValid())
            QCOMPARE(shown.toString(), expected.toString());
        else
            QVERIFY2(!shown.isValid(), qPrintable(shown.toString()));
    }

    void roles_data()
    {
        // The mode is the plain number that roles() hands to setMode, and the role is cast to int
        // because the roles come from different enums.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        const auto left = QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        const auto right = QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        const auto centre = QVariant(int(Qt::AlignCenter));
        QTest::newRow("name left") << 0 << 0 << int(Qt::TextAlignmentRole) << left;
        QTest::newRow("size right") << 0 << 1 << int(Qt::TextAlignmentRole) << right;
        QTest::newRow("resolution centred") << 0 << 2 << int(Qt::TextAlignmentRole) << centre;
        QTest::newRow("directory left") << 0 << 12 << int(Qt::TextAlignmentRole) << left;
        QTest::newRow("comment left") << 0 << 16 << int(Qt::TextAlignmentRole) << left;
        // 0x21 has exactly two bits set, 0x20 and 0x01, for the two states in the row's name. The
        // whole value is compared, so a further flag on the clip would fail the row.
        QTest::newRow("status flags: online, recording") << 0 << 3 << int(StatusFlagsRole) << QVariant(uint(0x21));
        QTest::newRow("log entry") << 0 << 0 << int(IsLogEntryRole) << QVariant(true);
        QTest::newRow("file type raw") << 0 << 0 << int(FileTypeRole) << QVariant("mov");
        QTest::newRow("no sequence") << 0 << 0 << int(IsSequenceRole) << QVariant(false);
        QTest::newRow("no lock") << 0 << 0 << int(SequenceLockRole) << QVariant(0);
        // A missing path is a valid but empty string, while a role without an answer, as in the
        // rows below, is an invalid variant. roles() tells the two apart.
        QTest::newRow("no local file") << 0 << 0 << int(FilePathRole) << QVariant(QString());
        QTest::newRow("no decoration off column 0") << 0 << 1 << int(Qt::DecorationRole) << QVariant();
        QTest::newRow("unknown role") << 0 << 0 << int(Qt::UserRole + 40) << QVariant();
        // What the thumbnail's status pictures show, for a screen reader.
        QTest::newRow("status said") << 1 << 0 << int(Qt::AccessibleDescriptionRole) << QVariant("Recording");
        // Column 3 gives no description, so a reader moving along the row does not hear the status
        // again.
        QTest::newRow("status said once a row") << 0 << 3 << int(Qt::AccessibleDescriptionRole) << QVariant();
    }
    void roles()
    {
        QFETCH(int, mode);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        AssetModelsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr clip
            = makeClip(1, QStringLiteral("Interview"), [](Quarn::ClipData& record) { record.setRecording(true); });
        // The other tests build their entries from a clip alone; this one passes two more numbers.
        // The "log entry" row expects IsLogEntryRole to be true for it.
        store.addEntry(new AssetEntry(clip, 7, -1));
        MediaMetaDataAssetModel model;
        model.setMode(mode);
        model.setStore(&store);
        const QVariant value = model.index(0, column).data(role);
        // Validity is compared first, so a row that expects nothing fails if the model answers
        // with an empty string or a zero.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(value, expected);
    }

    // A screen reader hears the status that the thumbnail shows in pictures: an offline clip says so.
    void statusIsSaid_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("said");
        // Both rows end in "No Proxy", so the clip from makeClip has none, and the file location
        // decides the first word.
        QTest::newRow("online") << false << "Online, No Proxy";
        QTest::newRow("offline") << true << "Offline, No Proxy";
    }
    void statusIsSaid()
    {
        QFETCH(bool, offline);
        QFETCH(QString, said);
        AssetModelsTest::Fixture f;
        ListStore store;
        store.addEntry(new AssetEntry(makeClip(1, QStringLiteral("Interview"), [offline](Quarn::ClipData& record) {
            if (!offline)
                return;
            // Replacing the location of the first video essence with a default one makes the clip
            // offline. The edited list has to be set back, since the local one is a copy.
            QList<Quarn::VideoEssenceData> video = record.videoEssences();
            video[0].setFileLocation(Quarn::FileLocationData());
            record.setVideoEssences(video);
        })));
        MediaMetaDataAssetModel model;
        model.setMode(MediaMetaDataModel::ThumbnailsMode);
        model.setStore(&store);
        QCOMPARE(model.index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), said);
    }

    // Details shows the small decorated picture, the other modes the plain thumbnail; an entry whose
    // asset was invalidated shows nothing at all.
    void decorationAndInvalidEntries()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr clip = makeClip(1, QStringLiteral("Interview"));
        // A QImage made from a size starts with undefined pixels, hence the fill. The width of 160
        // is the mark for both checks below: the thumbnail keeps it, the details picture must be
        // narrower.
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clip->setThumbnail(picture, Quarn::SourceServer);
        store.addEntry(new AssetEntry(clip));
        MediaMetaDataAssetModel model;
        // The store is set before the mode here, the other way round from columnText; the model
        // has to work in either order.
        model.setStore(&store);
        model.setMode(MediaMetaDataModel::ThumbnailsMode);
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(160, 90));
        // A change of mode resets the model, which makes earlier indexes invalid, so the index is
        // asked for again instead of being kept.
        model.setMode(MediaMetaDataModel::DetailsMode);
        const QPixmap small = model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!small.isNull());
        QVERIFY(small.width() < 160);

        // The pointer is kept for comparison and is never dereferenced, because the entry may be
        // gone once the store has dropped the row.
        AssetEntry* held = store.entryAt(0);
        clip->invalidate();
        // The store drops the row on its update thread; until then the row answers nothing.
        if (store.count() == 1 && store.entryAt(0) == held) {
            // The int casts give the list one element type, since the roles belong to different
            // enums.
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(StatusFlagsRole)})
                QVERIFY(!model.index(0, 0).data(role).isValid());
            // The model's direct getters have no invalid variant to return, so they answer -1 and
            // an empty name for the dead entry.
            QCOMPARE(model.frameWidth(model.index(0, 0)), -1);
            QCOMPARE(model.name(model.index(0, 0)), QString());
        }
        // The removal comes by way of another thread, so a plain comparison could run too early.
        // QTRY_COMPARE keeps processing events and checks again until the row is gone or its time
        // runs out.
        QTRY_COMPARE(model.rowCount(), 0);
    }

    // No store is set in this test: the columns and their titles depend on the mode and the
    // template, not on rows.
    void headerTitles()
    {
        AssetModelsTest::Fixture f;
        MediaMetaDataAssetModel model;
        QCOMPARE(model.mode(), int(MediaMetaDataModel::ListMode));
        // List mode has no header titles, so even column 0 gives an invalid value.
        QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
        // The mode is set twice to the same value and one reset is expected: repeating the current
        // mode must not reset the views, which would lose their selection.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setMode(MediaMetaDataModel::DetailsMode);
        model.setMode(MediaMetaDataModel::DetailsMode);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 24);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(21, Qt::Horizontal).toString(), QStringLiteral("Backups"));
        QCOMPARE(model.headerData(22, Qt::Horizontal).toString(), QStringLiteral("Zeta"));
        QCOMPARE(model.headerData(23, Qt::Horizontal).toString(), QStringLiteral("Gamma"));
        // Just outside the range on both sides, 24 and -1, there is no title, and neither is there
        // one for vertical headers or for roles other than the display text asked for above.
        QVERIFY(!model.headerData(24, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(-1, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // Columns come and go with the template; one that keeps the count but shows other fields gives
    // the new titles.
    void templateChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expectedSignals");
        QTest::addColumn<QStringList>("titles");
        // Template 20 has two custom fields and 21 has five, so the columns grow from 24 to 27 and
        // the new ones are 24 to 26. Zeta and Gamma stay in place, which is why no header change
        // is expected for 22 and 23.
        QTest::newRow("more fields") << 20 << 21 << QStringList{"columnsInserted root 24 26"}
                                     << QStringList{"Zeta", "Gamma", "W1", "W2", "Delta"};
        // The surplus columns are removed at the end first, then the two that remain are announced
        // as changed. Delta moves from column 26 to 22, yet the model reports this as new content
        // and not as a move.
        QTest::newRow("fewer and other fields")
            << 21 << 22 << QStringList{"columnsRemoved root 24 26", "headerDataChanged 22 23", "dataChanged 0 22-23"}
            << QStringList{"Delta", "Epsilon"};
        // With equal counts nothing is inserted or removed, so views learn of the new fields only
        // from these two signals: one for the titles, one for the cells of row 0.
        QTest::newRow("same count, other fields")
            << 20 << 22 << QStringList{"headerDataChanged 22 23", "dataChanged 0 22-23"}
            << QStringList{"Delta", "Epsilon"};
        // Applying the same template again must stay silent.
        QTest::newRow("same fields") << 20 << 20 << QStringList() << QStringList{"Zeta", "Gamma"};
        QTest::newRow("no template") << 20 << 0 << QStringList{"columnsRemoved root 22 23"} << QStringList();
    }
    void templateChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expectedSignals);
        QFETCH(QStringList, titles);
        AssetModelsTest::Fixture f;
        ListStore store;
        fill(store, {QStringLiteral("a")});
        // The first template is in place before the model exists, so its columns are the starting
        // state and leave no trace in the log.
        f.useTemplate(from);
        MediaMetaDataAssetModel model;
        model.setMode(MediaMetaDataModel::DetailsMode);
        model.setStore(&store);
        // The tester follows the model's signals and checks that counts, indexes and parents agree
        // with them; with this mode a breach fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelLog modelLog(&model);
        f.useTemplate(to);
        QCOMPARE(modelLog.take(), expectedSignals);
        QStringList shown;
        for (int column = MediaMetaDataModel::FixedColumnCount; column < model.columnCount(); ++column)
            shown.append(model.headerData(column, Qt::Horizontal).toString());
        QCOMPARE(shown, titles);
        // Without a template there is no column 22 to ask about. Otherwise a custom column has to
        // sort by its field name, with fixedField set to NO_FIELD.
        if (!titles.isEmpty()) {
            const Search::Sort sort = model.sortForColumn(MediaMetaDataModel::FixedColumnCount);
            QCOMPARE(sort.fixedField, Search::NO_FIELD);
            QVERIFY(!sort.customFieldName.isEmpty());
        }
    }

    void removeRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first row") << 0 << 1 << true << QStringList{"b", "c", "d"};
        QTest::newRow("two in the middle") << 1 << 2 << true << QStringList{"a", "d"};
        QTest::newRow("all") << 0 << 4 << true << QStringList();
        // Rows 3 and 4 are asked for but the last row is 3. The request is refused whole, so row 3
        // stays too.
        QTest::newRow("past the end") << 3 << 2 << false << QStringList{"a", "b", "c", "d"};
        QTest::newRow("after the last") << 4 << 1 << false << QStringList{"a", "b", "c", "d"};
        QTest::newRow("negative") << -1 << 1 << false << QStringList{"a", "b", "c", "d"};
        // A count of zero is refused like a bad range and returns false.
        QTest::newRow("none") << 1 << 0 << false << QStringList{"a", "b", "c", "d"};
    }
    void removeRows()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, removed);
        QFETCH(QStringList, left);
        AssetModelsTest::Fixture f;
        ListStore store;
        fill(store, {"a", "b", "c", "d"});
        MediaMetaDataAssetModel model;
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The message must be announced before the call. Qt Test also fails the test if the
        // warning never comes, so this checks that a refusal is reported as well as keeping the
        // output quiet.
        if (!removed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can't remove row"));
        QCOMPARE(model.removeRows(row, count), removed);
        QCOMPARE(names(model), left);
        // The model must take the entries out of the store itself, not just hide their rows.
        QCOMPARE(store.count(), left.size());
    }

    // Names and paths from the server are shown as text, never read as markup.
    void toolTipEscapesServerText()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        const Quarn::ClipPtr clip = makeClip(3, QStringLiteral("<img src=x>&"), [](Quarn::ClipData& record) {
            // Both the list and the location are local copies, so the archive path has to be set
            // on the location, the location on the essence, and the list on the record, in that
            // order.
            QList<Quarn::VideoEssenceData> video = record.videoEssences();
            Quarn::FileLocationData location = video[0].fileLocation();
            location.setArchiveLocations(
                {Quarn::LocationData(location.fileID(), 9, true, QStringLiteral("<b>Vault</b>"), QUuid::createUuid(),
                                     QString(), QStringLiteral("old/x.mov"))});
            video[0].setFileLocation(location);
            record.setVideoEssences(video);
        });
        store.addEntry(new AssetEntry(clip));
        MediaMetaDataAssetModel model;
        model.setStore(&store);
        const QString tip = model.index(0, 3).data(Qt::ToolTipRole).toString();
        // The raw text is checked once for its frame: the opening tag makes Qt read the tip as
        // rich text, and white-space:pre keeps its line breaks and spaces.
        QVERIFY(tip.startsWith(QStringLiteral("<qt><p style='white-space:pre'>Path: ")));
        // Rendering the tip and reading it back as plain text shows what a user would see. Without
        // escaping, the img tag would vanish from the path and Vault would lose its b tags, so the
        // comparisons below would fail.
        QTextDocument document;
        document.setHtml(tip);
        const QStringList lines = document.toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Path: Space A/Shows/<img src=x>&.mov"));
        QCOMPARE(lines.value(1), QStringLiteral("<b>Vault</b>/old/x.mov [archive]"));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("Last modified: ")));
        // The fixture's clip 3 has asset id 100003, that is 100000 plus the clip id; dragData
        // relies on the same offset.
        QCOMPARE(lines.value(3), QStringLiteral("Asset ID: 100003"));
        QCOMPARE(lines.value(4), QStringLiteral("Item Database ID: 3"));
        // List mode names the archive location "[archived]" in its path lines.
        model.setMode(MediaMetaDataModel::ListMode);
        // The cell text is plain, so the names appear as they are, without escaping. Just the name
        // and the two paths are compared, and later lines are left out.
        QCOMPARE(model.index(0, 0).data().toString().split(QLatin1Char('\n')).mid(0, 3),
                 QStringList({"<img src=x>&", "Space A/Shows/<img src=x>&.mov", "<b>Vault</b>/old/x.mov [archived]"}));
    }

    // Inserts, removals, changes and a clear of the store reach the model as one consistent stream.
    void storeSignalsRelayed()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        MediaMetaDataAssetModel model;
        model.setStore(&store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelLog modelLog(&model);
        // A batch of the store is one insertion.
        store.addEntries({new AssetEntry(makeClip(1, QStringLiteral("a"))),
                          new AssetEntry(makeClip(2, QStringLiteral("b"))),
                          new AssetEntry(makeClip(3, QStringLiteral("c")))});
        QCOMPARE(modelLog.take(), QStringList{"rowsInserted root 0 2"});
        // Takes out "b", which leaves "a" in row 0 and "c" in row 1.
        store.removeEntryAt(1);
        QCOMPARE(modelLog.take(), QStringList{"rowsRemoved root 1 1"});
        // Two rows are left, so row 1 is the last one. The change for row 1 is relayed over all 24
        // columns, and the one for row 2, past the end, must be dropped: one signal for two emits.
        emit store.dataChanged(1);
        emit store.dataChanged(2);
        QCOMPARE(modelLog.take(), QStringList{"dataChanged 1 0-23"});
        // Clearing is relayed as a reset, not as a removal of rows, and the model must go on
        // following the store afterwards, as the next fill shows.
        store.clear();
        QCOMPARE(modelLog.take(), QStringList{"modelReset"});
        QCOMPARE(model.rowCount(), 0);
        fill(store, {"d"}, 10);
        QCOMPARE(names(model), QStringList{"d"});
        // The model drops the store it was given for another one, or none.
        ListStore other;
        fill(other, {"x", "y"}, 20);
        model.setStore(&other);
        QCOMPARE(names(model), QStringList({"x", "y"}));
        // The first store gains a row after the model has left it, and the count must stay at the
        // two rows of the other store.
        fill(store, {"e"}, 30);
        QCOMPARE(model.rowCount(), 2);
        // The second store is declared after the model and so is destroyed before it; by then the
        // model no longer refers to it. Without a store the rows go, but the columns stay.
        model.setStore(nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 24);
    }

    void drops()
    {
        AssetModelsTest::Fixture f;
        ListStore store;
        fill(store, {"a"});
        MediaMetaDataAssetModel model;
        model.setStore(&store);
        // The invalid index stands for the empty area of a view, so drops there are allowed, while
        // rows can be dragged.
        QVERIFY(model.flags(QModelIndex()) & Qt::ItemIsDropEnabled);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsDragEnabled);
        QMimeData urls;
        urls.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.mov"))});
        // File URLs alone are refused. The same object is accepted once a clip id list is added,
        // so URLs next to ids do no harm.
        QVERIFY(!model.dropMimeData(&urls, Qt::CopyAction, 0, 0, QModelIndex()));
        urls.setData(QStringLiteral("application/clip.id.list"), QByteArray(4, '\0'));
        QVERIFY(model.dropMimeData(&urls, Qt::CopyAction, 0, 0, QModelIndex()));
        // An accepted drop adds no row by itself.
        QCOMPARE(model.rowCount(), 1);
        // The comparison includes the order of the formats, so a reordering fails too.
        QCOMPARE(model.mimeTypes(),
                 QStringList({"text/uri-list", "application/asset.id.list", "application/clip.id.list",
                              "application/file.path.list"}));
    }

    // A drag of rows carries the drag data of their entries, one per row whatever columns are
    // selected; with Alt held only the URL of an HTML file of the rows.
    void dragData_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::newRow("ids") << false;
        QTest::newRow("html with Alt") << true;
    }
    void dragData()
    {
        QFETCH(bool, alt);
        AssetModelsTest::Fixture f;
        ListStore store;
        fill(store, {"a", "b"});
        MediaMetaDataAssetModel model;
        model.setMode(MediaMetaDataModel::DetailsMode);
        model.setStore(&store);
        // A simulated key press needs a window to go to.
        QWindow window;
        window.show();
        if (alt)
            QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
        // The caller owns the object that mimeData returns. The three indexes all lie in row 1, so
        // the entry "b" must be carried once and not three times.
        const std::unique_ptr<QMimeData> data(
            model.mimeData({model.index(1, 0), model.index(1, 3), model.index(1, 5)}));
        // Alt is released before the first check, because a failing check returns at once and
        // would leave the key held for later tests.
        if (alt)
            QTest::keyRelease(&window, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(data);
        if (alt) {
            QCOMPARE(data->formats(), QStringList{"text/uri-list"});
            QCOMPARE(data->urls().size(), 1);
            QFile html(data->urls().first().toLocalFile());
            QVERIFY(html.fileName().endsWith(QStringLiteral(".html")));
            QVERIFY(html.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(html.readAll());
            // The angle brackets tie the match to the text of an element, so the letter inside a
            // tag or a longer word does not count. Row 0 was not dragged and must be absent.
            QVERIFY2(text.contains(QStringLiteral(">b<")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral(">a<")));
            return;
        }
        // The clip travels as an interchange document of its master clip, beside its ids.
        for (const QUrl& url : data->urls())
            QCOMPARE(QFileInfo(url.toLocalFile()).suffix(), QStringLiteral("xml"));
        // The id of "b" is 2, written as four bytes with the highest first. Its single appearance
        // shows that the selected columns were merged.
        QCOMPARE(data->data(QStringLiteral("application/clip.id.list")), QByteArray::fromHex("00000002"));
        QCOMPARE(data->data(QStringLiteral("application/preview/clip.id")), QByteArray::fromHex("00000002"));
        // The last four bytes, 000186a2, are 100002 in decimal, the asset id of clip 2.
        QCOMPARE(data->data(QStringLiteral("application/asset.id.list")), QByteArray::fromHex("00000001000186a2"));
        QCOMPARE(data->data(QStringLiteral("application/log.entry.list")), QByteArray::fromHex("00000000"));
    }

    void sortForColumns()
    {
        AssetModelsTest::Fixture f;
        MediaMetaDataAssetModel model;
        // The position in the list is the column number: 21 fields for columns 0 to 20. A new or
        // moved column needs its field at the same place here.
        const QList<Search::Field> expected{Search::CLIPNAME,      Search::FILE_SIZE,     Search::FRAME_SIZE,
                                            Search::CAPTURED,      Search::MODIFIED,      Search::FILE_TYPE,
                                            Search::VIDEO_CODEC,   Search::FRAME_RATE,    Search::CLIP_START_TIME,
                                            Search::CLIP_END_TIME, Search::CLIP_DURATION, Search::MEDIA_SPACES_NAMES,
                                            Search::DIR,           Search::FILENAME,      Search::STATUS,
                                            Search::ASPECT_RATIO,  Search::COMMENTS,      Search::SCENE,
                                            Search::TAKE,          Search::TAPE,          Search::PROJECT};
        // Each field is listed once, so a column can be found again from its sort. The loop ends
        // before column 21, whose sort has the same field as column 0 and could not lead back to
        // 21.
        for (int column = 0; column < expected.size(); ++column) {
            QCOMPARE(model.sortForColumn(column).fixedField, expected.at(column));
            QCOMPARE(model.columnForSort(model.sortForColumn(column)), column);
        }
        // Backups has no search field: it stands for the default sort by name.
        QCOMPARE(model.sortForColumn(21).fixedField, Search::CLIPNAME);
        // The sort carries the internal field name, not the title "Gamma" that the header shows.
        QCOMPARE(model.sortForColumn(23).customFieldName, QStringLiteral("cf_gamma"));
        Search::Sort custom;
        custom.customFieldName = QStringLiteral("cf_gamma");
        // The way back does not exist for custom fields: the result is -1 although column 23 shows
        // this very field.
        QCOMPARE(model.columnForSort(custom), -1);
    }
};

// The class with Q_OBJECT is defined in a source file, so its .moc file is included below, after
// the full definition. Without it the class would have no meta-object, through which Qt Test finds
// the slots.
RIZIVE_TEST(MediaMetaDataAssetModelTest)

} // namespace AssetModelTestRows
#include "MediaMetaDataAssetModelTest.moc"
