#include "media/picture/OwnedPicture.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/display/GLWindowPlayer.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

// The OpenGL window's lifetime where windows come and go faster than the event loop turns: on the
// offscreen platform (the widget tests' own), and with the window system's events still queued.
class GLWindowPlayerLifetimeTest : public QObject
{
    Q_OBJECT

private slots:
    // A window shown again and closed before the event loop has delivered its exposure, as a dialog
    // or a test opens and closes one: the picture window must not be painted while it is deleted.
    void closedBeforeItsExposureArrives()
    {
        const Media::OwnedPicture picture(Media::PixelPacking::yuv444p, Media::Dominance::Undefined, 0,
                                          Media::Geometry(Media::FrameSize(64, 48)), Media::ColorTable());
        QVERIFY(!picture.isNull());
        for (int round = 0; round < 3; ++round) {
            auto top = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(top.get());
            auto* player = new MediaPlayerWidget(top.get());
            layout->addWidget(player);
            top->resize(320, 240);
            top->show();
            QVERIFY(QTest::qWaitForWindowExposed(top.get()));
            player->setFrame(picture.picture());
            QTRY_VERIFY(dynamic_cast<GLWindowPlayer*>(player->currentDisplay()));
            auto* display = dynamic_cast<GLWindowPlayer*>(player->currentDisplay());
            QTRY_VERIFY(display->picturesShown() > 0);
            top->hide();
            top->show();
            top.reset();
        }
    }
};

RIZIVE_TEST(GLWindowPlayerLifetimeTest)

#include "GLWindowPlayerLifetimeTest.moc"
