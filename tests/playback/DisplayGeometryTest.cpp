/*
 * Checks where and how large a picture appears in its widget, first through the plain geometry
 * functions and then through SimplePlayer, which has to agree with them. The size and position
 * tests are tables of worked cases. The painting test renders the widget into an image and samples
 * single pixels, and the last test hands a frame over from a second thread and waits for the main
 * thread to show it.
 */
#include "playback/display/DisplayGeometry.h"

#include "media/picture/OwnedPicture.h"
#include "playback/display/SimplePlayer.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cstring>

namespace DisplayGeometryTests {

class DisplayGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void shownSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<Media::AspectRatio>("stored");
        QTest::addColumn<Media::AspectRatio>("own");
        QTest::addColumn<bool>("scaleToFit");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("shown");
        const Media::AspectRatio none;
        const Media::AspectRatio wide(Media::AspectRatio::Ratio16x9);
        const Media::AspectRatio square(Media::AspectRatio::Square);
        // Both sides halve, so a picture larger than the view shrinks even without scaleToFit.
        QTest::newRow("HD into a quarter-size view")
            << QSize(1920, 1080) << none << none << false << QSize(960, 540) << QSize(960, 540);
        // The height stays 576 and the width becomes 576 * 16 / 9 = 1024. That fits into the view,
        // so it is not enlarged.
        QTest::newRow("PAL with a stored 16:9")
            << QSize(720, 576) << wide << none << false << QSize(1280, 720) << QSize(1024, 576);
        // Here the width is the limit: 512 * 9 / 16 = 288, which is within the 400 available.
        QTest::newRow("PAL with a stored 16:9, smaller view")
            << QSize(720, 576) << wide << none << false << QSize(512, 400) << QSize(512, 288);
        QTest::newRow("small picture stays")
            << QSize(640, 360) << none << none << false << QSize(1280, 720) << QSize(640, 360);
        QTest::newRow("small picture scaled to fit")
            << QSize(640, 360) << none << none << true << QSize(1280, 720) << QSize(1280, 720);
        // A stored 1:1 gives way to the picture's own ratio: 576 * 4 / 3 = 768.
        QTest::newRow("1:1 stored: the picture's own ratio")
            << QSize(720, 576) << square << Media::AspectRatio(4, 3, true) << false << QSize(1280, 720)
            << QSize(768, 576);
        QTest::newRow("1:1 stored, no own ratio: its width")
            << QSize(720, 576) << square << none << false << QSize(1280, 720) << QSize(720, 576);
        // Width limits: 400 * 9 / 16 = 225, leaving bands above and below.
        QTest::newRow("letterbox: wide picture in a tall view")
            << QSize(1920, 1080) << none << none << true << QSize(400, 600) << QSize(400, 225);
        // Height limits: 720 * 4 / 3 = 960, leaving bands at the sides.
        QTest::newRow("pillarbox: 4:3 in a wide view")
            << QSize(720, 576) << Media::AspectRatio(Media::AspectRatio::Ratio4x3) << none << true << QSize(1280, 720)
            << QSize(960, 720);
    }
    void shownSize()
    {
        QFETCH(QSize, picture);
        QFETCH(Media::AspectRatio, stored);
        QFETCH(Media::AspectRatio, own);
        QFETCH(bool, scaleToFit);
        QFETCH(QSize, widget);
        QFETCH(QSize, shown);
        QCOMPARE(Playback::shownPictureSize(picture, stored, own, scaleToFit, widget), shown);
    }

    void relativePosition_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPointF>("relative");
        // A 400 x 200 picture centred in 600 x 400: it spans x 100..500 and y 100..300.
        QTest::newRow("centre") << QPoint(300, 200) << QPointF(0.5, 0.5);
        QTest::newRow("top left corner") << QPoint(100, 100) << QPointF(0.0, 0.0);
        // (200 - 100) / 400 and (150 - 100) / 200 are both 0.25.
        QTest::newRow("quarter") << QPoint(200, 150) << QPointF(0.25, 0.25);
        // A point outside gives (0, 0), the same as the top left corner, so the result alone does
        // not tell them apart.
        QTest::newRow("outside, left") << QPoint(99, 200) << QPointF(0.0, 0.0);
        QTest::newRow("outside, below") << QPoint(300, 301) << QPointF(0.0, 0.0);
        // The far edge still counts as inside, so 1.0 can be reached; one pixel further, as in the
        // row above, is outside.
        QTest::newRow("bottom right edge") << QPoint(500, 300) << QPointF(1.0, 1.0);
    }
    void relativePosition()
    {
        QFETCH(QPoint, point);
        QFETCH(QPointF, relative);
        QCOMPARE(Playback::relativePicturePosition(point, QSize(400, 200), QSize(600, 400)), relative);
    }

    // The plain display: centred picture, a border around it, nothing drawn elsewhere.
    void simplePlayerPaints()
    {
        QWidget parent;
        // The parent widget owns the display and deletes it.
        auto* display = new SimplePlayer(&parent);
        display->resize(200, 100);
        // Centred in 200 x 100, this picture covers x 50 to 149 and y 25 to 74, which the sampled
        // points below rely on.
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        display->setImage(image);
        display->setBorderColor(QColor(255, 0, 0));
        QImage shot(200, 100, QImage::Format_RGB32);
        shot.fill(Qt::black);
        // Without the flag for the window background, pixels the display does not paint keep the
        // black filled in above.
        display->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(QColor(shot.pixel(100, 50)), QColor(10, 200, 30));
        // The border covers the outermost pixels of the picture: this is its corner, and the next
        // two points lie on its top and left edges.
        QCOMPARE(QColor(shot.pixel(50, 25)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(120, 25)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(50, 60)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(10, 10)), QColor(Qt::black));
        // The grabbed image has the size of the shown picture, not of the widget.
        QCOMPARE(display->grabImage().size(), QSize(100, 50));
        QCOMPARE(display->relativePosition(QPoint(100, 50)), QPointF(0.5, 0.5));
        QCOMPARE(display->relativePosition(QPoint(10, 10)), QPointF(0.0, 0.0));
        display->setScaleToFit(true);
        // Picture and widget are both 2:1, so scaling fills the widget completely.
        QCOMPARE(display->grabImage().size(), QSize(200, 100));
    }

    // A picture handed over on another thread is shown after the main thread repaints.
    void simplePlayerTakesPicturesFromAnotherThread()
    {
        QWidget parent;
        auto* display = new SimplePlayer(&parent);
        display->resize(64, 48);
        Media::OwnedPicture picture(Media::PixelPacking::yuv444p, Media::Dominance(), 0,
                                    Media::Geometry(Media::FrameSize(32, 24)), Media::ColorTable());
        // In 4:4:4 all three planes have the full picture size. Chroma 128 is neutral, so the luma
        // alone decides the grey level.
        for (int plane = 0; plane < 3; ++plane) {
            Media::Plane p = picture.plane(plane);
            Mem::Section section = p.section();
            const Mem::WriteAccess access = section.write();
            std::memset(access.data(), plane == 0 ? 235 : 128, size_t(access.length()));
        }
        std::unique_ptr<QThread> thread(QThread::create([&] { display->setFrame(picture.picture()); }));
        thread->start();
        // Waiting here blocks the main thread's event loop, so the picture can be taken over only
        // after the thread has ended.
        QVERIFY(thread->wait(5000));
        // Runs the event loop while it retries, which lets the repaint happen. 32 x 24 fits into
        // 64 x 48 and is not enlarged.
        QTRY_COMPARE(display->grabImage().size(), QSize(32, 24));
        // Y 235 is white (254 in the fixed-point conversion).
        QVERIFY(qGray(display->grabImage().pixel(5, 5)) >= 254);
    }
};

} // namespace DisplayGeometryTests

using DisplayGeometryTests::DisplayGeometryTest;
RIZIVE_TEST(DisplayGeometryTest)
#include "DisplayGeometryTest.moc"
