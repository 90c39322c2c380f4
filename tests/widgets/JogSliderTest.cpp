#include "widgets/transport/JogSlider.h"

#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace JogSliderTests {

QList<double> jogSpeeds(const QSignalSpy& spy)
{
    QList<double> speeds;
    for (const QList<QVariant>& arguments : spy)
        speeds.append(arguments.at(0).toDouble());
    return speeds;
}

// The knob held and dragged to `value`, as the slider's own mouse handling does it.
void dragJog(JogSlider& jog, int value)
{
    if (!jog.isSliderDown())
        jog.setSliderDown(true);
    jog.setSliderPosition(value);
}

// The slider as the transport bar sets it up, in a window with a second field for the focus.
struct JogWindow
{
    QWidget window;
    JogSlider* jog = new JogSlider(&window);
    QLineEdit* other = new QLineEdit(&window);

    JogWindow()
    {
        jog->setScale(0.08);
        jog->setMinimumSize(120, 30);
        jog->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(jog);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        jog->setFocus(Qt::OtherFocusReason);
    }
    bool ready() { return QTest::qWaitForWindowActive(&window) && jog->hasFocus(); }
};

class JogSliderTest : public QObject
{
    Q_OBJECT

private slots:
    // Full deflection gives the scale's full speed, each way; the curve starts slowly.
    void speeds_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::newRow("full right") << 100 << 8.0 << 8.0;
        QTest::newRow("full left") << -100 << -8.0 << -8.0;
        QTest::newRow("a little right") << 20 << 0.0 << 1.0;
        QTest::newRow("half left") << -50 << -4.0 << -0.5;
        QTest::newRow("three quarters") << 75 << 2.0 << 6.0;
    }
    void speeds()
    {
        QFETCH(int, value);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        JogSlider jog;
        jog.setScale(0.08);
        QSignalSpy changed(&jog, &JogSlider::shuttleChanged);
        dragJog(jog, value);
        QCOMPARE(jog.value(), value);
        const QList<double> speeds = jogSpeeds(changed);
        QCOMPARE(speeds.size(), 1);
        QVERIFY2(speeds.at(0) >= lowest && speeds.at(0) <= highest, qPrintable(QString::number(speeds.at(0))));
        if (lowest == highest)
            QCOMPARE(speeds.at(0), lowest);
    }

    // Dragging across the range reports growing speeds, each one once.
    void dragReportsEachSpeedOnce()
    {
        JogSlider jog;
        jog.setScale(0.08);
        QSignalSpy changed(&jog, &JogSlider::shuttleChanged);
        for (int value = 1; value <= 100; ++value)
            dragJog(jog, value);
        const QList<double> speeds = jogSpeeds(changed);
        QVERIFY(speeds.size() > 10);
        QVERIFY(speeds.size() < 100); // steps of the curve hold over several values
        for (int i = 1; i < speeds.size(); ++i)
            QVERIFY(speeds.at(i) > speeds.at(i - 1));
        QCOMPARE(speeds.last(), 8.0);
    }

    // Let go at the centre: no glide, but the speed drops to 0 and the shuttle completes.
    void releaseAtCentre()
    {
        JogSlider jog;
        jog.setScale(0.08);
        QSignalSpy changed(&jog, &JogSlider::shuttleChanged);
        QSignalSpy complete(&jog, &JogSlider::shuttleComplete);
        jog.setSliderDown(true);
        jog.setSliderDown(false);
        QVERIFY(!jog.isSpringingBack());
        QCOMPARE(jogSpeeds(changed), QList<double>{0.0});
        QCOMPARE(complete.count(), 1);
        QCOMPARE(jog.value(), 0);
    }

    // Let go deflected: the speed drops to 0 at once while the knob glides back, asking nothing.
    void springBack_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("full right") << 100;
        QTest::newRow("half left") << -50;
    }
    void springBack()
    {
        QFETCH(int, value);
        JogSlider jog;
        jog.setScale(0.08);
        dragJog(jog, value);
        QSignalSpy changed(&jog, &JogSlider::shuttleChanged);
        QSignalSpy complete(&jog, &JogSlider::shuttleComplete);
        jog.setSliderDown(false);
        QVERIFY(jog.isSpringingBack());
        QCOMPARE(jogSpeeds(changed), QList<double>{0.0});
        QCOMPARE(complete.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(jog.value(), 0, 2000);
        QTRY_VERIFY(!jog.isSpringingBack());
        QCOMPARE(jogSpeeds(changed), QList<double>{0.0});
    }

    // Taking the knob during the glide stops it where it is.
    void pressStopsTheGlide()
    {
        JogSlider jog;
        jog.setScale(0.08);
        dragJog(jog, 100);
        jog.setSliderDown(false);
        QTRY_VERIFY(jog.value() < 100);
        jog.setSliderDown(true);
        QVERIFY(!jog.isSpringingBack());
        const int held = jog.value();
        QTest::qWait(150);
        QCOMPARE(jog.value(), held);
    }

    // Keys, the wheel and clicks on the groove leave the knob where it is.
    void refusedMoves()
    {
        JogWindow shown;
        QVERIFY(shown.ready());
        JogSlider* jog = shown.jog;
        QSignalSpy changed(jog, &JogSlider::shuttleChanged);
        for (Qt::Key key :
             {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
            QTest::keyClick(jog, key);
        QCOMPARE(jog->value(), 0);
        QTest::mouseClick(jog, Qt::LeftButton, Qt::NoModifier, QPoint(jog->width() - 3, jog->height() / 2));
        QTest::mouseClick(jog, Qt::LeftButton, Qt::NoModifier, QPoint(3, jog->height() / 2));
        QCOMPARE(jog->value(), 0);
        QWheelEvent wheel(QPointF(10, 10), QPointF(jog->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(jog, &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(jog->value(), 0);
        QCOMPARE(jogSpeeds(changed), QList<double>());
    }

    // Tabbing away from a deflected knob lets it go.
    void focusLossSpringsBack()
    {
        JogWindow shown;
        QVERIFY(shown.ready());
        dragJog(*shown.jog, 80);
        QSignalSpy changed(shown.jog, &JogSlider::shuttleChanged);
        QSignalSpy complete(shown.jog, &JogSlider::shuttleComplete);
        QTest::keyClick(shown.jog, Qt::Key_Tab);
        QVERIFY(shown.other->hasFocus());
        QCOMPARE(jogSpeeds(changed), QList<double>{0.0});
        QCOMPARE(complete.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(shown.jog->value(), 0, 2000);
    }

    // The knob is drawn where the value puts it.
    void knobFollowsValue()
    {
        JogSlider jog;
        jog.resize(200, 30);
        jog.setScale(0.08);
        const QPixmap thumb(QStringLiteral(":/style/jog-thumb"));
        QCOMPARE(thumb.size(), QSize(16, 19));
        for (int value : {-100, 0, 100}) {
            dragJog(jog, value);
            QImage image(jog.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            jog.render(&image);
            const int x = (value + 100) * (200 - 16) / 200;
            // Opaque pixels of the knob picture, at its place.
            const QImage picture = thumb.toImage().convertToFormat(QImage::Format_ARGB32);
            for (const QPoint& p : {QPoint(3, 9), QPoint(8, 3), QPoint(12, 15)})
                QCOMPARE(QColor(image.pixel(x + p.x(), 15 - 9 + p.y())), QColor(picture.pixel(p)));
        }
    }
};

} // namespace JogSliderTests

using JogSliderTests::JogSliderTest;
RIZIVE_TEST(JogSliderTest)
#include "JogSliderTest.moc"
