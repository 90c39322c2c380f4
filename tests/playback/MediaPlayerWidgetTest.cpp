/*
 * Feeds synthetic drag, drop and mouse events to a MediaPlayerWidget and checks which signals come
 * out, then drives its transport slots against a test control playing a real fixture clip. Setup
 * for the whole class picks OpenAL Soft's null driver, makes the audio system and turns OpenGL off
 * in the settings before any widget exists. Each test then builds its own widget, so no widget
 * state passes between tests or data rows. The event tests look at results straight after sending,
 * while the transport test polls, because its commands take effect later.
 */
#include "playback/MediaPlayerWidget.h"

#include "PlaybackTestSupport.h"
#include "core/settings/Settings.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDataStream>
#include <QtCore/QEvent>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace MediaPlayerWidgetTests {

// Packs the ints the way the drop payloads carry them: QDataStream writes each as four big-endian
// bytes, so {42, 7} gives 00 00 00 2A 00 00 00 07.
QByteArray widgetTestInts(std::initializer_list<int> values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (int value : values)
        stream << value;
    return bytes;
}

// Drops, drags and the wiring of the player widget, with the plain display ("nogl").
class MediaPlayerWidgetTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the audio system, so the folder handed to the driver setup is destroyed
    // after it.
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;

private slots:
    void initTestCase()
    {
        // The driver must be chosen before OpenAlSystem is made, since OpenAL Soft reads its
        // configuration when it starts up.
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        // The settings object is shared, so this one override reaches every widget the tests below
        // create.
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
    }
    void cleanupTestCase() { m_audio.reset(); }

    // Each row gives the custom formats and URLs of one drop, the one signal it must raise and
    // that signal's arguments. A row with a null signal name expects no signal at all.
    void drops_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        const QUrl mov = QUrl::fromLocalFile(QStringLiteral("/media/clips/take 1.mov"));
        QTest::newRow("a media file") << QStringList() << QList<QUrl>{mov} << QStringLiteral("fileDropped")
                                      << QVariantList{QStringLiteral("/media/clips/take 1.mov")};
        // The xml and aaf rows still expect the drag enter to be accepted; it is only the drop
        // that must raise none of the four signals.
        QTest::newRow("an xml file") << QStringList()
                                     << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/edit.xml"))} << QString()
                                     << QVariantList();
        QTest::newRow("an aaf file") << QStringList()
                                     << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/edit.aaf"))} << QString()
                                     << QVariantList();
        QTest::newRow("an XML file: suffixes ignore case")
            << QStringList() << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/EDIT.XML"))} << QString()
            << QVariantList();
        QTest::newRow("an Aaf file") << QStringList()
                                     << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/edit.Aaf"))} << QString()
                                     << QVariantList();
        // The remote URL stands first, so this row fails if only the first URL is looked at: the
        // local file after it must be the one reported.
        QTest::newRow("remote URLs are skipped")
            << QStringList() << QList<QUrl>{QUrl(QStringLiteral("http://files/a.mov")), mov}
            << QStringLiteral("fileDropped") << QVariantList{QStringLiteral("/media/clips/take 1.mov")};
        // Both a clip id and a usable file are offered; clipDropped must fire once and fileDropped
        // not at all.
        QTest::newRow("a clip wins over a file")
            << QStringList{QStringLiteral("application/preview/clip.id")} << QList<QUrl>{mov}
            << QStringLiteral("clipDropped") << QVariantList{42};
        QTest::newRow("a log entry") << QStringList{QStringLiteral("application/preview/log.id")} << QList<QUrl>()
                                     << QStringLiteral("logEntryDropped") << QVariantList{42, 7};
        QTest::newRow("a marker") << QStringList{QStringLiteral("application/preview/marker.id")} << QList<QUrl>()
                                  << QStringLiteral("markerDropped") << QVariantList{42, 7};
    }
    void drops()
    {
        QFETCH(QStringList, formats);
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        MediaPlayerWidget widget(nullptr);
        QSignalSpy files(&widget, &MediaPlayerWidget::fileDropped);
        QSignalSpy clips(&widget, &MediaPlayerWidget::clipDropped);
        QSignalSpy entries(&widget, &MediaPlayerWidget::logEntryDropped);
        QSignalSpy markers(&widget, &MediaPlayerWidget::markerDropped);
        QMimeData data;
        data.setUrls(urls);
        // A clip payload holds one int, and log entries and markers hold two, matching the one or
        // two signal arguments the rows expect.
        for (const QString& format : formats)
            data.setData(format,
                         format.contains(QLatin1String("clip")) ? widgetTestInts({42}) : widgetTestInts({42, 7}));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // QApplication passes a drop on to the widget that accepted the drag enter before it, so
        // without this step the drop would not arrive.
        QApplication::sendEvent(&widget, &enter);
        QCOMPARE(enter.isAccepted(), true);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(&widget, &drop);
        const QMap<QString, QSignalSpy*> spies{{QStringLiteral("fileDropped"), &files},
                                               {QStringLiteral("clipDropped"), &clips},
                                               {QStringLiteral("logEntryDropped"), &entries},
                                               {QStringLiteral("markerDropped"), &markers}};
        // All four spies are checked, not just the expected one, so a drop that raises a second
        // signal as well fails too.
        for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
            QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
            if (it.key() == signal)
                QCOMPARE(it.value()->first(), arguments);
        }
    }

    void dragEnter_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("any local file") << QStringList()
                                        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))} << true;
        QTest::newRow("only remote") << QStringList() << QList<QUrl>{QUrl(QStringLiteral("http://files/a.mov"))}
                                     << false;
        QTest::newRow("plain text") << QStringList{QStringLiteral("text/plain")} << QList<QUrl>() << false;
        QTest::newRow("a marker") << QStringList{QStringLiteral("application/preview/marker.id")} << QList<QUrl>()
                                  << true;
    }
    void dragEnter()
    {
        QFETCH(QStringList, formats);
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, accepted);
        MediaPlayerWidget widget(nullptr);
        QMimeData data;
        data.setUrls(urls);
        // The payload is a dummy byte, not packed ints: the marker row shows that acceptance goes
        // by the format's name, before any id is decoded.
        for (const QString& format : formats)
            data.setData(format, "x");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts the event as refused, so an accepted result can only come from its handling.
        enter.setAccepted(false);
        QApplication::sendEvent(&widget, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
    }

    // One press starts at most one drag, once the move passes the start-drag distance, with the
    // point's place in the picture.
    void dragOut()
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(200, 100);
        // The picture has the widget's own size, 200 by 100, so widget points map to picture
        // fractions without borders or scaling.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::gray);
        widget.setImage(image);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy drags(&widget, &MediaPlayerWidget::dragStarted);
        const auto send = [&widget](QEvent::Type type, const QPoint& at) {
            QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        };
        const int distance = QApplication::startDragDistance();
        send(QEvent::MouseButtonPress, QPoint(50, 50));
        // Exactly the start-drag distance is not yet enough; the move has to go beyond it.
        send(QEvent::MouseMove, QPoint(50 + distance, 50));
        QCOMPARE(drags.count(), 0);
        // This is 50 pixels from the press, which relies on the platform's start-drag distance
        // being below 50.
        send(QEvent::MouseMove, QPoint(100, 50));
        QCOMPARE(drags.count(), 1);
        // The fractions are those of the move that started the drag, 100/200 and 50/100; the press
        // point would have given 0.25 for x.
        QCOMPARE(drags.first().first().toPointF(), QPointF(0.5, 0.5));
        // Still the same press, as no release was sent, so moving further must not start a second
        // drag.
        send(QEvent::MouseMove, QPoint(150, 80));
        QCOMPARE(drags.count(), 1);
    }

    // Without OpenGL the plain display shows pictures too.
    void plainDisplayWithoutOpenGl()
    {
        MediaPlayerWidget widget(nullptr);
        QVERIFY(!widget.openGlAllowed());
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::Plain);
        widget.setImage(QImage(16, 16, QImage::Format_RGB32));
        // With OpenGL not allowed there is nothing to toggle to: the kind stays Plain and the
        // widget keeps a single child widget.
        widget.toggleDisplay();
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::Plain);
        QCOMPARE(widget.findChildren<QWidget*>().size(), 1);
    }

    // The transport slots become clock commands; the start timecode jumps to index 0.
    void transportBecomesCommands()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        std::unique_ptr<MediaInput> input = MediaInput::createForFiles(
            QUrl::fromLocalFile(Testing::MediaFixtures::path(QStringLiteral("play-stereo48k.mov"))), {});
        QVERIFY(input->open());
        MediaPlayerWidget widget(nullptr);
        // Read before release() below, which leaves the input pointer null.
        const Media::FrameRate rate = input->frameRate();
        PlaybackTestSupport::TestControl control(input.release(), rate, &widget);
        control.setStartTime(Media::Timecode(10, 0, 0, 0, rate));
        widget.setControlInterface(&control);
        // Positions count from the control's start time, so 10:00:00:12 with a start of
        // 10:00:00:00 is index 12.
        widget.setCurrentTimecode(Media::Timecode(10, 0, 0, 12, rate));
        QTRY_COMPARE(control.position(), 12);
        widget.setCurrentTimecode(control.startTimecode());
        QTRY_COMPARE(control.position(), 0);
        // The position alone would not show how index 0 was reached; the log proves that an
        // absolute jump was issued.
        QVERIFY(control.log().contains(QStringLiteral("abs 0")));
        widget.startLoop();
        QTRY_COMPARE(widget.speed(), 1.0);
        widget.stopLoop();
        QTRY_COMPARE(widget.speed(), 0.0);
        // One second and 10 frames at the clip's 25 frames a second is index 25 + 10 = 35.
        widget.setCurrentTimecode(Media::Timecode(10, 0, 1, 10, rate));
        QTRY_COMPARE(control.position(), 35);
        // The fraction is cut off towards zero: -2.7 becomes -2, where rounding would give -3.
        widget.setSpeed(-2.7);
        QTRY_COMPARE(widget.speed(), -2.0);
        // Detaches the control while it is still alive; being declared after the widget, it is
        // destroyed first.
        widget.setControlInterface(nullptr);
        // A closed control: nothing to start.
        widget.startLoop();
        // A fixed wait is needed here, because a polling compare would pass at once on a speed of
        // 0 and miss a loop that started late.
        QTest::qWait(150);
        QCOMPARE(widget.speed(), 0.0);
    }
};

} // namespace MediaPlayerWidgetTests

using MediaPlayerWidgetTests::MediaPlayerWidgetTest;
// As the Q_OBJECT class lives in a .cpp file, its generated moc source is included after it, at
// the end.
RIZIVE_TEST(MediaPlayerWidgetTest)
#include "MediaPlayerWidgetTest.moc"
