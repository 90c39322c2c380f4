/*
 * Drives a MediaPlayout panel through its setters, its child widgets and the shared signals and
 * settings, and checks what it shows, plays and announces. Before the first test a movie is
 * prepared and two reference pictures are taken from it with ffmpeg; the audio system also lives
 * for the whole run. Each test row gets temporary settings of its own, builds a PlayoutFixture and
 * mostly puts an item on the panel by its kind. The action registry and the signal hub are
 * singletons that outlive each panel, so the fixture takes its actions out of its group again at
 * the end.
 */
#include "browser/shell/MediaPlayout.h"

#include "assets/sequence/SequenceEntry.h"
#include "browser/shell/SoundPanel.h"
#include "browser/shell/TimelineSettings.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/widgets/Channels.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/format/AspectRatio.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/shortcuts/ShortCuts.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/media/LocalClips.h"
#include "testing/media/MediaFixtures.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineSlider.h"
#include "widgets/transport/JogSlider.h"
#include "widgets/transport/TransportControls.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>

#include <memory>

namespace MediaPlayoutTests {

// Clips, sequences and expected timecodes all use this one rate, so a frame number means the same
// moment in each.
const Media::FrameRate playoutRate(25, 1, false);
// The keys under which soundAndScaleToggles reads back what the buttons stored; the spelling has
// to match the panel's own.
const Key showAudioKey = registerSettingsKey("playback/show-audio");
const Key scaleKey = registerSettingsKey("playback/scale");

// Counts from 10:00:00:00. Going through the frame count carries into the seconds: frame 60 at 25
// frames a second is 10:00:02:10.
Media::Timecode playoutTc(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, playoutRate).toFrameCount() + frame,
                                           playoutRate);
}

// Builds a drop payload as QDataStream writes it, four big-endian bytes for each int, so {42, 7}
// gives eight bytes. The reader has to take the numbers in the same order.
QByteArray playoutInts(std::initializer_list<int> values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (int value : values)
        stream << value;
    return bytes;
}

// QImage's comparison also looks at the pixel format, so both overloads convert to one format
// before a button's picture is compared with a resource.
QImage argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage argb(const QString& resource)
{
    return QImage(resource).convertToFormat(QImage::Format_ARGB32);
}

// A panel as the main window builds it: the mode actions registered first, in one exclusive group.
struct PlayoutFixture
{
    // Has no parent and belongs to the fixture. It is declared before the panel and so outlives
    // it.
    QActionGroup modes{nullptr};
    std::unique_ptr<MediaPlayout> panel;

    PlayoutFixture()
    {
        // The registry is a singleton, so the actions of an earlier fixture are found again, and
        // only missing ones are added.
        ShortCuts* registry = ShortCuts::instance();
        for (const char* id :
             {"rizive/switch_to_ingest_mode", "rizive/switch_to_device_mode", "rizive/switch_to_preview_mode"}) {
            QAction* action = registry->action(QLatin1String(id));
            if (!action) {
                registry->addShortCut(QLatin1String(id), QLatin1String(id), QString(), QIcon(), QKeySequence());
                action = registry->action(QLatin1String(id));
            }
            // An action has to be checkable before it can be checked, as the preview action is
            // below.
            action->setCheckable(true);
            modes.addAction(action);
        }
        modes.setExclusive(true);
        // Checked before the panel is built, so that the panel comes up in preview mode;
        // modeButtons relies on this when it expects browserMode to be checked.
        registry->action(QStringLiteral("rizive/switch_to_preview_mode"))->setChecked(true);
        panel = std::make_unique<MediaPlayout>();
        panel->resize(853, 725);
        // isVisible() is true only inside a shown window, so without this every visibility check
        // would see false.
        panel->show();
    }
    ~PlayoutFixture()
    {
        // The panel goes first, while the mode actions are still grouped as it knew them.
        panel.reset();
        // actions() returns a copy of the list, so removing during the loop is allowed. The
        // actions themselves stay in the registry for the next fixture.
        for (QAction* action : modes.actions())
            modes.removeAction(action);
    }

