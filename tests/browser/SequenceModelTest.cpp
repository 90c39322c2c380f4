/*
 * Drives SequenceModel over a small sequence and checks what drops, edits, removals, drags and
 * changes from outside do to its rows and to the sequence beneath them. Most tests build a
 * Checked, which ties the fixture, the model and a contract checker together, act on the model,
 * and then compare the names it shows with those held by the sequence, so that the two drifting
 * apart is noticed. Payloads come from the fixture's helpers or from the model itself and go back
 * in through dropMimeData(). Expected warnings are announced before the call that prints them.
 * cleanup() runs after each test and each table row, so a breach of the item model contract fails
 * there and not in the middle of a test.
 */
#include "browser/sequences/SequenceModel.h"

#include "EntryListsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/messages/SequenceMessageHandler.h"
#include "assets/sequence/Sequence.h"
#include "browser/sequences/DropPayloads.h"
#include "interchange/DragSettings.h"
#include "interchange/files/InterchangeFiles.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/StandInStoredSequence.h"
#include "widgets/delegates/MediaMetaDataRoles.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QModelIndexList>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

using namespace EntryListsTest;

namespace SequenceModelTests {

// The names of the sequence's entries, read from the sequence itself.
QStringList sequenceEntryNames(const Quarn::SequencePtr& sequence)
{
    QStringList names;
    for (const Quarn::SequenceEntry& entry : sequence->entries())
        names << entry.name();
    return names;
}

// Holds Control (as a key the application saw) for as long as it lives.
class HeldControlKey
{
public:
    // With held false the object does nothing, so a table row can pass its flag straight in
    // without a branch round the drop.
    explicit HeldControlKey(bool held)
        : m_held(held)
    {
        if (m_held)
            QTest::keyPress(&m_target, Qt::Key_Control, Qt::ControlModifier);
    }
    // The release carries NoModifier because the application takes its keyboard state from the
    // event; one that still carried Control would leave later drops copying where they should
    // move.
    ~HeldControlKey()
    {
        if (m_held)
            QTest::keyRelease(&m_target, Qt::Key_Control, Qt::NoModifier);
    }

private:
    // Only receives the key events and is never shown. As a member it is still alive while the
    // destructor body runs, so the release has a target.
    QWidget m_target;
    // Kept so that the release matches the press: no release is sent for a key that was never
    // pressed.
    bool m_held;
};

} // namespace SequenceModelTests

using namespace SequenceModelTests;

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data fills
// the table for the slot it is named after, and that slot then runs once per row.
class SequenceModelTest : public QObject
{
    Q_OBJECT

    struct Checked
    {
        // Declared first, so it is built first and destroyed last: the fixture is still there
        // while the checker and the model are taken down.
        EntryFixture fixture;
        SequenceModel model;
        // Attached while the model is still empty, so the step from no sequence to the first one,
        // made in the constructor, is watched as well.
        CheckedModel check{&model};

        Checked() { model.setSequence(fixture.sequence()); }
    };

private slots:
    // Whatever a test did, the model kept the item model contract.
    void cleanup()
    {
        // The drags wrote interchange files, which the program removes at exit.
        deleteTemporaryInterchangeFiles();
        // Asked of the class and not of an object, because the test's own Checked is already
        // destroyed when this runs.
        QCOMPARE(CheckedModel::complaints(), QStringList());
    }

