/*
 * Sends mouse events to a drag area holding the labels "a", "b" and "c", and checks the order, the
 * selection and the coloured bars that follow. The fixture joins the object names into a string,
 * so "bca" means that the first label has moved to the end. Points are computed in the area's
 * coordinates, and the events go to the area, not to the labels. Tests that use the mouse or read
 * pixels first wait until the window is exposed.
 */
#include "widgets/general/DragArea.h"

#include "testing/TestRegistry.h"

#include <QtCore/QEvent>
#include <QtCore/QLatin1Char>
#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace DragAreaTests {

// An area of three fixed-size labels "a", "b", "c", shown.
struct Fixture
{
    Fixture()
    {
        for (const char* name : {"a", "b", "c"}) {
            auto* label = new QLabel(QLatin1String(name));
            label->setObjectName(QLatin1String(name));
            // The fixed width makes the results countable: a full bar is 60 pixels.
            label->setFixedSize(60, 30);
            // The area owns the label from here on and deletes it on removal, so the fixture never
            // does.
            area.addWidget(label);
        }
        // Leaves empty space to the right of the labels, where a press hits none of them.
        area.resize(400, 60);
        area.show();
    }

    QString order() const
    {
        QString text;
        for (QWidget* widget : area.widgets())
            text += widget->objectName();
        return text;
    }

    // Gives a point at a share of the widget's width, at mid-height: 0.8 of 60 is 48 pixels from
    // its left edge. The fraction must stay below 1, as 1.0 would be one pixel past the right
    // edge.
    QPoint inside(int index, double fraction) const
    {
        const QRect geometry = area.widgetAt(index)->geometry();
        return QPoint(geometry.left() + int(geometry.width() * fraction), geometry.center().y());
    }

    // Press on one widget, move in steps to a point, release.
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            // The eighth step falls exactly on the end point, so the release adds no further
            // movement.
            const QPoint at = from + (to - from) * i / steps;
            // A move has no button that caused it; the held left button appears only in the button
            // state.
            QMouseEvent move(QEvent::MouseMove, at, area.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&area, &move);
        }
        QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Counts bar-coloured pixels along one row, three above the widget's bottom edge and so within
    // the 14-pixel bottom margin. Widget coordinates are used directly on the image, which fits a
    // device pixel ratio of 1.
    int barPixels(int index)
    {
        const QImage image = area.grab().toImage();
        const QRect geometry = area.widgetAt(index)->geometry();
        int count = 0;
        for (int x = geometry.left(); x <= geometry.right(); ++x)
            count += image.pixelColor(x, geometry.bottom() - 3).red() >= 0x6b
                && image.pixelColor(x, geometry.bottom() - 3).blue() == 0x14;
        return count;
    }

    DragArea area;
};

