#include "playback/display/GLWindowPlayer.h"

#include "PlaybackTestSupport.h"
#include "media/picture/OwnedPicture.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLPlayer.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstring>

namespace GLWindowPlayerTests {

// A grey 4:4:4 picture of `w` x `h`.
Media::OwnedPicture windowTestPicture(int w, int h)
{
    Media::OwnedPicture picture(Media::PixelPacking::yuv444p, Media::Dominance::Progressive, 0,
                                Media::Geometry(Media::FrameSize(w, h)), Media::ColorTable());
    for (int plane = 0; plane < 3; ++plane) {
        Mem::Section section = picture.plane(plane).section();
        const Mem::WriteAccess access = section.write();
        std::memset(access.data(), plane == 0 ? 180 : 128, size_t(access.length()));
    }
    return picture;
}

// Where a widget received events of one type.
class EventRecorder : public QObject
{
public:
    EventRecorder(QWidget* watched, QEvent::Type type)
        : m_type(type)
    {
        watched->installEventFilter(this);
    }
    QList<QPoint> positions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type) {
            if (m_type == QEvent::Wheel)
                positions << static_cast<QWheelEvent*>(event)->position().toPoint();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
};

// A player widget drawing in its own OpenGL window, 20 pixels in from its parent's corner, beside a
// line edit that holds the key focus.
struct WindowedPlayer
{
    WindowedPlayer()
    {
        auto* layout = new QVBoxLayout(&top);
        layout->setContentsMargins(20, 20, 20, 20);
        edit = new QLineEdit(&top);
        layout->addWidget(edit);
        player = new MediaPlayerWidget(&top);
        player->setFixedSize(400, 200);
        layout->addWidget(player);
        player->setOpenGlWindow(true);
        top.show();
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowExposed(&top))
            return false;
        player->setFrame(picture.picture());
        display = dynamic_cast<GLWindowPlayer*>(player->currentDisplay());
        if (!display)
            return false;
        // The picture window is shown and has drawn the picture.
        return QTest::qWaitForWindowExposed(display->pictureWindow())
            && QTest::qWaitFor([this] { return display->picturesShown() > 0; }, 10000);
    }
    // A point of the picture window, and the same point in the player widget.
    QPoint inWindow(const QPoint& inPlayer) const
    {
        return display->pictureWindow()->mapFromGlobal(player->mapToGlobal(inPlayer));
    }

    QWidget top;
    QLineEdit* edit = nullptr;
    MediaPlayerWidget* player = nullptr;
    GLWindowPlayer* display = nullptr;
    Media::OwnedPicture picture = windowTestPicture(400, 200);
};

QByteArray windowTestClipId(int id)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << id;
    return bytes;
}

// A control that reports a running recording.
class RecordingControl : public PlaybackTestSupport::TestControl
{
public:
    using PlaybackTestSupport::TestControl::TestControl;
    bool isRecording() override { return true; }
};

