/*
 * Checks how card folders are recognised, listed, combined and compared. Most tests run
 * detectStructure over a tree from CardTrees; the rest build small folders in a TemporaryFolder or
 * construct structures by hand. Asset lists are mostly reduced to sorted path strings, so the
 * order in which a walk meets files does not matter but a missing or doubled file does. The
 * combining tests work on pointers instead, because there the question is which structure object
 * comes back.
 */
#include "devices/cards/dcf/DCFStructures.h"
#include "devices/cards/fallback/FallbackStructures.h"
#include "devices/structure/BranchStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QSharedPointer>
#include <QtTest/QTest>

namespace {

// A card of one recording set: cards whose roots share a parent folder combine, as spanned cards do.
class SetCardStructure : public UnknownStructure
{
public:
    using UnknownStructure::UnknownStructure;
    // Joins when the other root's path is this root's path followed by a hyphen, so "card" takes
    // "card-2", while "card-2" does not take "card" and "other" joins neither. A null structure,
    // this structure itself or a path that does not match gives self() back, which means nothing
    // was joined.
    StructurePtr combineWith(const StructurePtr& other) override
    {
        if (other && other.data() != this && other->rootDir().absolutePath().startsWith(rootDir().absolutePath() + "-"))
            return StructurePtr(new BranchStructure(self(), other));
        return self();
    }
};

// Gives one entry per location, not per asset: a clip of three files adds three paths. Duplicates
// are kept, so a file listed by two assets shows up in a comparison.
QStringList sortedLocations(const QList<StructureAssetPtr>& assets)
{
    QStringList paths;
    for (const StructureAssetPtr& asset : assets) {
        for (const StructureLocation& location : asset->locations())
            paths << location.path();
    }
    paths.sort();
    return paths;
}

// Makes an empty file with its parent folders. WriteOnly truncates, so touching an existing file
// empties it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

class StructureTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // When initTestCase fails, QtTest runs none of the test functions, so the message here is
        // the one place where a failure to provide the trees is explained.
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // Every file of the card once, as find lists it; a clip's files in one asset.
    void assetsMatchFind_data()
    {
        QTest::addColumn<QString>("card");
        for (const char* card : {"plain", "dcf-generic", "drift", "canon", "canonxf", "gopro", "avchd",
                                 "avchd-private-file", "avchdgrp", "jvc", "empty"})
            QTest::newRow(card) << QString::fromLatin1(card);
    }