class DragAreaTest : public QObject
{
    Q_OBJECT

private slots:
    void reorderByMouse_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("order");
        // The half in which the drag ends picks the side: at 0.8 of "c" the label goes after it,
        // at 0.2 before it. The fractions refer to the layout before the press, since both points
        // are computed first.
        QTest::newRow("first into the right half of the third") << 0 << 2 << 0.8 << "bca";
        QTest::newRow("first into the left half of the third") << 0 << 2 << 0.2 << "bac";
        QTest::newRow("third into the left half of the first") << 2 << 0 << 0.2 << "cab";
        QTest::newRow("within its own widget") << 1 << 1 << 0.9 << "abc";
    }

    void reorderByMouse()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, fraction);
        QFETCH(QString, order);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        // The order at each report: every report follows a change.
        QStringList reported{f.order()};
        connect(&f.area, &DragArea::layoutChanged, this, [&] { reported.append(f.order()); });
        QSignalSpy selection(&f.area, &DragArea::selectionChanged);
        // Kept as a pointer because the index it came from may belong to another label after the
        // drag.
        QWidget* dragged = f.area.widgetAt(from);
        f.drag(f.inside(from, 0.5), f.inside(to, fraction));
        QCOMPARE(f.order(), order);
        // The list starts with the original order, so this also holds for a drag that reports
        // nothing.
        QCOMPARE(reported.last(), order);
        // "abc bac bca" passes, while "abc bac bac" fails because its last report changed nothing.
        for (int i = 1; i < reported.size(); ++i)
            QVERIFY2(reported.at(i) != reported.at(i - 1), qPrintable(reported.join(QLatin1Char(' '))));
        // The press selects the label once; its later change of index is no new selection.
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.at(0).at(0).value<QWidget*>(), dragged);
        QCOMPARE(f.area.selectedWidget(), dragged);
        // With one-letter names, the position in the string is the index: "a" in "bca" gives 2.
        QCOMPARE(f.area.selectedIndex(), order.indexOf(dragged->objectName()));
    }

    void smallMovesReorderNothing()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QSignalSpy layout(&f.area, &DragArea::layoutChanged);
        // Pixel 54 of 60, close to the right edge. The drag then ends exactly the start distance
        // away, the largest move treated as small here.
        const QPoint start = f.inside(0, 0.9);
        const int distance = QApplication::startDragDistance();
        f.drag(start, start + QPoint(distance, 0));
        QCOMPARE(f.order(), QStringLiteral("abc"));
        QCOMPARE(layout.count(), 0);
    }

    void pressOnTheGapClearsTheSelection()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QSignalSpy selection(&f.area, &DragArea::selectionChanged);
        QTest::mouseClick(&f.area, Qt::LeftButton, Qt::NoModifier, f.inside(1, 0.5));
        QCOMPARE(f.area.selectedIndex(), 1);
        // The same widget again: no change, no signal.
        QTest::mouseClick(&f.area, Qt::LeftButton, Qt::NoModifier, f.inside(1, 0.3));
        QCOMPARE(selection.count(), 1);
        QTest::mouseClick(&f.area, Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
        QCOMPARE(selection.count(), 2);
        QCOMPARE(selection.at(1).at(0).value<QWidget*>(), static_cast<QWidget*>(nullptr));
        QCOMPARE(f.area.selectedIndex(), -1);
    }

    void bars()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.area));
        QCOMPARE(f.area.widgetAt(0)->contentsMargins(), QMargins(0, 0, 0, 14));
        f.area.setSelectedIndex(1);
        // While selection is on, only the selected widget shows the counted colour.
        QCOMPARE(f.barPixels(0), 0);
        QCOMPARE(f.barPixels(1), 60);
        // Switching selection off drops the current one, and then the bar shows under all three
        // labels.
        f.area.setSelectionEnabled(false);
        QCOMPARE(f.area.selectedWidget(), static_cast<QWidget*>(nullptr));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.barPixels(i), 60);
        // Without selection, clicks report nothing.
        QSignalSpy selection(&f.area, &DragArea::selectionChanged);
        QTest::mouseClick(&f.area, Qt::LeftButton, Qt::NoModifier, f.inside(2, 0.5));
        QCOMPARE(selection.count(), 0);
        f.area.setIndicatorsVisible(false);
        // Hiding the bars also gives their 14 pixels back to the content.
        QCOMPARE(f.area.widgetAt(0)->contentsMargins(), QMargins());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.barPixels(i), 0);
    }

    void removeAndIndexes()
    {
        Fixture f;
        QCOMPARE(f.area.widgetAt(3), static_cast<QWidget*>(nullptr));
        QCOMPARE(f.area.widgetAt(-1), static_cast<QWidget*>(nullptr));
        QSignalSpy selection(&f.area, &DragArea::selectionChanged);
        f.area.setSelectedIndex(2);
        QCOMPARE(selection.count(), 1);
        f.area.setSelectedIndex(2);
        QCOMPARE(selection.count(), 1);
        // A QPointer turns null when its object is destroyed. No event loop runs before the check,
        // so the removal has to delete at once.
        QPointer<QWidget> first = f.area.widgetAt(0);
        f.area.removeWidget(first);
        QVERIFY(!first);
        // "c" stays selected although its index drops from 2 to 1, so no signal is due.
        QCOMPARE(selection.count(), 1);
        QCOMPARE(f.order(), QStringLiteral("bc"));
        // Index 1 is now the selected "c", so this removal does report an empty selection.
        f.area.removeWidget(f.area.widgetAt(1));
        QCOMPARE(selection.count(), 2);
        QCOMPARE(selection.at(1).at(0).value<QWidget*>(), static_cast<QWidget*>(nullptr));
        // A widget added twice stays once.
        QWidget* b = f.area.widgetAt(0);
        f.area.addWidget(b);
        QCOMPARE(f.area.widgets().size(), 1);
        QPointer<QWidget> last = b;
        // Nothing is selected any more, so clearing deletes the last label without a third signal.
        f.area.clear();
        QVERIFY(!last);
        QCOMPARE(f.area.widgets().size(), 0);
        QCOMPARE(selection.count(), 2);
    }
};

} // namespace DragAreaTests

using DragAreaTests::DragAreaTest;
RIZIVE_TEST(DragAreaTest)
#include "DragAreaTest.moc"
