// A window that plays one media file in the player widget, with sound, above the timeline and the
// time display and beside the transport bar and the jog, which drive it:
//   rizive-test-player FILE [--screenshot PNG --after MS] [--nogl]
//   rizive-test-player --demo clip|audio|sequence [--commands] [--screenshot PNG --after MS]
// The playback commands of the shortcut registry work as in the program (Space plays and stops, the
// arrows step a frame, J K L jog), Home and End go to the ends, M mutes. With
// --screenshot the window saves itself as PNG after MS milliseconds of playing and closes.
// --demo plays a clip, the audio-only clip or the sequence of the stand-in cluster's demo library through
// the preview switch, as the player panel does. With --commands it does not start playing but reads
// lines from standard input: "key TEXT" sends that key (QKeySequence text) to the window with QTest,
// "state" prints "state NAME speed S time TC", "quit" ends; "ready" is printed once it can play.
#include "core/cmdline/CommandLineParser.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlayerActionHandler.h"
#include "playback/PlayerEvents.h"
#include "playback/Preview.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/player/DemoPlayback.h"
#include "testing/player/FileControl.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/transport/JogSlider.h"
#include "widgets/transport/TransportControls.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace {

// The file control, telling the transport bar each state the clock reports.
class WindowControl : public Testing::FileControl
{
public:
    using Testing::FileControl::FileControl;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == Playback::eventType(Playback::EventType::StateChange)) {
            emit stateChanged(state());
            return true;
        }
        return Testing::FileControl::event(event);
    }
};

