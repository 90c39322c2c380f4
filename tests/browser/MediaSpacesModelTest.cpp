#include "browser/assets/MediaSpacesModel.h"

#include "MediaSpacesFixture.h"
#include "browser/assets/FilteredMediaSpacesModel.h"
#include "browser/assets/MediaSpaceItem.h"
#include "browser/assets/MediaSpacesModelItemDelegate.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QSize>
#include <QtGui/QTextDocument>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QTreeView>

namespace MediaSpacesModelTesting {

// Passes the markup through a rich text document, so a comparison sees what a user would read:
// tags vanish and escaped characters come back as written. Server text that had not been escaped
// would lose its tags here and fail the comparison.
QString plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The rows of a model as "name" lines, children indented by two blanks, in row order.
QStringList treeLines(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        // Children follow right after their parent, so the list is a depth-first walk: a group,
        // its spaces, then the next group. A leaf adds an empty list, which leaves the result as
        // it is.
        lines << treeLines(model, index, depth + 1);
    }
    return lines;
}

// Searches column 0 depth first for an exact, case-sensitive match. The first hit in row order
// wins, and a parent is tested before its children. The result is an invalid index when nothing
// matches.
QModelIndex rowNamed(const QAbstractItemModel& model, const QString& name, const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex below = rowNamed(model, name, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

} // namespace MediaSpacesModelTesting

using namespace MediaSpacesModelTesting;

// The media space tree over a stand-in admin service's spaces: grouping, rebuilds, status texts and
// colours, tooltips, the colon filter, and server texts kept out of the markup.
class MediaSpacesModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MediaSpacesTest::Fixture> m_fixture;

    // The sources go in before the refresh that reads them. The model gets plain pointers into the
    // fixture, which outlives the models because they are local to a test. Call this again after
    // serve(), which sets up a new storage server.
    void load(MediaSpacesModel& model)
    {
        model.setSources(m_fixture->server.get(), &m_fixture->store);
        model.refresh();
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<MediaSpacesTest::Fixture>();
        // A failed check here keeps QtTest from running the test functions, so none of them meets
        // a fixture without spaces.
        QVERIFY(m_fixture->isRunning());
        QVERIFY(m_fixture->serve(MediaSpacesTest::standardSpaces()));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void groupingAndRebuilds()
    {
        MediaSpacesModel model;
        // Attached before the first refresh, so the tester follows every change below and reports
        // broken index or signal rules as test failures. The two spies count from the same point.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy selections(&model, &MediaSpacesModel::updateSelection);
        load(model);
        // The store lists by uuid; groups come in the order their first space does. "Hidden" is left out.
        const QString smb = MediaSpacesModel::mediaSpaceTypeText(Records::StorageSmb, 3);
        // The group titles are asked from the model's own function, so the expected lines hold
        // whatever wording it returns.
        const QString nfs = MediaSpacesModel::mediaSpaceTypeText(Records::StorageNfs, 3);
        const QString s3 = MediaSpacesModel::mediaSpaceTypeText(Records::StorageS3, 3);
        const QString generic = MediaSpacesModel::mediaSpaceTypeText(Records::StorageGenericS3, 3);
        // Share comes last in the served list but stands right under News here, because a group
        // gathers its spaces from the whole list.
        QCOMPARE(treeLines(model),
                 (QStringList{smb, "  News", "  Share", nfs, "  Sport", "  Groups", "  " + MediaSpacesTest::hostileName,
                              s3, "  Clips", generic, "  Cloud"}));
        // setSources() and refresh() together make one reset and one selection update.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(selections.count(), 1);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.index(0, 0).data(Qt::UserRole).toString(), smb);
        // The status cell of a space answers UserRole with the title of its group, so a reader of
        // the cell need not go to the parent.
        QCOMPARE(model.index(0, 1, model.index(0, 0)).data(Qt::UserRole).toString(), smb);
        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
        QVERIFY(!model.index(0, 0, model.index(0, 0)).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(100, 20));
        // An invalid index is answered with false, not with an empty QVariant.
        QCOMPARE(model.data(QModelIndex()), QVariant(false));

        // Items stay disabled until the pane enables the model.
        QCOMPARE(model.flags(model.index(0, 0)), Qt::NoItemFlags);
        model.enabled = true;
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEnabled);

        // The same set updates in place, without a reset.
        model.refresh();
        QCOMPARE(resets.count(), 1);
        // A refresh that rebuilds nothing still sends updateSelection, so the two counts part
        // here.
        QCOMPARE(selections.count(), 2);
        // A forced rebuild, here to switch grouping off, resets.
        model.grouped = false;
        model.forceRebuild = true;
        model.refresh();
        QCOMPARE(resets.count(), 2);
        // The refresh clears the flag itself, so one forced rebuild does not turn the later
        // refreshes into rebuilds.
        QVERIFY(!model.forceRebuild);
        // Without groups the spaces are top-level rows in store order, so no line is indented and
        // Share is last.
        QCOMPARE(treeLines(model),
                 (QStringList{"News", "Sport", "Clips", "Cloud", "Groups", MediaSpacesTest::hostileName, "Share"}));

        // The lookup gets a fresh record built from the item's space, and a null first argument.
        // It still has to find the Sport row, in column 0.
        QModelIndex sport = model.indexOf(
            nullptr, Quarn::MediaSpaceData(MediaSpacesModel::itemOf(rowNamed(model, "Sport"))->mediaSpace()));
        QCOMPARE(sport.data().toString(), QStringLiteral("Sport"));
        QCOMPARE(sport.column(), 0);

        // Another set of spaces rebuilds; persistent indexes of a proxy and a view over it survive it.
        FilteredMediaSpacesModel filter;
        filter.setSourceModel(&model);
        QTreeView view;
        view.setModel(&filter);
        view.setCurrentIndex(filter.mapFromSource(sport));
        QPersistentModelIndex held(sport);
        QVERIFY(m_fixture->serve({MediaSpacesTest::standardSpaces().at(1), MediaSpacesTest::standardSpaces().at(2)}));
        // serve() has put a new storage server in place, so the model must be given that one
        // before it refreshes.
        load(model);
        QCOMPARE(resets.count(), 3);
        // Sport is in the new set too, yet the index held on it goes invalid: a rebuild does not
        // carry persistent indexes over to the new row of the same space.
        QVERIFY(!held.isValid());
        // Grouping is still off from above, so the two spaces show without group rows.
        QCOMPARE(treeLines(filter), (QStringList{"Sport", "Clips"}));
        // The later tests read the same fixture and expect the standard set, so it has to be put
        // back.
        QVERIFY(m_fixture->serve(MediaSpacesTest::standardSpaces()));
    }

    void statusTexts_data()
    {
        // The name picks the row, the four lists go into the model fields of the same names,
        // status is the exact markup of the status cell, and orange tells whether its text is
        // coloured.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("queuedForScan");
        QTest::addColumn<QStringList>("scanning");
        QTest::addColumn<QStringList>("queuedForProxies");
        QTest::addColumn<QStringList>("creatingProxies");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("orange");
        const QStringList none;
        QTest::newRow("96 % full and not mounting")
            << "News" << none << none << none << none << "<i>not mounting, 96% full</i>" << true;
        // Together with the row above this pins the limit: 96 % gives a warning, 95 % gives no
        // text and no colour.
        QTest::newRow("95 % is not full") << "Sport" << none << none << none << none << "" << false;
        // Sport is in both lists and shows only the running scan, not its place in the queue.
        // Activity alone does not colour the cell.
        QTest::newRow("scanning wins over queued") << "Sport" << QStringList{"Sport", "Clips"} << QStringList{"Sport"}
                                                   << none << none << "<i>scanning</i>" << false;
        QTest::newRow("queued for scan") << "Clips" << QStringList{"Sport", "Clips"} << none << none << none
                                         << "<i>queued for scan</i>" << false;
        QTest::newRow("creating proxies wins over queued")
            << "Clips" << none << none << QStringList{"Clips"} << QStringList{"Clips"} << "<i>creating proxies</i>"
            << false;
        // The parts are joined by commas inside one pair of italic tags, activity first, then the
        // mount state, then the usage. The warning parts colour the whole cell, the activity texts
        // included.
        QTest::newRow("all at once, in order")
            << "News" << none << QStringList{"News"} << QStringList{"News"} << none
            << "<i>scanning, queued for proxy creation, not mounting, 96% full</i>" << true;
        // One entry differs from Sport by case, the other by a trailing blank, so neither counts
        // and the status stays empty.
        QTest::newRow("names compared exactly")
            << "Sport" << QStringList{"sport"} << QStringList{"Sport "} << none << none << "" << false;
    }
    void statusTexts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, queuedForScan);
        QFETCH(QStringList, scanning);
        QFETCH(QStringList, queuedForProxies);
        QFETCH(QStringList, creatingProxies);
        QFETCH(QString, status);
        QFETCH(bool, orange);
        MediaSpacesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The lists are filled before load(), so its refresh already works with them.
        model.queuedForScan = queuedForScan;
        model.scanning = scanning;
        model.queuedForProxies = queuedForProxies;
        model.creatingProxies = creatingProxies;
        load(model);
        const QModelIndex row = rowNamed(model, name);
        QVERIFY(row.isValid());
        const QModelIndex cell = row.sibling(row.row(), 1);
        QCOMPARE(cell.data().toString(), status);
        // A row without a colour converts to a default QColor, which equals QColor().
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), orange ? QColor(255, 128, 20) : QColor());
        QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    }

    void toolTips_data()
    {
        // Tips are given as plain text with a line feed between lines. An empty tip means that the
        // role must give no value.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        QTest::newRow("SMB share, mount error, usage")
            << "News"
            << "Share: //10.0.0.5/news\nError: Unavailable - not mounting, check mount configuration\nUsed 96.00 GB of "
               "100.00 GB";
        // The region of an Amazon bucket shows as a place name, while the generic bucket below
        // keeps the code it was stored with.
        QTest::newRow("Amazon bucket with region") << "Clips"
                                                   << "Bucket: clips-bucket (Ohio)";
        QTest::newRow("generic bucket with region as stored") << "Cloud"
                                                              << "Bucket: cloud-bucket (eu-1)";
        QTest::newRow("no storage line for NFS") << "Groups"
                                                 << "";
        // This space is on NFS, which adds no storage line, so the description is all that the tip
        // holds.
        QTest::newRow("markup in a description shows as text")
            << MediaSpacesTest::hostileName << MediaSpacesTest::hostileDescription;
        QTest::newRow("markup in a share shows as text") << "Share"
                                                         << "Share: //10.0.0.6/" + MediaSpacesTest::hostileShare;
    }
    void toolTips()
    {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        MediaSpacesModel model;
        load(model);
        const QModelIndex row = rowNamed(model, name);
        QVERIFY(row.isValid());
        const QVariant value = row.data(Qt::ToolTipRole);
        if (tip.isEmpty()) {
            // An empty string inside the variant would still count as valid and fail here; no tip
            // means no value.
            QVERIFY(!value.isValid());
            return;
        }
        // The leading tag makes Qt take the tip as rich text, which is why server text in it has
        // to be escaped.
        QVERIFY(value.toString().startsWith(QLatin1String("<qt>")));
        QCOMPARE(plainText(value.toString()).replace(QChar::ParagraphSeparator, QLatin1Char('\n')), tip);
    }

    // Pins the raw markup, which the plain text comparison in toolTips() cannot see: a tip made of
    // the description alone has two nested pairs of tags around the escaped text.
    void descriptionOnlyIsWrappedTwice()
    {
        MediaSpacesModel model;
        load(model);
        QCOMPARE(rowNamed(model, MediaSpacesTest::hostileName).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<qt><qt>%1</qt></qt>").arg(MediaSpacesTest::hostileDescription.toHtmlEscaped()));
    }

    void namesShowAsWritten()
    {
        MediaSpacesModel model;
        load(model);
        const QModelIndex row = rowNamed(model, MediaSpacesTest::hostileName);
        QVERIFY(row.isValid());
        // The model hands out the raw name and the delegate escapes it. Escaping in both places
        // would show entities to the user, and escaping in neither would swallow the tags.
        QCOMPARE(row.data().toString(), MediaSpacesTest::hostileName);
        QCOMPARE(plainText(MediaSpacesModelItemDelegate::cellHtml(row)), MediaSpacesTest::hostileName);
        // The status column keeps its own markup.
        model.scanning = QStringList{MediaSpacesTest::hostileName};
        model.refresh();
        // The row index was taken before the refresh. It still holds because the set of spaces is
        // the same and the model updates in place.
        const QModelIndex status = row.sibling(row.row(), 1);
        QCOMPARE(MediaSpacesModelItemDelegate::cellHtml(status), QStringLiteral("<i>scanning</i>"));
    }

    void colonFilters_data()
    {
        // The first three columns are the arguments of setFilter(), the last is the tree that
        // remains. A group title is expected only where at least one of its spaces passes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("assetGroups");
        QTest::addColumn<QStringList>("shown");
        const QString smb = MediaSpacesModel::mediaSpaceTypeText(Records::StorageSmb, 3);
        const QString nfs = MediaSpacesModel::mediaSpaceTypeText(Records::StorageNfs, 3);
        const QString s3 = MediaSpacesModel::mediaSpaceTypeText(Records::StorageS3, 3);
        const QString generic = MediaSpacesModel::mediaSpaceTypeText(Records::StorageGenericS3, 3);
        const QStringList all{
            smb, "  News",  "  Share", nfs,      "  Sport", "  Groups", "  " + MediaSpacesTest::hostileName,
            s3,  "  Clips", generic,   "  Cloud"};
        QTest::newRow("nothing") << "" << true << true << all;
        QTest::newRow("name, any case") << "SPO" << true << true << QStringList{nfs, "  Sport"};
        // Takes the first three characters of the NFS title in lower case, then ":o". Cloud has an
        // "o" in its name as well but fails on its type, and Clips fails on both.
        QTest::newRow("type before the colon, name after") << nfs.left(3).toLower()
                + ":o" << true << true << QStringList{nfs, "  Sport", "  Groups", "  " + MediaSpacesTest::hostileName};
        // Nothing after the colon leaves the name open, so both SMB spaces pass.
        QTest::newRow("type only") << smb + ":" << true << true << QStringList{smb, "  News", "  Share"};
        QTest::newRow("two colons filter nothing") << "a:b:c" << true << true << all;
        QTest::newRow("neither online nor asset groups") << "" << false << false << QStringList{};
        // Groups answers to the asset group switch alone and the other spaces to the online
        // switch, so this row and the next split the full tree between them. News passes as online
        // despite its failed mount.
        QTest::newRow("asset groups only") << "" << false << true << QStringList{nfs, "  Groups"};
        QTest::newRow("online only") << "" << true << false
                                     << QStringList{smb,      "  News",  "  Share",
                                                    nfs,      "  Sport", "  " + MediaSpacesTest::hostileName,
                                                    s3,       "  Clips", generic,
                                                    "  Cloud"};
    }
    void colonFilters()
    {
        QFETCH(QString, text);
        QFETCH(bool, online);
        QFETCH(bool, assetGroups);
        QFETCH(QStringList, shown);
        MediaSpacesModel model;
        FilteredMediaSpacesModel filter;
        // The filter is put on a model that is still empty, so the rows have to reach it through
        // the model's signals. The tester watches the filter, not the source.
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        load(model);
        filter.setFilter(text, online, assetGroups);
        QCOMPARE(treeLines(filter), shown);
    }
};

RIZIVE_TEST(MediaSpacesModelTest)
#include "MediaSpacesModelTest.moc"
