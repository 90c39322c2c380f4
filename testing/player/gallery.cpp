// The player controls in the states a person should look at, saved as one picture:
//   rizive-controls-gallery PNG
// The transport bar idle, playing and recording (on a live source that records), the time display in
// its three modes, the jog pulled right and two sound strips.
#include "playback/PreviewInterface.h"
#include "widgets/sound/SoundChannels.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/transport/JogSlider.h"
#include "widgets/transport/TransportControls.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

namespace {

// A live source that only has a state.
class GalleryPreview : public PreviewInterface
{
public:
    // The state is fixed for the object's life; isPlaying() and isRecording() are derived from it,
    // so the three answers agree.
    explicit GalleryPreview(State state)
        : m_state(state)
    {}

    QImage getImage() override { return {}; }
    Media::Timecode currentTime() override { return {}; }
    // Recording, transport and live are all reported as available, so the recording state fits the
    // source, while the requests themselves do nothing or answer false.
    bool canRecord() override { return true; }
    bool hasTransport() override { return true; }
    bool hasControl() override { return false; }
    bool isLive() override { return true; }
    State state() override { return m_state; }
    bool isPlaying() override { return m_state == Playing; }
    bool isRecording() override { return m_state == Recording; }
    double speed() override { return 0; }
    void setAspectRatio(const Media::AspectRatio&) override {}
    void toStart() override {}
    void toEnd() override {}
    void rewind() override {}
    void forward() override {}
    void framesBack(int) override {}
    void framesForward(int) override {}
    void stop() override {}
    void play() override {}
    void shuttle(double) override {}
    bool startRecord() override { return false; }
    bool stopRecord() override { return false; }
    bool chunkNow(const Media::Timecode&) override { return false; }
    void seek(const Media::Timecode&) override {}
    void setInTime(const Media::Timecode&) override {}
    void setOutTime(const Media::Timecode&) override {}
    void setStartTime(const Media::Timecode&) override {}

private:
    State m_state;
};

} // namespace

// Builds all the controls in one column, shows the window, grabs it once and leaves without ever
// entering the event loop. The exit code is 0 when the picture was saved, 1 when it was not and 2
// for a wrong call.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication has taken its own options, such as -platform offscreen, out of
    // argc, so these do not count as arguments.
    if (argc != 2) {
        std::fprintf(stderr, "usage: rizive-controls-gallery PNG\n");
        return 2;
    }
    QWidget window;
    // The background applies only to the widget named gallery, which is the window itself, while
    // the label colour reaches every label inside it.
    window.setStyleSheet(QStringLiteral("QWidget#gallery { background: #2b2f33; } QLabel { color: #c8d0d8; }"));
    window.setObjectName(QStringLiteral("gallery"));
    // A copy of the window's palette with light text, given to the time displays below so that
    // they can be read on the dark background.
    QPalette light = window.palette();
    light.setColor(QPalette::WindowText, QColor(230, 236, 240));
    auto* column = new QVBoxLayout(&window);

    const QList<PreviewInterface::State> states{PreviewInterface::Stopped, PreviewInterface::Playing,
                                                PreviewInterface::Recording};
    // Runs parallel to the list of states: both are read with the same index and must keep the
    // same length and order.
    const QStringList stateNames{QStringLiteral("idle"), QStringLiteral("playing"), QStringLiteral("recording")};
    // The bars are given plain pointers and the previews have no parent, so this list keeps them
    // until the picture is taken and they are deleted.
    QList<GalleryPreview*> previews;
    for (int i = 0; i < states.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(stateNames.at(i), &window));
        auto* bar = new TransportControls(&window);
        auto* jog = new JogSlider(&window);
        jog->setFixedSize(200, 30);
        bar->setShuttleWidget(jog);
        previews.append(new GalleryPreview(states.at(i)));
        bar->setPreviewInterface(previews.last());
        row->addWidget(bar);
        row->addWidget(jog);
        row->addStretch();
        column->addLayout(row);
        // Only the playing row has its jog held down and pulled to 60; the other two stay at rest.
        if (i == 1) {
            jog->setSliderDown(true);
            jog->setSliderPosition(60);
        }
    }
    const Media::FrameRate rate(25, 1, false);
    for (int mode : {2, 1, 0}) {
        auto* time = new TimeDisplayWidget(&window, mode);
        time->setPalette(light);
        // From 10:00:00:00 to 10:00:39:24 is 1000 frames at 25 frames a second with both ends
        // counted, and the current time is 307 frames after the in point.
        time->setInTime(Media::Timecode(10, 0, 0, 0, rate));
        time->setOutTime(Media::Timecode(10, 0, 39, 24, rate));
        time->setCurrentTimecode(Media::Timecode(10, 0, 12, 7, rate));
        if (mode == 0)
            time->setMinimumHeight(30);
        column->addWidget(time);
    }
    auto* strips = new QHBoxLayout;
    for (int pair = 0; pair < 3; ++pair) {
        auto* strip = new SoundChannels(&window);
        // The first strip shows channels 1 and 2 and the second 3 and 4; the third gets -1 for
        // both instead of numbers.
        strip->setChannelNumbers(pair == 2 ? -1 : 2 * pair + 1, pair == 2 ? -1 : 2 * pair + 2);
        // Each strip has other levels, so the meters can be told apart: 0.9 and 0.2, then 0.6 and
        // 0.3, then 0.3 and 0.4.
        strip->setMeterLevels(0.9 - 0.3 * pair, 0.2 + 0.1 * pair);
        strip->setLevelSlidersVisible(true);
        // Gives the middle strip one checked and one unchecked channel, so that both looks are in
        // the picture.
        if (pair == 1)
            strip->setChannelsChecked(true, false);
        strips->addWidget(strip);
    }
    strips->addStretch();
    column->addLayout(strips);
    // Takes up the height left over, so the rows stay together at the top.
    column->addStretch(1);
    window.resize(1000, 700);
    window.show();
    // Handles the events queued by show(), as no event loop runs here to do it before the grab.
    QApplication::processEvents();
    // The picture format follows from the file name's suffix; an unknown suffix or a path that
    // cannot be written gives false.
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    qDeleteAll(previews);
    return saved ? 0 : 1;
}