    // Where dropped entries land: after the row dropped on, one further per accepted entry, in payload
    // order; the sequence's own entries move unless Control is held; copies from the clipboard are
    // always added; refused clips leave no gap.
    void dropPositions_data()
    {
        QTest::addColumn<QString>("payload");
        // The numbers mean different things by payload: clip ids for clips, log entries and clip
        // marks, row numbers for rows and clipboard.
        QTest::addColumn<QList<int>>("items");
        // -1 stands for a drop below the last row, which the test turns into an invalid index.
        QTest::addColumn<int>("onRow");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("errors");
        const QString e11 = "entry 11", e12 = "entry 12", e13 = "entry 13", e14 = "entry 14";
        // Row 1 is entry 12, so the clips take positions 2, 3 and 4, and entry 13 moves on from 2
        // to 5.
        QTest::newRow("clips on row 1") << "clips" << QList<int>{21, 22, 23} << 1 << false
                                        << QStringList{e11, e12, "clip21", "clip22", "clip23", e13, e14}
                                        << QStringList{};
        // The ids run backwards to show that the order of the payload counts and not that of the
        // ids: clip 22 lands at 4, clip 21 at 5.
        QTest::newRow("clips below the last row")
            << "clips" << QList<int>{22, 21} << -1 << false << QStringList{e11, e12, e13, e14, "clip22", "clip21"}
            << QStringList{};
        // Clip 27 stands between two accepted clips. Clip 21 takes position 1 and clip 22 position
        // 2, not 3, and the one refusal gives one error.
        QTest::newRow("refused clip leaves no gap")
            << "clips" << QList<int>{21, 27, 22} << 0 << false << QStringList{e11, "clip21", "clip22", e12, e13, e14}
            << QStringList{"Clip framerate does not match rest of sequence"};
        // Ids 0 and -3 are passed over with a logged warning instead of the error signal, so the
        // errors column is empty although only one of the three ids is added.
        QTest::newRow("clip ids no server gives") << "clips" << QList<int>{0, -3, 21} << 0 << false
                                                  << QStringList{e11, "clip21", e12, e13, e14} << QStringList{};
        // Behind row 2 is position 3 as counted before the move, which is position 2 once the
        // entry itself has been taken out, so nothing changes.
        QTest::newRow("own entry onto its own row")
            << "rows" << QList<int>{2} << 2 << false << QStringList{e11, e12, e13, e14} << QStringList{};
        // Behind row 3 is position 4 before the move and 3 after entry 11 has left the top;
        // without that correction the target would lie one past the end.
        QTest::newRow("own entry down onto the last row")
            << "rows" << QList<int>{0} << 3 << false << QStringList{e12, e13, e14, e11} << QStringList{};
        QTest::newRow("own entry below the last row")
            << "rows" << QList<int>{1} << -1 << false << QStringList{e11, e13, e14, e12} << QStringList{};
        // A move up needs no correction: entry 14 leaves from below its target, so position 1
        // stays position 1.
        QTest::newRow("own entry up") << "rows" << QList<int>{3} << 0 << false << QStringList{e11, e14, e12, e13}
                                      << QStringList{};
        // The two entries must land at 1 and 2. Putting each of them at 1 in turn would end with
        // entry 14 before entry 13.
        QTest::newRow("own entries keep their order")
            << "rows" << QList<int>{2, 3} << 0 << false << QStringList{e11, e13, e14, e12} << QStringList{};
        // Control turns the move into an addition, so entry 11 appears twice and five names are
        // expected; the key check at the end of dropPositions() then demands a new key for the
        // copy.
        QTest::newRow("own entry with Control is copied")
            << "rows" << QList<int>{0} << 2 << true << QStringList{e11, e12, e13, e11, e14} << QStringList{};
        // The record of a copied row has no key of an existing entry, so there is nothing to move
        // and entry 12 is added a second time even without Control.
        QTest::newRow("pasted entry is added")
            << "clipboard" << QList<int>{1} << 1 << false << QStringList{e11, e12, e12, e13, e14} << QStringList{};
        // A log entry lands under its own text, whereas the clip mark in the next row lands under
        // the name of its clip.
        QTest::newRow("log entry") << "log" << QList<int>{21} << -1 << false
                                   << QStringList{e11, e12, e13, e14, "logged"} << QStringList{};
        QTest::newRow("clip mark") << "mark" << QList<int>{22} << 0 << false
                                   << QStringList{e11, "clip22", e12, e13, e14} << QStringList{};
    }