    void assetsMatchFind()
    {
        QFETCH(QString, card);
        const QString root = CardTrees::path(card);
        QProcess find;
        // With -type f, find lists regular files and leaves out folders and symbolic links. It
        // prints paths beginning with the root as given, so the structure must spell them the same
        // way.
        find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
        QVERIFY(find.waitForFinished(30000));
        // The output ends in a newline; without SkipEmptyParts the list would gain an empty last
        // entry.
        QStringList expected = QString::fromLocal8Bit(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        expected.sort();

        const StructurePtr structure = detectStructure(QDir(root));
        const QList<StructureAssetPtr> assets = structure->assets();
        QCOMPARE(sortedLocations(assets), expected);
    }

    void canonXFGroupsSpannedClip()
    {
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(QStringLiteral("canonxf"))));
        QSharedPointer<SpannedClipStructureAsset> spanned;
        for (const StructureAssetPtr& asset : structure->assets()) {
            // Keeps the last spanned clip met; the null check after the loop catches a card on
            // which the files were not joined.
            if (auto found = asset.dynamicCast<SpannedClipStructureAsset>())
                spanned = found;
        }
        QVERIFY(spanned);
        QStringList names;
        for (const StructureLocation& location : spanned->locations())
            names << location.fileInfo().fileName();
        // The names are compared unsorted, so the parts must come in the order of their numbers.
        QCOMPARE(names, (QStringList{"AA000101.MXF", "AA000102.MXF", "AA000103.MXF"}));
        QCOMPARE(spanned->fileType(), FileType::mxfOp1a());
        QCOMPARE(spanned->parts().size(), 3);
    }

    // A clip whose other file the walk did not meet is listed as the file met alone.
    void clipWithUnwalkedPieceIsSingleFile()
    {
        const QString root = CardTrees::path(QStringLiteral("canonxf"));
        StructurePtr structure = detectStructure(QDir(root));
        // Keeps the middle one of the three files out of the walk, which leaves AA000101 and
        // AA000103 as the two singles counted below.
        structure->setFilters({}, {QStringLiteral("AA000102.MXF")}, {});
        int singles = 0;
        for (const StructureAssetPtr& asset : structure->assets()) {
            // Picks the assets of that one clip by path. A spanned asset would match too but add
            // 0, so the count would fall short of 2.
            if (asset->locations().constFirst().path().contains(QLatin1String("AA0001/AA00010")))
                singles += asset.dynamicCast<SingleFileStructureAsset>() ? 1 : 0;
        }
        QCOMPARE(singles, 2);
    }

    // Links must neither loop nor lead off the card.
    void walkStaysOnCard()
    {
        const QString root = CardTrees::path(QStringLiteral("hostile"));
        const StructurePtr structure = detectStructure(QDir(root));
        QCOMPARE(structure->typeName(), QStringLiteral("GenericDCFStructure"));
        QStringList names;
        // Relative paths make an escape visible: a file outside the root would begin with "..",
        // and a followed loop would add entries to the list.
        for (const QString& path : sortedLocations(structure->assets()))
            names << QDir(root).relativeFilePath(path);
        QCOMPARE(names, (QStringList{"DCIM/100MSDCF/C0001.MP4", "DCIM/100MSDCF/inside.MP4"}));
    }

    void validity()
    {
        Testing::TemporaryFolder folder;
        const QString root = folder.path();
        // The text file shows that a folder without media files still counts as holding none.
        touch(root + "/DCIM/100VIDEO/readme.txt");
        StructurePtr structure(new FlipStructure({"100VIDEO", "Flip Video", true}, QDir(root)));
        QVERIFY(structure->validate()); // no media file yet: valid
        touch(root + "/DCIM/100VIDEO/VID00001.MP4");
        QVERIFY(!structure->validate()); // the first check that finds one answers false
        QVERIFY(structure->validate()); // then it is remembered
        QVERIFY(QFile::remove(root + "/DCIM/100VIDEO/VID00001.MP4"));
        // The folder is now as it was at the first call, which answered true. The answer depends
        // on what this object has already found, so the calls must stay on one object and in this
        // order.
        QVERIFY(!structure->validate());
    }

    void combineAllAndWithout()
    {
        Testing::TemporaryFolder folder;
        // None of these folders is created; combineWith compares paths and never looks at the
        // disk.
        const StructurePtr a(new SetCardStructure(QDir(folder.filePath("card"))));
        const StructurePtr b(new SetCardStructure(QDir(folder.filePath("card-2"))));
        const StructurePtr c(new SetCardStructure(QDir(folder.filePath("other"))));

        // Here a passes over c and joins b, although c comes first in the list. That leaves two
        // structures: c on its own and the branch of a and b.
        const QList<StructurePtr> combined = combineAll(a, {c, b});
        QCOMPARE(combined.size(), 2);
        QCOMPARE(combined.at(0).data(), c.data()); // leftovers first
        const StructurePtr branch = combined.at(1);
        QCOMPARE(branch->typeName(), QStringLiteral("BranchStructure"));
        QCOMPARE(branch->rootDir(), a->rootDir());
        QCOMPARE(branch->leaves().size(), 2);

        // Taking a device's leaves away.
        QVERIFY(!branch->without(branch)); // nothing left
        // A branch left with one leaf collapses to that leaf: the very object a comes back, not a
        // branch around it.
        QCOMPARE(branch->without(b).data(), a.data());
        QCOMPARE(branch->without(c).data(), branch.data()); // nothing taken
        // The same leaves in the other order still take everything away, so leaves are matched one
        // by one, not by branch object or position.
        const StructurePtr reversed(new BranchStructure(b, a));
        QVERIFY(!branch->without(reversed));
    }

    // A branch asset is listed only when one of its files lies under the left card's root.
    void branchListsOnlyLeftRootAssets()
    {
        const StructurePtr left = detectStructure(QDir(CardTrees::path(QStringLiteral("flip"))));
        const StructurePtr right = detectStructure(QDir(CardTrees::path(QStringLiteral("canon-5d"))));
        const StructurePtr branch(new BranchStructure(left, right));
        const QStringList paths = sortedLocations(branch->assets());
        // Without this check an empty list would pass, since the loop would have nothing to
        // compare.
        QVERIFY(!paths.isEmpty());
        for (const QString& path : paths)
            QVERIFY2(path.startsWith(CardTrees::path(QStringLiteral("flip"))), qPrintable(path));
    }

    // A sibling card whose folder name starts with the left card's ("card-2" beside "card") is not
    // under the left root.
    void branchRootIsAFolderNotAPrefix()
    {
        Testing::TemporaryFolder folder;
        touch(folder.filePath("card/DCIM/100VIDEO/VID00001.MP4"));
        touch(folder.filePath("card-2/DCIM/100VIDEO/VID00002.MP4"));
        const StructurePtr left(new FlipStructure({"100VIDEO", "Flip Video", true}, QDir(folder.filePath("card"))));
        const StructurePtr right(new FlipStructure({"100VIDEO", "Flip Video", true}, QDir(folder.filePath("card-2"))));
        const StructurePtr branch(new BranchStructure(left, right));
        // "card-2" also begins with the text "card", so a plain prefix test would let VID00002.MP4
        // into this list.
        QStringList paths = sortedLocations(branch->assets());
        paths.removeDuplicates(); // each leaf names the file it is given
        QCOMPARE(paths, QStringList{folder.filePath("card/DCIM/100VIDEO/VID00001.MP4")});
        QVERIFY(left->containsPath(folder.filePath("card/DCIM")));
        QVERIFY(!left->containsPath(folder.filePath("card-2/DCIM")));
    }

    void locationEqualityAndHash()
    {
        Testing::TemporaryFolder folder;
        const StructurePtr s(new UnknownStructure(QDir(folder.path())));
        // A second structure on the same folder, so that a and c below differ in nothing but the
        // structure object.
        const StructurePtr t(new UnknownStructure(QDir(folder.path())));
        const StructureLocation a(s, "/x/a"), a2(s, "/x/a"), b(s, "/x/A"), c(t, "/x/a");
        QCOMPARE(a, a2);
        // Equal locations must hash alike, or a QHash or QSet would hold the same one twice.
        QCOMPARE(qHash(a), qHash(a2));
        QVERIFY(a != b); // case-sensitive
        QVERIFY(a != c); // another structure object
        QVERIFY(StructureLocation().isNull());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included after it.
RIZIVE_TEST(StructureTest)
#include "StructureTest.moc"
