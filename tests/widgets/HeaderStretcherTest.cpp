#include "widgets/views/HeaderStretcher.h"

#include "testing/TestRegistry.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QTableView>

namespace HeaderStretcherTests {

class HeaderStretcherTest : public QObject
{
    Q_OBJECT

private slots:
    void widths_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<int>>("sizes"); // every column's size before; the stretched one's is ignored
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("expected");
        QTest::newRow("spare width goes to the column") << 3 << QList<int>{100, 120, 90, 0} << QList<int>{} << 190;
        QTest::newRow("a column in the middle") << 1 << QList<int>{100, 0, 120, 90} << QList<int>{} << 190;
        QTest::newRow("never narrower than 80") << 0 << QList<int>{0, 200, 280} << QList<int>{} << 80;
        QTest::newRow("no room at all") << 0 << QList<int>{0, 400, 400} << QList<int>{} << 80;
        QTest::newRow("hidden columns do not count") << 3 << QList<int>{100, 120, 90, 0} << QList<int>{0} << 290;
    }

    void widths()
    {
        QFETCH(int, column);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, hidden);
        QFETCH(int, expected);
        QStandardItemModel model(2, sizes.size());
        QWidget parent;
        HeaderStretcher header(&parent, column);
        header.setModel(&model);
        header.resize(500, 24);
        for (int section = 0; section < sizes.size(); ++section) {
            if (section != column)
                header.resizeSection(section, sizes.at(section));
        }
        for (int section : hidden)
            header.hideSection(section);
        header.updateGeometries();
        QCOMPARE(header.sectionSize(column), expected);
        // The other columns keep their sizes.
        for (int section = 0; section < sizes.size(); ++section) {
            if (section != column && !hidden.contains(section))
                QCOMPARE(header.sectionSize(section), sizes.at(section));
        }
    }

    void noColumnLeavesSizesToTheHeader()
    {
        QStandardItemModel model(2, 3);
        QWidget parent;
        HeaderStretcher header(&parent, -1);
        header.setModel(&model);
        header.resize(500, 24);
        header.setSectionResizeMode(QHeaderView::Stretch);
        header.resizeSection(0, 40);
        header.updateGeometries();
        QTRY_COMPARE(header.sectionSize(0) + header.sectionSize(1) + header.sectionSize(2), 500);
        QVERIFY(header.sectionSize(0) > 40);
    }

    // Installed in a table, the column follows the view as it is resized.
    void followsItsView()
    {
        QStandardItemModel model(5, 4);
        QTableView view;
        auto* header = new HeaderStretcher(&view, 2);
        view.setHorizontalHeader(header);
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int section : {0, 1, 3})
            header->resizeSection(section, 60);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(header->sectionSize(2), view.viewport()->width() - 180);
        view.resize(400, 300);
        QTRY_COMPARE(header->sectionSize(2), view.viewport()->width() - 180);
        view.resize(200, 300);
        QTRY_COMPARE(header->sectionSize(2), 80);
        header->hideSection(0);
        header->updateGeometries();
        QCOMPARE(header->sectionSize(2), qMax(80, view.viewport()->width() - 120));
    }
};

} // namespace HeaderStretcherTests

using HeaderStretcherTests::HeaderStretcherTest;
RIZIVE_TEST(HeaderStretcherTest)
#include "HeaderStretcherTest.moc"