class PlayerWindow : public QMainWindow
{
public:
    PlayerWindow(const QString& path)
        : m_widget(new MediaPlayerWidget(this))
    {
        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_widget, 1);
        // The timeline as the player panel hosts it: one black scene, one bare view.
        m_timelineScene = new QGraphicsScene(this);
        m_timelineScene->setBackgroundBrush(Qt::black);
        m_timelineView = new QGraphicsView(m_timelineScene, central);
        m_timelineView->setFrameShape(QFrame::NoFrame);
        m_timelineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_timelineView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_timelineView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_timelineView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_timelineView->setMinimumHeight(64);
        m_timeline = new TimelineSlider(m_timelineScene);
        m_timelineScene->addItem(m_timeline);
        column->addWidget(m_timelineView);
        m_time = new TimeDisplayWidget(central, TimeDisplayWidget::DurationToOut);
        m_time->setObjectName(QStringLiteral("timeDisplayWidget"));
        QPalette light = m_time->palette();
        light.setColor(QPalette::WindowText, QColor(230, 236, 240));
        m_time->setPalette(light);
        column->addWidget(m_time);
        auto* row = new QHBoxLayout;
        m_transport = new TransportControls(central);
        m_jog = new JogSlider(central);
        m_jog->setObjectName(QStringLiteral("jog"));
        QSizePolicy jogPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        jogPolicy.setHorizontalStretch(2);
        m_jog->setSizePolicy(jogPolicy);
        m_jog->setMinimumSize(120, 30);
        m_jog->setMaximumWidth(200);
        // The buttons keep their size: spread over the row they would stand apart.
        row->addWidget(m_transport, 0);
        row->addWidget(m_jog);
        row->addStretch(1);
        column->addLayout(row);
        setCentralWidget(central);
        m_transport->setShuttleWidget(m_jog);
        connect(m_transport, &TransportControls::seekEnabled, m_time,
                &TimeDisplayWidget::setCurrentTimecodeEditorEnabled);
        setWindowTitle(QStringLiteral("Rizive test player - %1").arg(path));
        m_widget->installEventFilter(this);
        m_actions.setWidget(this);
    }
    // The clock uses the control until it lets go of it.
    ~PlayerWindow() override { m_widget->setControlInterface(nullptr); }

    bool open(const QString& path)
    {
        std::unique_ptr<MediaInput> input = MediaInput::createForFiles(QUrl::fromLocalFile(path), {});
        if (!input->open())
            return false;
        const Media::FrameRate rate = input->frameRate();
        const int start = input->startFrame();
        m_control = std::make_unique<WindowControl>(std::move(input), rate, m_widget, start);
        m_widget->setControlInterface(m_control.get());
        m_transport->setPreviewInterface(m_control.get());
        m_time->setInTime(Media::Timecode::fromFrameCount(m_control->startFrame(), rate));
        m_time->setOutTime(Media::Timecode::fromFrameCount(m_control->lastFrameNumber(), rate));
        connect(m_time, &TimeDisplayWidget::currentTimecodeEdited, m_control.get(), &ControlInterface::seek);
        m_timeline->setPeriod(
            Media::TimecodePeriod(Media::Timecode::fromFrameCount(m_control->startFrame(), rate),
                                  Media::Timecode::fromFrameCount(m_control->lastFrameNumber(), rate)));
        connect(m_timeline, &AbstractTimelineInterface::currentChanged, m_control.get(), &ControlInterface::seek);
        m_actions.setInterface(m_control.get());
        return true;
    }
    // Plays an item of the demo library through the preview switch instead of a file.
    bool openDemo(Testing::DemoPlayback::Item item, QString* error)
    {
        m_demo = std::make_unique<Testing::DemoPlayback>(m_widget);
        if (!m_demo->start(error) || !m_demo->show(item, error))
            return false;
        PreviewInterface* shown = m_demo->currentInterface();
        if (!shown) {
            *error = QStringLiteral("the preview switch plays nothing");
            return false;
        }
        const Media::TimecodePeriod period = m_demo->period();
        m_transport->setPreviewInterface(shown);
        m_time->setInTime(period.start());
        m_time->setOutTime(period.end());
        connect(m_time, &TimeDisplayWidget::currentTimecodeEdited, shown, &PreviewInterface::seek);
        m_timeline->setPeriod(period);
        connect(m_timeline, &AbstractTimelineInterface::currentChanged, shown, &PreviewInterface::seek);
        // The preview switch takes the clock's frame events and passes the times on.
        connect(m_demo->preview(), &Preview::currentTimeChanged, this, [this](const Media::Timecode& time) {
            statusBarText(time.toString());
            m_time->setCurrentTimecode(time);
            m_timeline->setCurrentTimecode(time);
        });
        m_actions.setInterface(shown);
        return true;
    }
    // What the transport drives: the file's control or the demo's current source.
    PreviewInterface* shown() const
    {
        return m_demo ? m_demo->currentInterface() : static_cast<PreviewInterface*>(m_control.get());
    }
    Testing::FileControl* control() const { return m_control.get(); }
    MediaPlayerWidget* widget() const { return m_widget; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        // The demo has no file control: the ends go to what the window shows.
        case Qt::Key_Home:
            if (PreviewInterface* source = shown())
                source->toStart();
            break;
        case Qt::Key_End:
            if (PreviewInterface* source = shown())
                source->toEnd();
            break;
        case Qt::Key_M:
            m_muted = !m_muted;
            m_widget->setMuted(m_muted);
            break;
        default:
            QMainWindow::keyPressEvent(event);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == Playback::eventType(Playback::EventType::ShowFrame)) {
            const auto* shown = static_cast<ShowFrameEvent*>(event);
            QStringList levels;
            for (double level : shown->levels().levels())
                levels.append(QString::number(level, 'f', 2));
            statusBarText(shown->time().toString() + QStringLiteral("  ") + levels.join(QLatin1Char(' ')));
            m_time->setCurrentTimecode(shown->time());
            m_timeline->setCurrentTimecode(shown->time());
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    void statusBarText(const QString& text) { setWindowTitle(QStringLiteral("Rizive test player  ") + text); }

    MediaPlayerWidget* m_widget;
    QGraphicsScene* m_timelineScene;
    QGraphicsView* m_timelineView;
    TimelineSlider* m_timeline;
    TimeDisplayWidget* m_time;
    TransportControls* m_transport;
    JogSlider* m_jog;
    std::unique_ptr<Testing::FileControl> m_control;
    std::unique_ptr<Testing::DemoPlayback> m_demo;
    PlayerActionHandler m_actions;
    bool m_muted = false;
};

// Keys and questions from standard input, one line each, for a test that drives the window.
class CommandReader : public QObject
{
public:
    CommandReader(PlayerWindow* window)
        : m_window(window)
        , m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readSome(); });
    }

