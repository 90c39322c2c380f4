/*
 * Checks how a picture is cut into horizontal bands: how many bands a rule gives for a width, and
 * how many rows each band then gets. Each check pairs a table of cases with a body that Qt Test
 * runs once per row. The split check walks the bands in order with a running row total, so a gap,
 * an overlap or a lost row fails it.
 */
#include "media/convert/Bands.h"

#include "testing/TestRegistry.h"

#include <QtCore/QVector>
#include <QtTest/QTest>

using Media::Band;
using Media::BandRule;

Q_DECLARE_METATYPE(Media::BandRule)

class BandsTest : public QObject
{
    Q_OBJECT

private slots:
    void counts_data()
    {
        QTest::addColumn<BandRule>("rule");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        // Both sides of each limit are tested: 720 and 1920 still belong to the lower step, and
        // one pixel more doubles the count.
        QTest::newRow("A 720") << BandRule::A << 720 << 2;
        QTest::newRow("A 721") << BandRule::A << 721 << 4;
        QTest::newRow("A 1920") << BandRule::A << 1920 << 4;
        QTest::newRow("A 1921") << BandRule::A << 1921 << 8;
        QTest::newRow("B 720") << BandRule::B << 720 << 4;
        QTest::newRow("B 721") << BandRule::B << 721 << 8;
        QTest::newRow("B 1920") << BandRule::B << 1920 << 8;
        QTest::newRow("B 1921") << BandRule::B << 1921 << 16;
    }
    void counts()
    {
        QFETCH(BandRule, rule);
        QFETCH(int, width);
        QFETCH(int, count);
        QCOMPARE(Media::bandCount(rule, width), count);
    }

    void splits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("even");
        QTest::addColumn<QVector<int>>("sizes");
        QTest::newRow("1080 in 4") << 4 << 1080 << false << QVector<int>{270, 270, 270, 270};
        // 1080 / 8 is 135, raised to the even 136; seven such bands take 952 rows and the last
        // gets the remaining 128.
        QTest::newRow("1080 in 8 even") << 8 << 1080 << true << QVector<int>{136, 136, 136, 136, 136, 136, 136, 128};
        // Without the even rule the share stays at 135, and the last band takes the spare row:
        // 1081 - 7 * 135 = 136.
        QTest::newRow("1081 in 8") << 8 << 1081 << false << QVector<int>{135, 135, 135, 135, 135, 135, 135, 136};
        // Too few rows: a raised share would pass the last row, so later bands are empty.
        QTest::newRow("5 in 4 even") << 4 << 5 << true << QVector<int>{2, 2, 1, 0};
        QTest::newRow("3 in 2") << 2 << 3 << false << QVector<int>{1, 2};
    }
    void splits()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(bool, even);
        QFETCH(QVector<int>, sizes);
        const QVector<Band> bands = Media::splitBands(count, rows, even);
        QVector<int> got;
        int next = 0;
        for (const Band& band : bands) {
            // This holds for an empty band too: the fourth band of "5 in 4 even" has to start at
            // row 5, where the third ended.
            QCOMPARE(band.firstRow, next);
            next += band.rows;
            got.append(band.rows);
        }
        QCOMPARE(got, sizes);
        QCOMPARE(next, rows);
    }
};

RIZIVE_TEST(BandsTest)
#include "BandsTest.moc"