// The OpenGL display in a window of its own (on the tests' X server): input over the picture reaches
// the player widget and its parents as it does over the OpenGL widget.
class GLWindowPlayerTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
    }
    void cleanupTestCase() { m_audio.reset(); }

    // A player widget draws in the window unless its owner chooses the widget. The owner's choice takes
    // the display away at once; the next picture, from the clock's thread, makes one of the new kind on
    // the main thread. The picture window is a native child that takes no focus.
    void ownerChoosesTheSurface()
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(320, 240);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(widget.openGlWindow());
        QVERIFY(dynamic_cast<GLWindowPlayer*>(widget.currentDisplay()));
        const Media::OwnedPicture picture = windowTestPicture(64, 48);
        const auto fromTheClock = [&] {
            std::unique_ptr<QThread> clockLike(QThread::create([&] { widget.setFrame(picture.picture()); }));
            clockLike->start();
            return clockLike->wait(5000);
        };
        widget.setOpenGlWindow(false);
        QCOMPARE(widget.currentDisplay(), nullptr);
        QCOMPARE(widget.findChildren<GLWindowPlayer*>().size(), 0);
        QVERIFY(fromTheClock());
        QTRY_VERIFY(dynamic_cast<GLPlayer*>(widget.currentDisplay()));
        QTRY_COMPARE(widget.currentDisplay()->grabImage().size(), QSize(64, 48));
        widget.setOpenGlWindow(true);
        QCOMPARE(widget.currentDisplay(), nullptr);
        QCOMPARE(widget.findChildren<GLPlayer*>().size(), 0);
        QVERIFY(fromTheClock());
        QTRY_VERIFY(dynamic_cast<GLWindowPlayer*>(widget.currentDisplay()));
        auto* windowed = dynamic_cast<GLWindowPlayer*>(widget.currentDisplay());
        QCOMPARE(windowed->thread(), QThread::currentThread());
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::OpenGl);
        QVERIFY(windowed->pictureWindow()->flags() & Qt::WindowDoesNotAcceptFocus);
        QTRY_VERIFY(windowed->picturesShown() > 0);
        QCOMPARE(windowed->grabImage().size(), QSize(64, 48));
    }

    // A display made while a recording runs has the recording's red border from its first picture.
    void newDisplayShowsTheRecording()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        std::unique_ptr<MediaInput> input = MediaInput::createForFiles(
            QUrl::fromLocalFile(Testing::MediaFixtures::path(QStringLiteral("play-stereo48k.mov"))), {});
        QVERIFY(input->open());
        MediaPlayerWidget widget(nullptr);
        widget.resize(320, 240);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const Media::FrameRate rate = input->frameRate();
        RecordingControl control(input.release(), rate, &widget);
        widget.setControlInterface(&control);
        widget.setOpenGlWindow(true);
        const Media::OwnedPicture picture = windowTestPicture(64, 48);
        widget.setFrame(picture.picture());
        auto* windowed = dynamic_cast<GLWindowPlayer*>(widget.currentDisplay());
        QVERIFY(windowed);
        const auto redBorder = [windowed] {
            const QImage shown = windowed->shownImage();
            const int y = shown.height() / 2;
            for (int x = 0; x < shown.width(); ++x) {
                const QColor colour(shown.pixel(x, y));
                if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(redBorder());
        widget.setControlInterface(nullptr);
    }

    // Pressing on the picture and moving past the start-drag distance starts one drag, with the point's
    // place in the picture, as over the widget display.
    void dragOutOfThePicture()
    {
        WindowedPlayer shown;
        QVERIFY(shown.ready());
        QSignalSpy drags(shown.player, &MediaPlayerWidget::dragStarted);
        QWindow* window = shown.display->pictureWindow();
        const int distance = QApplication::startDragDistance();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, shown.inWindow(QPoint(100, 50)));
        QTest::mouseMove(window, shown.inWindow(QPoint(100 + distance, 50)));
        QCOMPARE(drags.count(), 0);
        QTest::mouseMove(window, shown.inWindow(QPoint(200, 100)));
        QCOMPARE(drags.count(), 1);
        const QPointF at = drags.first().first().toPointF();
        QVERIFY2(qAbs(at.x() - 0.5) < 0.02 && qAbs(at.y() - 0.5) < 0.02,
                 qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        QTest::mouseMove(window, shown.inWindow(QPoint(300, 150)));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, shown.inWindow(QPoint(300, 150)));
        QCOMPARE(drags.count(), 1);
    }

    // The wheel and a right press reach the parents at the same place; the right press also asks
    // the parent for its context menu.
    void wheelAndContextMenuReachTheParents()
    {
        WindowedPlayer shown;
        QVERIFY(shown.ready());
        EventRecorder wheels(shown.player, QEvent::Wheel);
        shown.top.setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy menus(&shown.top, &QWidget::customContextMenuRequested);
        QWindow* window = shown.display->pictureWindow();
        const QPoint at = shown.inWindow(QPoint(30, 40));
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        QCOMPARE(wheels.positions, QList<QPoint>{QPoint(30, 40)});
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.first().first().toPoint(), shown.player->mapTo(&shown.top, QPoint(30, 40)));
    }

    // A drop over the picture: delivered to the picture window (as the window system delivers a drag
    // to the window under it) or to the main window (as the X drag protocol, which talks to top-level
    // windows, does), it reaches the player widget as a drop of the clip.
    void dropsReachThePlayer_data()
    {
        QTest::addColumn<bool>("toPictureWindow");
        QTest::newRow("to the picture window") << true;
        QTest::newRow("to the main window") << false;
    }
    void dropsReachThePlayer()
    {
        QFETCH(bool, toPictureWindow);
        WindowedPlayer shown;
        QVERIFY(shown.ready());
        QSignalSpy clips(shown.player, &MediaPlayerWidget::clipDropped);
        QSignalSpy files(shown.player, &MediaPlayerWidget::fileDropped);
        QWindow* target = toPictureWindow ? shown.display->pictureWindow() : shown.top.windowHandle();
        const QPoint at = target->mapFromGlobal(shown.player->mapToGlobal(QPoint(60, 60)));
        QMimeData clip;
        clip.setData(QStringLiteral("application/preview/clip.id"), windowTestClipId(42));
        QDragEnterEvent enter(at, Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QGuiApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at + QPoint(5, 5), Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(false);
        QGuiApplication::sendEvent(target, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at + QPoint(5, 5), Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(target, &drop);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(clips.first().first().toInt(), 42);

        // Text is refused on entering; a media file is taken.
        QMimeData text;
        text.setText(QStringLiteral("words"));
        QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QGuiApplication::sendEvent(target, &refused);
        QVERIFY(!refused.isAccepted());
        QDragLeaveEvent leave;
        QGuiApplication::sendEvent(target, &leave);
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/clips/take 1.mov"))});
        QDragEnterEvent fileEnter(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(target, &fileEnter);
        QVERIFY(fileEnter.isAccepted());
        QDropEvent fileDrop(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(target, &fileDrop);
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.first().first().toString(), QStringLiteral("/media/clips/take 1.mov"));
    }

    // Through the X server (xdotool): a click on the picture gives the player the key focus from the field,
    // and a press, move and release over it start a drag.
    void clicksThroughTheXServer()
    {
        WindowedPlayer shown;
        QVERIFY(shown.ready());
        const auto xdotool = [](const QStringList& arguments) {
            QProcess tool;
            tool.start(QStringLiteral("xdotool"), arguments);
            return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        };
        QVERIFY2(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(shown.top.winId())}),
                 "xdotool did not run");
        shown.edit->setFocus();
        QTRY_VERIFY(shown.edit->hasFocus());
        QSignalSpy drags(shown.player, &MediaPlayerWidget::dragStarted);
        const QPoint start = shown.player->mapToGlobal(QPoint(100, 50));
        const QPoint end = shown.player->mapToGlobal(QPoint(200, 100));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x()),
                         QString::number(start.y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QStringLiteral("--sync"), QString::number(start.x() + 30), QString::number(start.y()),
                         QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(end.x()),
                         QString::number(end.y()), QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_COMPARE(drags.count(), 1);
        // The player has the keys, in the top window: its shortcuts are not typed into the field.
        QTRY_VERIFY(shown.player->hasFocus());
        QCOMPARE(QGuiApplication::focusWindow(), shown.top.windowHandle());
    }
};

} // namespace GLWindowPlayerTests

using GLWindowPlayerTests::GLWindowPlayerTest;
RIZIVE_TEST(GLWindowPlayerTest)
#include "GLWindowPlayerTest.moc"