    // Finds a widget by object name and type and returns null when either does not match, so
    // renaming a widget in the panel breaks the tests that look for it.
    template <typename T> T* child(const char* name) const { return panel->findChild<T*>(QLatin1String(name)); }
    MediaPlayerWidget* picture() const { return child<MediaPlayerWidget>("playoutWidget"); }
    TimeDisplayWidget* time() const { return child<TimeDisplayWidget>("timeDisplayWidget"); }
    QLabel* label() const { return child<QLabel>("clipDescrLabel"); }
    // Takes the first graphics view found in the panel to be the timeline's; a second view in the
    // panel could make this pick the wrong scene.
    TimelineSlider* slider() const { return sliderOf(panel->findChild<QGraphicsView*>()->scene()); }
    static TimelineSlider* sliderOf(QGraphicsScene* scene)
    {
        // Graphics items are not QObjects and cannot be found by name, so the item is recognised
        // by its C++ type.
        for (QGraphicsItem* item : scene->items())
            if (auto* slider = dynamic_cast<TimelineSlider*>(item))
                return slider;
        return nullptr;
    }
    bool shown(const char* name) const
    {
        QWidget* widget = panel->findChild<QWidget*>(QLatin1String(name));
        // A widget that does not exist counts as not shown. isVisible() also takes the parents
        // into account, so a control inside a hidden frame is not shown either.
        return widget && widget->isVisible();
    }
};

} // namespace MediaPlayoutTests

// The player panel over clips, a sequence and a still image made by ffmpeg: the controls per kind,
// the timeline's drag, the aspect icon, the description label and the forwarded drops.
class MediaPlayoutTest : public QObject
{
    Q_OBJECT

private:
    // Lives for one test row, from init() to cleanup().
    std::unique_ptr<Testing::TemporarySettings> m_settings;
    std::unique_ptr<OpenAlSystem> m_audio;
    QString m_media;
    QImage m_firstFrame; // ffmpeg's picture of the clip's first frame
    QImage m_laterFrame; // and of the frame a second later

    // Puts an item of the named kind on the panel through the setter for that kind. A name that is
    // not listed, such as the empty "before" of controlsPerKind, leaves the panel as it is.
    void show(MediaPlayoutTests::PlayoutFixture& f, const QString& kind)
    {
        if (kind == "clip") {
            f.panel->setPlaybackClip(Testing::LocalClips::localVideoClip(
                71, QStringLiteral("clip 71"), m_media, QSize(64, 48), 1000, MediaPlayoutTests::playoutRate));
        } else if (kind == "sequence") {
            f.panel->setPlaybackSequence(sequenceOf({QStringLiteral("take one"), QStringLiteral("take two")}));
        } else if (kind == "image") {
            Quarn::ImageEssenceData record;
            record.setEssenceID(9100);
            record.setSize(Media::FrameSize(64, 48));
            // The picture is the clip's first frame, 64 x 48 pixels, which agrees with the size
            // set above.
            record.setThumbnailImage(m_firstFrame);
            f.panel->setPreviewImage(Quarn::Image::imageFromData(record));
        } else if (kind == "file") {
            // A plain file has a file record and a path but no clip around it, though the media is
            // the same movie that the clip kind uses.
            Quarn::FileData file;
            file.setFileID(9200);
            Quarn::FileLocationData location(file);
            location.setFileInfo(QFileInfo(m_media));
            f.panel->setPreviewFile(Quarn::File::fileFromData(location));
        } else if (kind == "live capture") {
            // A channel without a configuration is enough to switch the controls, which is what
            // these two kinds are used for.
            f.panel->setIngestConfiguration(nullptr);
        } else if (kind == "file ingest") {
            f.panel->setFileIngestConfiguration(nullptr);
        } else if (kind == "nothing") {
            f.panel->clear();
        }
    }

