// A window that plays one media file in the player widget, with sound, above the timeline and the
// time display and beside the transport bar and the jog, which drive it:
//   rizive-test-player FILE [--screenshot PNG --after MS] [--nogl]
// The playback commands of the shortcut registry work as in the program (Space plays and stops, the
// arrows step a frame, J K L jog), Home and End go to the ends, M mutes. With
// --screenshot the window saves itself as PNG after MS milliseconds of playing and closes.
#include "core/cmdline/CommandLineParser.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlayerActionHandler.h"
#include "playback/PlayerEvents.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/player/FileControl.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/transport/JogSlider.h"
#include "widgets/transport/TransportControls.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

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
    Testing::FileControl* control() const { return m_control.get(); }
    MediaPlayerWidget* widget() const { return m_widget; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Home:
            m_control->toStart();
            break;
        case Qt::Key_End:
            m_control->toEnd();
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
    PlayerActionHandler m_actions;
    bool m_muted = false;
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
    if (parser->parse(app.arguments()) != CommandLineParser::Result::Ok || parser->positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: rizive-test-player FILE [--screenshot PNG --after MS] [--nogl]\n");
        return 2;
    }
    OpenAlSystem audio;
    const QString path = parser->positionalArguments().constFirst();
    PlayerWindow window(path);
    if (!window.open(path)) {
        std::fprintf(stderr, "rizive-test-player: cannot play %s\n", qPrintable(path));
        return 1;
    }
    window.resize(960, 540);
    window.show();
    window.control()->play();
    const QString screenshot = parser->value(QStringLiteral("screenshot")).toString();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(parser->value(QStringLiteral("after")).toInt(), &window, [&window, screenshot] {
            window.screen()->grabWindow(window.winId()).save(screenshot);
            window.close();
        });
    }
    return app.exec();
}
