#include "browser/markers/MarkersModel.h"

#include "HtmlReader.h"
#include "MarkersFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/markers/SequenceMarkers.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkerRegister.h"
#include "logentries/undo/QuarnSignals.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QWindow>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Markers::MarkersModel;
using MarkersTest::frame;

namespace MarkersModelTesting {

// A model over the fixture's sequence, checked by the model tester through everything the test does.
struct CheckedModel
{
    // The tester is attached while the model is still empty, so the rows that setSequence() brings
    // in are checked as well.
    explicit CheckedModel(const Quarn::SequencePtr& sequence)
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        model.setSequence(sequence);
    }
    // Declared before the tester, so the model exists when the tester takes its address and is
    // still there when the tester is destroyed.
    MarkersModel model;
    QAbstractItemModelTester tester;
};

} // namespace MarkersModelTesting

// The marker table model over a stored sequence on the stand-in, under the model tester: its cells,
// edits, additions and removals, rows that follow the markers object and other clients, read-only
// sequences, and drags and drops.
class MarkersModelTest : public QObject
{
    Q_OBJECT

private slots:
    void cells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        // The cells are read from row 1, the marker added at frame 105; the one stored at frame 10
        // takes row 0. The number is the row plus one, padded to three digits.
        QTest::newRow("number") << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("002"));
        QTest::newRow("number, no edit") << 0 << int(Qt::EditRole) << QVariant();
        // 105 frames at 25 fps are 4 seconds and 5 frames.
        QTest::newRow("time text") << 1 << int(Qt::DisplayRole) << QVariant(QStringLiteral("00:00:04:05"));
        QTest::newRow("time") << 1 << int(Qt::EditRole) << QVariant::fromValue(frame(105));
        QTest::newRow("colour as user role") << 2 << int(Qt::UserRole) << QVariant(QColor(Qt::red));
        QTest::newRow("comment") << 3 << int(Qt::EditRole) << QVariant(QStringLiteral("<b>Goal</b> & more"));
        // The comment is the user's text: markup in it is shown, not obeyed.
        QTest::newRow("escaped tool tip")
            << 3 << int(Qt::ToolTipRole) << QVariant(QStringLiteral("<qt>&lt;b&gt;Goal&lt;/b&gt; &amp; more</qt>"));
        // 0x81 is Qt::AlignVCenter with Qt::AlignLeft, and 0x84 below is Qt::AlignVCenter with
        // Qt::AlignHCenter.
        QTest::newRow("comment alignment") << 3 << int(Qt::TextAlignmentRole) << QVariant(0x81);
        QTest::newRow("time alignment") << 1 << int(Qt::TextAlignmentRole) << QVariant(0x84);
    }
    void cells()
    {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        MarkersTest::Fixture f;
        f.storeMarker(11, 10, QStringLiteral("first"));
        MarkersModelTesting::CheckedModel checked(f.sequence());
        MarkersModel& model = checked.model;
        Markers::MarkerListEntry entry(frame(105), QStringLiteral("<b>Goal</b> & more"), Qt::red);
        // A successful add returns a positive id; a refused one returns -1, as the read-only test
        // shows.
        QVERIFY(model.addEntry(entry, -1) > 0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(1, column), role), expected);
        // A comment without markup gets the same <qt> wrapping.
        QCOMPARE(model.data(model.index(0, 3), Qt::ToolTipRole), QVariant(QStringLiteral("<qt>first</qt>")));
        QCOMPARE(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Time")));
    }

    // Edits through the model go to the markers object and are written by its next run.
    void editsAndRows()
    {
        MarkersTest::Fixture f;
        f.storeMarker(11, 10, QStringLiteral("first"));
        MarkersModelTesting::CheckedModel checked(f.sequence());
        MarkersModel& model = checked.model;
        QSignalSpy added(QuarnSignals::instance(), &QuarnSignals::signalMarkerAdded);
        QSignalSpy removed(QuarnSignals::instance(), &QuarnSignals::signalMarkerRemoved);

        // Without comment or colour a new marker takes the defaults.
        Markers::setDefaultMarkerText(QStringLiteral("default text"));
        // A null text and an invalid colour are what count as not given.
        Markers::MarkerListEntry bare(frame(150), QString(), QColor());
        const int id = model.addEntry(bare, -1);
        QVERIFY(id > 0);
        // The row is looked up by the id from addEntry(), which is separate from the database id
        // used for the store.
        const QModelIndex row = model.indexOfId(id, MarkersModel::ColumnComment);
        QCOMPARE(row.data().toString(), QStringLiteral("default text"));
        QCOMPARE(model.index(row.row(), 2).data().value<QColor>(), Markers::defaultMarkerColour());
        // The default text is shared by the whole process, so it is put back to empty before later
        // tests add markers.
        Markers::setDefaultMarkerText(QString());

        QVERIFY(model.setData(row, QStringLiteral("edited")));
        QVERIFY(model.setData(model.index(row.row(), 2), QColor(Qt::cyan)));
        // The number follows from the row and takes no edit.
        QVERIFY(!model.setData(model.index(row.row(), 0), QStringLiteral("7")));
        // The expected warning has to be announced before the call that causes it; QtTest also
        // fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no entry covers")));
        // Text that is no time is refused, and the marker keeps frame 150, as the next check
        // shows.
        QVERIFY(!model.setData(model.index(row.row(), 1), QStringLiteral("not a time")));
        QCOMPARE(model.index(row.row(), 1).data(Qt::EditRole).value<Media::Timecode>(), frame(150));
        // Writes the waiting edits now rather than from the event loop; until then the store need
        // not hold the new comment.
        model.sequenceMarkers()->writePending();
        const int dbId = model.entryAt(row).databaseId;
        QCOMPARE(f.store.storedSequenceMarker(dbId).value(QStringLiteral("comment")).toString(),
                 QStringLiteral("edited"));

        // A removal needs no writePending(): the stored marker is gone as soon as the call
        // returns.
        QVERIFY(model.removeEntry(id));
        QVERIFY(!model.indexOfId(id).isValid());
        QVERIFY(f.store.storedSequenceMarker(dbId).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no entry with id")));
        // The id went with its marker, so a second removal fails with a warning and leaves the
        // marker at frame 10 alone.
        QVERIFY(!model.removeEntry(id));
        QCOMPARE(model.rowCount(), 1);
        Q_UNUSED(added)
        Q_UNUSED(removed)
    }

    // The markers object's own changes and other clients' messages move the rows.
    void rowsFollowChanges()
    {
        MarkersTest::Fixture f;
        // Entry 12 starts at sequence frame 100, so these two markers sit at frames 105 and 130.
        const int cut = f.storeMarker(12, 5, QStringLiteral("cut away"));
        const int other = f.storeMarker(12, 30, QStringLiteral("other"));
        // The number column counts rows, which the model tester's check of the row after a removed
        // one does not allow for: the rows are checked by their markers here.
        MarkersModel model;
        model.setSequence(f.sequence());
        QCOMPARE(model.rowCount(), 2);
        // Watches for the number cells being announced as changed when a row above them goes.
        QSignalSpy renumbered(&model, &MarkersModel::dataChanged);
        QSignalSpy removedSignal(QuarnSignals::instance(), &QuarnSignals::signalMarkerRemoved);
        QSignalSpy updatedSignal(QuarnSignals::instance(), &QuarnSignals::signalMarkerUpdated);

        // A trim drops the marker on the cut frames.
        QVERIFY(f.sequence()->setEntryIn(f.sequence()->entryForDatabaseId(12), MarkersTest::tc(10, 0, 0, 20), true));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.indexOfDatabaseId(cut).isValid());
        QCOMPARE(removedSignal.count(), 1);
        QVERIFY(updatedSignal.count() >= 1);
        QCOMPARE(model.indexOfDatabaseId(other, 1).data(Qt::EditRole).value<Media::Timecode>(), frame(110));
        // It was 002 until the row above it was removed.
        QCOMPARE(model.indexOfDatabaseId(other, 0).data().toString(), QStringLiteral("001"));
        QVERIFY(!renumbered.isEmpty());

        // Messages about another sequence, or flagged local, change nothing.
        const int added = f.storeMarker(13, 1, QStringLiteral("from elsewhere"));
        emit Markers::MarkerRegister::instance()->sequenceMarkerAdded(51, added, false);
        // The last argument marks a change as this client's own. The model skips those, since it
        // made the change itself and would otherwise show the marker twice.
        emit Markers::MarkerRegister::instance()->sequenceMarkerAdded(50, added, true);
        QCOMPARE(model.rowCount(), 1);
        emit Markers::MarkerRegister::instance()->sequenceMarkerAdded(50, added, false);
        QCOMPARE(model.rowCount(), 2);
        // The trim left entry 12 with 30 frames, so entry 13 starts at 130 and its frame 1 is
        // sequence frame 131.
        QCOMPARE(model.indexOfDatabaseId(added, 1).data(Qt::EditRole).value<Media::Timecode>(), frame(131));

        // A deletion message names just the marker, without a sequence; the local flag is honoured
        // here too.
        emit Markers::MarkerRegister::instance()->sequenceMarkerDeleted(other, true);
        QCOMPARE(model.rowCount(), 2);
        emit Markers::MarkerRegister::instance()->sequenceMarkerDeleted(other, false);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.indexOfDatabaseId(other).isValid());
    }

    // Captures and log sequences have no service call for markers, and a sequence held by another
    // user may not be changed: such models refuse edits and say why.
    void readOnlySequences_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("clip") << true << "Markers of clips and log sequences";
        QTest::newRow("held by another user") << false << "held by another user";
    }
    void readOnlySequences()
    {
        QFETCH(bool, capture);
        QFETCH(QString, reason);
        // The capture case keeps "ann" as owner, so that the refusal can come only from the kind
        // of sequence and not from who holds it.
        MarkersTest::Fixture f({100}, capture ? QStringLiteral("ann") : QStringLiteral("bob"));
        f.storeMarker(11, 10, QStringLiteral("theirs"));
        Quarn::SequencePtr sequence = f.sequence();
        // The capture takes the place of the stored sequence, so the marker stored on entry 11 is
        // not among its rows and the model is empty.
        if (capture)
            sequence = Quarn::SequencePtr(
                new Quarn::Sequence(QList<Quarn::ClipPtr>{Quarn::Clip::clipForId(1, Quarn::Load::Queued)},
                                    Quarn::Sequence::CaptureSequence));
        MarkersModelTesting::CheckedModel checked(sequence);
        MarkersModel& model = checked.model;
        QVERIFY(model.isReadOnly());
        QVERIFY(model.readOnlyReason().contains(reason));
        QCOMPARE(model.rowCount(), capture ? 0 : 1);
        // The invalid index stands for the empty area of the table; without flags there, a view
        // offers no drop on it.
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
        QCOMPARE(
            model.addEntry(Markers::MarkerListEntry(MarkersTest::tc(10, 0, 0, 5), QStringLiteral("x"), Qt::red), -1),
            -1);
        // The capture model has no row on which an edit or a removal could be tried.
        if (!capture) {
            QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable));
            QVERIFY(!model.setData(model.index(0, 3), QStringLiteral("mine")));
            QVERIFY(!model.removeEntry(model.entryAt(model.index(0, 0)).id));
        }
        // The refusals happen before any request goes out. The marker stored by the fixture does
        // not disturb these counts.
        QCOMPARE(f.count("POST", QStringLiteral("/sequence_markers")), 0);
        QCOMPARE(f.count("PUT", QStringLiteral("/sequence_markers")), 0);
    }

    void dragCarriesOneStoredMarker()
    {
        MarkersTest::Fixture f;
        const int first = f.storeMarker(12, 10, QStringLiteral("a"));
        f.storeMarker(13, 10, QStringLiteral("b"));
        MarkersModelTesting::CheckedModel checked(f.sequence());
        MarkersModel& model = checked.model;
        const QModelIndex row = model.indexOfDatabaseId(first);
        // A view hands over one index for each selected cell. Three cells of the same row still
        // have to count as one marker.
        std::unique_ptr<QMimeData> one(model.mimeData({row, model.index(row.row(), 1), model.index(row.row(), 3)}));
        QVERIFY(one);
        QByteArray expected;
        QDataStream stream(&expected, QIODevice::WriteOnly);
        // QDataStream writes both numbers as big-endian 32-bit values, eight bytes in all. Reader
        // and writer have to agree on width and order, so the bytes are compared as a whole.
        stream << qint32(2) << qint32(first);
        QCOMPARE(one->data(QStringLiteral("application/preview/marker.id")), expected);
        // Two markers, or one not yet stored, carry nothing.
        std::unique_ptr<QMimeData> two(model.mimeData({model.index(0, 0), model.index(1, 0)}));
        QVERIFY(!two);
        // Frame 3 lies in entry 11, so the add is posted to that entry's path and fails. The
        // marker stays in the model with a valid id of its own but without a stored one, which a
        // drag would need.
        f.client.standIn.answerBytes("POST", QStringLiteral("/sequence_markers/11"), 500, "{}");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not store the marker")));
        const int unstored = model.addEntry(Markers::MarkerListEntry(frame(3), QStringLiteral("c"), Qt::red), -1);
        std::unique_ptr<QMimeData> pending(model.mimeData({model.indexOfId(unstored)}));
        QVERIFY(!pending);

        // With Alt held, the rows travel as an HTML table that an outside reader parses.
        QModelIndexList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < 4; ++column)
                rows.append(model.index(row, column));
        QWindow window;
        window.show();
        // The key has to be down while mimeData() runs, because the model looks at the modifier
        // during that call. The release keeps Alt from leaking into later tests.
        QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
        std::unique_ptr<QMimeData> html(model.mimeData(rows));
        QTest::keyRelease(&window, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(html);
        QCOMPARE(html->urls().size(), 1);
        // The table travels as the address of a local file, and the marker id format is left out
        // even though stored markers are among the rows.
        QVERIFY(!html->hasFormat(QStringLiteral("application/preview/marker.id")));
        // The marker the service refused is in the table as well, since the table needs no stored
        // id.
        const QStringList texts = HtmlReaderTest::html5Texts(html->urls().first().toLocalFile());
        QVERIFY2(texts.contains(QStringLiteral("a")) && texts.contains(QStringLiteral("b"))
                     && texts.contains(QStringLiteral("c")),
                 qPrintable(texts.join(QLatin1Char('|'))));
    }

    void drops_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one file") << QStringList{QStringLiteral("text/uri-list")} << true;
        // These two formats come from drags inside the application, so they win over a file that
        // is carried along.
        QTest::newRow("clip marks with a file")
            << QStringList{QStringLiteral("text/uri-list"), QStringLiteral("application/clip.mark.in.out")} << false;
        QTest::newRow("log entries with a file")
            << QStringList{QStringLiteral("text/uri-list"), QStringLiteral("application/log.entry.list")} << false;
        QTest::newRow("no file") << QStringList{QStringLiteral("text/plain")} << false;
    }
    void drops()
    {
        QFETCH(QStringList, formats);
        QFETCH(bool, accepted);
        MarkersTest::Fixture f;
        MarkersModelTesting::CheckedModel checked(f.sequence());
        QMimeData data;
        for (const QString& format : formats) {
            if (format == QLatin1String("text/uri-list"))
                data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/markers.txt"))});
            else
                data.setData(format, "x");
        }
        QSignalSpy dropped(&checked.model, &MarkersModel::filesDropped);
        // Row and column -1 with an invalid parent are what Qt passes for a drop that is on no
        // item.
        QCOMPARE(checked.model.dropMimeData(&data, Qt::CopyAction, -1, -1, QModelIndex()), accepted);
        // The signal has to agree with the return value: one for an accepted drop, none for a
        // refused one.
        QCOMPARE(dropped.count(), accepted ? 1 : 0);
    }
};

RIZIVE_TEST(MarkersModelTest)
#include "MarkersModelTest.moc"
