/*
 * Checks the order in which selected folders are handled and the restore entries that a folder
 * tree yields. FolderTree turns strings of one-letter names into persistent indexes and back, so
 * selections and results can be written as plain text. The restore test builds nested ExportFolder
 * values on clips and a sequence from the fixture, flattens them and compares one text line per
 * entry. Both call the functions of Browser::ProjectActions directly, without a view.
 */
#include "browser/projects/view/ProjectBulkActions.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "testing/TestRegistry.h"
#include "tests/browser/EntryListsFixture.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

namespace ProjectBulkActionsTests {

namespace A = Browser::ProjectActions;

// project ─┬─ A ─┬─ B ─ C
//          │     └─ E
//          └─ D ─ F
class FolderTree
{
public:
    FolderTree()
    {
        auto* project = new QStandardItem(QStringLiteral("project"));
        model.appendRow(project);
        // appendRow hands the item to the model, so the hash only borrows the pointer. The root
        // "project" is not put in the hash and therefore cannot be selected by name.
        const auto add = [this](QStandardItem* parent, const QString& name) {
            auto* item = new QStandardItem(name);
            parent->appendRow(item);
            items.insert(name, item);
            return item;
        };
        QStandardItem* a = add(project, QStringLiteral("A"));
        add(add(a, QStringLiteral("B")), QStringLiteral("C"));
        add(a, QStringLiteral("E"));
        add(add(project, QStringLiteral("D")), QStringLiteral("F"));
    }

    // Reads the string letter by letter, so folder names must be single, unique characters that
    // the tree holds. An empty string gives an empty list.
    QList<QPersistentModelIndex> indexes(const QString& names) const
    {
        QList<QPersistentModelIndex> list;
        for (const QChar name : names)
            list << QPersistentModelIndex(items.value(QString(name))->index());
        return list;
    }

    static QString names(const QList<QPersistentModelIndex>& list)
    {
        QString text;
        for (const QPersistentModelIndex& index : list)
            text += index.data().toString();
        return text;
    }

    QStandardItemModel model;
    QHash<QString, QStandardItem*> items;
};

// "clip<id> in-out name" per entry.
QStringList restoreLines(const Vaulk::VaulkRestoreEntryList& entries)
{
    QStringList lines;
    // An entry without a clip prints -1 as its id. An entry without a name leaves a blank at the
    // end of its line, which the expected lines keep.
    for (const Vaulk::VaulkRestoreEntry& entry : entries)
        lines << QStringLiteral("%1 %2-%3 %4")
                     .arg(entry.clip ? entry.clip->clipId() : -1)
                     .arg(entry.inPoint.toString(), entry.outPoint.toString(), entry.name);
    return lines;
}

ExportFolderItem clipItem(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out)
{
    ExportFolderItem item;
    item.clip = clip;
    item.in = in;
    item.out = out;
    // This name must not turn up in the result: the expected lines for clips end without a name.
    item.name = QStringLiteral("ignored");
    return item;
}

} // namespace ProjectBulkActionsTests

using namespace ProjectBulkActionsTests;

class ProjectBulkActionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every selected folder comes after its selected folders below it, whatever the selection order.
    void foldersChildrenFirst_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("top down") << "ABC"
                                  << "CBA";
        QTest::newRow("bottom up") << "CBA"
                                   << "CBA";
        QTest::newRow("middle first") << "BCA"
                                      << "CBA";
        // F has to come before D, and both E and B before A, although the two trees are mixed in
        // the selection.
        QTest::newRow("two trees interleaved") << "BDAFE"
                                               << "FDEBA";
        // With B left out of the selection, A and C keep the order in which they were selected.
        QTest::newRow("unselected folder between") << "AC"
                                                   << "AC";
        QTest::newRow("siblings keep their order") << "EB"
                                                   << "EB";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void foldersChildrenFirst()
    {
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        FolderTree tree;
        QList<QPersistentModelIndex> folders = tree.indexes(selected);
        A::orderFoldersChildrenFirst(folders);
        QCOMPARE(FolderTree::names(folders), expected);
    }

    // Sub-folders first, in their order; then the items: a sequence entry by entry, a clip with the
    // item's points and no name; a clip used twice gives two entries.
    void restoreEntries()
    {
        // The two lengths show up in the expected sequence lines. At 25 frames a second, 100
        // frames from 10:00:00:00 end on 10:00:03:24 and 50 frames end on 10:00:01:24, the out
        // point being the last frame itself.
        EntryListsTest::EntryFixture fixture({100, 50});
        const Quarn::ClipPtr clip21 = fixture.clip(21);
        const Quarn::ClipPtr clip22 = fixture.clip(22);
        QVERIFY(clip21 && clip22 && fixture.sequence());
        QCOMPARE(fixture.sequence()->entryCount(), 2);

        ExportFolder first;
        first.name = QStringLiteral("first");
        first.items << clipItem(clip22, EntryListsTest::entryTc(10, 0, 1, 0), EntryListsTest::entryTc(10, 0, 2, 0));
        ExportFolder nested;
        nested.items << clipItem(clip21, EntryListsTest::entryTc(10, 0, 0, 5), EntryListsTest::entryTc(10, 0, 0, 9));
        first.folders << nested;
        ExportFolder second;
        ExportFolderItem sequenceItem;
        sequenceItem.sequence = fixture.sequence();
        // The sequence wins over a clip of the same item.
        sequenceItem.clip = clip22;
        second.items << sequenceItem;
        ExportFolder top;
        top.name = QStringLiteral("top");
        // The item in the middle has neither clip nor sequence and gives no entry, so these three
        // items add two lines.
        top.items << clipItem(clip21, EntryListsTest::entryTc(10, 0, 3, 0), EntryListsTest::entryTc(10, 0, 4, 0))
                  << ExportFolderItem()
                  << clipItem(clip21, EntryListsTest::entryTc(10, 0, 3, 0), EntryListsTest::entryTc(10, 0, 4, 0));
        top.folders << first << second;

        // The nested folder's clip 21 comes first, then clip 22 of its parent, then the two
        // sequence entries of the second folder, and the top folder's own items last.
        QCOMPARE(restoreLines(A::restoreEntriesForFolder(top)),
                 (QStringList{
                     QStringLiteral("21 10:00:00:05-10:00:00:09 "), QStringLiteral("22 10:00:01:00-10:00:02:00 "),
                     QStringLiteral("1 10:00:00:00-10:00:03:24 entry 11"),
                     QStringLiteral("2 10:00:00:00-10:00:01:24 entry 12"),
                     QStringLiteral("21 10:00:03:00-10:00:04:00 "), QStringLiteral("21 10:00:03:00-10:00:04:00 ")}));
        QVERIFY(A::restoreEntriesForFolder(ExportFolder()).isEmpty());
        QVERIFY(A::restoreEntriesForSequence(Quarn::SequencePtr()).isEmpty());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included here, after the class
// is defined.
RIZIVE_TEST(ProjectBulkActionsTest)
#include "ProjectBulkActionsTest.moc"