private:
    void readSome()
    {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, int(got));
        for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            run(line);
        }
    }
    void run(const QString& line)
    {
        if (line.startsWith(QLatin1String("key "))) {
            const QKeySequence sequence = QKeySequence::fromString(line.mid(4));
            if (sequence.isEmpty()) {
                reply(QStringLiteral("error unknown key %1").arg(line.mid(4)));
                return;
            }
            const int combined = sequence[0];
            m_window->activateWindow();
            if (!QTest::qWaitForWindowActive(m_window)) {
                reply(QStringLiteral("error the window is not active"));
                return;
            }
            QTest::keyClick(m_window, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
            reply(QStringLiteral("sent %1").arg(sequence.toString()));
        } else if (line == QLatin1String("state")) {
            PreviewInterface* shown = m_window->shown();
            const char* name = QMetaEnum::fromType<PreviewInterface::State>().valueToKey(
                shown ? shown->state() : PreviewInterface::Closed);
            const double speed = shown ? (m_window->control() ? m_window->widget()->speed() : shown->speed()) : 0.0;
            const Media::Timecode time = shown ? shown->currentTime() : Media::Timecode();
            reply(QStringLiteral("state %1 speed %2 time %3")
                      .arg(QLatin1String(name))
                      .arg(speed)
                      .arg(time.isNull() ? QStringLiteral("-") : time.toString()));
        } else if (line == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else if (!line.isEmpty()) {
            reply(QStringLiteral("error unknown command %1").arg(line));
        }
    }
    static void reply(const QString& text)
    {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    }

    PlayerWindow* m_window;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CommandLineParser* parser = CommandLineParser::instance();
    parser->addOption(QStringLiteral("screenshot"), QStringLiteral("Save the window as this PNG and end"),
                      QMetaType::QString);
    parser->addOption(QStringLiteral("after"), QStringLiteral("Milliseconds of playing before the screenshot"),
                      QMetaType::Int, 2000);
    parser->addOption(QStringLiteral("demo"), QStringLiteral("Play the demo library's clip, audio or sequence"),
                      QMetaType::QString);
    parser->addOption(QStringLiteral("commands"), QStringLiteral("Read keys and questions from standard input"),
                      QMetaType::Bool, false);
    const bool parsed = parser->parse(app.arguments()) == CommandLineParser::Result::Ok;
    const QString demo = parsed ? parser->value(QStringLiteral("demo")).toString() : QString();
    Testing::DemoPlayback::Item item = Testing::DemoPlayback::Item::Clip;
    if (!parsed || (demo.isEmpty() && parser->positionalArguments().isEmpty())
        || (!demo.isEmpty() && !Testing::DemoPlayback::parseItem(demo, &item))) {
        std::fprintf(stderr,
                     "usage: rizive-test-player FILE [--screenshot PNG --after MS] [--nogl]\n"
                     "       rizive-test-player --demo clip|audio|sequence [--commands] [--screenshot PNG]\n");
        return 2;
    }
    OpenAlSystem audio;
    const QString path = demo.isEmpty() ? parser->positionalArguments().constFirst() : QStringLiteral("demo ") + demo;
    PlayerWindow window(path);
    if (demo.isEmpty() && !window.open(path)) {
        std::fprintf(stderr, "rizive-test-player: cannot play %s\n", qPrintable(path));
        return 1;
    }
    QString error;
    if (!demo.isEmpty() && !window.openDemo(item, &error)) {
        std::fprintf(stderr, "rizive-test-player: cannot play the demo %s: %s\n", qPrintable(demo), qPrintable(error));
        return 1;
    }
    window.resize(960, 540);
    window.show();
    std::unique_ptr<CommandReader> commands;
    if (parser->value(QStringLiteral("commands")).toBool()) {
        commands = std::make_unique<CommandReader>(&window);
        std::printf("ready\n");
        std::fflush(stdout);
    } else {
        // A source that is still opening (a sequence's first player) ignores play: wait for it.
        auto* start = new QTimer(&window);
        QObject::connect(start, &QTimer::timeout, &window, [&window, start] {
            if (window.shown()->state() == PreviewInterface::Closed)
                return;
            window.shown()->play();
            start->stop();
        });
        start->start(50);
    }
    const QString screenshot = parser->value(QStringLiteral("screenshot")).toString();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(parser->value(QStringLiteral("after")).toInt(), &window, [&window, screenshot] {
            window.screen()->grabWindow(window.winId()).save(screenshot);
            window.close();
        });
    }
    return app.exec();
}
