/*
 * Checks WarningIcon on a small grey widget: where the icon lies, what it paints, which mouse
 * events it keeps from the widget, and the message box, tool tip and accessible description it
 * drives. Without a text the icon leaves the widget alone; setText() brings the warning up, and an
 * empty text takes it away again. The tests tell these states apart by the widget's event counters
 * and by grabbed pictures.
 */
#include "widgets/general/WarningIcon.h"

#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolTip>

namespace WarningIconTests {

// A widget that counts the mouse events reaching it and paints itself grey.
class RecordingWidget : public QWidget
{
public:
    // The expected positions in placement_data() are worked out for this size.
    RecordingWidget() { resize(200, 30); }

    int presses = 0;
    int releases = 0;
    int doubleClicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    // The base class would pass a double click on to mousePressEvent(), so this override also
    // keeps double clicks out of the press count.
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(90, 90, 90)); }
};

// Goes through all windows of the application, so it finds a box that has no parent and that the
// test holds no pointer to.
void closeMessageBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget))
            widget->close();
    }
}

class WarningIconTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        closeMessageBoxes();
        QToolTip::hideText();
    }

    void placement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("topLeft");
        // In a 200 x 30 widget the 17 x 17 icon has 183 pixels to spare across and 13 down. Right
        // is x = 183, centred is 183/2 = 91 across and 13/2 = 6 down, both rounded down, and
        // bottom is y = 13.
        QTest::newRow("right, centred") << int(Qt::AlignRight | Qt::AlignVCenter) << QPoint(183, 6);
        QTest::newRow("left, top") << int(Qt::AlignLeft | Qt::AlignTop) << QPoint(0, 0);
        // A negative value makes placement() leave setAlignment() out, so this row tests the
        // alignment the icon starts with.
        QTest::newRow("left, centred (default)") << -1 << QPoint(0, 6);
        QTest::newRow("centre, bottom") << int(Qt::AlignHCenter | Qt::AlignBottom) << QPoint(91, 13);
    }

    void placement()
    {
        QFETCH(int, alignment);
        QFETCH(QPoint, topLeft);
        RecordingWidget widget;
        auto* icon = new WarningIcon(&widget);
        // Without mouse tracking the widget would get moves only while a button is held, and no
        // tip could follow the pointer.
        QVERIFY(widget.testAttribute(Qt::WA_MouseTracking));
        if (alignment >= 0)
            icon->setAlignment(Qt::Alignment(alignment));
        QCOMPARE(icon->iconRect(), QRect(topLeft, QSize(17, 17)));

        const QImage plain = widget.grab().toImage();
        icon->setText(QStringLiteral("Name missing"));
        const QImage marked = widget.grab().toImage();
        const QImage picture = QPixmap(QStringLiteral(":/icons/warning")).toImage();
        // The icon's yellow middle over the widget's grey; the rest of the widget untouched.
        QCOMPARE(marked.pixelColor(topLeft + QPoint(8, 11)), picture.pixelColor(8, 11));
        // The compared pixel has to be opaque, otherwise the grey would mix into it and the
        // comparison above would not hold.
        QCOMPARE(picture.pixelColor(8, 11).alpha(), 255);
        QCOMPARE(plain.pixelColor(topLeft + QPoint(8, 11)), QColor(90, 90, 90));
        // A point on the far side from the icon: left for an icon starting at x = 183, right for 0
        // and 91.
        const QPoint away = topLeft.x() > 100 ? QPoint(10, 15) : QPoint(190, 15);
        QCOMPARE(marked.pixelColor(away), QColor(90, 90, 90));
        icon->setText(QString());
        QCOMPARE(widget.grab().toImage(), plain);
    }

    void emptyTextLeavesEveryEventToTheWidget()
    {
        RecordingWidget widget;
        new WarningIcon(&widget);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The point lies inside the icon's rectangle, x 0 to 16 and y 6 to 22, where a shown icon
        // would take the click.
        QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 15));
        QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 15));
        QCOMPARE(widget.presses, 1);
        QCOMPARE(widget.releases, 1);
        QCOMPARE(widget.doubleClicks, 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // What the icon shows, a screen reader hears: the warning is the widget's description while it
    // shows, and the widget's own description comes back when it goes.
    void warningIsTheWidgetsDescription()
    {
        RecordingWidget widget;
        widget.setAccessibleDescription(QStringLiteral("Source of channel 1"));
        WarningIcon icon(&widget);
        icon.setText(QStringLiteral("Not connected"));
        QCOMPARE(widget.accessibleDescription(), QStringLiteral("Not connected"));
        // A second warning set while the first shows must not make the first count as the widget's
        // own description, or the last check would get "Not connected" back.
        icon.setText(QStringLiteral("Source is incompatible."));
        QCOMPARE(widget.accessibleDescription(), QStringLiteral("Source is incompatible."));
        icon.setText(QString());
        QCOMPARE(widget.accessibleDescription(), QStringLiteral("Source of channel 1"));
    }
    void clickOnTheIconShowsTheMessage()
    {
        RecordingWidget widget;
        auto* icon = new WarningIcon(&widget);
        icon->setText(QStringLiteral("Name missing"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const QPoint onIcon = icon->iconRect().center();

        // A press on the icon and a release off it: no box, and the release reaches the widget.
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, onIcon);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, 15));
        QCOMPARE(widget.presses, 0);
        QCOMPARE(widget.releases, 1);
        QVERIFY(!icon->messageBox());

        QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, onIcon);
        QCOMPARE(widget.doubleClicks, 0);

        // The box opens without the release waiting for it.
        bool closedByTimer = false;
        QTimer::singleShot(2000, this, [&] {
            closedByTimer = QApplication::activeModalWidget() != nullptr;
            closeMessageBoxes();
        });
        QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, onIcon);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, onIcon);
        QVERIFY(!closedByTimer);
        QMessageBox* box = icon->messageBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Name missing"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Warning"));
        QCOMPARE(box->parentWidget(), static_cast<QWidget*>(nullptr));
        // Still no press, and the one release is the earlier one made off the icon: the click that
        // opened the box was kept from the widget whole.
        QCOMPARE(widget.presses, 0);
        QCOMPARE(widget.releases, 1);
        box->close();
        QTRY_VERIFY(!icon->messageBox());
    }

    // The watched widget, and the icon and its filter with it, may go while the box is open.
    void widgetDeletedWhileTheBoxIsOpen()
    {
        auto* widget = new RecordingWidget;
        auto* icon = new WarningIcon(widget);
        icon->setText(QStringLiteral("Output folder not set"));
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        // Should the box wait in a loop of its own, this closes it after a while and the test fails.
        bool closedByTimer = false;
        QTimer::singleShot(2000, this, [&] {
            closedByTimer = QApplication::activeModalWidget() != nullptr;
            closeMessageBoxes();
        });
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, icon->iconRect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, icon->iconRect().center());
        QVERIFY(!closedByTimer);
        // A QPointer turns null when its object is deleted, which shows both that the box outlives
        // the widget and that it goes after being closed.
        QPointer<QMessageBox> box = icon->messageBox();
        QVERIFY(box);
        delete widget;
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Output folder not set"));
        box->close();
        QTRY_VERIFY(!box);
    }

    void toolTipFollowsThePointer()
    {
        RecordingWidget widget;
        auto* icon = new WarningIcon(&widget);
        // Puts the icon at x = 183, so that x = 20 and x = 30 are clear of it.
        icon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        icon->setText(QStringLiteral("Too long"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseMove(&widget, icon->iconRect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Too long"));
        QTest::mouseMove(&widget, QPoint(20, 15));
        QTRY_VERIFY(!QToolTip::isVisible());

        // Also a tip the widget showed itself goes when the pointer is off the icon.
        QToolTip::showText(widget.mapToGlobal(QPoint(20, 15)), QStringLiteral("own tip"), &widget);
        QTRY_VERIFY(QToolTip::isVisible());
        QTest::mouseMove(&widget, QPoint(30, 15));
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

} // namespace WarningIconTests

using WarningIconTests::WarningIconTest;
RIZIVE_TEST(WarningIconTest)
#include "WarningIconTest.moc"