    // Builds the payload the row asks for, drops it once, and then checks the model, the sequence,
    // the reported errors and the entry keys in that order.
    void dropPositions()
    {
        QFETCH(QString, payload);
        QFETCH(QList<int>, items);
        QFETCH(int, onRow);
        QFETCH(bool, control);
        QFETCH(QStringList, names);
        QFETCH(QStringList, errors);
        Checked c;
        QSignalSpy reported(&c.model, &SequenceModel::error);
        // Owns whichever payload is built below; dropMimeData() is handed a plain pointer and the
        // object is deleted at the end of the row.
        std::unique_ptr<QMimeData> mime;
        QModelIndexList rows;
        // Done for each payload but used only for rows and clipboard; for the others the numbers
        // are clip ids and the resulting indexes are left aside.
        for (int row : items)
            rows << c.model.index(row, 0);
        if (payload == "clips")
            mime.reset(entryClipIdDrop(items));
        else if (payload == "rows")
            mime.reset(c.model.mimeData(rows));
        else if (payload == "clipboard")
            mime.reset(c.model.clipboardMimeData(rows));
        else if (payload == "log")
            mime.reset(
                entryLogEntryDrop(items.first(), entryTc(10, 0, 1, 0), entryTc(10, 0, 2, 0), QStringLiteral("logged")));
        else
            mime.reset(entryClipMarkDrop(items.first(), entryTc(10, 0, 1, 0), entryTc(10, 0, 2, 0)));
        // The model's two payload methods can return null, as dragForms() shows, so the row has to
        // stop here before the pointer is used.
        QVERIFY(mime);
        // One call announces one message, so ids 0 and -3 need two. The pattern they share leaves
        // open which comes first, and an announced message that does not come fails the row.
        if (payload == "clips" && items.contains(0))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring the clip id (0|-3)"));
        if (payload == "clips" && items.contains(-3))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring the clip id (0|-3)"));
        {
            // The block keeps Control down for the drop alone; the destructor releases it even
            // when QVERIFY returns early.
            HeldControlKey held(control);
            // Row and column -1 with a valid parent is how a view describes a drop onto an item,
            // and an invalid parent means the empty area. Column 3 shows that the drop need not
            // hit the first column.
            QVERIFY(c.model.dropMimeData(mime.get(), Qt::MoveAction, -1, -1,
                                         onRow >= 0 ? c.model.index(onRow, 3) : QModelIndex()));
        }
        // Model and sequence are compared separately, since a drop could change the one and leave
        // the other behind.
        QCOMPARE(entryRowNames(c.model, SequenceModel::NameColumn), names);
        QCOMPARE(sequenceEntryNames(c.fixture.sequence()), names);
        QStringList seen;
        for (const QList<QVariant>& signal : reported)
            seen << signal.first().toString();
        QCOMPARE(seen, errors);
        // Every entry of the sequence has a key of its own.
        QSet<int> keys;
        for (const Quarn::SequenceEntry& entry : c.fixture.sequence()->entries())
            keys.insert(entry.key());
        // A set swallows duplicates: if the copy made with Control kept its source's key, there
        // would be 4 keys for 5 names.
        QCOMPARE(keys.size(), names.size());
    }

    // A sequence whose entries mix frame rates (a clip of another rate added as the server stores it)
    // still lets its own entries move: only new clips are checked against the first entry.
    void movesInAMixedSequence()
    {
        Checked c;
        const Quarn::ClipPtr other = c.fixture.clip(27);
        QVERIFY(other);
        const Media::FrameRate rate(30, 1, false);
        // Added straight to the sequence, because a drop of clip 27 through the model would be
        // refused for its frame rate. Position 4 is behind entry 14, so it becomes the fifth row.
        c.fixture.sequence()->addEntry(Quarn::SequenceEntry(other, Media::Timecode(10, 0, 0, 0, rate),
                                                            Media::Timecode(10, 0, 1, 0, rate),
                                                            QStringLiteral("other rate"), QImage(), QString()),
                                       4);
        QCOMPARE(c.model.rowCount(), 5);
        QSignalSpy reported(&c.model, &SequenceModel::error);
        // Taken from the model itself, so the payload carries the entry's key and the drop counts
        // as a move of an existing entry.
        const std::unique_ptr<QMimeData> mime(c.model.mimeData({c.model.index(4, 0)}));
        QVERIFY(mime);
        QVERIFY(c.model.dropMimeData(mime.get(), Qt::MoveAction, -1, -1, c.model.index(0, 3)));
        const QStringList names{"entry 11", "other rate", "entry 12", "entry 13", "entry 14"};
        QCOMPARE(entryRowNames(c.model, SequenceModel::NameColumn), names);
        QCOMPARE(sequenceEntryNames(c.fixture.sequence()), names);
        // The names alone would not show an error signalled beside a successful move, so the
        // absence of one is checked too.
        QCOMPARE(reported.size(), 0);
    }

