/*
 * Checks which lines a Connector computes between a left and a right column of widgets, what it
 * paints, and which pen and size policy it starts with. Columns sets up a window with the
 * connector and hands out rows, connectorLines runs once for each row of connectorLines_data, and
 * lineText turns lines into strings that can be compared. Widgets are placed first and then given
 * to the connector; lines() is asked afterwards, also once more after a widget was deleted.
 */
#include "widgets/general/Connector.h"

#include "testing/TestRegistry.h"

#include <QtCore/QLineF>
#include <QtTest/QTest>

namespace ConnectorTests {

// Rows of fixed height inside a window, the connector between the two columns at x 100..120.
struct Columns
{
    Columns()
    {
        window.resize(240, 200);
        // The window is the parent of the connector and of the rows, so it deletes them and the
        // fixture has to outlive their use.
        connector = new Connector(&window);
        connector->setGeometry(100, 20, 20, 160);
    }

    QWidget* row(int x, int top, int height)
    {
        auto* widget = new QWidget(&window);
        widget->setGeometry(x, top, 90, height);
        return widget;
    }

    QWidget window;
    Connector* connector;
};

QString lineText(const QLineF& line)
{
    // Whole coordinates print without decimals: 40.0 becomes 40.
    return QStringLiteral("%1,%2-%3,%4").arg(line.x1()).arg(line.y1()).arg(line.x2()).arg(line.y2());
}

class ConnectorTest : public QObject
{
    Q_OBJECT

private slots:
    void connectorLines_data()
    {
        QTest::addColumn<QList<int>>("left"); // centre heights in the window, rows 20 high
        QTest::addColumn<QList<int>>("right");
        QTest::addColumn<QStringList>("lines"); // in the connector, which starts at y 20
        QTest::newRow("nothing on either side") << QList<int>{} << QList<int>{} << QStringList{};
        QTest::newRow("one on the left: a line and a vertical line of no length")
            << QList<int>{60} << QList<int>{} << QStringList{"0,40-10,40", "10,40-10,40"};
        // Centres 30, 70 and 50 become 10, 50 and 30 once the connector's y of 20 is taken off.
        // The left lines come first, then the right one, then the vertical line from the smallest
        // height, 10, to the largest, 50.
        QTest::newRow("two left, one right between them")
            << QList<int>{30, 70} << QList<int>{50}
            << QStringList{"0,10-10,10", "0,50-10,50", "10,30-20,30", "10,10-10,50"};
        QTest::newRow("right one below the left ones")
            << QList<int>{30} << QList<int>{90, 50}
            << QStringList{"0,10-10,10", "10,70-20,70", "10,30-20,30", "10,10-10,70"};
        QTest::newRow("outside the connector's own height")
            << QList<int>{10} << QList<int>{195} << QStringList{"0,-10-10,-10", "10,175-20,175", "10,-10-10,175"};
    }

    void connectorLines()
    {
        QFETCH(QList<int>, left);
        QFETCH(QList<int>, right);
        QFETCH(QStringList, lines);
        Columns c;
        QList<QWidget*> leftRows;
        QList<QWidget*> rightRows;
        for (int centre : left)
            leftRows.append(c.row(0, centre - 10, 20));
        for (int centre : right)
            rightRows.append(c.row(130, centre - 10, 20));
        c.connector->setLeftWidgets(leftRows);
        c.connector->setRightWidgets(rightRows);
        QStringList drawn;
        for (const QLineF& line : c.connector->lines())
            drawn.append(lineText(line));
        QCOMPARE(drawn, lines);
        // Painting draws them: the first pixel of the first line is the pen's grey.
        c.window.show();
        const QImage image = c.connector->grab().toImage();
        // A first line at y -10 lies outside the grabbed image, so that row skips the pixel check.
        if (!lines.isEmpty() && c.connector->lines().first().y1() >= 0)
            QCOMPARE(image.pixelColor(c.connector->lines().first().p1().toPoint()), QColor(160, 160, 160));
        if (lines.isEmpty()) {
            // Without lines the middle column, x 10, has to be free of the pen's grey from top to
            // bottom.
            for (int y = 0; y < image.height(); ++y)
                QVERIFY(image.pixelColor(10, y) != QColor(160, 160, 160));
        }
    }

    void deletedWidgetsAreSkipped()
    {
        Columns c;
        QWidget* top = c.row(0, 20, 20);
        QWidget* bottom = c.row(0, 100, 20);
        c.connector->setLeftWidgets({top, bottom});
        QCOMPARE(c.connector->lines().size(), 3);
        delete top;
        // The row that is left has its centre at 110, which is 90 in the connector. It gives its
        // own line and a vertical one of no length.
        QCOMPARE(c.connector->lines().size(), 2);
        QCOMPARE(lineText(c.connector->lines().last()), QStringLiteral("10,90-10,90"));
        c.window.show();
        c.connector->grab(); // paints without touching the deleted widget
    }

    void connectorPenAndPolicy()
    {
        Connector connector;
        QCOMPARE(connector.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(connector.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(connector.pen(), QPen(QColor(160, 160, 160), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        const QPen red(Qt::red);
        connector.setPen(red);
        QCOMPARE(connector.pen(), red);
    }
};

} // namespace ConnectorTests

using ConnectorTests::ConnectorTest;
RIZIVE_TEST(ConnectorTest)
#include "ConnectorTest.moc"