    // Each name becomes an entry of its own clip, with IDs from 81 on, over the same movie and the
    // same frames 0 to 49. Entries therefore differ by name and clip but not by picture or length.
    Quarn::SequencePtr sequenceOf(const QStringList& names)
    {
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
        int id = 80;
        for (const QString& name : names)
            sequence->addEntry(Testing::LocalClips::localVideoClip(++id, name, m_media, QSize(64, 48), 1000,
                                                                   MediaPlayoutTests::playoutRate),
                               MediaPlayoutTests::playoutTc(0), MediaPlayoutTests::playoutTc(49), -1);
        return sequence;
    }

private slots:
    void initTestCase()
    {
        // OpenAL Soft reads this variable when it starts, so it must be set before OpenAlSystem is
        // created. The null driver lets the tests run on a machine without a sound device.
        qputenv("ALSOFT_DRIVERS", "null");
        // Lets a QVariant that holds an aspect ratio be written to a stream and read back.
        qRegisterMetaTypeStreamOperators<Media::AspectRatio>("Media::AspectRatio");
        // QSignalSpy can record an argument only if its type is known to the meta type system;
        // controlsPerKind reads this pointer out of the spy.
        qRegisterMetaType<PreviewInterface*>();
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        // An empty folder name means that the media could not be provided; the reason is in the
        // error text.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_media = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
        for (const bool later : {false, true}) {
            QStringList arguments{"-i", m_media, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24"};
            // Placed ahead of -i, -ss seeks in the input, so the single frame written is the one
            // at one second instead of the first.
            if (later)
                arguments = QStringList{"-ss", "1"} + arguments;
            const QByteArray raw = Testing::MediaFixtures::ffmpegOutput(arguments, &error);
            // One rgb24 picture is 64 * 48 * 3 = 9216 bytes; any other size means that ffmpeg did
            // not deliver exactly one frame. The QImage below only refers to these bytes, which
            // end with the loop pass, so copy() is needed to keep the picture.
            QVERIFY2(raw.size() == 64 * 48 * 3, qPrintable(error));
            (later ? m_laterFrame : m_firstFrame)
                = QImage(reinterpret_cast<const uchar*>(raw.constData()), 64, 48, 64 * 3, QImage::Format_RGB888).copy();
        }
    }
    void cleanupTestCase() { m_audio.reset(); }
    // QtTest calls init() and cleanup() around each data row and not just around each test, so no
    // setting passes from one row to the next.
    void init() { m_settings = std::make_unique<Testing::TemporarySettings>(); }
    void cleanup() { m_settings.reset(); }

    // What each kind leaves shown; "before" is shown first.
    void controlsPerKind_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("channels");
        QTest::addColumn<bool>("clipControls");
        QTest::addColumn<bool>("timeline");
        QTest::addColumn<bool>("drops");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("interface");
        // The two display modes that occur in the table: live capture switches to the ingest one,
        // while a still image does not touch the mode and so keeps what was there before.
        const int playback = TimeDisplayWidget::DurationToOut;
        const int ingest = TimeDisplayWidget::DurationToCurrent;
        QTest::newRow("clip") << ""
                              << "clip" << false << true << true << true << playback << true;
        QTest::newRow("sequence") << ""
                                  << "sequence" << false << true << true << true << playback << true;
        QTest::newRow("still image") << ""
                                     << "image" << false << false << false << true << playback << false;
        QTest::newRow("plain file") << ""
                                    << "file" << false << false << false << true << playback << false;
        QTest::newRow("file-ingest channel") << ""
                                             << "file ingest" << true << true << true << true << playback << false;
        QTest::newRow("live-capture channel hides the timeline")
            << ""
            << "live capture" << true << true << false << false << ingest << false;
        QTest::newRow("a clip after a live channel shows it again")
            << "live capture"
            << "clip" << false << true << true << true << playback << true;
        QTest::newRow("an image after a live channel keeps the mode")
            << "live capture"
            << "image" << false << false << false << true << ingest << false;
        // Clearing withdraws the preview interface but leaves the clip's controls, the timeline
        // and the drops in place.
        QTest::newRow("nothing after a clip") << "clip"
                                              << "nothing" << false << true << true << true << playback << false;
    }

    void controlsPerKind()
    {
        QFETCH(QString, before);
        QFETCH(QString, kind);
        QFETCH(bool, channels);
        QFETCH(bool, clipControls);
        QFETCH(bool, timeline);
        QFETCH(bool, drops);
        QFETCH(int, mode);
        QFETCH(bool, interface);
        MediaPlayoutTests::PlayoutFixture f;
        show(f, before);
        // The spy starts after "before" is shown, so only the change to "kind" is counted.
        QSignalSpy announced(f.panel.get(), &MediaPlayout::previewInterfaceChanged);
        show(f, kind);
        // One change of item must announce itself once, also when the interface is null
        // afterwards, as for a still image.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().at(0).value<PreviewInterface*>(), f.panel->previewInterface());
        QCOMPARE(f.panel->previewInterface() != nullptr, interface);
        // The transport controls have to work on the same interface as the panel; otherwise their
        // buttons would act on an earlier item.
        QCOMPARE(f.child<TransportControls>("transportControls")->previewInterface(), f.panel->previewInterface());
        QCOMPARE(f.panel->channels()->isVisible(), channels);
        for (const char* name : {"timeDisplayWidget", "soundButton", "transportControls", "jog"})
            QVERIFY2(f.shown(name) == clipControls, name);
        // The sound panel follows the other clip controls here because the show-audio setting is
        // untouched in the fresh settings; soundAndScaleToggles covers the case where it is off.
        QCOMPARE(f.panel->soundPanel()->isVisible(), clipControls);
        QCOMPARE(f.shown("timelineFrame"), timeline);
        // The scaling button stays for each kind, even a still image.
        QVERIFY(f.shown("scalingButton"));
        QCOMPARE(f.picture()->acceptDrops(), drops);
        QCOMPARE(int(f.time()->mode()), mode);
    }