    // A read-only sequence refuses every drop and edit flag; its rows still drag.
    void readOnlySequence()
    {
        Checked c;
        // Ownership decides about writing: with bob as the owner the model is read-only, and with
        // ann, the current user, it can be changed again.
        c.fixture.sequence()->setOwner(QStringLiteral("bob"));
        QVERIFY(c.model.isReadOnly());
        const std::unique_ptr<QMimeData> mime(entryClipIdDrop({21}));
        QTest::ignoreMessage(QtWarningMsg, "SequenceModel::dropMimeData on a read-only model - check itemFlags!");
        QVERIFY(!c.model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        QCOMPARE(c.model.rowCount(), 4);
        // The whole set is compared instead of single flags, so an extra flag fails just as a
        // missing one does.
        QCOMPARE(c.model.flags(c.model.index(0, SequenceModel::NameColumn)),
                 Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren);
        // The invalid index stands for the area below the rows; without the drop flag there a view
        // offers no drop on it.
        QVERIFY(!c.model.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));

        // The same model is used again, so the flags must follow the owner at the time of the call
        // and not the owner found when the sequence was set.
        c.fixture.sequence()->setOwner(QStringLiteral("ann"));
        for (int column = 0; column < SequenceModel::ColumnCount; ++column) {
            // The duration is left out because it follows from in and out; changing either of
            // those is the way to change it.
            const bool editable = column == SequenceModel::NameColumn || column == SequenceModel::InColumn
                || column == SequenceModel::OutColumn || column == SequenceModel::CommentColumn;
            QCOMPARE(c.model.flags(c.model.index(1, column)).testFlag(Qt::ItemIsEditable), editable);
            QVERIFY(c.model.flags(c.model.index(1, column)).testFlag(Qt::ItemIsDropEnabled));
        }
        QVERIFY(c.model.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
    }

    // Edits reach the sequence's entry; a time the sequence refuses is reported as not taken.
    void edits_data()
    {
        // Columns are given as plain numbers in the rows: 2 is the name, 3 the in, 4 the out, 5
        // the duration and 6 the comment.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        // What the edited cell reads afterwards, which for a refused edit is its old text. The
        // duration is given in each row to catch an edit that disturbs the times unasked.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("duration");
        // Entry 12 runs from 10:00:00:00 to 10:00:01:24 of a 250-frame clip.
        QTest::newRow("in inside the clip")
            << 1 << 3 << QVariant::fromValue(entryTc(10, 0, 1, 0)) << true << "10:00:01:00"
            << "00:00:01:00";
        // 10:00:03:00 lies inside the clip but behind the out at 10:00:01:24, so the range would
        // be turned round; in and duration both keep their values.
        QTest::newRow("in after the out")
            << 1 << 3 << QVariant::fromValue(entryTc(10, 0, 3, 0)) << false << "10:00:00:00"
            << "00:00:02:00";
        QTest::newRow("in outside the clip")
            << 1 << 3 << QVariant::fromValue(entryTc(11, 0, 0, 0)) << false << "10:00:00:00"
            << "00:00:02:00";
        // The last frame of the clip: 250 frames at 25 a second end at 10:00:09:24. The duration
        // counts the out frame as well, which gives 10 full seconds.
        QTest::newRow("out later") << 1 << 4 << QVariant::fromValue(entryTc(10, 0, 9, 24)) << true << "10:00:09:24"
                                   << "00:00:10:00";
        // The ampersand must come back as typed, neither escaped nor taken for a shortcut mark.
        QTest::newRow("name") << 1 << 2 << QVariant("Renamed & co") << true << "Renamed & co"
                              << "00:00:02:00";
        QTest::newRow("comment") << 1 << 6 << QVariant("a comment") << true << "a comment"
                                 << "00:00:02:00";
        // Refused without a warning, unlike a bad time, which is why edits() announces no message
        // for this column.
        QTest::newRow("duration is no edit") << 1 << 5 << QVariant("00:00:09:00") << false << "00:00:02:00"
                                             << "00:00:02:00";
    }

    void edits()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QString, shown);
        QFETCH(QString, duration);
        Checked c;
        // Views repaint on this signal, so it must come when the edit is taken and stay away when
        // it is refused.
        QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
        if (!taken && column != SequenceModel::DurationColumn)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SequenceImpl::setEntryStart"));
        QCOMPARE(c.model.setData(c.model.index(row, column), value), taken);
        QCOMPARE(changed.isEmpty(), !taken);
        QCOMPARE(c.model.index(row, column).data().toString(), shown);
        QCOMPARE(c.model.index(row, SequenceModel::DurationColumn).data().toString(), duration);
        QCOMPARE(c.model.index(row, column).data(Qt::UserRole).toString(), shown);
    }

    // The fixed texts: numbers of three digits or more, no duration without both times, the tooltip
    // and the status flags of the thumbnail.
    void cells()
    {
        // Without the tester: a thousand resets would each walk every cell.
        struct
        {
            EntryFixture fixture;
            SequenceModel model;
        } c;
        c.model.setSequence(c.fixture.sequence());
        const Quarn::SequencePtr sequence = c.fixture.sequence();
        QCOMPARE(c.model.index(0, 0).data().toString(), QStringLiteral("001"));
        // An entry without a clip or times, added at the end as row 4. The checks below use it for
        // the missing duration and for status flags of 0.
        sequence->addEntry(Quarn::SequenceEntry(), -1);
        // There are five entries by now, so 995 more are added and the last row, 999, has to show
        // the four-digit number 1000.
        for (int i = sequence->entryCount(); i < 1000; ++i)
            sequence->addEntry(c.fixture.clip(21), entryTc(10, 0, 0, 0), entryTc(10, 0, 0, 9), -1);
        QCOMPARE(c.model.rowCount(), 1000);
        QCOMPARE(c.model.index(999, 0).data().toString(), QStringLiteral("1000"));
        QCOMPARE(c.model.index(4, SequenceModel::DurationColumn).data().toString(), QStringLiteral("--:--:--:--"));
        // Frames 0 to 9 are ten frames, as the out frame belongs to the range.
        QCOMPARE(c.model.index(999, SequenceModel::DurationColumn).data().toString(), QStringLiteral("00:00:00:10"));
        // The edit role gives the timecode itself and not its text, so an editor gets a value to
        // work on.
        QCOMPARE(c.model.index(0, SequenceModel::InColumn).data(Qt::EditRole).value<Media::Timecode>(),
                 entryTc(10, 0, 0, 0));
        // 129 is Qt's left (1) plus vertical centre (128); the 132 below is horizontal centre (4)
        // plus vertical centre.
        QCOMPARE(c.model.index(0, SequenceModel::NameColumn).data(Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(c.model.index(0, SequenceModel::InColumn).data(Qt::TextAlignmentRole).toInt(), 132);
        // The clip is offline: the tile shows its own flags, with no online part added.
        QCOMPARE(c.model.index(0, SequenceModel::ThumbColumn).data(StatusFlagsRole).toInt(),
                 c.fixture.clip(1)->statusFlags());
        QCOMPARE(c.model.index(4, SequenceModel::ThumbColumn).data(StatusFlagsRole).toInt(), 0);
        QVERIFY(c.model.index(0, SequenceModel::ThumbColumn).data(Qt::DecorationRole).canConvert<QPixmap>());
        // One past the comment column, 6: the answer is an empty variant.
        QCOMPARE(c.model.index(0, 7).data(), QVariant());
        QCOMPARE(c.model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Comment"));
        QCOMPARE(c.model.headerData(6, Qt::Vertical), QVariant());
    }

    // Rows go one at a time, and only with a valid clip.
    void removal()
    {
        Checked c;
        const Quarn::SequencePtr sequence = c.fixture.sequence();
        // Becomes row 4, the entry without a clip that removeRow() has to turn down further on.
        sequence->addEntry(Quarn::SequenceEntry(), -1);
        // A call for two rows is refused as a whole and not cut down to one: the count is still 5
        // afterwards.
        QTest::ignoreMessage(QtDebugMsg, "SequenceModel::removeRows: multi row removal not currently supported");
        QVERIFY(!c.model.removeRows(0, 2));
        QVERIFY(!c.model.removeRow(4));
        QCOMPARE(c.model.rowCount(), 5);
        QVERIFY(c.model.removeRow(1));
        // Entry 12 was row 1. The entry without a clip is still there at the end, with an empty
        // name.
        QCOMPARE(sequenceEntryNames(sequence), (QStringList{"entry 11", "entry 13", "entry 14", ""}));
        QVERIFY(!c.model.insertRows(0, 1));
    }

    // The drag and clipboard forms: the rows given, in that order, with keys in a drag and -1 in the
    // clipboard form; indexes outside column 0 count for nothing.
    void dragForms()
    {
        Checked c;
        const bool externalDrags = allowExternalDrags();
        setAllowExternalDrags(true);
        // The setting belongs to the whole program, so the guard puts it back even when a check
        // returns early.
        const auto restore = qScopeGuard([externalDrags] { setAllowExternalDrags(externalDrags); });
        const Quarn::SequencePtr sequence = c.fixture.sequence();
        // Row 2 is given twice, by columns 0 and 3, and before row 0. Two records are expected,
        // entry 13 first, so neither the second cell nor the row order may count.
        const QModelIndexList indexes{c.model.index(2, 0), c.model.index(2, 3), c.model.index(0, 0)};
        const std::unique_ptr<QMimeData> drag(c.model.mimeData(indexes));
        const std::unique_ptr<QMimeData> copy(c.model.clipboardMimeData(indexes));
        QVERIFY(drag && copy);
        // Both payloads are read back from their entry list format, so the checks see what a
        // receiver of the data would see.
        const QList<Browser::DropPayloads::EntryRecord> dragged
            = Browser::DropPayloads::readSequenceEntryList(drag->data(Browser::DropPayloads::sequenceEntryListFormat));
        const QList<Browser::DropPayloads::EntryRecord> copied
            = Browser::DropPayloads::readSequenceEntryList(copy->data(Browser::DropPayloads::sequenceEntryListFormat));
        QCOMPARE(dragged.size(), 2);
        QCOMPARE(copied.size(), 2);
        QCOMPARE(dragged[0].name, QStringLiteral("entry 13"));
        QCOMPARE(dragged[0].key, sequence->entryAt(2).key());
        QCOMPARE(dragged[0].clipId, 3);
        QCOMPARE(dragged[0].out, entryTc(10, 0, 2, 24));
        QCOMPARE(dragged[1].key, sequence->entryAt(0).key());
        // -1 is no entry's key, which is what lets a paste add where a drag moves.
        QCOMPARE(copied[0].key, -1);
        QCOMPARE(copied[1].key, -1);
        QCOMPARE(copied[1].name, QStringLiteral("entry 11"));
        // Each dragged entry carries the interchange file of its range, named as the entry; the clipboard
        // form carries none.
        QCOMPARE(drag->urls().size(), 2);
        // The file at position i must belong to record i, so the files follow the order of the
        // rows as well.
        for (int i = 0; i < 2; ++i) {
            QFile file(drag->urls().at(i).toLocalFile());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QVERIFY(file.readAll().contains("<name>" + dragged[i].name.toUtf8() + "</name>"));
        }
        QVERIFY(!copy->hasUrls());
        // With no index in column 0 no row counts as given, and both forms return null instead of
        // an empty payload.
        QVERIFY(!c.model.clipboardMimeData({c.model.index(1, 2)}));
        QVERIFY(!c.model.mimeData({c.model.index(1, 2)}));
        QCOMPARE(c.model.mimeTypes(),
                 (QStringList{"text/uri-list", "application/clip.id.list", "application/clip.mark.in.out",
                              "application/log.entry.list", "application/sequence.entry.list"}));
    }

    // Others' changes reset the model; after another sequence is shown, the first one's no longer do.
    void followsTheSequence()
    {
        Checked c;
        const Quarn::SequencePtr first = c.fixture.sequence();
        QSignalSpy resets(&c.model, &QAbstractItemModel::modelReset);
        // Made on the sequence behind the model's back. One addition must give one reset, and the
        // row count goes from 4 to 5.
        first->addEntry(c.fixture.clip(21), Media::Timecode(), Media::Timecode(), 0);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(c.model.rowCount(), 5);
        QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
        first->setEntryComment(first->entryAt(2), QStringLiteral("noted"));
        // Waited for, as the signal may arrive through the event loop. A changed comment is
        // announced for row 2 up to the last column and needs no reset.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(1).toModelIndex().column(), SequenceModel::ColumnCount - 1);

        Testing::serveStoredSequence(c.fixture.client.standIn, 51, 31, {10}, QStringLiteral("ann"));
        const Quarn::SequencePtr second = Quarn::Sequence::sequenceForId(51, 1);
        c.model.setSequence(second);
        QCOMPARE(resets.count(), 2);
        QCOMPARE(entryRowNames(c.model, SequenceModel::NameColumn), QStringList{"entry 31"});
        // Two changes to the sequence no longer shown: the count staying at 2 proves that the
        // model has let go of it.
        first->removeEntry(first->entryAt(0));
        first->addEntry(c.fixture.clip(22), Media::Timecode(), Media::Timecode(), -1);
        QCOMPARE(resets.count(), 2);
        c.model.setSequence(Quarn::SequencePtr());
        QCOMPARE(c.model.rowCount(), 0);
        // Without a sequence drops are read and add nothing.
        const std::unique_ptr<QMimeData> mime(entryClipIdDrop({21}));
        // True, unlike the refusal of a read-only model, although no row is added.
        QVERIFY(c.model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        QCOMPARE(c.model.rowCount(), 0);
    }

    // Another client taking the sequence's lock, as the broker brings it, makes the model read-only:
    // drops are refused until the lock comes back to the current user.
    void anotherClientsLock()
    {
        // Without a valid broker address there is nothing to connect to, and the rest of the test
        // is left out.
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (!broker.isValid())
            return;
        Checked c;
        // One handler posts and another receives, so the lock really travels through the broker as
        // it would from another client.
        SystemMessageHandler* posting = SystemMessageHandler::systemMessages();
        posting->setProviders({broker.host}, broker.port);
        posting->setCredentials(qMakePair(broker.user, broker.password));
        SystemMessageHandler receiving(QStringLiteral("quarn_system_messages"));
        receiving.setProviders({broker.host}, broker.port);
        receiving.setCredentials(qMakePair(broker.user, broker.password));
        // Built on the receiving handler, so a lock message arriving there is carried on to the
        // sequence with the id 50, the one the model shows.
        SequenceMessageHandler sequences(&receiving, nullptr);
        // The inner wait gives each post 500 ms to take effect, and the outer one repeats the post
        // for up to 20 seconds. The result says whether the model reached the wanted state.
        const auto lockFor = [&](const QString& owner, bool readOnly) {
            // Posted again until the receiving side is subscribed and has taken it.
            return QTest::qWaitFor(
                [&] {
                    posting->postMessage(SystemMessage(
                        QStringLiteral("sequence:lock"),
                        QVariantMap{{QStringLiteral("sequence_id"), 50}, {QStringLiteral("owner_name"), owner}}));
                    return QTest::qWaitFor([&] { return c.model.isReadOnly() == readOnly; }, 500);
                },
                20000);
        };
        QVERIFY(lockFor(QStringLiteral("bob"), true));
        const std::unique_ptr<QMimeData> mime(entryClipIdDrop({21}));
        QTest::ignoreMessage(QtWarningMsg, "SequenceModel::dropMimeData on a read-only model - check itemFlags!");
        QVERIFY(!c.model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, c.model.index(0, 0)));
        QVERIFY(!c.model.flags(c.model.index(0, SequenceModel::NameColumn)).testFlag(Qt::ItemIsEditable));
        QVERIFY(lockFor(QStringLiteral("ann"), false));
        // The same payload as in the refused drop, so the owner of the lock is the only thing that
        // differs.
        QVERIFY(c.model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, c.model.index(0, 0)));
        QCOMPARE(entryRowNames(c.model, SequenceModel::NameColumn).at(1), QStringLiteral("clip21"));
        receiving.shutdown();
    }
};

// Q_OBJECT in a .cpp file needs its generated code included in the same file, hence the .moc line
// after the registration.
RIZIVE_TEST(SequenceModelTest)
#include "SequenceModelTest.moc"
