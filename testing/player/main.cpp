// A window that plays one media file in the player widget, with sound:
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

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <cstdio>

namespace {

class PlayerWindow : public QMainWindow
{
public:
    PlayerWindow(const QString& path)
        : m_widget(new MediaPlayerWidget(this))
    {
        setCentralWidget(m_widget);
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
        m_control = std::make_unique<Testing::FileControl>(std::move(input), rate, m_widget, start);
        m_widget->setControlInterface(m_control.get());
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
        }
        return QMainWindow::eventFilter(watched, event);
    }

private:
    void statusBarText(const QString& text) { setWindowTitle(QStringLiteral("Rizive test player  ") + text); }

    MediaPlayerWidget* m_widget;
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