    // A sequence shows its start and end as in and out; the label follows the editor's selection.
    void sequenceLabel_data()
    {
        QTest::addColumn<QString>("sequence"); // "stored" or "invalid"
        QTest::addColumn<QList<int>>("selection"); // entry indexes, -1 for an id no entry has
        QTest::addColumn<QString>("label");
        QTest::newRow("one entry") << "stored" << QList<int>{1} << "take two";
        QTest::newRow("two entries empty it") << "stored" << QList<int>{0, 1} << "";
        QTest::newRow("none empties it") << "stored" << QList<int>{} << "";
        QTest::newRow("an unknown id leaves it") << "stored" << QList<int>{-1} << "earlier";
        QTest::newRow("an invalid sequence ignores it") << "invalid" << QList<int>{} << "earlier";
    }

    void sequenceLabel()
    {
        QFETCH(QString, sequence);
        QFETCH(QList<int>, selection);
        QFETCH(QString, label);
        MediaPlayoutTests::PlayoutFixture f;
        // Entry 0 is "take one" and entry 1 is "take two", which is what the selection indexes in
        // the table refer to.
        Quarn::SequencePtr shown = sequenceOf({QStringLiteral("take one"), QStringLiteral("take two")});
        // A log sequence without entries serves as the invalid one. It has no keys to select, so
        // its row uses an empty selection, which would empty the label of a stored sequence.
        if (sequence == "invalid")
            shown = Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::LogSequence));
        f.panel->setPlaybackSequence(shown);
        if (sequence == "stored") {
            QCOMPARE(f.time()->inTime(), shown->startTimecode());
            QCOMPARE(f.time()->outTime(), shown->endTimecode());
        }
        // A known text tells an emptied label from one that was left alone.
        f.label()->setText(QStringLiteral("earlier"));
        QList<int> keys;
        const QList<Quarn::SequenceEntry> entries = shown->entries();
        // The signal carries entry keys, not indexes. 999999 is far from the keys of this
        // two-entry sequence and stands for an unknown one.
        for (int index : selection)
            keys.append(index < 0 ? 999999 : entries.at(index).key());
        emit QuarnSignals::instance()->signalSequenceSelectionChanged(keys);
        // Compared right after the emit with no waiting, so the label has to be updated during the
        // signal itself.
        QCOMPARE(f.label()->text(), label);
        // Marker proximity is followed only while a clip is shown.
        f.label()->setText(QStringLiteral("kept"));
        // With a clip shown, -1 would empty the label, as markerProximity checks; here the text
        // has to survive.
        emit QuarnSignals::instance()->signalMarkerInProximity(-1);
        QCOMPARE(f.label()->text(), QStringLiteral("kept"));
    }

    // "Show log entries on timeline" unticked hides the log entries and markers of a clip and of a
    // sequence alike, though showing a sequence makes the timeline show its marks; ticked again, they show.
    void logEntriesSetting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("clip") << "clip";
        QTest::newRow("sequence") << "sequence";
    }

    void logEntriesSetting()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        Settings* settings = Settings::instance();
        // Puts an ini file in the temporary folder behind the Database level, so that the setting
        // can be stored there without a real database.
        settings->installStore(Settings::Level::Database,
                               std::make_unique<Core::IniSettingsStore>(folder.filePath(QStringLiteral("db.ini"))));
        // Stored before the panel exists, so the panel has to pick up the value when it is built.
        settings->setValue(showLogEntriesKey, false, Settings::Level::Database);
        MediaPlayoutTests::PlayoutFixture f;
        show(f, kind);
        // The main window then gives the timeline the clip or sequence, which shows the timeline's marks.
        if (kind == "clip")
            f.panel->timeline()->setClip(Testing::LocalClips::localVideoClip(
                71, QStringLiteral("clip 71"), m_media, QSize(64, 48), 1000, MediaPlayoutTests::playoutRate));
        else
            f.panel->timeline()->setSequence(sequenceOf({QStringLiteral("take one"), QStringLiteral("take two")}),
                                             Quarn::SequenceEntry());
        TimelineSlider* slider = f.slider();
        // Looks for a marker with the given ID among the slider's children. One that is not there
        // gives false, just like one that is hidden.
        const auto shown = [slider](int id) {
            for (QGraphicsItem* item : slider->childItems()) {
                const Mark* mark = dynamic_cast<const Mark*>(item);
                if (mark && mark->kind() == Mark::Marker && mark->id() == id)
                    return mark->isVisible();
            }
            return false;
        };
        // Added while the setting is off and after the item was shown, so the setting must also
        // hold for marks that arrive late.
        slider->addMark(5, MediaPlayoutTests::playoutTc(2), MediaPlayoutTests::playoutTc(10), QImage(),
                        QStringLiteral("logged"), Qt::red);
        QVERIFY(!shown(5));
        settings->setValue(showLogEntriesKey, true, Settings::Level::Database);
        // A second mark with a new ID, added after the setting is turned on, shows that the
        // running panel follows the change without being rebuilt.
        slider->addMark(6, MediaPlayoutTests::playoutTc(12), MediaPlayoutTests::playoutTc(20), QImage(),
                        QStringLiteral("logged after"), Qt::red);
        QVERIFY(shown(6));
        // Settings outlives this test, so the store is taken out before its folder is deleted.
        settings->installStore(Settings::Level::Database, nullptr);
    }

    void markerProximity_data()
    {
        QTest::addColumn<int>("markId");
        QTest::addColumn<QString>("label");
        // Only -1 means that no marker is near. Zero is a valid marker ID, so a test for "not
        // positive" in the panel would fail the last row.
        QTest::newRow("none near empties it") << -1 << "";
        QTest::newRow("a marker near leaves it") << 4 << "shown";
        QTest::newRow("marker id 0 leaves it") << 0 << "shown";
    }

    void markerProximity()
    {
        QFETCH(int, markId);
        QFETCH(QString, label);
        MediaPlayoutTests::PlayoutFixture f;
        show(f, QStringLiteral("clip"));
        f.label()->setText(QStringLiteral("shown"));
        emit QuarnSignals::instance()->signalMarkerInProximity(markId);
        QCOMPARE(f.label()->text(), label);
        // The selection of a sequence editor is not followed while a clip is shown.
        f.label()->setText(QStringLiteral("shown"));
        // An empty selection would empty the label if a sequence were shown.
        emit QuarnSignals::instance()->signalSequenceSelectionChanged({});
        QCOMPARE(f.label()->text(), QStringLiteral("shown"));
    }

    // The clip plays from its media: the first picture is ffmpeg's first frame, and the time display
    // and the timeline follow the preview's time.
    void playsClip()
    {
        MediaPlayoutTests::PlayoutFixture f;
        show(f, QStringLiteral("clip"));
        // A clip with a local file must be played by LocalFilePlayer; with another kind of player
        // the cast gives null and the test stops here.
        auto* player = qobject_cast<LocalFilePlayer*>(f.panel->previewInterface());
        QVERIFY(player);
        // The picture arrives some time after the clip is set, so the test polls for it.
        QTRY_VERIFY(!player->getImage().isNull());
        const QImage shown = player->getImage();
        // Colour conversion differs a little from ffmpeg's; the picture is still far nearer the first frame.
        const double distance = Testing::LocalClips::meanPictureDifference(shown, m_firstFrame);
        const double later = Testing::LocalClips::meanPictureDifference(shown, m_laterFrame);
        // Two conditions: the mean difference is below 10, and the later frame is more than twice
        // as far off. A distance of 4 thus needs a later frame above 8, which rules out a picture
        // that is merely similar to both.
        QVERIFY2(shown.size() == QSize(64, 48) && distance < 10.0 && distance * 2 < later,
                 qPrintable(QStringLiteral("%1x%2 differs by %3, from a later frame by %4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(distance)
                                .arg(later)));
        player->play();
        // Frame 10 is 0.4 seconds in, so the display must have followed real playback and not just
        // shown the start.
        QTRY_VERIFY(f.time()->currentTimecode() > MediaPlayoutTests::playoutTc(10));
        player->stop();
        QTRY_VERIFY(!player->isPlaying());
        // The time display and the player are compared only once playback has ended, because
        // during playback the two readings could fall on different frames.
        QCOMPARE(f.time()->currentTimecode(), player->currentTime());
    }

    // Trims set on a file-ingest channel's preview go to the channel's configuration, not to the clip.
    void fileIngestTrims()
    {
        MediaPlayoutTests::PlayoutFixture f;
        const Quarn::ClipPtr clip = Testing::LocalClips::localVideoClip(
            72, QStringLiteral("clip 72"), m_media, QSize(64, 48), 1000, MediaPlayoutTests::playoutRate);
        // The clip's own in and out are noted first, so that the end of the test can show they did
        // not move.
        const Media::Timecode clipIn = clip->metaData().timecodeIn();
        const Media::Timecode clipOut = clip->metaData().timecodeOut();
        // Declared after the fixture, so it is destroyed before the panel. The panel has to have
        // let go of it by then, which showing another item below brings about.
        Ingest::FileConfiguration configuration(1, 1);
        configuration.setDeviceFile(clip);
        QVERIFY(configuration.fileSource()->isClip());
        // Frames 5 to 60 differ from both trims set later, so each change can be seen, and the in
        // point stays before the out point at each step.
        const Media::TimecodePeriod chosen(MediaPlayoutTests::playoutTc(5), MediaPlayoutTests::playoutTc(60));
        configuration.setTrims(chosen);
        f.panel->setFileIngestConfiguration(&configuration);

        f.panel->timeline()->setTrimInPoint(MediaPlayoutTests::playoutTc(10));
        QCOMPARE(configuration.trims().start(), MediaPlayoutTests::playoutTc(10));
        f.panel->timeline()->setTrimOutPoint(MediaPlayoutTests::playoutTc(40));
        const Media::TimecodePeriod trimmed(MediaPlayoutTests::playoutTc(10), MediaPlayoutTests::playoutTc(40));
        QCOMPARE(configuration.trims(), trimmed);
        QCOMPARE(clip->metaData().timecodeIn(), clipIn);
        QCOMPARE(clip->metaData().timecodeOut(), clipOut);

        // Another item takes the configuration off the timeline.
        show(f, QStringLiteral("clip"));
        // The timeline now belongs to the new clip, so frame 20 must not reach the configuration,
        // which keeps 10 to 40.
        f.panel->timeline()->setTrimInPoint(MediaPlayoutTests::playoutTc(20));
        QCOMPARE(configuration.trims(), trimmed);
        configuration.shutdown();
    }

    // A drag on the timeline stops playback and resumes it at release only when it was playing; a
    // click stops it for good.
    void timelineDrag_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("drag"); // a drag, else a click
        QTest::addColumn<bool>("playingAfter");
        QTest::newRow("drag while playing") << "clip" << true << true << true;
        QTest::newRow("drag while paused") << "clip" << false << true << false;
        QTest::newRow("click while playing") << "clip" << true << false << false;
        QTest::newRow("drag with nothing shown") << "nothing" << false << true << false;
    }

    // Emits the slider's signals by hand in the order of a real gesture: interaction begins,
    // positions change, interaction ends. A click is represented by the position changes alone.
    void timelineDrag()
    {
        QFETCH(QString, shown);
        QFETCH(bool, playing);
        QFETCH(bool, drag);
        QFETCH(bool, playingAfter);
        MediaPlayoutTests::PlayoutFixture f;
        show(f, shown);
        // Null when nothing is shown; the checks on the player are then skipped, and the row only
        // shows that the signals do no harm.
        PreviewInterface* player = f.panel->previewInterface();
        if (playing) {
            player->play();
            QTRY_VERIFY(player->isPlaying());
        }
        TimelineSlider* slider = f.slider();
        QVERIFY(slider);
        if (drag)
            emit slider->userInteractionInProgress(true);
        // Playback has to stop when the drag begins, before the first position arrives.
        if (player && drag)
            QTRY_VERIFY(!player->isPlaying());
        for (int frame : {20, 30, 40})
            emit slider->currentChanged(MediaPlayoutTests::playoutTc(frame));
        if (player) {
            QTRY_VERIFY(!player->isPlaying());
            // Several positions come in quick succession, and the last one has to win: the player
            // ends at frame 40 and not at 20 or 30.
            QTRY_COMPARE(player->currentTime(), MediaPlayoutTests::playoutTc(40));
        }
        if (drag)
            emit slider->userInteractionInProgress(false);
        if (player) {
            // A restart can be polled for, but its absence cannot, so the other rows wait 200
            // milliseconds to let a wrong restart show itself.
            if (playingAfter)
                QTRY_VERIFY(player->isPlaying());
            else
                QTest::qWait(200);
            QCOMPARE(player->isPlaying(), playingAfter);
            player->stop();
        }
    }

    // The aspect button's icon follows the display ratio setting; a click asks the registry's action.
    void aspectIcon_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("icon");
        QTest::newRow("nothing stored") << QVariant() << "native";
        QTest::newRow("16:9") << QVariant::fromValue(Media::AspectRatio(16, 9, true)) << "169";
        QTest::newRow("4:3") << QVariant::fromValue(Media::AspectRatio(4, 3, true)) << "43";
        // The last argument separates a display ratio from a pixel ratio. The same 4:3 picks the
        // 43 icon only as a display ratio.
        QTest::newRow("4:3 as a pixel ratio") << QVariant::fromValue(Media::AspectRatio(4, 3, false)) << "native";
        QTest::newRow("2.39:1") << QVariant::fromValue(Media::AspectRatio(239, 100, true)) << "native";
        QTest::newRow("not a ratio") << QVariant(QStringLiteral("wide")) << "native";
    }

    void aspectIcon()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, icon);
        const Key key = Playback::SettingsKeys::displayAspectRatio();
        // Starts from 4:3 and checks that icon first, so the rows that expect "native" must see
        // the icon really change.
        Settings::instance()->setValue(key, QVariant::fromValue(Media::AspectRatio(4, 3, true)));
        MediaPlayoutTests::PlayoutFixture f;
        auto* button = f.child<ImageButton>("aspectButton");
        QCOMPARE(MediaPlayoutTests::argb(button->image()),
                 MediaPlayoutTests::argb(QStringLiteral(":/aspectratios/icon_43")));
        // Changed while the panel is open; the icon is compared at once, so the panel has to react
        // to the setting without being rebuilt.
        Settings::instance()->setValue(key, stored);
        QCOMPARE(MediaPlayoutTests::argb(button->image()),
                 MediaPlayoutTests::argb(QStringLiteral(":/aspectratios/icon_%1").arg(icon)));
        QCOMPARE(MediaPlayoutTests::argb(button->hoverImage()),
                 MediaPlayoutTests::argb(QStringLiteral(":/aspectratios/icon_%1_hover").arg(icon)));
        // The click must reach the action in the registry, and just once; what the action then
        // does to the ratio is not checked here.
        QSignalSpy asked(ShortCuts::instance()->action(QStringLiteral("playback/toggle_aspect_ratio")),
                         &QAction::triggered);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
    }

    // The picture's drops come out of the panel unchanged.
    void dropsForwarded_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        // Each row gives the mime format, the payload, the one signal expected and its arguments
        // in order. For a log entry or marker the clip ID 42 comes first and the ID of the item
        // second.
        QTest::newRow("clip") << "application/preview/clip.id" << MediaPlayoutTests::playoutInts({42}) << "clipDropped"
                              << QVariantList{42};
        QTest::newRow("log entry") << "application/preview/log.id" << MediaPlayoutTests::playoutInts({42, 7})
                                   << "logEntryDropped" << QVariantList{42, 7};
        QTest::newRow("marker") << "application/preview/marker.id" << MediaPlayoutTests::playoutInts({42, 8})
                                << "markerDropped" << QVariantList{42, 8};
        // An empty format makes the test drop a file URL instead. m_media is already set here,
        // because QtTest runs initTestCase before it asks for data.
        QTest::newRow("media file") << "" << QByteArray() << "fileDropped" << QVariantList{m_media};
    }

    void dropsForwarded()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, payload);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        MediaPlayoutTests::PlayoutFixture f;
        show(f, QStringLiteral("clip"));
        // Keyed by the signal names that the table uses. A QSignalSpy cannot be copied and QMap
        // copies its values, hence the shared pointers.
        QMap<QString, std::shared_ptr<QSignalSpy>> spies;
        spies.insert("clipDropped", std::make_shared<QSignalSpy>(f.panel.get(), &MediaPlayout::clipDropped));
        spies.insert("logEntryDropped", std::make_shared<QSignalSpy>(f.panel.get(), &MediaPlayout::logEntryDropped));
        spies.insert("markerDropped", std::make_shared<QSignalSpy>(f.panel.get(), &MediaPlayout::markerDropped));
        spies.insert("fileDropped", std::make_shared<QSignalSpy>(f.panel.get(), &MediaPlayout::fileDropped));
        // Both events hold only a pointer to this data, so it has to outlive them.
        QMimeData data;
        if (format.isEmpty())
            data.setUrls({QUrl::fromLocalFile(m_media)});
        else
            data.setData(format, payload);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.picture(), &enter);
        // As in a real drag, the drop is sent only after the widget has accepted the enter event.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.picture(), &drop);
        for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
            // Exactly the expected signal fires, once, and the other three stay silent, so a
            // marker drop cannot also pass for a log entry.
            QCOMPARE(it.value()->size(), it.key() == signal ? 1 : 0);
            if (it.key() == signal)
                QCOMPARE(it.value()->first(), arguments);
        }
    }

    // The two toggles under the picture store their setting and act at once; a new panel starts from
    // the stored values without writing them.
    void soundAndScaleToggles()
    {
        {
            // The inner block destroys the first panel before the settings are reopened, so the
            // second panel can get its state only from what was stored.
            MediaPlayoutTests::PlayoutFixture f;
            // With nothing stored yet, the sound panel is shown and scaling is off. Each click
            // below therefore stores the opposite of the default.
            QVERIFY(f.panel->soundPanel()->isVisible());
            QVERIFY(!f.child<ImageButton>("scalingButton")->isChecked());
            QTest::mouseClick(f.child<ImageButton>("soundButton"), Qt::LeftButton);
            QVERIFY(!f.panel->soundPanel()->isVisible());
            QCOMPARE(Settings::instance()->value(MediaPlayoutTests::showAudioKey).toBool(), false);
            QTest::mouseClick(f.child<ImageButton>("scalingButton"), Qt::LeftButton);
            QCOMPARE(Settings::instance()->value(MediaPlayoutTests::scaleKey).toBool(), true);
            // A clip keeps the sound panel as the setting says.
            show(f, QStringLiteral("clip"));
            QVERIFY(!f.panel->soundPanel()->isVisible());
        }
        m_settings->reopen();
        MediaPlayoutTests::PlayoutFixture again;
        // Both toggles come back as they were left: sound off and scaling on.
        QVERIFY(!again.panel->soundPanel()->isVisible());
        QVERIFY(!again.child<ImageButton>("soundButton")->isChecked());
        QVERIFY(again.child<ImageButton>("scalingButton")->isChecked());
    }

    // The mode buttons follow the registry's actions and trigger them.
    void modeButtons()
    {
        MediaPlayoutTests::PlayoutFixture f;
        auto* browser = f.child<ImageButton>("browserMode");
        auto* device = f.child<ImageButton>("deviceMode");
        QVERIFY(browser->isChecked());
        QVERIFY(!device->isChecked());
        QAction* deviceAction = ShortCuts::instance()->action(QStringLiteral("rizive/switch_to_device_mode"));
        QSignalSpy triggered(deviceAction, &QAction::triggered);
        // Checking the device action unchecks the preview action through the exclusive group, and
        // both buttons have to follow.
        QTest::mouseClick(device, Qt::LeftButton);
        QCOMPARE(triggered.size(), 1);
        QVERIFY(device->isChecked());
        QVERIFY(!browser->isChecked());
        // The fixture registers only the mode actions, so this one has to be in the registry
        // already by the time the panel exists.
        QSignalSpy settings(ShortCuts::instance()->action(QStringLiteral("settings")), &QAction::triggered);
        QTest::mouseClick(f.child<ImageButton>("settings"), Qt::LeftButton);
        QCOMPARE(settings.size(), 1);
    }
};

// The class has Q_OBJECT in a source file, so the moc output has to be included below for its
// slots and meta data to be compiled.
RIZIVE_TEST(MediaPlayoutTest)
#include "MediaPlayoutTest.moc"
